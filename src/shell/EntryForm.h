#pragma once

#include "platform/MsgBox.h"
#include "shell/Form.h"

#include <functional>
#include <vector>

namespace ms {

namespace dao {
class Recordset;
}

// What of a box's text is selected when the focus moves to it or a check leaves it for
// correction.
struct Selection
{
    enum class Kind { None, All, First };
    Kind kind = Kind::All;
    int count = 0;

    static constexpr Selection all() { return {Kind::All, 0}; }
    static constexpr Selection first(int n) { return {Kind::First, n}; }
    static constexpr Selection none() { return {Kind::None, 0}; }
};

// One input of an entry window and the column (by position) it shows and fills.
struct FieldBinding
{
    enum class Kind {
        Text,       // a text box or an editable combo: the trimmed text
        UpperText,  // as Text, upper-cased (short names)
        Choice,     // a list-only combo: the chosen item's text
        Date,       // a date picker: the date at midnight
    };
    int column;
    QWidget* box;
    Kind kind = Kind::Text;
};

// The entry-window pattern: a reset procedure, an input check that reports its first failure
// and keeps the flag Jybl, an Enter chain through the inputs with the blank swallowed, writes
// through the table's index, and the exit and help of the window protocol. The windows state
// only their fields, checks, messages and keys.
class EntryForm : public Form
{
    Q_OBJECT

protected:
    using Form::Form;

    // 1 while the inputs have not passed the input check, 0 when they have.
    short Jybl = 0;

    // The keys of an input: the blank swallowed (where asked) and Enter swallowed and handed to
    // onEnter. For boxes that let Enter through in some cases, use onKeyPress directly.
    enum class Blank { Swallow, Keep };
    void enterKeys(QWidget* box, std::function<void()> onEnter, Blank blank = Blank::Swallow);
    // Only the blank swallowed.
    void swallowBlank(QWidget* box);

    // Focus to the box with its text selected as asked.
    static void moveTo(QWidget* box, Selection selection = Selection::all());
    // A failed check: its message (empty title), then the box selected and focused. Returns
    // false, so that a check reads `return reject(...)`.
    static bool reject(QWidget* box, const QString& message, int style,
                       Selection selection = Selection::all());
    // The confirmation question with an empty title; true when answered Yes.
    static bool confirm(const QString& question, int style = mb::YesNo + mb::Question);

    // Fills the inputs from the current record, dates written "yyyy-mm-dd" by the pickers.
    static void loadFields(const dao::Recordset& rs, const std::vector<FieldBinding>& fields);
    // Sets the record's columns from the inputs.
    static void storeFields(dao::Recordset& rs, const std::vector<FieldBinding>& fields);

    // The exit of a working window opened from the menu: pending events, unload, pending events,
    // the menus by level.
    void exitToMenus();
    // The help button: the help protocol with the window's key.
    void showHelp(const QString& key);
};

}  // namespace ms
