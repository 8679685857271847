/*
 * Drives DrillDown through DrillStandIn, a query form with a totals grid MSFGrid1 and a detail
 * grid MSFGrid2, over a database seeded with two goods and four 2026 stock-ins. Each test first
 * calls use() to pick a configuration. The movement configuration has sort keys and directions and
 * enables the frames at the click. The member configuration stores totals again, deletes empty
 * queries and focuses print. Most tests then call search() to save "000" and fill the totals, and
 * click rows to drill. Assertions read the recorded message boxes, pointer changes, grid texts,
 * range boxes and the sorted names of the saved queries.
 */
#include "forms/query/DrillDown.h"
#include "forms/query/QueryForm.h"
#include "support/PointerRecorder.h"
#include "support/ShellDbEnv.h"
#include "support/Ui.h"
#include "widgets/Controls.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "widgets/TextBox.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using namespace ms;
using namespace ms::test;

namespace {

// A stand-in totals window: goods totalled per code over a period ("000"), one goods item's
// stock-ins listed below with a totals row ("002"), two keys and two directions for the detail.
// Configured either as the movement windows use the component or as the member window does.
class DrillStandIn : public QueryForm
{
public:
    // Selects which of the two DrillDown configurations use() builds.
    enum class As { Movements, Members };

    // The click handler on MSFGrid1 dereferences drill, which starts as nullptr, so use() must run
    // before any row is clicked.
    explicit DrillStandIn() : QueryForm(QStringLiteral("FrmDrillStandIn"), Frame::Child)
    {
        CboCode = PlaceTwips(MakeTextBox(this, "CboCode"), 120, 120, 1500, 330);
        TxtName = PlaceTwips(MakeTextBox(this, "TxtName"), 1700, 120, 1500, 330);
        TxtSl1 = PlaceTwips(MakeTextBox(this, "TxtSl1"), 3300, 120, 1200, 330);
        TxtSl2 = PlaceTwips(MakeTextBox(this, "TxtSl2"), 4600, 120, 1200, 330);
        TxtJe1 = PlaceTwips(MakeTextBox(this, "TxtJe1"), 5900, 120, 1200, 330);
        TxtJe2 = PlaceTwips(MakeTextBox(this, "TxtJe2"), 7200, 120, 1200, 330);
        TxtStaff = PlaceTwips(MakeTextBox(this, "TxtStaff"), 120, 480, 1500, 330);
        CmdPint = PlaceTwips(MakeButton(this, "CmdPint", "打印"), 1700, 480, 1000, 360);
        Fram2 = PlaceTwips(MakeControl<QGroupBox>(this, "Fram2", "排序方法"), 120, 900, 2400, 700);
        OptPlss = PlaceTwips(MakeControl<QRadioButton>(Fram2, "OptPlss", "升序"), 120, 300, 900, 300);
        OptPljs = PlaceTwips(MakeControl<QRadioButton>(Fram2, "OptPljs", "降序"), 1200, 300, 900, 300);
        Fram3 = PlaceTwips(MakeControl<QGroupBox>(this, "Fram3", "排序内容"), 2640, 900, 2400, 700);
        OptRksj = PlaceTwips(MakeControl<QRadioButton>(Fram3, "OptRksj", "时间"), 120, 300, 900, 300);
        OptRksl = PlaceTwips(MakeControl<QRadioButton>(Fram3, "OptRksl", "数量"), 1200, 300, 900, 300);
        MSFGrid1 = PlaceTwips(MakeControl<FlexGrid>(this, "MSFGrid1"), 120, 1700, 2800, 3000);
        MSFGrid2 = PlaceTwips(MakeControl<FlexGrid>(this, "MSFGrid2"), 3000, 1700, 6000, 3000);
        setClientSizeTwips(9200, 4900);
        // Totals columns are the code and name only, from fields 0 and 1, with no totals row.
        totals = std::make_unique<ResultGrid>(MSFGrid1, ResultColumns{{"商品编码", 1100, '<', 0, CellFormat::Text},
                                                                      {"商品名称", 1400, '<', 1, CellFormat::Text}});
        // Field 1 labels the totals row, and fields 2 and 3 sum their stored values. The amount
        // total therefore keeps full precision, 60.005 for G01, while the cells show two decimals.
        detail = std::make_unique<ResultGrid>(
            MSFGrid2, ResultColumns{{"时间", 1300, '<', 0, CellFormat::Date},
                                    {.header = "摘要", .widthTwips = 1850, .field = 1, .format = CellFormat::Text,
                                     .total = ColumnTotal::Label, .totalLabel = QStringLiteral("　合计")},
                                    {.header = "数量", .widthTwips = 1850, .alignment = '>', .field = 2,
                                     .format = CellFormat::Quantity, .total = ColumnTotal::SumStored},
                                    {.header = "金额", .widthTwips = 1800, .alignment = '>', .field = 3,
                                     .format = CellFormat::Money, .total = ColumnTotal::SumStored}});
        // The initial sort choice is ascending, by time.
        OptPlss->setChecked(true);
        OptRksj->setChecked(true);
        onGridClick(MSFGrid1, [this] { drill->run(); });
    }

