#include "app/MdiFkvhy.h"
#include "app/frmLogin.h"
#include "core/EventPump.h"
#include "core/Values.h"
#include "forms/Form.h"
#include "forms/LoginState.h"
#include "members/FrmTxlx.h"
#include "members/MakeSwtx.h"
#include "store/DbAccess.h"
#include "store/DbKey.h"
#include "store/Schema.h"
#include "store/dao/Transaction.h"
#include "support/ContactFixture.h"
#include "support/DbFixture.h"
#include "support/FullDrive.h"
#include "support/QueuedInput.h"
#include "support/RawSql.h"
#include "support/SlowClock.h"
#include "support/Ui.h"
#include "widgets/ComboBox.h"
#include "widgets/FlexGrid.h"
#include "widgets/MousePointer.h"
#include "widgets/TextBox.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <optional>
#include <utility>

using namespace ms;
using namespace ms::test;

namespace {

const char* const kTop[] = {"Zldl", "Zlfd", "Xtwh", "Xtsm", "XExit"};

class RemindersTest : public ContactFixture
{
protected:
    RemindersTest()
    {
        addMember("A0001", "甲一");
        addMember("B0002", "乙二");
        addMember("C0003", "丙三", "2");
    }

    QDate day(int offset) const { return today().addDays(offset); }

    // Contacts on both sides of the nine days, added out of order.
    void addMixedContacts()
    {
        addContact("C0003", day(9), "九天后");
        addContact("A0001", day(5), "五天后", "已联系");
        addContact("B0002", day(3), "三天后乙");
        addContact("A0001", day(-1), "昨天");
        addContact("Z9999", day(1), "没有这个会员");
        addContact("B0002", day(0), "今天乙", "已回电");
        addContact("A0001", day(3), "三天后甲");
        addContact("C0003", day(8), "八天后");
        addContact("A0001", day(0), "今天甲");
    }

    std::vector<ContactRow> expectedForMixed() const
    {
        return {
            {"A0001", "甲一", day(0), "今天甲", "1", "", QDate()},
            {"A0001", "甲一", day(3), "三天后甲", "1", "", QDate()},
            {"B0002", "乙二", day(3), "三天后乙", "1", "", QDate()},
            {"C0003", "丙三", day(8), "八天后", "1", "", QDate()},
            {"B0002", "乙二", day(0), "今天乙", "2", "", QDate()},
            {"A0001", "甲一", day(5), "五天后", "2", "", QDate()},
        };
    }

    std::vector<bool> topState()
    {
        std::vector<bool> s;
        for (const char* name : kTop)
            s.push_back(menu(QString::fromLatin1(name))->isEnabled());
        return s;
    }

    // As a login that found reminders leaves it.
    void reminderItemOn() { menu("ZlTxHy")->setEnabled(true); }

    // A contact not yet made whose content the file's checks would refuse, as a tool writes one.
    void addContactPastTheChecks(const QString& code, const QDate& date, const QString& content)
    {
        const QString day = date.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
        ExecRawSql(dbPath(), DatabaseKey(),
                   QStringLiteral("PRAGMA ignore_check_constraints = 1; "
                                  "INSERT INTO kh04 VALUES ('%1', '%2', '%3', '1', ' ', '%2');")
                       .arg(code, day, content));
    }
};

TEST_F(RemindersTest, TheTableHoldsTheContactsOfTodayAndTheNextEightDays)
{
    addMixedContacts();
    Moduqarnix::MakeSwtx();
    EXPECT_TRUE(boxes.empty());
    // Not contacted first, then by date, then by code; yesterday, day nine and a contact of a
    // member missing from kh00 are left out.
    EXPECT_EQ(reminders(), expectedForMixed());

    // Every rebuild starts afresh.
    Moduqarnix::MakeSwtx();
    addContact("B0002", day(8), "新加的");
    Moduqarnix::MakeSwtx();
    auto expected = expectedForMixed();
    expected.insert(expected.begin() + 3, {"B0002", "乙二", day(8), "新加的", "1", "", QDate()});
    EXPECT_EQ(reminders(), expected);

    // The table's own layout.
    const dao::TableDef def = open().tableDef("事务提醒");
    ASSERT_EQ(def.fields.size(), 5u);
    const char* names[] = {"会员编码", "会员名称", "联系时间", "联系内容", "联系结果"};
    const int sizes[] = {40, 20, 0, 240, 2};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(def.fields[i].name, QString::fromUtf8(names[i]));
        if (sizes[i]) {
            EXPECT_EQ(def.fields[i].size, sizes[i]) << names[i];
        }
    }
    EXPECT_TRUE(def.indexes.empty());
}

