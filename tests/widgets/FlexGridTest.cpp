#include "core/FreedMemory.h"
#include "core/RuntimeError.h"
#include "support/IdleWindow.h"
#include "support/Printers.h"
#include "widgets/FlexGrid.h"
#include "widgets/FlexGridModel.h"
#include "widgets/Twips.h"

#include <QHeaderView>
#include <QStyle>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <memory>
#include <random>
#include <vector>

using ms::FlexGrid;

namespace {

// The purchase-order lines grid: U+3000 after 订单号码, two after 客户名称, two blanks after 订购数量.
const QString OrderHeader = QStringLiteral("<订单号码　|<客户名称　　|>订购数量  ");

class FlexGridTest : public ::testing::Test
{
protected:
    FlexGridTest()
    {
        ms::SetScreenDpi(96);
        grid.resize(640, 400);
        grid.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    ~FlexGridTest() override { ms::SetScreenDpi(0); }

    QTableView* view() const { return grid.view(); }
    ms::FlexGridModel* model() const { return grid.gridModel(); }

    // Rows of one text per cell, below the header.
    void fill(const std::vector<std::vector<QString>>& lines)
    {
        grid.setRows(1);
        grid.setRows(static_cast<int>(lines.size()) + 1);
        for (int r = 0; r < static_cast<int>(lines.size()); ++r)
            for (int c = 0; c < static_cast<int>(lines[r].size()); ++c)
                grid.setTextMatrix(r + 1, c, lines[r][c]);
        grid.refresh();
    }

    // The number of grid rows the cell shows across (1 when it is not merged).
    int span(int row, int col) const { return view()->rowSpan(row - 1, col); }

    QPoint cellCentre(int row, int col) const
    {
        return QPoint(view()->columnViewportPosition(col) + view()->columnWidth(col) / 2,
                      view()->rowViewportPosition(row - 1) + view()->rowHeight(row - 1) / 2);
    }

    FlexGrid grid;
};

void expectRuntimeError(const std::function<void()>& f, int number, const char* what)
{
    try {
        f();
        ADD_FAILURE() << what << ": no error";
    } catch (const ms::RuntimeError& e) {
        EXPECT_EQ(e.number(), number) << what;
        if (number == FlexGrid::SubscriptOutOfRange) {
            EXPECT_EQ(e.description(), QStringLiteral("下标越界")) << what;
        }
    }
}

}  // namespace

TEST_F(FlexGridTest, FormatStringSetsColumnsHeadersAndAlignment)
{
    struct Case
    {
        QString format;
        QStringList headers;
        std::vector<Qt::Alignment> alignments;
    };
    const Case cases[] = {
        {OrderHeader,
         {QStringLiteral("订单号码　"), QStringLiteral("客户名称　　"), QStringLiteral("订购数量  ")},
         {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight}},
        {QStringLiteral("<联系时间|<联系内容|<联系结果"),
         {QStringLiteral("联系时间"), QStringLiteral("联系内容"), QStringLiteral("联系结果")},
         {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft}},
        {QStringLiteral("^中|无标记|>金额"),
         {QStringLiteral("中"), QStringLiteral("无标记"), QStringLiteral("金额")},
         {Qt::AlignHCenter, Qt::AlignLeft, Qt::AlignRight}},
    };
    for (const Case& c : cases) {
        grid.setFormatString(c.format);
        grid.setRows(3);
        grid.refresh();
        const std::string what = c.format.toStdString();
        ASSERT_EQ(grid.cols(), c.headers.size()) << what;
        EXPECT_EQ(grid.formatString(), c.format) << what;
        for (int col = 0; col < grid.cols(); ++col) {
            EXPECT_EQ(grid.textMatrix(0, col), c.headers[col]) << what;
            EXPECT_EQ(model()->headerData(col, Qt::Horizontal).toString(), c.headers[col]) << what;
            const auto cell = Qt::Alignment(model()->data(model()->index(0, col), Qt::TextAlignmentRole).toInt());
            EXPECT_EQ(cell & Qt::AlignHorizontal_Mask, c.alignments[col]) << what << " column " << col;
            EXPECT_EQ(grid.colAlignment(col), c.alignments[col]) << what;
        }
    }
    // A format string replaces the columns: from three to six and back.
    grid.setFormatString(
        QStringLiteral("<订单号码　|<客户名称　　|<货物编码|<货物名称　　|<订购时间  |>订购数量  "));
    EXPECT_EQ(grid.cols(), 6);
    EXPECT_EQ(grid.textMatrix(0, 4), QStringLiteral("订购时间  "));
    grid.setFormatString(OrderHeader);
    EXPECT_EQ(grid.cols(), 3);
    EXPECT_EQ(model()->columnCount(), 3);
}

TEST_F(FlexGridTest, RowsCountTheHeaderAndCutBackToIt)
{
    grid.setFormatString(OrderHeader);
    EXPECT_EQ(grid.fixedRows(), 1);
    fill({{"A0001", "甲", "1"}, {"A0001", "乙", "2"}, {"A0002", "丙", "3"}});
    EXPECT_EQ(grid.rows(), 4);
    EXPECT_EQ(model()->rowCount(), 3);
    EXPECT_EQ(grid.textMatrix(3, 1), QStringLiteral("丙"));

    grid.setRows(1);
    EXPECT_EQ(grid.rows(), 1);
    EXPECT_EQ(model()->rowCount(), 0);
    EXPECT_EQ(grid.textMatrix(0, 0), QStringLiteral("订单号码　"));

    // Rows added again are empty: nothing of the cut rows comes back.
    grid.setRows(3);
    EXPECT_EQ(grid.textMatrix(1, 0), QString());
    EXPECT_EQ(grid.textMatrix(2, 2), QString());
    EXPECT_EQ(model()->data(model()->index(1, 1)).toString(), QString());

    // A spare row taken off at the end, as the searches do.
    grid.setTextMatrix(1, 0, QStringLiteral("x"));
    grid.setRows(2);
    EXPECT_EQ(grid.rows(), 2);
    EXPECT_EQ(grid.textMatrix(1, 0), QStringLiteral("x"));

    expectRuntimeError([&] { grid.setRows(0); }, FlexGrid::InvalidPropertyValue, "Rows = 0");
    expectRuntimeError([&] { grid.setCols(0); }, FlexGrid::InvalidPropertyValue, "Cols = 0");
    grid.setFixedRows(1);
    grid.setFixedCols(0);
    expectRuntimeError([&] { grid.setFixedRows(0); }, FlexGrid::InvalidPropertyValue, "FixedRows = 0");
    expectRuntimeError([&] { grid.setFixedCols(1); }, FlexGrid::InvalidPropertyValue, "FixedCols = 1");
}

TEST_F(FlexGridTest, SubscriptsOutsideTheGridRaise381)
{
    grid.setFormatString(OrderHeader);
    grid.setRows(3);  // rows 0..2, columns 0..2
    struct Case
    {
        const char* what;
        std::function<void()> f;
    };
    const Case cases[] = {
        {"TextMatrix(3, 0)", [&] { grid.textMatrix(3, 0); }},
        {"TextMatrix(-1, 0)", [&] { grid.textMatrix(-1, 0); }},
        {"TextMatrix(0, 3)", [&] { grid.textMatrix(0, 3); }},
        {"TextMatrix(0, -1)", [&] { grid.textMatrix(0, -1); }},
        {"TextMatrix(3, 0) =", [&] { grid.setTextMatrix(3, 0, QStringLiteral("x")); }},
        {"TextMatrix(1, 3) =", [&] { grid.setTextMatrix(1, 3, QStringLiteral("x")); }},
        {"Row = 3", [&] { grid.setRow(3); }},
        {"Col = 3", [&] { grid.setCol(3); }},
        {"ColWidth(3)", [&] { grid.colWidth(3); }},
        {"ColWidth(3) =", [&] { grid.setColWidth(3, 1000); }},
        {"RowHeight(3)", [&] { grid.rowHeight(3); }},
        {"RowHeight(3) =", [&] { grid.setRowHeight(3, 380); }},
        {"MergeCol(3) =", [&] { grid.setMergeCol(3, true); }},
        {"ColAlignment(-1)", [&] { grid.colAlignment(-1); }},
    };
    for (const Case& c : cases)
        expectRuntimeError(c.f, FlexGrid::SubscriptOutOfRange, c.what);
    // After a cut the old rows are outside.
    grid.setRows(1);
    expectRuntimeError([&] { grid.textMatrix(1, 0); }, FlexGrid::SubscriptOutOfRange, "TextMatrix(1, 0) after Rows = 1");
}

TEST_F(FlexGridTest, CurrentCellTextAndClear)
{
    grid.setFormatString(OrderHeader);
    fill({{"A1", "B1", "1"}, {"A2", "B2", "2"}});
    grid.setRow(2);
    grid.setCol(1);
    EXPECT_EQ(grid.text(), QStringLiteral("B2"));
    grid.setText(QStringLiteral("改"));
    EXPECT_EQ(grid.textMatrix(2, 1), QStringLiteral("改"));
    grid.refresh();
    EXPECT_EQ(view()->currentIndex(), model()->index(1, 1));

    // The header row can be current too, as in the old control.
    grid.setRow(0);
    EXPECT_EQ(grid.text(), QStringLiteral("客户名称　　"));

    // A cut puts the current row back inside the grid.
    grid.setRow(2);
    grid.setRows(2);
    EXPECT_EQ(grid.row(), 1);

    // The keys move the current cell.
    grid.setRows(3);
    grid.setRow(1);
    grid.refresh();
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_Down);
    EXPECT_EQ(grid.row(), 2);