    void use(As as)
    {
        // Both configurations share this target. ranges maps a totals field to its pair of boxes:
        // quantity field 2 to TxtSl1/TxtSl2 and amount field 3 to TxtJe1/TxtJe2. For G01 the tests
        // read back both ends as equal, "6.00 6.00 60.01 60.01".
        DrillDown::Target t{
            .totals = totals.get(),
            .detail = detail.get(),
            .codeBox = CboCode,
            .nameBox = TxtName,
            .printButton = CmdPint,
            .ranges = {{2, {TxtSl1, TxtSl2}}, {3, {TxtJe1, TxtJe2}}},
            .detailQuery = [this](const SortChoice&, const QString& orderBy) {
                // Binds the code box text, the period as it stands at the click, and the staff box
                // wrapped in asterisks. The tests leave TxtStaff empty and still find rows. The
                // sort fragment arrives as orderBy and is appended last.
                return SavedQuery{"select d.hwsj,d.rkjy,d.rksl,d.rkje from hw01 d,xs00 x where d.xsbm=x.xsbm"
                                  " and d.hwbm=? and d.hwsj Between ? and ? and x.xsmc like ?" + orderBy,
                                  {Text(CboCode), from, to, QStringLiteral("*") + Text(TxtStaff) + u'*'}};
            },
            .fill = [] { return FillOptions{.totalsRow = true}; }};
        // In the movement configuration the frames are enabled at the click, and each sort option
        // is registered with its ascending and descending fragments.
        if (as == As::Movements) {
            t.enableAtClick = {Fram2, Fram3};
            drill = new DrillDown(this, std::move(t),
                                  SortFragments()
                                      .key("OptRksj", " and trim(d.kcbz)='2' order by d.hwsj",
                                           " and trim(d.kcbz)='2' order by d.hwsj desc")
                                      .key("OptRksl", " and trim(d.kcbz)='2' order by d.rksl",
                                           " and trim(d.kcbz)='2' order by d.rksl desc"));
            drill->addKey(OptRksj, "OptRksj", QString());
            // A non-empty message makes that handler report an empty result, while an empty
            // QString keeps it silent. So only the quantity key and the descending direction speak
            // when nothing is found.
            drill->addKey(OptRksl, "OptRksl", QStringLiteral("没有符合查询条件的内容"));
            drill->addDirection(OptPlss, SortDirection::Ascending, QString());
            drill->addDirection(OptPljs, SortDirection::Descending, QStringLiteral("没有符合查询条件的内容"));
        } else {
            // In the member configuration the detail is cleared at each click and print is not
            // disabled at start. A single range reads field 0 (rkje) of totalsStatement into the
            // amount boxes with its own format, so the quantity boxes stay blank.
            t.clearDetailAtClick = true;
            t.disablePrintAtStart = false;
            t.totalsStatement = QStringLiteral("select rkje from 000 where hwbm=?");
            t.ranges = {{0, {TxtJe1, TxtJe2}, QStringLiteral("###,###,###,##0.00")}};
            // Hands DrillDown the last search so that it can save "000" again when it is missing.
            t.storeTotalsAgain = [this] { return lastSearch; };
            // The member test checks each of these: the three messages, empty queries deleted, the
            // count after a fill, no hourglass, print enabled and focused after the fill, and the
            // pointer left alone on error.
            t.policy = {.noTotalsMessage = QStringLiteral("请用鼠标点击窗口左侧列表中要查询的会员编码或名称"),
                        .noDetailMessage = QStringLiteral("该会员没有发生消费行为"),
                        .deleteEmpty = true,
                        .countMessage = [](int n) { return QStringLiteral("搜索到 %1　条会员消费记录").arg(n); },
                        .hourglass = false,
                        .print = DrillDownPolicy::Print::EnableAndFocusAfterFill,
                        .arrowAfterError = false};
            // No sort keys or directions are added here, and no frames are enabled at the click,
            // so Fram2 and Fram3 stay disabled.
            drill = new DrillDown(this, std::move(t));
        }
    }