TEST_F(RemindersTest, TextsAreCopiedUnchanged)
{
    const QString texts[] = {"O'Brien's 回访", "第一行\r\n第二行", "a\"b;--c", "100%_*?"};
    int offset = 0;
    for (const QString& t : texts)
        addContact("A0001", day(offset++), t);
    Moduqarnix::MakeSwtx();
    const auto rows = reminders();
    ASSERT_EQ(rows.size(), std::size(texts));
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].content, texts[i]);
}

TEST_F(RemindersTest, WithNothingDueTheTableIsThereAndEmpty)
{
    addContact("A0001", day(-1), "昨天");
    Moduqarnix::MakeSwtx();
    EXPECT_TRUE(reminderTableExists());
    EXPECT_TRUE(reminders().empty());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(RemindersTest, AFailureAfterTheDropIsReportedAndTheCallerGoesOn)
{
    addMixedContacts();
    Moduqarnix::MakeSwtx();
    open().dropTable("kh04");
    SetPointer(Pointer::Hourglass);
    EXPECT_NO_THROW(Moduqarnix::MakeSwtx());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith("错误号码：3078\r\n\r\n错误内容：")) << boxes.last().prompt.toStdString();
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_EQ(boxes.last().title, "");
    EXPECT_EQ(CurrentPointer(), Pointer::Hourglass);  // left as it was
    EXPECT_TRUE(reminders().empty());

    // Opening the file is the caller's to handle.
    ASSERT_TRUE(QFile::remove(DbFilePath()));
    EXPECT_EQ(ErrorNumber([] { Moduqarnix::MakeSwtx(); }), 3024);
}

TEST_F(RemindersTest, ARowRefusedMidwayLeavesNoneOfTheRebuildsRows)
{
    addMixedContacts();
    // A content longer than the reminder table's 240 characters, written past the file's checks: it
    // comes after the six rows due.
    addContactPastTheChecks(QStringLiteral("A0001"), day(2), QString(241, QChar(u'长')));
    SetPointer(Pointer::Hourglass);
    EXPECT_NO_THROW(Moduqarnix::MakeSwtx());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith("错误号码：3163\r\n\r\n错误内容：字段“联系内容”太小"))
        << boxes.last().prompt.toStdString();
    EXPECT_EQ(CurrentPointer(), Pointer::Hourglass);
    EXPECT_EQ(OpenDbConnections(), 0);
    EXPECT_TRUE(reminderTableExists());
    EXPECT_TRUE(reminders().empty());
}

