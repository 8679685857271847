/*
 * Exercises the window that lists a member's purchases from the first of the month three months
 * back, opened by the sale window's CmdLsxf button. The tests seed hw01 sale rows, open the list
 * for M0001 and drive its options: three keys (OptXfsj date, OptSpmc name, OptXfje amount) and two
 * directions (OptPlss ascending, OptPljs descending). Each choice re-sorts the grid. Every
 * activation of the list re-runs the select stored under the saved query "000", so the tests make
 * the sale window active and then the list again to force a reload. The failure paths check the
 * boxes, the pointer and that the grid keeps its rows.
 */
#include "SaleWindowEnv.h"

#include "app/MdiFkvhy.h"
#include "core/Clock.h"
#include "core/Values.h"
#include "sales/FrmHyxf.h"
#include "support/PointerRecorder.h"
#include "support/RawSql.h"
#include "support/Screens.h"
#include "widgets/ComboBox.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "widgets/MousePointer.h"
#include "widgets/Twips.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>

using namespace ms;
using namespace ms::test;

namespace {

TEST(RecentPurchasesStart, FirstOfTheMonthThreeMonthsBack)
{
    // The day of today never matters, and months wrap across the year: 31 March 2026 gives 1
    // December 2025, and 10 January gives 1 October of the year before.
    const std::pair<QDate, QDate> cases[] = {
        {{2026, 5, 16}, {2026, 2, 1}}, {{2026, 3, 31}, {2025, 12, 1}}, {{2026, 5, 31}, {2026, 2, 1}},
        {{2026, 1, 10}, {2025, 10, 1}}, {{2026, 12, 14}, {2026, 9, 1}}};
    for (const auto& [today, start] : cases)
        EXPECT_EQ(FrmHyxf::StartDate(today), start) << today.toString().toStdString();
}

class RecentPurchases : public SaleWindowEnv
{
protected:
    // Each sale row has quantity 1 and the given amount, with kind "4" unless stated; the list
    // shows that quantity as 1.00.
    void sale(const QDate& date, const QString& goods, const char* amount, const QString& member = "M0001",
              const char* kind = "4")
    {
        insertRow("hw01", {date, goods, member, "  ", "S0001", "销售", Currency(), Currency(), C("1"), Currency(), C(amount),
                           QString::fromLatin1(kind)});
    }
    FrmHyxf* openRecent()
    {
        // Types M0001 so the click acts on it, and clears the box log so callers see only boxes
        // from this opening.
        retype(f->CboHybm, "M0001");
        boxes.clear();
        click(f->CmdLsxf);
        settle();
        // Null when the click showed a box instead of opening the window.
        return Form::instance<FrmHyxf>();
    }
    void choose(QRadioButton* option)
    {
        click(option);
        settle();
    }
    void activate(Form* w)
    {
        // Activation goes through the MDI area, as a user switching windows would cause it, not
        // through a call on the form.
        mainWindow()->mdiArea()->setActiveSubWindow(w->subWindow());
        settle();
    }
};

TEST_F(RecentPurchases, ListsTheMembersSalesSortsThemAndGivesTheSaleWindowBack)
{
    const QDate start = FrmHyxf::StartDate(ms::Today());
    // A day before the start is left out; the start day itself is listed.
    sale(start.addDays(-1), "G0001", "1");
    sale(start, "G0001", "5");
    sale(ms::Today().addDays(6), "G0002", "1");  // no upper bound
    sale(start.addDays(10), "G0001", "9");
    // Another member's sale and a kind "3" row on the same day are both left out of M0001's list.
    sale(start.addDays(10), "G0001", "7", "M0002");
    sale(start.addDays(10), "G0001", "8", "M0001", "3");

    // Four characters are refused before any look-up, and a well-formed but unknown code is
    // refused after it; neither opens the window or leaves the sale window disabled.
    retype(f->CboHybm, "M001");
    click(f->CmdLsxf);
    expectBox("请先选择会员编码");
    EXPECT_EQ(Form::instance<FrmHyxf>(), nullptr);
    retype(f->CboHybm, "M0009");
    click(f->CmdLsxf);
    expectBox("没有此会员近三个月的消费情况");
    EXPECT_EQ(Form::instance<FrmHyxf>(), nullptr);
    EXPECT_TRUE(f->isEnabled());

    // The bill grid is recorded so that closing the list can be shown to leave it as it was.
    member();
    line("G0002", "2", "1");
    const QStringList bill = gridRows(f->MSFGrid);
    boxes.clear();
    click(f->CmdLsxf);
    settle();
    EXPECT_TRUE(boxes.empty());
    FrmHyxf* r = Form::instance<FrmHyxf>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->caption(), "会员近三个月内消费情况浏览");
    EXPECT_EQ(r->hybm, "M0001");
    // The sale window stays disabled until the list closes.
    EXPECT_FALSE(f->isEnabled());
    auto day = [](const QDate& d) { return Format(d, u"yyyy-m-d"); };
    // Rows are in date order by default; price and quantity come from the goods and the row, and
    // the amount comes from the sale.
    const QString first = day(start) + "|矿泉水|550ml|瓶|3.00|1.00|5.00";
    const QString second = day(start.addDays(10)) + "|矿泉水|550ml|瓶|3.00|1.00|9.00";
    const QString third = day(ms::Today().addDays(6)) + "|绿茶|550ml|瓶|3.00|1.00|1.00";
    EXPECT_EQ(gridRows(r->MSFGrid), QStringList({first, second, third}));