    // The search: goods totals of the period, kept as "000" with its values.
    void search()
    {
        // Kept in lastSearch because storeTotalsAgain returns it, and the member test compares the
        // re-saved "000" with its statement.
        lastSearch = {"select d.hwbm,s.hwmc,sum(d.rksl) as rksl,sum(d.rkje) as rkje from hw01 d,hw00 s"
                      " where d.hwbm=s.hwbm and d.hwsj Between ? and ? group by d.hwbm,s.hwmc",
                      {from, to}};
        // Fills MSFGrid1 with one row per goods code in the period. G01 and G02 give three rows
        // counting the header.
        RunSearch({.query = lastSearch, .grid = totals.get()});
    }

    TextBox *CboCode, *TxtName, *TxtSl1, *TxtSl2, *TxtJe1, *TxtJe2, *TxtStaff;
    QPushButton* CmdPint;
    QGroupBox *Fram2, *Fram3;
    QRadioButton *OptPlss, *OptPljs, *OptRksj, *OptRksl;
    FlexGrid *MSFGrid1, *MSFGrid2;
    std::unique_ptr<ResultGrid> totals, detail;
    DrillDown* drill = nullptr;
    // search() and the detail query both read this period, search() when it runs and the detail
    // query at each click. Tests change it between the two to show which one each query follows.
    QDate from = QDate(2026, 1, 1);
    QDate to = QDate(2026, 12, 31);
    SavedQuery lastSearch;

protected:
    // Sets up both grids and starts with the frames and print disabled, so a test can see a
    // movement click enable them.
    void Form_Load() override
    {
        totals->setUp();
        detail->setUp();
        Fram2->setEnabled(false);
        Fram3->setEnabled(false);
        CmdPint->setEnabled(false);
    }
};

class DrillDownTest : public ShellDbEnv
{
protected:
    void SetUp() override
    {
        // Seeds two goods, the staff row the detail query's join needs, and four stock-ins. G01
        // sums to quantity 6 and amount 60.005, and G02 to 5 and 50.00.
        open().execute("insert into hw00 (hwbm, hwmc) values ('G01', '苹果')", {}, dao::ExecOption::FailOnError);
        open().execute("insert into hw00 (hwbm, hwmc) values ('G02', '香蕉')", {}, dao::ExecOption::FailOnError);
        open().execute("insert into xs00 (xsbm, xsmc, khzt) values ('S1', '张三', '1')", {}, dao::ExecOption::FailOnError);
        move(QDate(2026, 1, 1), "G01", "进货", "1", "10.005");
        move(QDate(2026, 3, 5), "G01", "补货", "3", "30.00");
        move(QDate(2026, 12, 31), "G01", "进货", "2", "20.00");
        move(QDate(2026, 6, 1), "G02", "进货", "5", "50.00");
        w = Form::open<DrillStandIn>();
    }
    void TearDown() override { Form::unloadForm<DrillStandIn>(); }