TEST_F(RemindersTest, ARebuildOverALargeLogLetsTheWindowsPaintWhileItReads)
{
    // Twenty thousand contacts, none of them due.
    {
        dao::Database db = open();
        dao::Transaction t(db);
        for (int i = 0; i < 20000; ++i)
            db.execute(QStringLiteral("insert into kh04 values (?, ?, '回访', '1', ' ', ?)"),
                       {i % 2 ? QStringLiteral("A0001") : QStringLiteral("B0002"), day(-1 - i / 2), day(-1 - i / 2)});
        t.commit();
    }
    // Every reading of the clock a turn's time later.
    const SteppingMonotonicClock clock(kPumpInterval);
    EventCounter paints(mainWindow(), {QEvent::Paint});
    int turns = 0, repainted = 0, paintsAsked = -1;
    QTimer during;
    QObject::connect(&during, &QTimer::timeout, [&] {
        ++turns;
        if (paintsAsked >= 0 && paints.count > paintsAsked)
            ++repainted;
        paintsAsked = paints.count;
        mainWindow()->update();
    });
    during.start(0);
    Moduqarnix::MakeSwtx();
    during.stop();
    EXPECT_GT(turns, 1);
    EXPECT_EQ(repainted, turns - 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(reminderTableExists());
    EXPECT_TRUE(reminders().empty());
}

TEST_F(RemindersTest, TheMenuItemWithNothingDueOpensNothing)
{
    addContact("A0001", day(9), "太远");
    logInAs(2);
    reminderItemOn();
    const auto before = topState();
    SetPointer(Pointer::Hourglass);
    ASSERT_TRUE(trigger(menu("ZlTxHy")));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "近五天内没有需要提醒的与会员联系内容");
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_EQ(boxes.last().title, "");
    EXPECT_EQ(Form::instance<FrmTxlx>(), nullptr);
    EXPECT_EQ(topState(), before);
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_TRUE(reminderTableExists());
}

TEST_F(RemindersTest, TheMenuItemRebuildsAndListsTheContactsDue)
{
    logInAs(1);
    reminderItemOn();
    Moduqarnix::MakeSwtx();  // an older rebuild, before the contacts were entered
    addMixedContacts();
    ASSERT_TRUE(trigger(menu("ZlTxHy")));
    EXPECT_TRUE(boxes.empty());
    auto* f = Form::instance<FrmTxlx>();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->subWindow()->isVisible());
    EXPECT_FALSE(f->subWindow()->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(topState(), std::vector<bool>(5, false));
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_EQ(f->caption(), "客户联系提醒");
    EXPECT_EQ(f->Command1->text(), "退出");

    const FlexGrid* g = f->MSFGrid;
    EXPECT_EQ(g->formatString(), "<会员编码|<会员姓名|<联系时间|<联系内容|<联系结果");
    const int widths[] = {1200, 1200, 1200, 3700, 1200};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(g->colWidth(c), widths[c]) << c;
    for (int r = 0; r < g->rows(); ++r)
        EXPECT_EQ(g->rowHeight(r), 380) << r;
    const auto expected = expectedForMixed();
    ASSERT_EQ(g->rows(), int(expected.size()) + 1);
    for (size_t i = 0; i < expected.size(); ++i) {
        const int r = int(i) + 1;
        EXPECT_EQ(g->textMatrix(r, 0), expected[i].code);
        EXPECT_EQ(g->textMatrix(r, 1), expected[i].name);
        EXPECT_EQ(g->textMatrix(r, 2), expected[i].date.toString("yyyy-MM-dd"));
        EXPECT_EQ(g->textMatrix(r, 3), expected[i].content);
        EXPECT_EQ(g->textMatrix(r, 4), expected[i].status == "1" ? "未联系" : "已联系");
    }

    click(f->Command1);
    settle();
    EXPECT_EQ(Form::instance<FrmTxlx>(), nullptr);
    EXPECT_EQ(topState(), std::vector<bool>(5, true));
}

TEST_F(RemindersTest, AClickOnTheItemWhileItsRebuildHoldsTheFileWaitsForTheRebuild)
{
    logInAs(1);
    reminderItemOn();
    addMixedContacts();
    QAction* item = menu("ZlTxHy");
    auto* queries = mainWindow()->findChild<QMenu*>(QStringLiteral("Zlfd_menu"));
    ASSERT_NE(queries, nullptr);
    int runs = 0;
    QObject::connect(item, &QAction::triggered, [&] { ++runs; });
    // At the rebuild's first turn of the events, the user opens the menu again and clicks the item.
    bool clicked = false;
    QTimer during;
    QObject::connect(&during, &QTimer::timeout, [&] {
        if (clicked || OpenDbConnections() == 0)
            return;
        clicked = true;
        queries->popup(mainWindow()->mapToGlobal(QPoint(40, 40)));
        QueueClick(queries, queries->actionGeometry(item).center());
    });
    during.start(0);
    ASSERT_TRUE(trigger(item));
    settle();
    during.stop();
    ASSERT_TRUE(clicked);
    // The click ran the item once the rebuild was done: the table holds each contact due once.
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(reminders(), expectedForMixed());
    EXPECT_TRUE(boxes.empty());
    auto* f = Form::instance<FrmTxlx>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->MSFGrid->rows(), int(expectedForMixed().size()) + 1);
}