    click(r->OptPljs);  // a direction alone changes nothing
    settle();
    EXPECT_EQ(gridRows(r->MSFGrid), QStringList({first, second, third}));
    // No key was checked on opening, so the earlier direction click only takes effect now: amount
    // descending gives 9, 5, 1.
    click(r->OptXfje);
    settle();
    EXPECT_EQ(gridRows(r->MSFGrid), QStringList({second, first, third}));
    // Switching to ascending keeps the amount key, so the order becomes 1, 5, 9.
    click(r->OptPlss);
    settle();
    EXPECT_EQ(gridRows(r->MSFGrid), QStringList({third, first, second}));
    click(r->OptSpmc);
    settle();
    EXPECT_EQ(gridRows(r->MSFGrid).last(), third);
    EXPECT_EQ(r->MSFGrid->rows(), 4);  // never duplicated
    EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();

    r->subWindow()->close();
    settle();
    EXPECT_EQ(Form::instance<FrmHyxf>(), nullptr);
    EXPECT_TRUE(f->isEnabled());
    EXPECT_EQ(gridRows(f->MSFGrid), bill);
}

TEST_F(RecentPurchases, OpeningAndEachActivationShowThePlainHourglass)
{
    sale(FrmHyxf::StartDate(ms::Today()), "G0001", "5");
    // The recorder watches every pointer change from here on.
    PointerRecorder pointer;
    FrmHyxf* w = openRecent();
    ASSERT_NE(w, nullptr);
    // The first change must be the plain hourglass, sawHourglass must stay false, and the arrow
    // must be back once the window is open.
    ASSERT_FALSE(pointer.changes().empty());
    EXPECT_EQ(pointer.changes().front(), Pointer::PlainHourglass);
    EXPECT_FALSE(pointer.sawHourglass());
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
}