    // Quantity and amount are parsed as Currency, so 10.005 keeps its third decimal and G01's
    // stored amount total stays 60.005.
    void move(const QDate& day, const char* goods, const char* summary, const char* quantity, const char* amount)
    {
        insertRow("hw01", {day, goods, " ", " ", "S1", QString::fromUtf8(summary), *Currency::parse(QString::fromLatin1(quantity)),
                           *Currency::parse(QString::fromLatin1(amount)), Currency(), Currency(), Currency(), "2"});
    }
    // Lets queued events run after the click so that the drill has finished before the assertions.
    void clickRow(int row)
    {
        clickGridRow(w->MSFGrid1, row);
        settle();
    }
    void choose(QRadioButton* option)
    {
        QTest::mouseClick(option, Qt::LeftButton);
        settle();
    }
    // Starts at 1 because row 0 is the header, and returns -1 when the code is absent.
    int rowOf(const QString& code) const
    {
        for (int r = 1; r < w->MSFGrid1->rows(); ++r)
            if (w->MSFGrid1->textMatrix(r, 0) == code)
                return r;
        return -1;
    }
    QStringList detailRows() const { return gridTexts(w->MSFGrid2); }
    // Sorted so that the comparison does not depend on the order the database lists queries in.
    QStringList sorted() const
    {
        QStringList names = savedQueries();
        names.sort();
        return names;
    }
    // Empty boxes leave runs of spaces, for example three spaces when all four are blank.
    QString ranges() const
    {
        return QStringList{Text(w->TxtSl1), Text(w->TxtSl2), Text(w->TxtJe1), Text(w->TxtJe2)}.join(u' ');
    }

    DrillStandIn* w = nullptr;
};

}  // namespace

// Clicks on the header and below the last row must not drill. The database is removed first, so an
// opened file would show an error box. No code is copied, and the frames and print stay disabled.
TEST_F(DrillDownTest, AClickOffTheDataRowsDoesNothingAndOpensNoFile)
{
    w->use(DrillStandIn::As::Movements);
    // A grid of its header alone, then the header and the space below the rows.
    removeDatabase();
    clickRow(0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Text(w->CboCode), QString());
    EXPECT_FALSE(w->Fram2->isEnabled());

    // One data row with row 1 current, so only the position of the click decides whether a drill
    // runs.
    w->MSFGrid1->setRows(2);
    w->MSFGrid1->setTextMatrix(1, 0, "G01");
    w->MSFGrid1->setRow(1);
    clickRow(0);
    QTest::mouseClick(w->MSFGrid1->view()->viewport(), Qt::LeftButton, {},
                      QPoint(10, w->MSFGrid1->view()->viewport()->height() - 5));
    settle();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Text(w->CboCode), QString());
    EXPECT_FALSE(w->Fram3->isEnabled());
    EXPECT_FALSE(w->CmdPint->isEnabled());
}

// With quantity descending chosen before the click, G01's movements come out 3, 2, 1, followed by
// the totals row. The amount cell shows 60.01 while the stored total is 60.005.
TEST_F(DrillDownTest, ADrillDownWritesTheTotalsAndListsTheDetailWithExactSums)
{
    w->use(DrillStandIn::As::Movements);
    w->search();
    ASSERT_EQ(w->MSFGrid1->rows(), 3);
    // The drill-down orders by the options as they stand; they stay as they are.
    w->drill->sortOptions()->selectSilently(w->OptRksl);
    w->drill->sortOptions()->selectSilently(w->OptPljs);
    PointerRecorder pointer;
    clickRow(rowOf("G01"));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Text(w->CboCode), "G01");
    EXPECT_EQ(Text(w->TxtName), "苹果");
    EXPECT_EQ(w->MSFGrid1->row(), rowOf("G01"));
    // Both boxes of each range, rounded to two decimals.
    EXPECT_EQ(ranges(), "6.00 6.00 60.01 60.01");
    EXPECT_EQ(detailRows(), (QStringList{"2026-3-5|补货|3.00|30.00", "2026-12-31|进货|2.00|20.00",
                                         "2026-1-1|进货|1.00|10.01", "|　合计|6.00|60.01"}));
    EXPECT_EQ(w->detail->totals()[3], *Currency::parse(u"60.005"));
    EXPECT_TRUE(w->Fram2->isEnabled());
    EXPECT_TRUE(w->Fram3->isEnabled());
    EXPECT_TRUE(w->CmdPint->isEnabled());
    // One hourglass for the drill, then back to the arrow.
    EXPECT_EQ(pointer.changes(), (std::vector<Pointer>{Pointer::Hourglass, Pointer::Arrow}));
    EXPECT_EQ(sorted(), (QStringList{"000", "001", "002"}));
    EXPECT_TRUE(open().queryDef("002").sql.endsWith(" and trim(d.kcbz)='2' order by d.rksl desc"));
    EXPECT_TRUE(w->OptRksl->isChecked());
    EXPECT_TRUE(w->OptPljs->isChecked());
}