TEST_F(RemindersTest, TheListShowsTheErrorWhenTheTableIsGone)
{
    addMixedContacts();
    Moduqarnix::MakeSwtx();
    open().execute("Drop Table 事务提醒");
    logInAs(1);
    Moduqarnix::OpenWindow([] { Form::open<FrmTxlx>(); });
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith("错误号码：3078\r\n错误内容：")) << boxes.last().prompt.toStdString();
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    auto* f = Form::instance<FrmTxlx>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->MSFGrid->rows(), 1);
}

// Runs `then` once, when the watched window hides.
class WhenHidden : public QObject
{
public:
    WhenHidden(QWidget* window, std::function<void()> then) : then_(std::move(then)) { window->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && then_)
            std::exchange(then_, {})();
        return false;
    }

private:
    std::function<void()> then_;
};

// The login announces the contacts due through the real login window.
class LoginReminderTest : public RemindersTest
{
protected:
    LoginReminderTest()
    {
        frmLogin::resetAttemptCount();
        open().execute("insert into usepa values (?, ?, ?)",
                       {QStringLiteral("admin"), QStringLiteral("abcd1234"), dao::Value::integer(1)},
                       dao::ExecOption::FailOnError);
    }
    ~LoginReminderTest() override { frmLogin::resetAttemptCount(); }

    // `whenItGoes` runs as the login window goes: the account check is done, the rebuild not begun.
    void logIn(std::function<void()> whenItGoes = {})
    {
        auto* login = Form::open<frmLogin>();
        ASSERT_NE(login, nullptr);
        WhenHidden going(login, std::move(whenItGoes));
        login->Cboyhmc->SetText("admin");
        login->Txtpass->setText("abcd1234");
        click(login->cmdOK);
        settle();
    }
};

TEST_F(LoginReminderTest, TheLoginAnnouncesTheContactsDueAndSwitchesTheItemOn)
{
    addContact("A0001", day(0), "一");
    addContact("B0002", day(8), "二", "已联系");
    addContact("C0003", day(4), "三");
    addContact("A0001", day(9), "不算");
    logIn();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt,
              "近五天内，您有 3 件与客户联系的事情要做\r\n\r\n    详情请浏览资料查询-会员联系提醒");
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_EQ(boxes.last().title, "");
    EXPECT_TRUE(reachable(menu("ZlTxHy")));
    EXPECT_EQ(reminders().size(), 3u);
}