TEST_F(RecentPurchases, EachKeySortsInEachDirectionAndTheLastOrderSurvivesReactivation)
{
    // Names, dates and amounts each in another order.
    for (const auto& [code, name] : {std::pair{"G0011", "C果汁"}, {"G0012", "A果汁"}, {"G0013", "B果汁"}})
        addGoods(QString::fromLatin1(code), QString::fromUtf8(name));
    // Names run C, A, B by date, while the amounts 5, 9, 1 give yet another order, so each key
    // yields its own letter sequence.
    const QDate start = FrmHyxf::StartDate(ms::Today());
    sale(start.addDays(1), "G0011", "5");
    sale(start.addDays(2), "G0012", "9");
    sale(start.addDays(3), "G0013", "1");
    FrmHyxf* r = openRecent();
    ASSERT_NE(r, nullptr);
    // Opening checks no key, only the ascending direction, yet the rows still come in date order.
    EXPECT_FALSE(r->OptXfsj->isChecked() || r->OptSpmc->isChecked() || r->OptXfje->isChecked());
    EXPECT_TRUE(r->OptPlss->isChecked());
    QWidget* focus = focusedControl(r);
    EXPECT_TRUE(focus == r->MSFGrid || r->MSFGrid->isAncestorOf(focus)) << (focus ? focus->objectName().toStdString() : "none");
    auto order = [&] {
        QString names;
        // Row 0 is the header; the first character of each name stands for its row.
        for (int row = 1; row < r->MSFGrid->rows(); ++row)
            names += r->MSFGrid->textMatrix(row, 1).left(1);
        return names;
    };
    EXPECT_EQ(order(), "CAB");
    struct Step
    {
        QRadioButton* option;
        const char* names;
    };
    // Each step keeps whichever of key or direction it does not set, so the sequence visits every
    // key in both directions.
    const Step steps[] = {
        {r->OptXfje, "BCA"},  // amount, ascending
        {r->OptPljs, "ACB"},  // amount, descending
        {r->OptXfsj, "BAC"},  // date, descending
        {r->OptSpmc, "CBA"},  // name, descending
        {r->OptPlss, "ABC"},  // name, ascending
        {r->OptXfsj, "CAB"},  // date, ascending
    };
    for (const Step& s : steps) {
        choose(s.option);
        EXPECT_EQ(order(), QString::fromLatin1(s.names)) << s.option->objectName().toStdString();
        EXPECT_EQ(r->MSFGrid->rows(), 4);
    }
    EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
    // Leaves the list in amount descending for the reactivation below.
    choose(r->OptXfje);
    choose(r->OptPljs);

    // Every activation lists "000" afresh, in the order chosen last, replacing the rows.
    sale(start.addDays(4), "G0011", "7");
    // The new 7.00 sale shows up only after reactivation, placed by amount descending: 9, 7, 5, 1
    // reads A, C, C, B.
    activate(f);
    activate(r);
    EXPECT_EQ(order(), "ACCB");
    activate(f);
    activate(r);
    // A second reactivation replaces the rows rather than appending: the header plus four rows.
    // gridRows leaves out the header, so index 1 is the 7.00 row.
    EXPECT_EQ(r->MSFGrid->rows(), 5);
    EXPECT_EQ(gridRows(r->MSFGrid)[1], Format(start.addDays(4), u"yyyy-m-d") + "|C果汁|550ml|瓶|3.00|1.00|7.00");
}

TEST_F(RecentPurchases, AnEmptyListOrAFailingFileLeavesTheGridAsItStands)
{
    const QDate start = FrmHyxf::StartDate(ms::Today());
    sale(start.addDays(1), "G0001", "5");
    sale(start.addDays(2), "G0002", "9");
    FrmHyxf* r = openRecent();
    ASSERT_NE(r, nullptr);
    const QStringList rows = gridRows(r->MSFGrid);
    ASSERT_EQ(rows.size(), 2);
    {
        // Every sale is deleted while the window is open, so later queries find nothing.
        dao::Database db = open();
        db.execute(QStringLiteral("delete from hw01"), {}, dao::ExecOption::FailOnError);
    }
    // 消费时间 says nothing; the others say there is nothing.
    struct Case
    {
        QRadioButton* option;
        const char* message;
    };
    // Each option is chosen once after the delete, and the two rows from before must survive every
    // one of them.
    for (const Case& c : {Case{r->OptXfsj, ""}, Case{r->OptSpmc, "没有此会员近三个月的消费情况"},
                          Case{r->OptPljs, "没有此会员近三个月的消费情况"}, Case{r->OptXfje, "没有此会员近三个月的消费情况"}}) {
        boxes.clear();
        choose(c.option);
        if (*c.message)
            expectBox(QString::fromUtf8(c.message));
        else
            EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(gridRows(r->MSFGrid), rows) << c.option->objectName().toStdString();
    }
    // "000" now lists nothing: an activation leaves the grid too.
    activate(f);
    // Re-running "000" on an empty table must not clear the grid either.
    activate(r);
    EXPECT_EQ(gridRows(r->MSFGrid), rows);

    // A file that cannot be opened: the box with one line break, the arrow, the grid kept.
    removeDatabase();
    boxes.clear();
    // The hourglass is set by hand, so the test can see the failure path put the arrow back.
    SetPointer(Pointer::Hourglass);
    activate(f);
    activate(r);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith("错误号码：3024\r\n错误内容：")) << boxes.last().prompt.toStdString();
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_EQ(gridRows(r->MSFGrid), rows);
    boxes.clear();
    // A sort meets the same missing file and shows the same box without touching the rows.
    choose(r->OptSpmc);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith("错误号码：3024\r\n错误内容："));
    EXPECT_EQ(gridRows(r->MSFGrid), rows);

    // Closed, the sale window's own button reports the failure and stays usable.
    r->subWindow()->close();
    // Once the list is gone, the button itself reports the missing file and must not leave the
    // sale window disabled or a list window behind.
    settle();
    boxes.clear();
    click(f->CmdLsxf);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith("错误号码：3024\r\n错误内容："));
    EXPECT_TRUE(f->isEnabled());
    EXPECT_EQ(Form::instance<FrmHyxf>(), nullptr);
}