    grid.clear();
    EXPECT_EQ(grid.rows(), 3);
    EXPECT_EQ(grid.cols(), 3);
    EXPECT_EQ(grid.textMatrix(0, 0), QString());
    EXPECT_EQ(grid.textMatrix(1, 0), QString());
}

TEST_F(FlexGridTest, WritesReachTheViewInOneBatch)
{
    grid.setFormatString(QStringLiteral("<a|<b|<c"));
    QSignalSpy changed(model(), &QAbstractItemModel::dataChanged);
    grid.setRows(1001);
    for (int r = 1; r <= 1000; ++r)
        for (int c = 0; c < 3; ++c)
            grid.setTextMatrix(r, c, QString::number(r * 10 + c));
    EXPECT_EQ(changed.count(), 0) << "no signal per cell while filling";
    EXPECT_EQ(model()->data(model()->index(999, 2)).toString(), QStringLiteral("10002"));

    QCoreApplication::processEvents();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>(), model()->index(0, 0));
    EXPECT_EQ(changed.at(0).at(1).value<QModelIndex>(), model()->index(999, 2));

    // With Redraw off nothing is announced until it is switched on again.
    changed.clear();
    grid.setRedraw(false);
    grid.setTextMatrix(5, 1, QStringLiteral("x"));
    grid.setTextMatrix(700, 2, QStringLiteral("y"));
    QCoreApplication::processEvents();
    grid.refresh();
    EXPECT_EQ(changed.count(), 0);
    grid.setRedraw(true);
    EXPECT_GE(changed.count(), 1);
}