// A contact's state is read by one rule wherever it shows: not yet contacted where it is "1" once
// trimmed, contacted whatever else a file holds there; the reminders keep it as "1" or "2". A
// member's name or a content of blanks only is kept as the nothing it shows. The login counts every
// contact due with no box but its own, and the list shows each, in the order of the stored states.
TEST_F(LoginReminderTest, WhateverStateNameOrContentAContactHoldsItIsAReminderAsTheWindowsReadIt)
{
    using Case = ContactInAnyState;
    const std::vector<Case>& cases = ContactsInAnyState();
    QMap<QString, const Case*> byCode;
    for (const Case& c : cases) {
        const QString code = QStringLiteral("R%1").arg(byCode.size(), 4, 10, QChar(u'0'));
        addMember(code, c.name);
        open().execute(QStringLiteral("insert into kh04 values (?, ?, ?, ?, ?, ?)"),
                       {code, day(0), c.content, c.state, QStringLiteral(" "), day(0)}, dao::ExecOption::FailOnError);
        byCode.insert(code, &c);
    }
    logIn();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("近五天内，您有 %1 件与客户联系的事情要做\r\n\r\n    详情请浏览资料查询-会员联系提醒")
                                       .arg(cases.size()));
    EXPECT_TRUE(reachable(menu("ZlTxHy")));

    // In the order of the states as stored.
    QStringList order;
    for (dao::Recordset rs = open().openRecordset(QStringLiteral("select khbm from kh04 order by lxjg, lxsj, khbm"));
         !rs.eof(); rs.moveNext())
        order << rs.value(0).toText();
    std::vector<ContactRow> expected;
    for (const QString& code : order) {
        const Case& c = *byCode.value(code);
        expected.push_back({code, Trim(c.name), day(0), Trim(c.content), c.contacted ? "2" : "1", "", QDate()});
    }
    EXPECT_EQ(reminders(), expected);

    boxes.clear();
    ASSERT_TRUE(trigger(menu("ZlTxHy")));
    settle();
    EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
    auto* f = Form::instance<FrmTxlx>();
    ASSERT_NE(f, nullptr);
    QStringList shown, listed;
    for (const ContactRow& r : expected)
        listed << QStringList{r.code, r.name, r.date.toString("yyyy-MM-dd"), r.content,
                              r.status == "1" ? "未联系" : "已联系"}
                      .join(u'|');
    for (int r = 1; r < f->MSFGrid->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < 5; ++c)
            cells << f->MSFGrid->textMatrix(r, c);
        shown << cells.join(u'|');
    }
    EXPECT_EQ(shown, listed);
}

TEST_F(LoginReminderTest, WithNothingDueTheLoginSaysNothingAndTheItemStaysOff)
{
    addContact("A0001", day(-1), "昨天");
    logIn();
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(menu("ZlTxHy")->isEnabled());
    EXPECT_EQ(topState(), std::vector<bool>(5, true));
}

