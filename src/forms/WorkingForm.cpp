/*
 * Builds the input helpers of working windows: key handlers that swallow the blank and turn Enter
 * into a step, checks that stop at and report their first failure, and the exit and help paths.
 * Every key handler goes through Form::onKeyPress, so a failure inside it is guarded. Setting
 * keyAscii to 0 swallows the key. An Enter step runs passChecks, then its `then`, then moves the
 * focus; inputCheck runs the same checks behind the Jybl flag.
 */
#include "forms/WorkingForm.h"

#include "core/Events.h"
#include "core/Values.h"
#include "forms/LoginState.h"
#include "widgets/Focus.h"
#include "widgets/KeyPress.h"

namespace ms {

EntryCheck EntryCheck::minLength(QWidget* box, int length, const QString& message, Selection selection,
                                 int style)
{
    // The check fails while the trimmed text is too short: with length 2, a text of " a " trims to
    // "a", length 1, and fails.
    return {[box, length] { return Len(Trim(Text(box))) < length; }, message, box, selection, style};
}

// The empty message makes passChecks stop on this failure without showing anything.
EntryCheck EntryCheck::silent(std::function<bool()> fails) { return {std::move(fails), QString()}; }

void WorkingForm::enterKeys(QWidget* box, std::function<void()> onEnter, Blank blank)
{
    onKeyPress(box, [blank, onEnter = std::move(onEnter)](int& keyAscii) {
        // The blank test comes first; with Blank::Keep a blank reaches the box.
        if (keyAscii == key::Blank && blank == Blank::Swallow) {
            keyAscii = 0;
        } else if (keyAscii == key::Enter) {
            keyAscii = 0;
            onEnter();
        }
    });
}

void WorkingForm::swallowBlank(QWidget* box)
{
    onKeyPress(box, [](int& keyAscii) {
        if (keyAscii == key::Blank)
            keyAscii = 0;
    });
}

void MoveFocus(QWidget* box, Selection selection)
{
    SetFocus(box);
    switch (selection.kind) {
    case Selection::Kind::All: SelectAll(box); break;
    case Selection::Kind::First: SelectFirst(box, selection.count); break;
    case Selection::Kind::None: break;
    }
}

void WorkingForm::moveTo(QWidget* box, Selection selection) { MoveFocus(box, selection); }

bool WorkingForm::reject(QWidget* box, const QString& message, int style, Selection selection)
{
    // The empty third argument gives the box an empty title.
    MsgBox(message, style, QString());
    if (box)
        moveTo(box, selection);
    return false;
}

bool WorkingForm::reject(const EntryCheck& check, QWidget* box)
{
    // Leaving out the title argument lets MsgBox's own default title apply.
    if (check.applicationTitle)
        MsgBox(check.message, check.style);
    else
        MsgBox(check.message, check.style, QString());
    // The check's own box wins over the fallback; with neither, the focus stays where it is.
    if (QWidget* target = check.box ? check.box : box)
        moveTo(target, check.selection);
    return false;
}

bool WorkingForm::passChecks(const std::vector<EntryCheck>& checks, QWidget* box)
{
    for (const EntryCheck& check : checks) {
        // A check with no test counts as passed.
        if (!check.fails || !check.fails())
            continue;
        // A silent failure still returns false, so the later checks never run.
        if (!check.message.isEmpty())
            reject(check, box);
        return false;
    }
    return true;
}

bool WorkingForm::inputCheck(const std::function<void()>& normalise, const std::vector<EntryCheck>& checks,
                           const std::function<void()>& done)
{
    // Jybl is set before the checks and cleared only on a pass, so an early return leaves it 1.
    Jybl = 1;
    if (normalise)
        normalise();
    if (!passChecks(checks))
        return false;
    if (done)
        done();
    Jybl = 0;
    return true;
}

void WorkingForm::enterStep(EnterStep step)
{
    QWidget* box = step.box;
    onKeyPress(box, [step = std::move(step)](int& keyAscii) {
        if (keyAscii == key::Blank && step.blank == Blank::Swallow) {
            keyAscii = 0;
            return;
        }
        if (keyAscii != key::Enter)
            return;
        // With swallowEnter false, Enter reaches the box even when a check fails.
        if (step.swallowEnter)
            keyAscii = 0;
        // The step's own box is the fallback focus for checks that name none.
        if (!passChecks(step.checks, step.box))
            return;
        if (step.then)
            step.then();
        if (step.next)
            moveTo(step.next, step.nextSelection);
    });
}

void WorkingForm::enterChain(std::vector<EnterStep> steps)
{
    // Each step is moved into its own handler, so the vector's entries are left moved-from.
    for (EnterStep& step : steps)
        enterStep(std::move(step));
}

void WorkingForm::enterToButton(QWidget* box, QWidget* button, Blank blank)
{
    onKeyPress(box, [box, button, blank](int& keyAscii) {
        if (keyAscii == key::Blank && blank == Blank::Swallow) {
            keyAscii = 0;
        } else if (keyAscii == key::Enter && Trim(Text(box)).isEmpty()) {
            keyAscii = 0;
            SetText(box, QString());
            SetFocus(button);
        }
    });
}

bool WorkingForm::confirm(const QString& question, int style)
{
    return MsgBox(question, style, QString()) == mb::Yes;
}

void WorkingForm::exitToMenus()
{
    // MenuByLevel comes last, giving back the menus that OpenWindow locked.
    DoEvents();
    Unload();
    DoEvents();
    Moduqarnix::MenuByLevel();
}

void WorkingForm::showHelp(const QString& key) { Moduqarnix::ShowHelp(this, key); }

}  // namespace ms