// Each activation runs whatever "000" the sale window or a sort stored last. A text put there past
// the program is never run: the layer's box, nothing changed, the grid as it stands.
TEST_F(RecentPurchases, AnActivationRunsNothingButTheSelectStoredLast)
{
    const QDate start = FrmHyxf::StartDate(ms::Today());
    sale(start.addDays(1), "G0001", "5");
    FrmHyxf* r = openRecent();
    ASSERT_NE(r, nullptr);
    const QStringList rows = gridRows(r->MSFGrid);
    ASSERT_EQ(rows.size(), 1);
    // Counts the hw01 rows and the kh00 rows with khzt '1', the two things the injected statements
    // would change.
    const auto counts = [&] {
        dao::Database db = open();
        return QStringList{QString::number(db.openRecordset(QStringLiteral("hw01")).recordCount()),
                           QString::number(db.openRecordset(QStringLiteral("select * from kh00 where khzt = '1'")).recordCount())};
    };
    const QStringList before = counts();
    ASSERT_EQ(before[0], "1");
    ASSERT_NE(before[1], "0");
    for (const char* statement : {"delete from hw01", "update kh00 set khzt = '2' where khbm <> 'x'"}) {
        SCOPED_TRACE(statement);
        // Overwrites the stored text of "000" directly in MSysQueries, with quotes doubled for the
        // SQL literal.
        ExecRawSql(QStringLiteral("UPDATE \"MSysQueries\" SET sql = '%1', params = X'0100000000' WHERE name = '000';")
                       .arg(QString::fromLatin1(statement).replace(u'\'', QStringLiteral("''"))));
        boxes.clear();
        activate(f);
        activate(r);
        ASSERT_EQ(boxes.count(), 1);
        // The whole prompt is compared: a stored text that is not the list's select is refused
        // with this box, and nothing runs.
        EXPECT_EQ(boxes.last().prompt, QStringLiteral("错误号码：3219\r\n错误内容：无效的操作。"));
        EXPECT_EQ(gridRows(r->MSFGrid), rows);
        EXPECT_EQ(counts(), before);
    }
    // A sort stores its SELECT again, and the next activation lists it.
    boxes.clear();
    // The sort writes its own select back into "000", so the next activation runs it without a
    // box.
    choose(r->OptXfje);
    activate(f);
    activate(r);
    EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
    EXPECT_EQ(gridRows(r->MSFGrid), rows);
}

TEST_F(RecentPurchases, StandsAFifthDownAndCentredInTheMainWindow)
{
    sale(FrmHyxf::StartDate(ms::Today()), "G0001", "5");
    MdiFkvhy* main = mainWindow();
    main->showNormal();
    // Two outer sizes show that the placement follows the main window.
    for (const QSize outer : {QSize(1000, 800), QSize(1300, 950)}) {
        main->resize(outer);
        settle();
        // Subtracts the frame decoration so that the outer frame, not the client area, ends up at
        // the wanted size.
        main->resize(outer - (main->frameGeometry().size() - main->size()));
        settle();
        ASSERT_EQ(main->frameGeometry().size(), outer);
        FrmHyxf* r = openRecent();
        ASSERT_NE(r, nullptr);
        const QSize own = r->subWindow()->size();
        // Centred across, and a fifth of the free height down; the offset goes to twips and back
        // so the expected value rounds the same way.
        EXPECT_EQ(r->subWindow()->pos(), QPoint(TwipsToPixels(PixelsToTwips(outer.width() - own.width()) / 2),
                                                TwipsToPixels(PixelsToTwips(outer.height() - own.height()) / 5)));
        EXPECT_TRUE(r->subWindow()->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_EQ(r->MSFGrid->formatString(), "<时间|<商品名称|<规格|<计量单位|>售价|>消费数量|>消费金额");
        // One width per column of the seven-column format string.
        const int widths[] = {1000, 1800, 1000, 1000, 1200, 1400, 1800};
        for (int c = 0; c < 7; ++c)
            EXPECT_EQ(r->MSFGrid->colWidth(c), widths[c]) << c;
        EXPECT_EQ(r->MSFGrid->rowHeight(1), 380);
        // Saves a picture of the window, then requires every cell's text to fit whole at these
        // widths.
        SaveScreenshot(r->frameWidget(), "FrmHyxf");
        ExpectCellsShownWhole(r->MSFGrid);
        r->subWindow()->close();
        settle();
    }
}

}  // namespace
