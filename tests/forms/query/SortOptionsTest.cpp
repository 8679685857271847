/*
 * Tests SortOptions, which turns the checked sort key and direction options into an ORDER BY
 * fragment, reruns a saved query and refills a result grid, with the behaviour of each run set by
 * a per-option SortPolicy. SortStandIn holds a name box, a print button, a direction group, a key
 * group and a grid. Its use() wires a SortOptions over them and registers three keys and two
 * directions, each with a policy from the caller's callback. It also records every run's
 * SortChoice in runs. The fixture seeds three goods before opening the window, so each window test
 * calls use() first and then clicks options through choose().
 */
#include "forms/query/QueryForm.h"
#include "forms/query/SortOptions.h"
#include "support/PointerRecorder.h"
#include "support/ShellDbEnv.h"
#include "support/Ui.h"
#include "widgets/Controls.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "widgets/TextBox.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace ms;
using namespace ms::test;

namespace {

// A stand-in query window: goods listed by code, name or price, both directions, a print button,
// and one criterion (the name pattern).
class SortStandIn : public QueryForm
{
public:
    // Each radio button is a child of its group box, so the key options and the direction options
    // form two separate exclusive groups, and their twip positions are relative to that box.
    SortStandIn() : QueryForm(QStringLiteral("FrmSortStandIn"), Frame::Child)
    {
        TxtName = PlaceTwips(MakeTextBox(this, "TxtName"), 120, 120, 2000, 330);
        CmdPint = PlaceTwips(MakeButton(this, "CmdPint", "打印"), 2280, 120, 1000, 360);
        auto* fram1 = PlaceTwips(MakeControl<QGroupBox>(this, "Fram1", "排序方法"), 120, 600, 2400, 700);
        OptPlss = PlaceTwips(MakeControl<QRadioButton>(fram1, "OptPlss", "升序"), 120, 300, 900, 300);
        OptPljs = PlaceTwips(MakeControl<QRadioButton>(fram1, "OptPljs", "降序"), 1200, 300, 900, 300);
        auto* fram2 = PlaceTwips(MakeControl<QGroupBox>(this, "Fram2", "排序浏览"), 2640, 600, 3600, 700);
        OptSpbm = PlaceTwips(MakeControl<QRadioButton>(fram2, "OptSpbm", "商品编码"), 120, 300, 1100, 300);
        OptSpmc = PlaceTwips(MakeControl<QRadioButton>(fram2, "OptSpmc", "商品名称"), 1260, 300, 1100, 300);
        OptSpsj = PlaceTwips(MakeControl<QRadioButton>(fram2, "OptSpsj", "商品售价"), 2400, 300, 1100, 300);
        MSFGrid = PlaceTwips(MakeControl<FlexGrid>(this, "MSFGrid"), 120, 1440, 6000, 2400);
        setClientSizeTwips(6360, 4000);
        grid = std::make_unique<ResultGrid>(
            MSFGrid, ResultColumns{{"商品编码", 1200, '<', 0},
                                   {"商品名称", 1600, '<', 1},
                                   {.header = "售价", .widthTwips = 1200, .alignment = '>', .field = 2,
                                    .format = CellFormat::Money, .total = ColumnTotal::SumStored}});
        // The window starts at ascending by code, so a first click on OptSpbm is no change and
        // runs nothing.
        OptPlss->setChecked(true);
        OptSpbm->setChecked(true);
    }

    // policyOf is called once per option, with isKey true and the key's name for the three keys,
    // and false with the direction option's name for the two directions.
    void use(std::function<SortPolicy(bool isKey, const QString& keyOrDirection)> policyOf)
    {
        sort = new SortOptions(
            this,
            {.grid = grid.get(),
             .printButton = CmdPint,
             .query = [this](const SortChoice&, const QString& orderBy) {
                 // The choice argument is ignored; only the fragment is appended after the where
                 // clause. The name text is wrapped in '*' wildcards, so an empty name box matches
                 // every row and a name on no goods matches none.
                 return SavedQuery{"select hwbm, hwmc, dwdj from hw00 where hwmc like ? " + orderBy,
                                   {QStringLiteral("*") + Text(TxtName) + QStringLiteral("*")}};
             },
             .fill = [] { return FillOptions{.totalsRow = true}; }},
            SortFragments()
                .key("OptSpbm", "order by hwbm", "order by hwbm desc")
                .key("OptSpmc", "order by hwmc", "order by hwmc desc")
                .key("OptSpsj", "order by dwdj", "order by dwdj desc"));
        // Each key is registered under the same name used in the fragment table; a name missing
        // from that table makes orderBy throw, as the first test shows.
        sort->addKey(OptSpbm, "OptSpbm", policyOf(true, "OptSpbm"));
        sort->addKey(OptSpmc, "OptSpmc", policyOf(true, "OptSpmc"));
        sort->addKey(OptSpsj, "OptSpsj", policyOf(true, "OptSpsj"));
        sort->addDirection(OptPlss, SortDirection::Ascending, policyOf(false, "OptPlss"));
        sort->addDirection(OptPljs, SortDirection::Descending, policyOf(false, "OptPljs"));
        // Every run appends its choice here, so a test clears runs before an action and then
        // counts the new entries.
        sort->setRunObserver([this](const SortChoice& c) { runs.push_back(c); });
    }