TEST_F(FlexGridTest, EqualAdjacentCellsOfAMergeColumnShowAsOne)
{
    grid.setFormatString(OrderHeader);
    grid.setMergeCells(FlexGrid::Merge::RestrictRows);
    grid.setMergeCol(0, true);
    fill({{"A0001", "同", "1"},
          {"A0001", "同", "2"},
          {"A0002", "同", "3"},
          {"A0002", "同", "4"},
          {"A0002", "同", "5"},
          {"A0003", "同", "6"},
          {"", "", ""},
          {"", "", ""}});
    EXPECT_EQ(span(1, 0), 2);
    EXPECT_EQ(span(2, 0), 2);
    EXPECT_EQ(span(3, 0), 3);
    EXPECT_EQ(span(6, 0), 1);
    EXPECT_EQ(span(7, 0), 1) << "empty cells stay apart";
    for (int r = 1; r <= 6; ++r)
        EXPECT_EQ(span(r, 1), 1) << "column 1 does not merge, row " << r;

    // A changed cell splits its run; the change of a neighbour joins them again.
    grid.setTextMatrix(4, 0, QStringLiteral("X"));
    grid.refresh();
    EXPECT_EQ(span(3, 0), 1);
    EXPECT_EQ(span(4, 0), 1);
    EXPECT_EQ(span(5, 0), 1);
    grid.setTextMatrix(4, 0, QStringLiteral("A0002"));
    grid.refresh();
    EXPECT_EQ(span(3, 0), 3);

    // Cut through a run: the run ends at the new last row.
    grid.setRows(5);
    grid.refresh();
    EXPECT_EQ(span(3, 0), 2);

    // Off again: the cells show apart (the windows switch it off while they fill).
    grid.setMergeCol(0, false);
    grid.refresh();
    EXPECT_EQ(span(1, 0), 1);
    grid.setMergeCol(0, true);
    grid.refresh();
    EXPECT_EQ(span(1, 0), 2);
    grid.setMergeCells(FlexGrid::Merge::Never);
    grid.refresh();
    EXPECT_EQ(span(1, 0), 1);
}

