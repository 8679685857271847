#pragma once

#include "platform/MsgBox.h"
#include "shell/Form.h"
#include "store/dao/Value.h"

#include <functional>
#include <vector>

namespace ms {

namespace dao {
class Database;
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

// One test of an input check or of Enter in a box. When it fails, its message is shown with an
// empty title (the application title where asked), then its box is selected as asked and
// focused. A failure without a message is silent: nothing is shown and nothing moves.
//   EntryCheck::minLength(TxtKhmc, 2, u"..."_s, Selection::first(2))
//   EntryCheck{[&] { return CboKhxb->ListIndex() < 0; }, u"输入会员性别"_s, CboKhxb, Selection::none()}
struct EntryCheck
{
    std::function<bool()> fails = {};
    QString message = {};
    // Where the focus goes; in an Enter step, the step's own box when null.
    QWidget* box = nullptr;
    Selection selection = Selection::all();
    int style = mb::Information;
    bool applicationTitle = false;

    // Fails while the box's trimmed text has fewer than `length` characters.
    static EntryCheck minLength(QWidget* box, int length, const QString& message, Selection selection,
                                int style = mb::Information);
    // Fails without a word while `fails` holds (Enter then does nothing).
    static EntryCheck silent(std::function<bool()> fails);
};

// A record of a table found by the table's unique index: the key values in the index's column
// order.
struct RecordKey
{
    QString table;
    QString index;
    dao::Params values;
};

// What a write shows when the key is (or is not) on file, and where the focus goes then.
struct EntryNotice
{
    QString message;  // information icon, empty title
    QWidget* focus = nullptr;
};

// One input of an entry window and the column (by position) it shows and fills.
struct FieldBinding
{
    enum class Kind {
        Text,       // a text box or an editable combo: the trimmed text; a text of blanks only
                    // is the placeholder an input check put there and is stored as it stands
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

    // One box of an Enter chain. Enter runs the checks in order; the first failure reports (a
    // silent one changes nothing). When all pass, `then` runs (a look-up, an upper-casing) and
    // the focus moves to `next` with its text selected as asked (stays where it is without one).
    struct EnterStep
    {
        QWidget* box = nullptr;
        std::vector<EntryCheck> checks = {};
        std::function<void()> then = {};
        QWidget* next = nullptr;
        Selection nextSelection = Selection::all();
        bool swallowEnter = true;  // false: Enter reaches the box after the step (date pickers)
        Blank blank = Blank::Swallow;
    };
    void enterStep(EnterStep step);
    void enterChain(std::vector<EnterStep> steps);
    // The last box of a chain, a multi-line one: when its trimmed text is empty, Enter empties
    // it and moves the focus to the button; with text in it, Enter starts a new line.
    void enterToButton(QWidget* box, QWidget* button, Blank blank = Blank::Keep);

    // Runs the checks in order and reports the first failure, its focus defaulting to `box`.
    // True when every check passed.
    static bool passChecks(const std::vector<EntryCheck>& checks, QWidget* box = nullptr);
    // The input check of the pattern: Jybl 1, the inputs normalised, the checks in order (the
    // first failure reports and leaves Jybl 1), then on a pass `done` (placeholders for empty
    // optional texts) and Jybl 0. True when passed.
    bool inputCheck(const std::function<void()>& normalise, const std::vector<EntryCheck>& checks,
                    const std::function<void()>& done = {});

    // The writes of the pattern, each run after the window's own question and input check:
    // open the file, purge the saved queries, pump events and seek the key in its table.
    // - addRecord (Save): a key on file shows the notice and writes nothing; otherwise a new
    //   record is filled and written, and `alongside` writes the rows that belong with it in the
    //   same file: the record and those rows are stored together or not at all.
    // - changeRecord (Edit, Cancel/Restore): a key not on file shows the notice; otherwise the
    //   record is filled (never its key columns) and written.
    // - removeRecord (Delete): a key not on file shows the notice; otherwise the record goes.
    // True when the record was written. Failures raise (the handler reports them).
    using Fill = std::function<void(dao::Recordset&)>;
    static bool addRecord(const RecordKey& key, const EntryNotice& whenStored, const Fill& fill,
                          const std::function<void(dao::Database&)>& alongside = {});
    static bool changeRecord(const RecordKey& key, const EntryNotice& whenMissing, const Fill& fill);
    static bool removeRecord(const RecordKey& key, const EntryNotice& whenMissing);
    // The table opened with its index and the key sought; noMatch() tells whether it is on file.
    static dao::Recordset seekRecord(dao::Database& db, const RecordKey& key);

    // Delete refused while other rows refer to the record: `refused` runs in the file opened for
    // the write, before the seek (it may store its own saved query there), and returns true,
    // having said why, when the record must stay. Otherwise as removeRecord above.
    using Refusal = std::function<bool(dao::Database&)>;
    static bool removeRecord(const RecordKey& key, const EntryNotice& whenMissing, const Refusal& refused);

    // A record found by its key that the window does not own (an order line of the other kind):
    // Edit and Delete leave it as it is and show the notice. Otherwise as changeRecord and
    // removeRecord above.
    struct NotOwned
    {
        std::function<bool(const dao::Recordset&)> holds;
        EntryNotice notice;
    };
    static bool changeRecord(const RecordKey& key, const EntryNotice& whenMissing, const NotOwned& notOwned,
                             const Fill& fill);
    static bool removeRecord(const RecordKey& key, const EntryNotice& whenMissing, const Refusal& refused,
                             const NotOwned& notOwned);

    // Focus to the box with its text selected as asked.
    static void moveTo(QWidget* box, Selection selection = Selection::all());
    // A failed check: its message (empty title), then the box selected and focused. Returns
    // false, so that a check reads `return reject(...)`.
    static bool reject(QWidget* box, const QString& message, int style,
                       Selection selection = Selection::all());
    // The same for a check: its message (with the application title where asked), then its box.
    static bool reject(const EntryCheck& check, QWidget* box = nullptr);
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