    TextBox* TxtName;
    QPushButton* CmdPint;
    QRadioButton *OptPlss, *OptPljs, *OptSpbm, *OptSpmc, *OptSpsj;
    FlexGrid* MSFGrid;
    std::unique_ptr<ResultGrid> grid;
    SortOptions* sort = nullptr;
    std::vector<SortChoice> runs;

protected:
    void Form_Load() override { grid->setUp(); }
};

class SortOptionsTest : public ShellDbEnv
{
protected:
    // The rows go in as G02, G01, G03 so that sorting by code visibly reorders them.
    void SetUp() override
    {
        insertGoods("G02", "苹果", "3.50");
        insertGoods("G01", "香蕉", "1.25");
        insertGoods("G03", "橙子", "2.00");
        w = Form::open<SortStandIn>();
    }
    void TearDown() override { Form::unloadForm<SortStandIn>(); }
    // Currency::parse is dereferenced without a check, so every price literal passed here must
    // parse.
    void insertGoods(const char* code, const char* name, const char* price)
    {
        open().execute("insert into hw00 (hwbm, hwmc, dwdj) values (?, ?, ?)",
                       {code, QString::fromUtf8(name), *Currency::parse(QString::fromLatin1(price))});
    }
    // Row 0 is the header and is skipped. The totals row is included, so three goods give four
    // codes.
    QStringList codes() const
    {
        QStringList out;
        for (int r = 1; r < w->MSFGrid->rows(); ++r)
            out << w->MSFGrid->textMatrix(r, 0);
        return out;
    }
    // The click's handlers and any queued events finish in settle() before the caller checks the
    // grid or runs.
    void choose(QRadioButton* option)
    {
        QTest::mouseClick(option, Qt::LeftButton);
        settle();
    }

    SortStandIn* w = nullptr;
};

}  // namespace