TEST_F(FlexGridTest, MergingFollowsWritesBetweenTurnsOfTheEventLoop)
{
    // Writes in any order, shown after each few writes, must end in the same merged cells as a
    // grid filled at once; restricted columns merge only inside the runs on their left.
    std::mt19937 random(20240611);
    const QStringList values{QStringLiteral("a"), QStringLiteral("b"), QString()};
    for (FlexGrid::Merge mode : {FlexGrid::Merge::Free, FlexGrid::Merge::RestrictColumns}) {
        grid.setFormatString(QStringLiteral("<a|<b|<c|<d"));
        grid.setMergeCells(mode);
        grid.setMergeCol(0, true);
        grid.setMergeCol(1, true);
        grid.setMergeCol(2, false);
        grid.setMergeCol(3, true);
        const int rows = 40;
        grid.setRows(1);
        grid.setRows(rows + 1);
        for (int step = 0; step < 600; ++step) {
            const int r = 1 + static_cast<int>(random() % rows);
            const int c = static_cast<int>(random() % 4);
            grid.setTextMatrix(r, c, values[static_cast<int>(random() % values.size())]);
            if (random() % 3 == 0)
                grid.refresh();
            if (step == 300) {
                grid.setRows(rows + 1 - 7);
                grid.setRows(rows + 1);
            }
        }
        grid.refresh();

        // Expected runs, computed from the texts alone.
        const bool restricted = mode == FlexGrid::Merge::RestrictColumns;
        std::vector<std::vector<int>> top(4, std::vector<int>(rows + 1, 0));
        for (int c = 0; c < 4; ++c) {
            const bool merges = c != 2;
            for (int r = 1; r <= rows; ++r) {
                const QString& text = grid.textMatrix(r, c);
                bool joins = merges && r > 1 && !text.isEmpty() && text == grid.textMatrix(r - 1, c);
                if (joins && restricted && c > 0)
                    joins = c - 1 != 2 && top[c - 1][r] == top[c - 1][r - 1];
                top[c][r] = joins ? top[c][r - 1] : r;
            }
        }
        for (int c = 0; c < 4; ++c) {
            for (int r = 1; r <= rows; ++r) {
                int length = 0;
                for (int k = 1; k <= rows; ++k)
                    length += top[c][k] == top[c][r];
                EXPECT_EQ(span(r, c), length) << "mode " << int(mode) << " row " << r << " column " << c;
            }
        }
    }
}

TEST_F(FlexGridTest, ClickTellsTheRowUnderTheMouse)
{
    grid.setFormatString(OrderHeader);
    grid.setMergeCells(FlexGrid::Merge::RestrictRows);
    grid.setMergeCol(0, true);
    fill({{"A0001", "甲", "1"}, {"A0001", "乙", "2"}, {"A0002", "丙", "3"}});
    QSignalSpy clicks(&grid, &FlexGrid::Click);

    // The lower half of a merged order number: row 2, not the top of the merged cell.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, cellCentre(2, 0));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(grid.mouseRow(), 2);
    EXPECT_EQ(grid.mouseCol(), 0);
    EXPECT_TRUE(grid.mouseOnDataRow());
    EXPECT_EQ(grid.row(), 2);
    EXPECT_EQ(grid.textMatrix(grid.row(), 1), QStringLiteral("乙"));

    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, cellCentre(3, 2));
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(grid.mouseRow(), 3);
    EXPECT_EQ(grid.mouseCol(), 2);

    // The header row is row 0; the current row stays.
    QHeaderView* header = view()->horizontalHeader();
    const QPoint onHeader(header->sectionViewportPosition(1) + header->sectionSize(1) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onHeader);
    EXPECT_EQ(clicks.count(), 3);
    EXPECT_EQ(grid.mouseRow(), 0);
    EXPECT_EQ(grid.mouseCol(), 1);
    EXPECT_FALSE(grid.mouseOnDataRow());
    EXPECT_EQ(grid.row(), 3);

    // Below the last row there is no row.
    const int below = view()->rowViewportPosition(2) + view()->rowHeight(2) + 5;
    ASSERT_LT(below, view()->viewport()->height());
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, QPoint(10, below));
    EXPECT_EQ(clicks.count(), 4);
    EXPECT_EQ(grid.mouseRow(), -1);
    EXPECT_FALSE(grid.mouseOnDataRow());

    // A grid of its header alone: a click in it is on no data row.
    grid.setRows(1);
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(grid.mouseOnDataRow());
}