TEST_F(DrillDownTest, TheTotalsComeFromTheSearchWhileTheDetailFollowsTheCriteriaAtTheClick)
{
    w->use(DrillStandIn::As::Movements);
    w->search();
    // The period narrowed after the search: "000" still answers with the search's values.
    w->from = QDate(2026, 3, 1);
    w->to = QDate(2026, 3, 31);
    clickRow(rowOf("G01"));
    EXPECT_EQ(ranges(), "6.00 6.00 60.01 60.01");
    EXPECT_EQ(detailRows(), (QStringList{"2026-3-5|补货|3.00|30.00", "|　合计|3.00|30.00"}));

    // No movement left in the period: the totals written, the detail cut, print disabled.
    w->to = QDate(2026, 3, 4);
    // A typed value in a range box is overwritten by the totals even when the detail then finds
    // nothing.
    SetText(w->TxtSl1, "x");
    clickRow(rowOf("G01"));
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "没有符合查询条件的内容");
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_TRUE(boxes.last().title.isEmpty());
    EXPECT_EQ(ranges(), "6.00 6.00 60.01 60.01");
    EXPECT_EQ(w->MSFGrid2->rows(), 1);
    EXPECT_FALSE(w->CmdPint->isEnabled());
    EXPECT_EQ(sorted(), (QStringList{"000", "001", "002"}));
}

// After an empty search the grid still shows G01 and G02, but "000" has no rows for them. The
// click copies code and name and enables the frames, then reports none found and leaves G02's
// ranges and detail in place.
TEST_F(DrillDownTest, AStaleRowAnswersNoneFoundAndLeavesRangesAndDetailAsTheyWere)
{
    w->use(DrillStandIn::As::Movements);
    w->search();
    clickRow(rowOf("G02"));
    ASSERT_EQ(w->MSFGrid2->rows(), 3);
    const QStringList before = detailRows();
    // A search that finds nothing keeps the rows shown while "000" is now empty.
    w->from = QDate(2020, 1, 1);
    w->to = QDate(2020, 1, 2);
    w->search();
    ASSERT_EQ(w->MSFGrid1->rows(), 3);
    // Disabled by hand so that the assertion shows the click enables it again before reporting.
    w->Fram2->setEnabled(false);
    boxes.clear();
    clickRow(rowOf("G01"));
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "没有符合查询条件的内容");
    EXPECT_EQ(Text(w->CboCode), "G01");
    EXPECT_EQ(Text(w->TxtName), "苹果");
    EXPECT_TRUE(w->Fram2->isEnabled());
    EXPECT_FALSE(w->CmdPint->isEnabled());
    EXPECT_EQ(ranges(), "5.00 5.00 50.00 50.00");
    EXPECT_EQ(detailRows(), before);
}

