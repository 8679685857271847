#pragma once

#include "forms/Form.h"
#include "widgets/MsgBox.h"

#include <functional>
#include <vector>

namespace ms {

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

// Focus to the box with its text selected as asked (the focus first, so that a box selecting on
// getting the focus does not undo the selection).
void MoveFocus(QWidget* box, Selection selection = Selection::all());

// A working window opened from the menus, entry or query: its Enter chain through the inputs with
// the blank swallowed, its checks that report their first failure, the confirmation question,
// and its exit and help. The entry windows (EntryForm) and the query windows (QueryForm) stand
// on it.
class WorkingForm : public Form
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

    // The exit of a working window opened from the menu: pending events, unload, pending events,
    // the menus by level.
    void exitToMenus();
    // The help button: the help protocol with the window's key.
    void showHelp(const QString& key);
};

}  // namespace ms