TEST_F(FlexGridTest, SizesRoundTripInTwips)
{
    grid.setFormatString(OrderHeader);
    fill({{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}});
    for (double dpi : {96.0, 120.0}) {
        ms::SetScreenDpi(dpi);
        for (int twips : {1000, 3000, 1800, 15, 0}) {
            grid.setColWidth(1, twips);
            EXPECT_EQ(grid.colWidth(1), twips) << dpi;
            // Shown as set where its digits fit; a pixel is too narrow for them, and no width hides it.
            if (twips == 15)
                EXPECT_GT(view()->columnWidth(1), ms::TwipsToPixels(twips)) << dpi;
            else
                EXPECT_EQ(view()->columnWidth(1), ms::TwipsToPixels(twips)) << dpi << " dpi, " << twips;
        }
        grid.setRowHeight(0, 380);
        EXPECT_EQ(grid.rowHeight(0), 380);
        EXPECT_EQ(view()->horizontalHeader()->height(), ms::TwipsToPixels(380)) << dpi;

        // Every row at 380 but the second, which is taller.
        for (int r = 1; r < grid.rows(); ++r)
            grid.setRowHeight(r, 380);
        grid.setRowHeight(2, 600);
        grid.refresh();
        EXPECT_EQ(grid.rowHeight(1), 380);
        EXPECT_EQ(grid.rowHeight(2), 600);
        EXPECT_EQ(view()->rowHeight(0), ms::TwipsToPixels(380)) << dpi;
        EXPECT_EQ(view()->rowHeight(1), ms::TwipsToPixels(600)) << dpi;
        EXPECT_EQ(view()->rowHeight(2), ms::TwipsToPixels(380)) << dpi;
    }
    // New rows have the default height, which is a height.
    grid.setRows(6);
    grid.refresh();
    EXPECT_GT(grid.rowHeight(5), 0);
    EXPECT_EQ(ms::TwipsToPixels(grid.rowHeight(5)), view()->rowHeight(4));
    EXPECT_EQ(view()->rowHeight(2), ms::TwipsToPixels(380));
    expectRuntimeError([&] { grid.setColWidth(0, -2); }, FlexGrid::InvalidPropertyValue, "ColWidth = -2");
}

namespace {

// The texts of a whole grid as its users see them: Rows, Cols, every TextMatrix, what the view
// shows and how far each cell spans.
struct Seen
{
    int rows = 0, cols = 0;
    std::vector<QString> texts, shown;
    std::vector<int> spans;
    friend bool operator==(const Seen&, const Seen&) = default;
    friend void PrintTo(const Seen& s, std::ostream* out)
    {
        *out << s.rows << " rows x " << s.cols << " columns:";
        for (std::size_t i = 0; i < s.texts.size(); ++i)
            *out << (i % std::size_t(s.cols) == 0 ? "\n  " : " | ") << s.texts[i].toStdString() << " ("
                 << s.shown[i].toStdString() << (i >= std::size_t(s.cols) ? ", span " + std::to_string(s.spans[i - std::size_t(s.cols)]) : std::string()) << ")";
    }
};

Seen see(FlexGrid& grid)
{
    grid.refresh();
    Seen s{grid.rows(), grid.cols(), {}, {}, {}};
    QAbstractItemModel* model = grid.view()->model();
    for (int r = 0; r < grid.rows(); ++r) {
        for (int c = 0; c < grid.cols(); ++c) {
            s.texts.push_back(grid.textMatrix(r, c));
            if (r == 0) {
                s.shown.push_back(model->headerData(c, Qt::Horizontal).toString());
                continue;
            }
            s.shown.push_back(model->data(model->index(r - 1, c)).toString());
            s.spans.push_back(grid.view()->rowSpan(r - 1, c));
        }
    }
    return s;
}

// Order lines: a code repeating over neighbouring rows, a name, a quantity.
QString lineText(int row, int col)
{
    switch (col) {
    case 0: return QStringLiteral("D%1").arg(row / 3);
    case 1: return row % 4 == 0 ? QString() : QStringLiteral("客户%1").arg(row % 5);
    default: return QString::number(row * 1.5);
    }
}

}  // namespace