// Without "000" the movement click fails. The error box appears while the hourglass is still up
// and the arrow comes after it. The range boxes end blank, while the code and frames keep the
// click's state.
TEST_F(DrillDownTest, AFailureShowsTheBoxThenTheArrowAndKeepsWhatWasDone)
{
    w->use(DrillStandIn::As::Movements);
    w->search();
    // "000" gone: the movement windows fail, after the saved queries are deleted.
    open().deleteQueryDef("000");
    Pointer atBox = Pointer::Arrow;
    boxes.onShow([&](const MsgBoxCall&) { atBox = CurrentPointer(); });
    SetPointer(Pointer::Hourglass);
    clickRow(rowOf("G01"));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith("错误号码：")) << boxes.last().prompt.toStdString();
    EXPECT_TRUE(boxes.last().prompt.contains("\r\n\r\n错误内容："));
    EXPECT_EQ(atBox, Pointer::Hourglass);
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_EQ(Text(w->CboCode), "G01");
    EXPECT_TRUE(w->Fram3->isEnabled());
    EXPECT_FALSE(w->CmdPint->isEnabled());
    EXPECT_EQ(ranges(), "   ");

    // The file cannot be opened: the goods boxes and frames of the click stay, print too.
    w->CmdPint->setEnabled(true);
    boxes.clear();
    removeDatabase();
    clickRow(rowOf("G02"));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith("错误号码：3024\r\n\r\n错误内容："));
    EXPECT_EQ(Text(w->CboCode), "G02");
    EXPECT_TRUE(w->CmdPint->isEnabled());
}

// Each option reruns only the detail: "002" ends with the chosen fragment while "000" and "001"
// keep their SQL. The dates follow key and direction; by quantity ascending they run 1 January
// (1), 31 December (2), 5 March (3). Row 4, the totals row, stays 6.00.
TEST_F(DrillDownTest, DetailSortsReplaceOnly002AndSpeakAsEachHandlerIsTold)
{
    w->use(DrillStandIn::As::Movements);
    w->search();
    clickRow(rowOf("G01"));
    const QString first000 = open().queryDef("000").sql;
    const QString first001 = open().queryDef("001").sql;
    // A pointer-to-member, so each case can name an option of the window that SetUp builds.
    struct Case { QRadioButton* DrillStandIn::*option; const char* ending; QStringList dates; };
    const Case cases[] = {
        {&DrillStandIn::OptRksl, " order by d.rksl", {"2026-1-1", "2026-12-31", "2026-3-5"}},
        {&DrillStandIn::OptPljs, " order by d.rksl desc", {"2026-3-5", "2026-12-31", "2026-1-1"}},
        {&DrillStandIn::OptRksj, " order by d.hwsj desc", {"2026-12-31", "2026-3-5", "2026-1-1"}},
        {&DrillStandIn::OptPlss, " order by d.hwsj", {"2026-1-1", "2026-3-5", "2026-12-31"}},
    };
    for (const Case& c : cases) {
        choose(w->*c.option);
        EXPECT_TRUE(open().queryDef("002").sql.endsWith(QString::fromLatin1(c.ending))) << c.ending;
        QStringList dates;
        // Skips header row 0 and the last row, which is the totals row.
        for (int r = 1; r + 1 < w->MSFGrid2->rows(); ++r)
            dates << w->MSFGrid2->textMatrix(r, 0);
        EXPECT_EQ(dates, c.dates) << c.ending;
        EXPECT_EQ(w->MSFGrid2->textMatrix(4, 2), "6.00");
        EXPECT_EQ(sorted(), (QStringList{"000", "001", "002"}));
    }
    EXPECT_EQ(open().queryDef("000").sql, first000);
    EXPECT_EQ(open().queryDef("001").sql, first001);
    EXPECT_TRUE(boxes.empty());

    // Nothing found: the grid cut; a message only where the handler has one; print untouched.
    SetText(w->CboCode, "G0");
    struct Empty { QRadioButton* DrillStandIn::*option; bool message; };
    for (const Empty e : {Empty{&DrillStandIn::OptPljs, true}, Empty{&DrillStandIn::OptPlss, false},
                          Empty{&DrillStandIn::OptRksl, true}, Empty{&DrillStandIn::OptRksj, false}}) {
        boxes.clear();
        // Re-drills G02 each round to restore a full detail, then retypes "G0" because the click
        // overwrote the box.
        clickRow(rowOf("G02"));
        SetText(w->CboCode, "G0");
        boxes.clear();
        PointerRecorder pointer;
        choose(w->*e.option);
        EXPECT_EQ(w->MSFGrid2->rows(), 1);
        EXPECT_EQ(boxes.count(), e.message ? 1 : 0);
        EXPECT_TRUE(w->CmdPint->isEnabled());
        EXPECT_TRUE(pointer.changes().empty());
    }

    // A file that cannot be opened leaves the detail as it was.
    clickRow(rowOf("G02"));
    const QStringList before = detailRows();
    removeDatabase();
    boxes.clear();
    choose(w->OptPljs);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(detailRows(), before);
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
}

