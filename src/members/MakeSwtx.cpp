#include "members/MakeSwtx.h"

#include "core/Clock.h"
#include "core/Events.h"
#include "core/Values.h"
#include "forms/DbErrorBox.h"
#include "forms/FileWork.h"
#include "store/ContactState.h"
#include "store/SavedQuery.h"
#include "store/Schema.h"
#include "store/dao/DaoError.h"
#include "store/dao/Database.h"
#include "store/dao/Transaction.h"

namespace ms::Moduqarnix {

namespace {

// A text as the reminder table takes it: trimmed, and Null where nothing is left (its columns take
// no empty text, and the list shows a Null as the empty text it is).
dao::Value trimmed(const dao::Value& v)
{
    const QString text = Trim(v.textOrEmpty());
    return text.isEmpty() ? dao::Value() : dao::Value(text);
}

}  // namespace

bool MakeSwtx()
{
    // Opening and purging are left to the caller's own handling.
    dao::Database db = OpenCleared({}, false);
    try {
        db.execute(QStringLiteral("Drop Table 事务提醒"));
    } catch (const RuntimeError& e) {
        // Missing before the first rebuild. Otherwise the last rebuild's rows still stand (a full
        // drive): they are no count of today's.
        if (e.number() != dao::err::TableMissing) {
            ShowDbError(e, DbErrorBox::A);
            return false;
        }
    }
    try {
        // The windows repaint while the log is read and the rows are written; the file is held
        // meanwhile, so the input waits for the end (a second click on the menu item would write
        // its rows into this rebuild's table).
        FileWork events(db, DoEventsHoldingInput);
        db.execute(QString::fromUtf16(ReminderTableStatement));
        const QDate today = Today();
        dao::Recordset rs = StoreAndOpen(db, QStringLiteral("000"),
                                         QStringLiteral("select kh04.khbm, kh00.khmc, kh04.lxsj, kh04.lxnr, kh04.lxjg "
                                                        "from kh04 inner join kh00 on kh04.khbm = kh00.khbm "
                                                        "where kh04.lxsj between ? and ? "
                                                        "order by kh04.lxjg, kh04.lxsj, kh04.khbm"),
                                         {today, today.addDays(8)});
        if (rs.recordCount() > 0) {
            rs.moveLast();
            rs.moveFirst();
            DoEventsHoldingInput();
            // One commit for the table: a commit a row waits for the disk at every row.
            dao::Transaction rows(db);
            for (; !rs.eof(); rs.moveNext()) {
                // A row the file refuses is reported, not silently left out of the reminders.
                db.execute(QStringLiteral("insert into 事务提醒 values (?, ?, ?, ?, ?)"),
                           {trimmed(rs.value(0)), trimmed(rs.value(1)), rs.value(2), trimmed(rs.value(3)),
                            ContactState(rs.value(4).textOrEmpty())},
                           dao::ExecOption::FailOnError);
                events.pump();
            }
            events.commit(rows);
            DoEventsHoldingInput();
        }
        rs.close();
        db.close();
    } catch (const RuntimeError& e) {
        // The table is empty or missing: no count of today's either.
        ShowDbError(e, DbErrorBox::A);
        return false;
    }
    return true;
}

}  // namespace ms::Moduqarnix