// Data rows made by a source when they are read stand for rows written one text at a time: after
// every step of a window's use, both grids show and give back the same.
TEST_F(FlexGridTest, SourceRowsBehaveAsWrittenRows)
{
    FlexGrid written;
    written.resize(640, 400);
    written.show();
    const int lines = 9;
    auto* made = &grid;  // the fixture's grid gets its rows from the source
    for (FlexGrid* g : {&written, made}) {
        g->setFormatString(OrderHeader);
        g->setMergeCells(FlexGrid::Merge::RestrictRows);
        g->setMergeCol(0, true);
    }
    written.setRows(1);
    written.setRows(lines + 1);
    for (int r = 1; r <= lines; ++r)
        for (int c = 0; c < 3; ++c)
            written.setTextMatrix(r, c, lineText(r, c));
    made->setRowSource(lines, [](int row, int col) { return lineText(row, col); });
    ASSERT_EQ(see(written), see(*made)) << "as filled";

    struct Step
    {
        const char* what;
        std::function<void(FlexGrid&)> apply;
    };
    const Step steps[] = {
        {"a totals row after the rows",
         [](FlexGrid& g) {
             g.setRows(g.rows() + 1);
             g.setTextMatrix(g.rows() - 1, 1, QStringLiteral("　合计"));
         }},
        {"a text written over a made cell", [](FlexGrid& g) { g.setTextMatrix(2, 0, QStringLiteral("X")); }},
        {"the text a made cell has, written again", [](FlexGrid& g) { g.setTextMatrix(4, 1, lineText(4, 1)); }},
        {"an emptied cell that joined its neighbours", [](FlexGrid& g) { g.setTextMatrix(4, 0, QString()); }},
        {"the current cell's text", [](FlexGrid& g) {
             g.setRow(6);
             g.setCol(2);
             g.setText(g.text() + QStringLiteral("!"));
         }},
        {"a cut through the made rows", [](FlexGrid& g) { g.setRows(5); }},
        {"rows added after a cut", [](FlexGrid& g) {
             g.setRows(8);
             g.setTextMatrix(7, 0, QStringLiteral("D9"));
         }},
        {"merging switched off and on", [](FlexGrid& g) {
             g.setMergeCol(0, false);
             g.setMergeCells(FlexGrid::Merge::Free);
             g.setMergeCol(0, true);
         }},
        {"a column more", [](FlexGrid& g) { g.setCols(4); }},
        {"every cell emptied", [](FlexGrid& g) { g.clear(); }},
        {"a text written after the emptying", [](FlexGrid& g) { g.setTextMatrix(3, 3, QStringLiteral("y")); }},
        {"a cut to the header", [](FlexGrid& g) { g.setRows(1); }},
    };
    for (const Step& step : steps) {
        step.apply(written);
        step.apply(*made);
        EXPECT_EQ(see(written), see(*made)) << step.what;
        EXPECT_EQ(written.row(), made->row()) << step.what;
        EXPECT_EQ(written.col(), made->col()) << step.what;
    }
    EXPECT_EQ(model()->sourceRows(), 0);
}

// The source is asked only for the cells read or in sight, and goes with its rows.
TEST_F(FlexGridTest, ASourceIsAskedForCellsInSightAndGoesWithItsRows)
{
    grid.setFormatString(QStringLiteral("<a|<b"));
    auto held = std::make_shared<int>(0);
    int asked = 0;
    grid.setRowSource(100000, [held, &asked](int row, int col) {
        ++asked;
        return QStringLiteral("%1,%2").arg(row).arg(col);
    });
    grid.refresh();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.rows(), 100001);
    EXPECT_LT(asked, 1000) << "only the rows in sight are painted";
    EXPECT_EQ(grid.textMatrix(99999, 1), QStringLiteral("99999,1"));
    EXPECT_EQ(held.use_count(), 2);
    grid.setRows(50);
    EXPECT_EQ(held.use_count(), 2) << "rows of the source remain";
    grid.setRows(1);
    EXPECT_EQ(held.use_count(), 1) << "the source goes with its last row";
    expectRuntimeError([&] { grid.setRowSource(-1, {}); }, FlexGrid::InvalidPropertyValue, "a negative count");
}

// A source that fails shows an empty cell: nothing leaves through the view's painting.
TEST_F(FlexGridTest, ASourceThatFailsShowsAnEmptyCell)
{
    grid.setFormatString(QStringLiteral("<a|<b"));
    grid.setRowSource(3, [](int row, int col) -> QString {
        if (row == 2 && col == 1)
            throw ms::RuntimeError(13, QStringLiteral("类型不匹配"));
        return QStringLiteral("ok");
    });
    grid.refresh();
    view()->viewport()->repaint();
    EXPECT_EQ(model()->data(model()->index(1, 1)).toString(), QString());
    EXPECT_EQ(grid.textMatrix(2, 0), QStringLiteral("ok"));
}

