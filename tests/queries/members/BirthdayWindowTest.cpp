#include "forms/LoginState.h"
#include "platform/DatePicker.h"
#include "platform/Events.h"
#include "platform/FlexGrid.h"
#include "queries/members/FrmSrcx.h"
#include "queries/members/MemberQueriesEnv.h"
#include "store/dao/Database.h"
#include "system/FrmHelp.h"

#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>

namespace ms::test {
namespace {

class BirthdayWindowTest : public MemberQueriesEnv
{
protected:
    void SetUp() override
    {
        // Born on both sides of the turn of the year, on the window's edges, and on 29 February.
        addPerson("M0001", "张三", QDate(1980, 12, 1));
        addPerson("M0002", "李四", QDate(1975, 12, 24));
        addPerson("M0003", "王五", QDate(1990, 12, 25));
        addPerson("M0004", "赵六", QDate(1988, 1, 4));
        addPerson("M0005", "钱七", QDate(1988, 1, 5));
        addPerson("M0006", "孙八", QDate(1984, 2, 29));
        addPerson("M0007", "周九", QDate(1970, 12, 10), "2");  // cancelled
        addPerson("M0008", "张三", QDate(2001, 12, 2));        // the same name again
        addStaffBorn("S0001", "吴员", QDate(1992, 12, 10));
        addStaffBorn("S0002", "郑员", QDate(1993, 12, 11), "2");
        f = openFromMenu<FrmSrcx>("ZlfdSr");
        ASSERT_NE(f, nullptr);
    }
    bool scratchExists() const { return open().tableNames().contains(QStringLiteral("srqk")); }
    long long scratchRows() const { return rows(QStringLiteral("srqk")); }
    void search(const QDate& from, const QDate& to)
    {
        f->TxtQssj->SetValue(from);
        f->TxtJzsj->SetValue(to);
        boxes.clear();
        click(f->CmdSeek);
    }

