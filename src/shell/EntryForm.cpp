/*
 * Implements the shared behaviour of entry windows: key handlers on input boxes, ordered checks
 * that report their first failure and move the focus, keyed add, change and remove writes, and
 * copying values between a record and the inputs. Keys go through onKeyPress handlers, where
 * setting keyAscii to 0 swallows the key. An Enter step runs passChecks, then its then, then
 * moveTo for the next box. Every write opens the file with saved queries purged and events pumped,
 * then seeks the key through seekRecord. If the key's presence is wrong for that write, it shows
 * an EntryNotice instead of writing.
 */
#include "shell/EntryForm.h"

#include "platform/DatePicker.h"
#include "platform/Events.h"
#include "platform/Focus.h"
#include "platform/KeyPress.h"
#include "platform/Values.h"
#include "shell/Moduqarnix.h"
#include "store/DbAccess.h"
#include "store/dao/Database.h"
#include "store/dao/Recordset.h"
#include "store/dao/Transaction.h"

namespace ms {

EntryCheck EntryCheck::minLength(QWidget* box, int length, const QString& message, Selection selection,
                                 int style)
{
    // The box and length are captured by value, so the test reads the box's current text each time
    // it runs.
    return {[box, length] { return Len(Trim(Text(box))) < length; }, message, box, selection, style};
}

// With no message the check fails without reject, so nothing is shown and the focus stays.
EntryCheck EntryCheck::silent(std::function<bool()> fails) { return {std::move(fails), QString()}; }

void EntryForm::enterKeys(QWidget* box, std::function<void()> onEnter, Blank blank)
{
    onKeyPress(box, [blank, onEnter = std::move(onEnter)](int& keyAscii) {
        // Any key other than the blank or Enter is left as it came.
        if (keyAscii == key::Blank && blank == Blank::Swallow) {
            keyAscii = 0;
        } else if (keyAscii == key::Enter) {
            keyAscii = 0;
            onEnter();
        }
    });
}

void EntryForm::swallowBlank(QWidget* box)
{
    onKeyPress(box, [](int& keyAscii) {
        if (keyAscii == key::Blank)
            keyAscii = 0;
    });
}

void EntryForm::moveTo(QWidget* box, Selection selection)
{
    // Focus first: a box that selects on getting the focus must not undo the selection asked for.
    SetFocus(box);
    switch (selection.kind) {
    case Selection::Kind::All: SelectAll(box); break;
    case Selection::Kind::First: SelectFirst(box, selection.count); break;
    case Selection::Kind::None: break;
    }
}

bool EntryForm::reject(QWidget* box, const QString& message, int style, Selection selection)
{
    // Always passes an empty title, unlike the check overload, which can use the application
    // title.
    MsgBox(message, style, QString());
    if (box)
        moveTo(box, selection);
    return false;
}

bool EntryForm::reject(const EntryCheck& check, QWidget* box)
{
    if (check.applicationTitle)
        MsgBox(check.message, check.style);
    else
        MsgBox(check.message, check.style, QString());
    // The check's own box wins and the caller's box is only a fallback; with neither, the focus
    // stays.
    if (QWidget* target = check.box ? check.box : box)
        moveTo(target, check.selection);
    return false;
}

bool EntryForm::passChecks(const std::vector<EntryCheck>& checks, QWidget* box)
{
    for (const EntryCheck& check : checks) {
        // A check without a test is skipped rather than counted as a failure.
        if (!check.fails || !check.fails())
            continue;
        // A failure without a message still stops the loop and returns false.
        if (!check.message.isEmpty())
            reject(check, box);
        return false;
    }
    return true;
}

bool EntryForm::inputCheck(const std::function<void()>& normalise, const std::vector<EntryCheck>& checks,
                           const std::function<void()>& done)
{
    // Jybl is set before anything runs and reset only at the end, so a failed check, or an
    // exception from normalise or done, leaves it 1.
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

void EntryForm::enterStep(EnterStep step)
{
    // The box is read before the step is moved into the handler, because the evaluation order of
    // onKeyPress's arguments would otherwise allow step.box to be read after the move.
    QWidget* box = step.box;
    onKeyPress(box, [step = std::move(step)](int& keyAscii) {
        if (keyAscii == key::Blank && step.blank == Blank::Swallow) {
            keyAscii = 0;
            return;
        }
        if (keyAscii != key::Enter)
            return;
        // Enter is swallowed before the checks, so it stays swallowed even when a check fails.
        if (step.swallowEnter)
            keyAscii = 0;
        if (!passChecks(step.checks, step.box))
            return;
        if (step.then)
            step.then();
        // Without a next box the focus stays where the checks left it.
        if (step.next)
            moveTo(step.next, step.nextSelection);
    });
}

void EntryForm::enterChain(std::vector<EnterStep> steps)
{
    // Each step gets its own handler; the chain's path comes from each step's next, not from the
    // order of the vector.
    for (EnterStep& step : steps)
        enterStep(std::move(step));
}

void EntryForm::enterToButton(QWidget* box, QWidget* button, Blank blank)
{
    onKeyPress(box, [box, button, blank](int& keyAscii) {
        if (keyAscii == key::Blank && blank == Blank::Swallow) {
            keyAscii = 0;
        } else if (keyAscii == key::Enter && Trim(Text(box)).isEmpty()) {
            keyAscii = 0;
            // A text of blanks only is cleared before the focus leaves.
            SetText(box, QString());
            SetFocus(button);
        }
    });
}

dao::Recordset EntryForm::seekRecord(dao::Database& db, const RecordKey& key)
{
    dao::Recordset rs = db.openTable(key.table);
    rs.setIndex(key.index);
    rs.seek(QStringLiteral("="), key.values);
    return rs;
}

namespace {

// Opens the file for a write as the pattern does: saved queries purged, pending events run.
dao::Database openForWrite()
{
    dao::Database db = OpenDb();
    PurgeQueryDefs(db);
    DoEvents();
    return db;
}

void notify(const EntryNotice& notice)
{
    MsgBox(notice.message, mb::Information, QString());
    SetFocus(notice.focus);
}

}  // namespace

bool EntryForm::addRecord(const RecordKey& key, const EntryNotice& whenStored, const Fill& fill,
                          const std::function<void(dao::Database&)>& alongside)
{
    dao::Database db = openForWrite();
    dao::Recordset rs = seekRecord(db, key);
    if (!rs.noMatch()) {
        notify(whenStored);
        return false;
    }
    // Without alongside, the single record is written with no transaction.
    if (!alongside) {
        rs.addNew();
        fill(rs);
        rs.update();
        return true;
    }
    // With alongside, the new record and the rows alongside writes share one commit; an exception
    // from fill or alongside skips that commit.
    dao::Transaction together(db);
    rs.addNew();
    fill(rs);
    rs.update();
    alongside(db);
    together.commit();
    return true;
}

bool EntryForm::changeRecord(const RecordKey& key, const EntryNotice& whenMissing, const Fill& fill)
{
    // Delegates with an empty NotOwned, whose null holds lets every found record through.
    return changeRecord(key, whenMissing, NotOwned{}, fill);
}

bool EntryForm::removeRecord(const RecordKey& key, const EntryNotice& whenMissing)
{
    return removeRecord(key, whenMissing, Refusal{}, NotOwned{});
}

bool EntryForm::removeRecord(const RecordKey& key, const EntryNotice& whenMissing, const Refusal& refused)
{
    return removeRecord(key, whenMissing, refused, NotOwned{});
}

bool EntryForm::changeRecord(const RecordKey& key, const EntryNotice& whenMissing, const NotOwned& notOwned,
                             const Fill& fill)
{
    dao::Database db = openForWrite();
    dao::Recordset rs = seekRecord(db, key);
    if (rs.noMatch()) {
        notify(whenMissing);
        return false;
    }
    if (notOwned.holds && notOwned.holds(rs)) {
        notify(notOwned.notice);
        return false;
    }
    rs.edit();
    fill(rs);
    rs.update();
    return true;
}

bool EntryForm::removeRecord(const RecordKey& key, const EntryNotice& whenMissing, const Refusal& refused,
                             const NotOwned& notOwned)
{
    dao::Database db = openForWrite();
    // The refusal runs before the seek, so a refused delete shows no missing-key notice even when
    // the key is not on file.
    if (refused && refused(db))
        return false;
    dao::Recordset rs = seekRecord(db, key);
    if (rs.noMatch()) {
        notify(whenMissing);
        return false;
    }
    if (notOwned.holds && notOwned.holds(rs)) {
        notify(notOwned.notice);
        return false;
    }
    rs.deleteRecord();
    return true;
}

bool EntryForm::confirm(const QString& question, int style)
{
    return MsgBox(question, style, QString()) == mb::Yes;
}

void EntryForm::loadFields(const dao::Recordset& rs, const std::vector<FieldBinding>& fields)
{
    for (const FieldBinding& f : fields) {
        const dao::Value v = rs.value(f.column);
        switch (f.kind) {
        case FieldBinding::Kind::Date:
            static_cast<DatePicker*>(f.box)->SetValue(v.toDate());
            break;
        case FieldBinding::Kind::UpperText:
            // Loads the column's text upper-cased.
            SetText(f.box, UCase(v.toText()));
            break;
        case FieldBinding::Kind::Text:
        case FieldBinding::Kind::Choice:
            // A null column shows as an empty box.
            SetText(f.box, v.isNull() ? QString() : v.toText());
            break;
        }
    }
}

void EntryForm::storeFields(dao::Recordset& rs, const std::vector<FieldBinding>& fields)
{
    for (const FieldBinding& f : fields) {
        switch (f.kind) {
        case FieldBinding::Kind::Date:
            rs.setValue(f.column, static_cast<DatePicker*>(f.box)->Value());
            break;
        case FieldBinding::Kind::UpperText:
            rs.setValue(f.column, UCase(Trim(Text(f.box))));
            break;
        case FieldBinding::Kind::Text:
        case FieldBinding::Kind::Choice: {
            const QString text = Text(f.box);
            const QString trimmed = Trim(text);
            // For example, "  ab " is stored as "ab", while "   " is stored as three blanks
            // because its trimmed form is empty.
            rs.setValue(f.column, trimmed.isEmpty() ? text : trimmed);
            break;
        }
        }
    }
}

void EntryForm::exitToMenus()
{
    // Events are pumped both before and after the unload, and the menus are restored last.
    DoEvents();
    Unload();
    DoEvents();
    Moduqarnix::MenuByLevel();
}

void EntryForm::showHelp(const QString& key) { Moduqarnix::ShowHelp(this, key); }

}  // namespace ms