// A cut of many written rows shows at once and frees their texts once the window is idle; rows
// written after it are the grid's own.
TEST_F(FlexGridTest, ALargeCutFreesItsTextsWhenTheWindowIsIdle)
{
    using namespace std::chrono_literals;
    ms::WaitForDisposals();
    const QString written = QString::fromUtf8("留存");  // its cells share its text
    grid.setCols(2);
    grid.setRows(40001);
    for (int r = 1; r <= 40000; ++r) {
        grid.setTextMatrix(r, 0, written);
        grid.setTextMatrix(r, 1, written);
    }
    grid.refresh();
    ASSERT_FALSE(written.isDetached());
    grid.setRows(1);
    EXPECT_EQ(model()->rowCount(), 0);
    grid.setRows(3);
    grid.setTextMatrix(1, 0, QStringLiteral("新"));
    ms::test::KeepWindowAtWork(400ms);
    EXPECT_FALSE(written.isDetached()) << "texts freed while the window was at work";

    EXPECT_TRUE(ms::test::LeaveWindowIdleUntil([&] { return written.isDetached(); }));
    EXPECT_EQ(grid.textMatrix(1, 0), QStringLiteral("新"));
    EXPECT_EQ(grid.textMatrix(1, 1), QString());
    EXPECT_EQ(grid.textMatrix(2, 0), QString());
}

namespace {

// The cells whose text the grid cuts: wider, in its font, than the room between the cell's
// margins (as the style draws a cell's text).
std::vector<std::string> cutCells(const FlexGrid& grid)
{
    QTableView* view = grid.view();
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const QFontMetricsF metrics(view->font());
    std::vector<std::string> cut;
    for (int row = 1; row < grid.rows(); ++row)
        for (int col = 0; col < grid.cols(); ++col) {
            const QString text = grid.textMatrix(row, col);
            const QRect cell = view->visualRect(view->model()->index(row - 1, col));
            if (!text.isEmpty() && view->columnWidth(col) > 0
                && metrics.horizontalAdvance(text) > cell.width() - 2 * margin)
                cut.push_back(std::to_string(row) + "," + std::to_string(col) + " " + text.toStdString());
        }
    return cut;
}

const QString Moment = QStringLiteral("2026-12-10 12:00:01");
const QString Largest = QStringLiteral("922,337,203,685,477.58");

}  // namespace

// A column shows each text of its rows whole: as wide as it is set where they fit, wider where
// they need it (a date with its time, an amount at its largest), written one by one or made by a
// source, a totals row after them too. Its width as set stays what ColWidth says, and the column
// shows it again once the grid is cut to its header. A column set to no width stays hidden.
TEST_F(FlexGridTest, AColumnShowsTheTextsOfItsRowsWhole)
{
    const int widths[] = {1400, 2600, 1800, 0};
    const auto setUp = [&] {
        grid.setRows(1);
        grid.setFormatString(QStringLiteral("<时间|<简述|>金额|<隐藏"));
        for (int c = 0; c < 4; ++c)
            grid.setColWidth(c, widths[c]);
    };
    const auto rowText = [](int row, int col) {
        switch (col) {
        case 0: return row == 2 ? Moment : QStringLiteral("2026-12-10");
        case 1: return QStringLiteral("报损");
        case 2: return row == 3 ? Largest : QStringLiteral("1.00");
        default: return QStringLiteral("隐藏的一列很长的文本");
        }
    };
    const struct
    {
        const char* how;
        std::function<void()> fill;
    } fills[] = {
        {"written", [&] {
             grid.setRows(4);
             for (int r = 1; r < 4; ++r)
                 for (int c = 0; c < 4; ++c)
                     grid.setTextMatrix(r, c, rowText(r, c));
         }},
        {"made by a source", [&] { grid.setRowSource(3, rowText); }},
        {"a totals row after the source's", [&] {
             grid.setRowSource(2, [&](int row, int col) { return row == 2 && col == 0 ? QString() : rowText(row, col); });
             grid.setRows(4);
             grid.setTextMatrix(3, 2, Largest);
             grid.setTextMatrix(2, 0, Moment);
         }},
    };
    for (const auto& f : fills) {
        SCOPED_TRACE(f.how);
        setUp();
        f.fill();
        QCoreApplication::processEvents();
        EXPECT_EQ(cutCells(grid), std::vector<std::string>{});
        EXPECT_GT(view()->columnWidth(0), ms::TwipsToPixels(1400));
        EXPECT_EQ(view()->columnWidth(1), ms::TwipsToPixels(2600)) << "its texts fit";
        EXPECT_GT(view()->columnWidth(2), ms::TwipsToPixels(1800));
        EXPECT_EQ(view()->columnWidth(3), 0);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(grid.colWidth(c), widths[c]) << c;

        grid.setRows(1);
        QCoreApplication::processEvents();
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(view()->columnWidth(c), ms::TwipsToPixels(widths[c])) << "cut to the header: " << c;
    }

    // A text wider than the grid: the column as wide as the grid shows.
    setUp();
    grid.setRows(2);
    grid.setTextMatrix(1, 1, QStringLiteral("很长的商品入出库简述").repeated(20));
    grid.refresh();
    EXPECT_EQ(view()->columnWidth(1), grid.width() - 2 * view()->frameWidth());
}