    FrmSrcx* f = nullptr;
};

TEST_F(BirthdayWindowTest, OpensPlacedWithTheMonthsFirstDayToTenDaysOnAndMakesItsTable)
{
    EXPECT_EQ(f->caption(), QStringLiteral("生日情况查询浏览"));
    const QMdiSubWindow* sub = f->subWindow();
    const QRect main = mainWindow()->frameGeometry();
    EXPECT_NEAR(sub->x(), std::max(0.0, (main.width() - sub->width()) / 2.0), 2.0);
    EXPECT_NEAR(sub->y(), std::max(0.0, (main.height() - sub->height()) / 3.0), 2.0);
    EXPECT_EQ(f->TxtQssj->Value(), QDate(2026, 12, 1));
    EXPECT_EQ(f->TxtJzsj->Value(), QDate(2026, 12, 24));
    EXPECT_TRUE(f->OptHyqk->isChecked());
    EXPECT_EQ(f->MSFGrid->formatString(), QStringLiteral("^姓名|^生日"));
    EXPECT_EQ(f->MSFGrid->colWidth(0), 3200);
    EXPECT_EQ(f->MSFGrid->colWidth(1), 3200);
    EXPECT_EQ(f->MSFGrid->rowHeight(0), 380);
    EXPECT_EQ(f->MSFGrid->rows(), 1);
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_TRUE(scratchExists());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(BirthdayWindowTest, ListsTheBirthdaysOfTheWindowByMonthAndDayInNameOrder)
{
    struct Case
    {
        QDate from, to;
        QStringList rows;
    };
    const Case cases[] = {
        // The defaults: both edges included; the cancelled member never.
        {{2026, 12, 1}, {2026, 12, 24}, {"李四|1975-12-24", "张三|1980-12-1", "张三|2001-12-2"}},
        // Over the turn of the year.
        {{2026, 12, 25}, {2027, 1, 4}, {"王五|1990-12-25", "赵六|1988-1-4"}},
        // One day.
        {{2026, 1, 5}, {2026, 1, 5}, {"钱七|1988-1-5"}},
        {{2027, 2, 27}, {2027, 2, 28}, {}},
        // Month and day as text: 29 February lies between 28 February and 1 March of any year.
        {{2027, 2, 28}, {2027, 3, 1}, {"孙八|1984-2-29"}},
        {{2028, 2, 29}, {2028, 2, 29}, {"孙八|1984-2-29"}},
        // A year less a day holds every day of the year; a day less does not.
        {{2026, 3, 1}, {2027, 2, 28}, {"李四|1975-12-24", "钱七|1988-1-5", "孙八|1984-2-29", "王五|1990-12-25",
                                        "张三|1980-12-1", "张三|2001-12-2", "赵六|1988-1-4"}},
        {{2026, 3, 2}, {2027, 2, 28}, {"李四|1975-12-24", "钱七|1988-1-5", "王五|1990-12-25", "张三|1980-12-1",
                                        "张三|2001-12-2", "赵六|1988-1-4"}},
        {{2020, 6, 1}, {2026, 6, 1}, {"李四|1975-12-24", "钱七|1988-1-5", "孙八|1984-2-29", "王五|1990-12-25",
                                       "张三|1980-12-1", "张三|2001-12-2", "赵六|1988-1-4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString() + " " + c.to.toString(Qt::ISODate).toStdString());
        search(c.from, c.to);
        EXPECT_EQ(gridRows(f->MSFGrid), c.rows);
        EXPECT_EQ(scratchRows(), c.rows.size());
        if (c.rows.isEmpty()) {
            EXPECT_EQ(prompts(), QStringList{"没有符合查询条件的内容"});
            EXPECT_EQ(focused(), f->TxtQssj);
        } else {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(savedQueries(), (QStringList{"001", "002"}));
        }
        for (int r = 1; r < f->MSFGrid->rows(); ++r)
            EXPECT_EQ(f->MSFGrid->rowHeight(r), 380);
    }
}

TEST_F(BirthdayWindowTest, AnEndBeforeTheStartIsRefusedAndTheListStays)
{
    search(QDate(2026, 12, 1), QDate(2026, 12, 24));
    ASSERT_EQ(f->MSFGrid->rows(), 4);
    search(QDate(2026, 12, 2), QDate(2026, 12, 1));
    expectBox(QStringLiteral("查询起始时间不能大于查询截止时间"));
    EXPECT_EQ(focused(), f->TxtQssj);
    EXPECT_EQ(f->MSFGrid->rows(), 4);
    EXPECT_EQ(scratchRows(), 3);
}

TEST_F(BirthdayWindowTest, TheOptionChoosesStaffAndAClickOnItEmptiesTheList)
{
    search(QDate(2026, 12, 1), QDate(2026, 12, 24));
    ASSERT_EQ(f->MSFGrid->rows(), 4);
    click(f->OptYwry);
    EXPECT_EQ(f->MSFGrid->rows(), 1);
    EXPECT_EQ(scratchRows(), 3);  // the table waits for the next search
    click(f->CmdSeek);
    EXPECT_EQ(gridRows(f->MSFGrid), QStringList{"吴员|1992-12-10"});
    click(f->OptHyqk);
    EXPECT_EQ(f->MSFGrid->rows(), 1);

    // The reset leaves the choice alone.
    click(f->OptYwry);
    click(f->CmdQcls);
    EXPECT_TRUE(f->OptYwry->isChecked());
    EXPECT_EQ(focused(), f->TxtQssj);
}

TEST_F(BirthdayWindowTest, ALeftOverTableIsReusedAndTheTableGoesAtExit)
{
    click(f->CmdExit);
    settle();
    EXPECT_FALSE(scratchExists());
    EXPECT_EQ(Form::instance<FrmSrcx>(), nullptr);
    EXPECT_TRUE(menu("Zlfd")->isEnabled());

    // A run that ended with the window open left the table with rows in it.
    {
        dao::Database db = open();
        db.execute(QStringLiteral("CREATE TABLE srqk(姓名 char(100),生日 date)"));
        db.execute(QStringLiteral("insert into srqk values (?, ?)"), {QStringLiteral("旧人"), QDate(1960, 12, 5)});
    }
    f = openFromMenu<FrmSrcx>("ZlfdSr");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(scratchRows(), 1);
    search(QDate(2026, 12, 25), QDate(2027, 1, 4));
    EXPECT_EQ(gridRows(f->MSFGrid), (QStringList{"王五|1990-12-25", "赵六|1988-1-4"}));
    EXPECT_EQ(scratchRows(), 2);
}

TEST_F(BirthdayWindowTest, AFailingSearchShowsTheCommonBox)
{
    removeDatabase();
    search(QDate(2026, 12, 1), QDate(2026, 12, 24));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith(QStringLiteral("错误号码：")));
    EXPECT_TRUE(boxes.last().prompt.contains(QStringLiteral("\r\n\r\n错误内容：")));
    EXPECT_EQ(f->MSFGrid->rows(), 1);
}

TEST_F(BirthdayWindowTest, HelpDisablesTheWindowUntilItIsClosed)
{
    click(f->CmdaHelp);
    settle();
    EXPECT_FALSE(f->isEnabled());
    EXPECT_EQ(Moduqarnix::HelpKey, QStringLiteral("Srcx"));
    FrmHelp* help = Form::instance<FrmHelp>();
    ASSERT_NE(help, nullptr);
    help->close();
    settle();
    EXPECT_TRUE(f->isEnabled());
}

}  // namespace
}  // namespace ms::test