// No window is needed here: SortFragments alone picks the most specific entry for a choice. A
// group-bound entry serves only its group, and the add() entry serves only Search runs. A name
// that is never registered fails.
TEST(SortFragmentsTable, TheMostParticularFragmentServesAndAMissingOneIsAFailure)
{
    // The add() entry has an empty group and serves only ascending OptRksj runs from the Search
    // caller. A DirectionOption run with the same key and direction still gets the plain " order
    // by d.hwsj".
    const SortFragments fragments = SortFragments()
                                        .key("OptRksj", " order by d.hwsj", " order by d.hwsj desc")
                                        .key("OptRksl", " order by d.rksl", " order by d.rksl desc", "购进")
                                        .key("OptRksl", " order by d.cksl", " order by d.cksl desc", "销售")
                                        .add({}, "OptRksj", SortDirection::Ascending, " order by d.hwsj, d.hwbm",
                                             SortCaller::Search);
    struct Case
    {
        SortChoice choice;
        QString fragment;
    };
    const Case cases[] = {
        {{"购进", "OptRksj", SortDirection::Descending, SortCaller::KeyOption}, " order by d.hwsj desc"},
        {{"销售", "OptRksj", SortDirection::Ascending, SortCaller::DirectionOption}, " order by d.hwsj"},
        {{"销售", "OptRksj", SortDirection::Ascending, SortCaller::Search}, " order by d.hwsj, d.hwbm"},
        {{"购进", "OptRksl", SortDirection::Ascending, SortCaller::KeyOption}, " order by d.rksl"},
        {{"销售", "OptRksl", SortDirection::Descending, SortCaller::DirectionOption}, " order by d.cksl desc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fragments.orderBy(c.choice), c.fragment) << c.choice.key.toStdString();
    // OptRksl has entries for just two groups and no group-free entry, so a third group has no
    // fragment.
    EXPECT_FALSE(fragments.has({"退货", "OptRksl", SortDirection::Ascending, SortCaller::KeyOption}));
    EXPECT_THROW(fragments.orderBy({"", "OptJbmc", SortDirection::Ascending, SortCaller::KeyOption}), RuntimeError);
}

// The cases run in sequence, and each click changes one group while the other keeps its state.
// Clicking OptPljs after OptSpsj gives price descending, 3.50, 2.00, 1.25, which is G02, G03, G01.
TEST_F(SortOptionsTest, EachHandlerTakesItsOwnChoiceAndTheOtherGroupsSelection)
{
    w->use([](bool, const QString&) { return SortPolicy{}; });
    struct Case
    {
        QRadioButton* option;
        SortChoice expected;
        QStringList codes;
    };
    const Case cases[] = {
        {w->OptSpsj, {"", "OptSpsj", SortDirection::Ascending, SortCaller::KeyOption}, {"G01", "G03", "G02"}},
        {w->OptPljs, {"", "OptSpsj", SortDirection::Descending, SortCaller::DirectionOption}, {"G02", "G03", "G01"}},
                // Names in pinyin order: cheng (G03), ping (G02), xiang (G01).
        {w->OptSpmc, {"", "OptSpmc", SortDirection::Descending, SortCaller::KeyOption}, {"G01", "G02", "G03"}},
        {w->OptPlss, {"", "OptSpmc", SortDirection::Ascending, SortCaller::DirectionOption}, {"G03", "G02", "G01"}},
        {w->OptSpbm, {"", "OptSpbm", SortDirection::Ascending, SortCaller::KeyOption}, {"G01", "G02", "G03"}},
    };
    for (const Case& c : cases) {
        w->runs.clear();
        choose(c.option);
        ASSERT_EQ(w->runs.size(), 1u) << c.option->objectName().toStdString();
        EXPECT_EQ(w->runs[0], c.expected) << c.option->objectName().toStdString();
        EXPECT_EQ(codes().mid(0, 3), c.codes) << c.option->objectName().toStdString();
        // The totals row stays at row 4 with the same sum whatever the order.
        EXPECT_EQ(w->MSFGrid->textMatrix(4, 2), "6.75");  // the totals row
    }
    // Under the default policy every run keeps its query under the single saved name "000".
    EXPECT_EQ(savedQueries(), QStringList{"000"});
}

TEST_F(SortOptionsTest, ReselectingRunsNothingCodeSelectsWithOrWithoutTheHandler)
{
    w->use([](bool, const QString&) { return SortPolicy{}; });
    // OptSpbm is already checked from the constructor, so this click changes nothing and fires no
    // run.
    choose(w->OptSpbm);
    EXPECT_TRUE(w->runs.empty());

    // selectSilently checks the option without a run, and orderBy already reflects it together
    // with the unchanged ascending direction.
    w->sort->selectSilently(w->OptSpmc);
    EXPECT_TRUE(w->runs.empty());
    EXPECT_TRUE(w->OptSpmc->isChecked());
    EXPECT_EQ(w->sort->orderBy(), "order by hwmc");

    // select() on the option already checked runs nothing; on a new direction it runs once and
    // keeps the key.
    w->sort->select(w->OptSpmc);
    EXPECT_TRUE(w->runs.empty());
    w->sort->select(w->OptPljs);
    ASSERT_EQ(w->runs.size(), 1u);
    EXPECT_EQ(w->runs[0].key, "OptSpmc");
    EXPECT_EQ(w->sort->selectedDirection(), SortDirection::Descending);
}

TEST_F(SortOptionsTest, ThePolicyDecidesTheGridTheMessageThePrintButtonTheQueryAndThePointer)
{
    // Keys: grid emptied first, a message and the focus on no rows, print disabled at the start
    // and enabled by a fill, the detail query "002". Directions: the grid kept, silent, print
    // enabled at the start, no hourglass.
    w->use([this](bool isKey, const QString&) {
        // Key runs and direction runs get different policies, so one test can set the two paths
        // against each other.
        if (isKey)
            return SortPolicy{.emptyGridFirst = true,
                              .emptyMessage = "没有符合查询条件的内容",
                              .emptyFocus = w->TxtName,
                              .printAtStart = SortPolicy::Print::Disable,
                              .enablePrintAfterFill = true,
                              .query = SortPolicy::Query::ReplaceOnly002};
        return SortPolicy{.printAtStart = SortPolicy::Print::Enable, .hourglass = false};
    });
    // Because "000" exists beforehand, the key run's ReplaceOnly002 query leaves it alone and adds
    // "002", so both names are listed.
    open().createQueryDef("000", "select * from hw00");
    PointerRecorder pointer;
    choose(w->OptSpmc);
    EXPECT_EQ(codes().size(), 4);
    EXPECT_TRUE(w->CmdPint->isEnabled());
    // A key run with rows sets the hourglass and then restores the arrow.
    EXPECT_EQ(pointer.changes(), (std::vector<Pointer>{Pointer::Hourglass, Pointer::Arrow}));
    QStringList names = savedQueries();
    names.sort();
    EXPECT_EQ(names, (QStringList{"000", "002"}));

    // No goods name contains this text, so the next key run finds no rows.
    SetText(w->TxtName, "西瓜");
    pointer.clear();
    choose(w->OptSpsj);
    EXPECT_EQ(boxes.last().prompt, "没有符合查询条件的内容");
    // The grid is emptied down to its header row. Print was disabled at the start and no fill
    // re-enabled it. The focus goes to the name box.
    EXPECT_EQ(w->MSFGrid->rows(), 1);
    EXPECT_FALSE(w->CmdPint->isEnabled());
    EXPECT_TRUE(pointer.changes().empty());
    EXPECT_EQ(focusedControl(w), w->TxtName);

    // Rows back; then a direction that finds nothing keeps them and says nothing.
    SetText(w->TxtName, QString());
    // An empty name matches every row again, and the key change reruns the query.
    choose(w->OptSpbm);
    ASSERT_EQ(codes().size(), 4);
    boxes.clear();
    SetText(w->TxtName, "西瓜");
    // A direction run that finds nothing keeps the previous rows because emptyGridFirst is off.
    // With no message set it says nothing, and it enables print at the start.
    choose(w->OptPljs);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(codes().size(), 4);
    EXPECT_TRUE(w->CmdPint->isEnabled());
}

TEST_F(SortOptionsTest, WhileASortRunsItsWindowIsHeldAndAnotherOptionClickChangesNothing)
{
    w->use([this](bool, const QString&) {
        return SortPolicy{.emptyMessage = "没有符合查询条件的内容", .emptyFocus = w->TxtName};
    });
    SetText(w->TxtName, "西瓜");
    // The handler runs while the no-rows message of the running sort is shown. It records whether
    // the option, the button and the grid are disabled at that moment and tries a second option
    // click.
    bool held = false;
    boxes.onShow([&](const MsgBoxCall&) {
        held = !w->OptSpsj->isEnabled() && !w->CmdPint->isEnabled() && !w->MSFGrid->isEnabled();
        QTest::mouseClick(w->OptSpsj, Qt::LeftButton);
    });
    choose(w->OptSpmc);
    // The click made during the run was dropped: OptSpsj stays unchecked and only one run was
    // recorded. Afterwards the controls are enabled again.
    EXPECT_TRUE(held);
    EXPECT_TRUE(w->OptSpmc->isChecked());
    EXPECT_FALSE(w->OptSpsj->isChecked());
    EXPECT_EQ(w->runs.size(), 1u);
    EXPECT_TRUE(w->OptSpsj->isEnabled());
}

TEST_F(SortOptionsTest, AMessageMadeAtTheRunTellsTheWindowAsItStands)
{
    // emptyMessageNow is called at run time and wins over emptyMessage, so the prompt includes the
    // name text exactly as it stands, blanks and all.
    w->use([this](bool, const QString&) {
        return SortPolicy{.emptyMessage = "never shown",
                          .emptyMessageNow = [this] { return Text(w->TxtName) + " 没有"; }};
    });
    for (const char* name : {"西瓜", " 葡萄 "}) {
        SetText(w->TxtName, QString::fromUtf8(name));
        // Alternating between two key options makes every pass a real change, so each pass runs.
        choose(w->OptSpbm->isChecked() ? w->OptSpmc : w->OptSpbm);
        EXPECT_EQ(boxes.last().prompt, QString::fromUtf8(name) + " 没有");
    }
}