// Of a large fill, the first and last rows are measured with it and every other row as it comes
// into sight; the source is not read whole for it.
TEST_F(FlexGridTest, RowsComingIntoSightWidenTheirColumns)
{
    grid.setFormatString(QStringLiteral("<时间|>金额"));
    grid.setColWidth(0, 1400);
    grid.setColWidth(1, 1800);
    int asked = 0;
    grid.setRowSource(100000, [&asked](int row, int col) {
        ++asked;
        if (col == 0)
            return row == 50000 ? Moment : QStringLiteral("2026-1-1");
        return row == 100000 ? Largest : QStringLiteral("1.00");
    });
    grid.refresh();
    QCoreApplication::processEvents();
    EXPECT_LT(asked, 1000);
    EXPECT_EQ(view()->columnWidth(0), ms::TwipsToPixels(1400));
    EXPECT_GT(view()->columnWidth(1), ms::TwipsToPixels(1800)) << "the last row, a totals row's place";

    view()->scrollTo(model()->index(50000 - 1, 0));
    QCoreApplication::processEvents();
    const int needed = int(std::ceil(QFontMetricsF(view()->font()).horizontalAdvance(Moment))) + 2;
    EXPECT_GT(view()->columnWidth(0), needed);
    EXPECT_LT(asked, 2000);
}

// The clerk drags a column's border in the header, wider or narrower: the column takes that
// width, ColWidth says it, no click is raised, and the width stands over the texts of the rows
// until the window sets another; the next fill starts from it.
TEST_F(FlexGridTest, TheClerkDragsAColumnsBorder)
{
    grid.setFormatString(OrderHeader);
    for (int c = 0; c < 3; ++c)
        grid.setColWidth(c, 1300);
    fill({{"P0000001", "华联供应", "1.00"}, {"P0000002", "华联供应", "2.00"}});
    QSignalSpy clicks(&grid, &FlexGrid::Click);
    QHeaderView* header = view()->horizontalHeader();
    const auto drag = [&](int col, int by) {
        const int y = header->height() / 2;
        const QPoint border(header->sectionViewportPosition(col) + header->sectionSize(col) - 1, y);
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, border);
        QTest::mouseMove(header->viewport(), border + QPoint(by / 2, 0));
        QTest::mouseMove(header->viewport(), border + QPoint(by, 0));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, border + QPoint(by, 0));
        QCoreApplication::processEvents();
    };
    const int set = ms::TwipsToPixels(1300);
    drag(1, 60);
    EXPECT_EQ(view()->columnWidth(1), set + 60);
    EXPECT_EQ(grid.colWidth(1), int(std::lround(ms::PixelsToTwips(set + 60))));
    EXPECT_EQ(view()->columnWidth(0), set);
    EXPECT_EQ(clicks.count(), 0);

    // Narrower than its texts: the clerk's width stands.
    drag(0, -40);
    grid.setTextMatrix(2, 0, QStringLiteral("P000000000000000002"));
    grid.refresh();
    EXPECT_EQ(view()->columnWidth(0), set - 40);
    EXPECT_EQ(clicks.count(), 0);

    // The next fill starts from the dragged widths, and widens for its texts.
    fill({{"P000000000000000003", "华联供应", "1.00"}});
    EXPECT_GT(view()->columnWidth(0), set - 40);
    EXPECT_EQ(view()->columnWidth(1), set + 60);
    EXPECT_EQ(cutCells(grid), std::vector<std::string>{});

    // A press beside a border is still a click on the header.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + header->sectionSize(1) / 2, header->height() / 2));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(grid.mouseRow(), 0);

    // The window's width replaces the clerk's.
    grid.setColWidth(1, 1300);
    EXPECT_EQ(view()->columnWidth(1), set);
}
