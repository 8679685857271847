/*
 * Carries out the entry windows' add, change and delete writes. Each write opens the file with
 * OpenCleared and seeks the key on the table's index. It then either shows a notice and returns
 * false, or writes and returns true. The shorter overloads pass an empty Refusal or NotOwned,
 * whose checks the full overloads skip. loadFields and storeFields move values between the inputs
 * and the current record by column position, as each binding's kind says.
 */
#include "forms/EntryForm.h"

#include "core/Values.h"
#include "forms/LoginState.h"
#include "store/DbAccess.h"
#include "store/SavedQuery.h"
#include "store/dao/Database.h"
#include "store/dao/Recordset.h"
#include "store/dao/Transaction.h"
#include "widgets/DatePicker.h"
#include "widgets/Focus.h"
#include "widgets/KeyPress.h"

namespace ms {

dao::Recordset EntryForm::seekRecord(dao::Database& db, const RecordKey& key)
{
    dao::Recordset rs = db.openTable(key.table);
    rs.setIndex(key.index);
    rs.seek(QStringLiteral("="), key.values);
    return rs;
}

namespace {

void notify(const EntryNotice& notice)
{
    MsgBox(notice.message, mb::Information, QString());
    SetFocus(notice.focus);
}

}  // namespace

bool EntryForm::addRecord(const RecordKey& key, const EntryNotice& whenStored, const Fill& fill,
                          const std::function<void(dao::Database&)>& alongside)
{
    dao::Database db = OpenCleared();
    dao::Recordset rs = seekRecord(db, key);
    if (!rs.noMatch()) {
        notify(whenStored);
        return false;
    }
    // With nothing to write alongside, the record is stored without a transaction.
    if (!alongside) {
        rs.addNew();
        fill(rs);
        rs.update();
        return true;
    }
    // The record and alongside's rows are committed together: if fill, update or alongside raises,
    // commit is never reached.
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
    // An empty NotOwned has no holds function, so the ownership check is skipped.
    return changeRecord(key, whenMissing, NotOwned{}, fill);
}

bool EntryForm::removeRecord(const RecordKey& key, const EntryNotice& whenMissing)
{
    // No refusal and no ownership check.
    return removeRecord(key, whenMissing, Refusal{}, NotOwned{});
}

bool EntryForm::removeRecord(const RecordKey& key, const EntryNotice& whenMissing, const Refusal& refused)
{
    return removeRecord(key, whenMissing, refused, NotOwned{});
}

bool EntryForm::changeRecord(const RecordKey& key, const EntryNotice& whenMissing, const NotOwned& notOwned,
                             const Fill& fill)
{
    dao::Database db = OpenCleared();
    dao::Recordset rs = seekRecord(db, key);
    if (rs.noMatch()) {
        notify(whenMissing);
        return false;
    }
    // The ownership test runs only when holds is set; a true result refuses the edit.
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
    dao::Database db = OpenCleared();
    // The refusal runs before the seek and shows its own message, so none is shown here.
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

void EntryForm::loadFields(const dao::Recordset& rs, const std::vector<FieldBinding>& fields)
{
    for (const FieldBinding& f : fields) {
        const dao::Value v = rs.value(f.column);
        switch (f.kind) {
        case FieldBinding::Kind::Date:
            // A Date binding's box must be a DatePicker, since the cast is static.
            static_cast<DatePicker*>(f.box)->SetValue(v.toDate());
            break;
        case FieldBinding::Kind::UpperText:
            // The stored text is shown upper-cased, whatever its case on file.
            SetText(f.box, UCase(v.toText()));
            break;
        case FieldBinding::Kind::Text:
        case FieldBinding::Kind::Choice:
            SetText(f.box, v.textOrEmpty());
            break;
        }
    }
}

void EntryForm::storeFields(dao::Recordset& rs, const std::vector<FieldBinding>& fields)
{
    for (const FieldBinding& f : fields) {
        switch (f.kind) {
        case FieldBinding::Kind::Date:
            // As in loadFields, the box must be a DatePicker.
            rs.setValue(f.column, static_cast<DatePicker*>(f.box)->Value());
            break;
        case FieldBinding::Kind::UpperText:
            // The text is trimmed before upper-casing: " ab " stores "AB".
            rs.setValue(f.column, UCase(Trim(Text(f.box))));
            break;
        case FieldBinding::Kind::Text:
        case FieldBinding::Kind::Choice: {
            const QString text = Text(f.box);
            const QString trimmed = Trim(text);
            // A blanks-only text is kept as typed: "   " trims to empty and stores "   ", while "
            // x " stores "x".
            rs.setValue(f.column, trimmed.isEmpty() ? text : trimmed);
            break;
        }
        }
    }
}

}  // namespace ms