// A drive that filled since the last rebuild: what is left takes a small write (a saved query) but
// not the dropping of that rebuild's thousands of rows.
TEST_F(LoginReminderTest, ADriveTooFullToDropTheLastRemindersIsToldAndTheirCountIsNotAnnounced)
{
    {
        dao::Database db = open();
        db.execute(QString::fromUtf16(ReminderTableStatement));
        dao::Transaction t(db);
        for (int i = 0; i < 2000; ++i)
            db.execute(QStringLiteral("insert into 事务提醒 values (?, '某人', ?, '回访', '1')"),
                       {QStringLiteral("K%1").arg(i, 5, 10, QChar(u'0')), day(i % 9)}, dao::ExecOption::FailOnError);
        t.commit();
    }
    const auto last = reminders();
    addContact("A0001", day(0), "今天");
    const long long roomForASmallWrite = 64 * 1024;

    struct Case
    {
        const char* rebuild;
        std::function<void()> run;
        bool itemOn;  // before and after
    };
    const Case cases[] = {
        {"login", [&] { logIn(); }, false},
        {"menu item",
         [&] {
             reminderItemOn();
             ASSERT_TRUE(trigger(menu("ZlTxHy")));
             settle();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rebuild);
        boxes.clear();
        {
            FullDrive drive(QFileInfo(dbPath()).absolutePath());
            drive.fill(roomForASmallWrite);
            c.run();
            EXPECT_GT(drive.refused(), 0);
        }
        QStringList shown;
        for (const auto& box : boxes.calls())
            shown << box.prompt;
        ASSERT_EQ(shown, QStringList{"错误号码：3026\r\n\r\n错误内容：磁盘空间不足。"});
        EXPECT_EQ(boxes.last().style, 64);
        EXPECT_EQ(boxes.last().title, "");
        // The window goes on as with nothing due: no list, the menus by level.
        EXPECT_EQ(Form::instance<frmLogin>(), nullptr);
        EXPECT_EQ(Form::instance<FrmTxlx>(), nullptr);
        EXPECT_EQ(menu("ZlTxHy")->isEnabled(), c.itemOn);
        EXPECT_EQ(topState(), std::vector<bool>(5, true));
        EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
        EXPECT_EQ(reminders(), last);
    }
}

// A rebuild that fails after its drop (the new table not made, a row refused, the commit on a
// full drive) shows its error and nothing more: the login announces no count, the menu item shows
// neither "nothing due" nor a list, and the item stays as it was.
TEST_F(LoginReminderTest, ARebuildThatFailsAfterItsDropShowsItsErrorAndNothingMore)
{
    const QString full = QStringLiteral("错误号码：3026\r\n\r\n错误内容：磁盘空间不足。");
    struct Case
    {
        const char* failure;
        std::function<void()> prepare;
        std::optional<long long> room;  // left once the rebuild is about to start
        QString box;
        bool tableMade;
    };
    const Case cases[] = {
        // Nothing to purge or drop: the create is the rebuild's first write.
        {"the create", [&] { addContact("A0001", day(0), "今天"); }, 0, full, false},
        // Room for the table and its saved query, not for the rows.
        {"the commit",
         [&] {
             dao::Database db = open();
             dao::Transaction t(db);
             for (int m = 0; m < 40; ++m) {
                 const QString code = QStringLiteral("M%1").arg(m, 4, 10, QChar(u'0'));
                 db.execute(QStringLiteral("insert into kh00 (khbm, khmc, khzt) values (?, ?, '1')"),
                            {code, QStringLiteral("会员%1").arg(m)}, dao::ExecOption::FailOnError);
                 for (int d = 0; d < 9; ++d)
                     db.execute(QStringLiteral("insert into kh04 values (?, ?, ?, '1', ' ', ?)"),
                                {code, day(d), QString(200, QChar(u'回')), day(d)}, dao::ExecOption::FailOnError);
             }
             t.commit();
         },
         64 * 1024, full, true},
        // A content longer than the reminder table's 240 characters, written past the file's checks.
        {"a refused row", [&] { addContactPastTheChecks(QStringLiteral("A0001"), day(2), QString(241, QChar(u'长'))); },
         std::nullopt,
         QStringLiteral("错误号码：3163\r\n\r\n错误内容：字段“联系内容”太小，不能接受所要添加的数据。请输入较少的数据。"),
         true},
    };
    for (const Case& c : cases) {
        c.prepare();
        for (const bool login : {true, false}) {
            SCOPED_TRACE(std::string(c.failure) + (login ? ", at login" : ", from the menu item"));
            if (reminderTableExists())
                open().execute("Drop Table 事务提醒");
            boxes.clear();
            {
                FullDrive drive(QFileInfo(dbPath()).absolutePath());
                const auto fill = [&] {
                    if (c.room)
                        drive.fill(*c.room);
                };
                // Off before a login (one that announced a count would switch it on), on for a click.
                menu("ZlTxHy")->setEnabled(!login);
                if (login) {
                    frmLogin::resetAttemptCount();
                    logIn(fill);
                } else {
                    fill();
                    ASSERT_TRUE(trigger(menu("ZlTxHy")));
                    settle();
                }
                EXPECT_EQ(drive.refused() > 0, c.room.has_value());
            }
            QStringList shown;
            for (const auto& box : boxes.calls())
                shown << box.prompt;
            EXPECT_EQ(shown, QStringList{c.box});
            EXPECT_EQ(reminderTableExists(), c.tableMade);
            if (c.tableMade) {
                EXPECT_TRUE(reminders().empty());
            }
            EXPECT_EQ(Form::instance<frmLogin>(), nullptr);
            EXPECT_EQ(Form::instance<FrmTxlx>(), nullptr);
            EXPECT_EQ(menu("ZlTxHy")->isEnabled(), !login);
            EXPECT_EQ(topState(), std::vector<bool>(5, true));
            EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
        }
    }
}

}  // namespace