// Under the member policy a missing "000" is saved again from lastSearch, the count message shows,
// print is enabled and focused, and the pointer never changes. Later clicks with no detail, and
// then a stale row, delete "002" and then "001".
TEST_F(DrillDownTest, TheMemberPolicyStoresAMissing000AgainCountsDeletesEmptyQueriesAndFocusesPrint)
{
    w->use(DrillStandIn::As::Members);
    w->search();
    open().deleteQueryDef("000");
    PointerRecorder pointer;
    clickRow(rowOf("G01"));
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "搜索到 3　条会员消费记录");
    // Only the amount range is configured, so the quantity boxes stay empty.
    EXPECT_EQ(ranges(), "  60.01 60.01");
    // Header, three movements and the totals row.
    EXPECT_EQ(w->MSFGrid2->rows(), 5);
    EXPECT_TRUE(w->CmdPint->isEnabled());
    EXPECT_EQ(focusedControl(w), w->CmdPint);
    EXPECT_FALSE(w->Fram2->isEnabled());
    EXPECT_TRUE(pointer.changes().empty());
    EXPECT_EQ(sorted(), (QStringList{"000", "001", "002"}));
    EXPECT_EQ(open().queryDef("000").sql, w->lastSearch.statement);

    // No detail in the period: "002" deleted, its own message, the detail cut at the click.
    w->from = QDate(2026, 7, 1);
    boxes.clear();
    clickRow(rowOf("G02"));
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "该会员没有发生消费行为");
    EXPECT_EQ(w->MSFGrid2->rows(), 1);
    EXPECT_EQ(ranges(), "  50.00 50.00");
    EXPECT_EQ(sorted(), (QStringList{"000", "001"}));

    // A stale row: "001" deleted too.
    w->from = QDate(2020, 1, 1);
    w->to = QDate(2020, 1, 2);
    w->search();
    boxes.clear();
    clickRow(rowOf("G01"));
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "请用鼠标点击窗口左侧列表中要查询的会员编码或名称");
    EXPECT_EQ(sorted(), (QStringList{"000"}));

    // A failure leaves the pointer as it was.
    SetPointer(Pointer::Hourglass);
    removeDatabase();
    boxes.clear();
    clickRow(rowOf("G01"));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(CurrentPointer(), Pointer::Hourglass);
    SetPointer(Pointer::Arrow);
}

// DrillDown remembers the drilled row. A sort whose code box holds another code lists nothing and
// reports none found without opening the file, which the removed database proves.
TEST_F(DrillDownTest, ADetailSortListsOnlyTheRowDrilledIntoAndAnotherCodeInTheBoxListsNothing)
{
    w->use(DrillStandIn::As::Movements);
    w->search();
    clickRow(rowOf("G01"));
    EXPECT_EQ(w->drill->row().code, "G01");
    EXPECT_EQ(w->drill->row().name, "苹果");
    // G02 has rows of its own, yet a sort after its code was typed lists none and asks no file.
    SetText(w->CboCode, "G02");
    removeDatabase();
    boxes.clear();
    choose(w->OptRksl);
    EXPECT_EQ(w->MSFGrid2->rows(), 1);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, "没有符合查询条件的内容");
    EXPECT_TRUE(w->CmdPint->isEnabled());
    EXPECT_EQ(w->drill->row().code, "G01");
    // Forgotten, as a reset does: the sort runs over the box as it stands.
    w->drill->forget();
    EXPECT_EQ(w->drill->row().code, QString());
    SetText(w->CboCode, QString());
    boxes.clear();
    choose(w->OptRksj);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith("错误号码：3024")) << boxes.last().prompt.toStdString();
}
