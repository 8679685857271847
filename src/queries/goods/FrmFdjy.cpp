/*
 * Builds the stock balance window: two option groups for sort direction and sort key, an exit
 * button, and a three-column result grid. A SortOptions object ties the options to the grid and
 * runs the balance statement with the orderBy text for the chosen key and direction. Form_Load
 * places the window and runs the list once in the preselected order.
 */
#include "queries/goods/FrmFdjy.h"

#include "forms/LoginState.h"
#include "forms/query/ResultGrid.h"
#include "forms/query/SortOptions.h"
#include "queries/goods/StockBalanceQuery.h"
#include "widgets/Controls.h"
#include "widgets/FlexGrid.h"
#include "widgets/MousePointer.h"
#include "widgets/PlaceForm.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace ms {

namespace {

// Every run empties the grid first and says so when nothing is left to list; no hourglass: the
// arrow comes before the fill (at load it ends the menu's hourglass).
SortPolicy runPolicy()
{
    return {.emptyGridFirst = true,
            .emptyMessage = QStringLiteral("没有发生商品出入库行为"),
            .hourglass = false,
            .arrowBeforeFill = true};
}

}  // namespace

FrmFdjy::FrmFdjy() : QueryForm(QStringLiteral("FrmFdjy"), Frame::Child)
{
    setCaption(QStringLiteral("商品结余浏览"));

    // Positions are in twips relative to the parent, so the radio buttons are placed inside their
    // group boxes.
    Fram2 = PlaceTwips(MakeControl<QGroupBox>(this, "Fram2", QStringLiteral("排序方法")), 0, 0, 1935, 735);
    OptPlss = PlaceTwips(MakeControl<QRadioButton>(Fram2, "OptPlss", QStringLiteral("升序")), 120, 330, 855, 255);
    OptPljs = PlaceTwips(MakeControl<QRadioButton>(Fram2, "OptPljs", QStringLiteral("降序")), 1020, 330, 855, 255);
    Fram3 = PlaceTwips(MakeControl<QGroupBox>(this, "Fram3", QStringLiteral("排序内容")), 2040, 0, 3855, 735);
    OptSpbm = PlaceTwips(MakeControl<QRadioButton>(Fram3, "OptSpbm", QStringLiteral("商品编码")), 120, 330, 1215, 255);
    OptSpmc = PlaceTwips(MakeControl<QRadioButton>(Fram3, "OptSpmc", QStringLiteral("商品名称")), 1380, 330, 1215, 255);
    OptRksl = PlaceTwips(MakeControl<QRadioButton>(Fram3, "OptRksl", QStringLiteral("结余数量")), 2640, 330, 1155, 255);
    CmdExit = PlaceTwips(MakeButton(this, "CmdExit", QStringLiteral("退出(&T)")), 6000, 240, 1335, 375);
    MSFGrid = PlaceTwips(MakeControl<FlexGrid>(this, "MSFGrid"), 0, 840, 7455, 5535);
    setClientSizeTwips(7470, 6390);

    // Widths are in twips, and '<' or '>' aligns a column left or right; the columns total 6700
    // twips, which fits inside the 7455-twip grid.
    results_ = std::make_unique<ResultGrid>(
        MSFGrid, ResultColumns{{QStringLiteral("商品编码"), 1800, '<', StockBalanceQuery::Code, CellFormat::Text},
                               {QStringLiteral("商品名称"), 1800, '<', StockBalanceQuery::Name, CellFormat::Text},
                               {QStringLiteral("结余数量"), 3100, '>', StockBalanceQuery::OnHand, CellFormat::Quantity}});

    sort_ = new SortOptions(this,
                            {.grid = results_.get(),
                             .query = [](const SortChoice&, const QString& orderBy) {
                                 // The choice itself is ignored; only the orderBy text that
                                 // SortOptions passes in shapes the statement.
                                 return SavedQuery{StockBalanceQuery::statement(orderBy)};
                             }},
                            StockBalanceQuery::sortFragments());
    // Every option gets the same policy, so a click on any of them reruns the query in the newly
    // chosen order.
    sort_->addDirection(OptPlss, SortDirection::Ascending, runPolicy());
    sort_->addDirection(OptPljs, SortDirection::Descending, runPolicy());
    sort_->addKey(OptSpbm, QStringLiteral("OptSpbm"), runPolicy());
    sort_->addKey(OptSpmc, QStringLiteral("OptSpmc"), runPolicy());
    sort_->addKey(OptRksl, QStringLiteral("OptRksl"), runPolicy());
    // The design's selection: every opening starts from it.
    sort_->selectSilently(OptPlss);
    sort_->selectSilently(OptSpbm);

    onClick(CmdExit, [this] { CmdExit_Click(); });
}

FrmFdjy::~FrmFdjy() = default;

void FrmFdjy::Form_Load()
{
    PlaceForm(this, Placement(PlaceRef::MainWindow, PlaceSize::Outer));
    results_->setUp(2);
    // The list in the order selected, as a direction option would run it.
    sort_->run({QString(), sort_->selectedKey(), sort_->selectedDirection(), SortCaller::Search}, runPolicy());
    SetPointer(Pointer::Arrow);
}

void FrmFdjy::CmdExit_Click()
{
    // The window unloads first, then the arrow and the menus by level are set; QueryForm's unload
    // handler also restores the menus.
    Unload();
    SetPointer(Pointer::Arrow);
    Moduqarnix::MenuByLevel();
}

}  // namespace ms
