#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QTableView;
class QTimer;

namespace ms {

class FlexGridModel;
class LineWidths;

// The read-only result grid the windows were designed on, with its programming model: a format
// string sets the columns and the header texts; row 0 is the fixed header row (shown as the
// table's header, read and written through TextMatrix(0, c)); Rows counts it. Sizes are twips; a
// row, or the header, without a height of its own is as high as the grid's font needs.
//
// Cell writes are cheap: the view hears of them, of row heights and of merged cells once, when
// the event loop next runs (or at Refresh, or when Redraw is switched back on), so a fill of
// 100 000 rows costs one repaint. A cut is shown at once too: the texts of a large one are freed
// when the window is idle (FreedMemory).
//
// A column shows at least its width, and wider where the texts of its rows need more, up to the
// grid's own width: the rows of each change (the first and last hundred of a large fill) and
// every row that comes into sight are measured, and the widths go back to those set when the grid
// is cut to its header. The clerk widens or narrows a column by dragging its header's border;
// that width stands, as one the window set, until the window sets another.
//
// Subscripts outside the grid raise RuntimeError 381 "下标越界"; a value the grid cannot take
// (Rows below 1, Cols below 1, sizes below -1, FixedRows other than 1, FixedCols other than 0)
// raises 380 "无效的属性值".
class FlexGrid : public QWidget
{
    Q_OBJECT

public:
    static constexpr int SubscriptOutOfRange = 381;
    static constexpr int InvalidPropertyValue = 380;

    // Which equal adjacent cells show as one. Cells merge down a column switched on with
    // setMergeCol; RestrictColumns and RestrictAll merge a column's cells only within the runs
    // already merged in the column to their left, RestrictRows only restricts merging along rows,
    // which this grid does not do, so it merges columns freely.
    enum class Merge { Never = 0, Free = 1, RestrictRows = 2, RestrictColumns = 3, RestrictAll = 4 };

    explicit FlexGrid(QWidget* parent = nullptr);
    ~FlexGrid() override;

    // "<left|>right|^centre|plain": one column per part, the part after its alignment mark is the
    // header text exactly as written (blanks and U+3000 kept). Columns get widths that fit them.
    QString formatString() const { return format_; }
    void setFormatString(const QString& format);

    // Counts include the header row. Setting Rows cuts or extends (new rows empty, default height).
    int rows() const;
    void setRows(int rows);
    int cols() const;
    void setCols(int cols);
    int fixedRows() const { return 1; }
    void setFixedRows(int fixedRows);
    int fixedCols() const { return 0; }
    void setFixedCols(int fixedCols);

    QString textMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    // The text of the current cell (Row, Col).
    QString text() const;
    void setText(const QString& text);

    // The current cell. A click on a data cell makes it current; setting a data row highlights it.
    int row() const { return row_; }
    void setRow(int row);
    int col() const { return col_; }
    void setCol(int col);

    // The cell under the mouse at the last press or release on the grid: row 0 is the header,
    // −1 is no row or column (below the last row, right of the last column, or no click yet).
    int mouseRow() const { return mouseRow_; }
    int mouseCol() const { return mouseCol_; }
    // The click handlers' test: the mouse was on a data row, not on the header or below the rows.
    bool mouseOnDataRow() const { return mouseRow_ >= fixedRows() && mouseRow_ < rows(); }

    // Twips: the width the window set or the clerk dragged (the column may show wider for its
    // texts); a height set for row 0 is the header's.
    int colWidth(int col) const;
    void setColWidth(int col, int twips);
    int rowHeight(int row) const;
    void setRowHeight(int row, int twips);
    Qt::Alignment colAlignment(int col) const;
    void setColAlignment(int col, Qt::Alignment alignment);

    Merge mergeCells() const { return merge_; }
    void setMergeCells(Merge merge);
    bool mergeCol(int col) const;
    void setMergeCol(int col, bool merge);

    // Empties every cell, the header texts included; the counts and sizes stay.
    void clear();

    // Cuts the grid to its header row and gives it `count` data rows whose texts `source` makes
    // from (row, col) when they are painted or read (TextMatrix, merging), of the default
    // height. Everything else works on them as on written rows: a text written into one of
    // them is kept over the source's, Rows may add rows after them or cut them. The source
    // must give the same text for a cell for as long as its rows stand, and is dropped with
    // them.
    void setRowSource(int count, std::function<QString(int row, int col)> source);

    // While Redraw is off nothing is shown of the changes; switching it on shows them at once.
    bool redraw() const { return redraw_; }
    void setRedraw(bool redraw);
    // Shows the pending changes now instead of when the event loop next runs.
    void refresh();

    QTableView* view() const { return view_; }
    FlexGridModel* gridModel() const { return model_; }

signals:
    // A left click on the grid, the header included (mouseRow() says where).
    void Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Spans shown for one column: top grid row -> bottom grid row, runs of two rows or more.
    using Runs = std::map<int, int>;

    void checkRow(int row) const;
    void checkCol(int col) const;
    void schedule();
    void flush();
    void showCurrent();
    void onCurrentChanged();
    void trackMouse(QObject* watched, const QPoint& pos);
    void emitClick();

    int defaultRowTwips() const;
    int defaultRowPx() const;
    int rowPx(int row) const;
    int setColPx(int col) const;
    int shownColPx(int col) const;
    void resizeCol(int col);
    void applyColWidths();
    void applyRowHeights();

    // The columns' widths for their texts.
    int neededPx(const QString& text) const;
    void measureRows(int top, int bottom);
    void measureChanged();
    void measureInSight();
    void forgetMeasures();
    int borderAt(int x) const;
    bool headerEvent(QEvent* event);

    bool merging() const;
    bool restricted() const { return merge_ == Merge::RestrictColumns || merge_ == Merge::RestrictAll; }
    bool joins(int col, int row) const;
    bool inOneRun(int col, int row) const;
    int runTop(int col, int row) const;
    int runBottom(int col, int row) const;
    void addRun(int col, int top, int bottom);
    void removeRuns(int col, int from, int to);
    void clearSpans();
    void cutSpans(int rows);
    void applySpans();

    FlexGridModel* model_ = nullptr;
    QTableView* view_ = nullptr;
    QTimer* flushTimer_ = nullptr;
    QString format_;

    // Twips as set (or dragged, for a column), -1 for the default size; by grid column and grid row.
    std::vector<int> colTwips_;
    std::vector<int> rowTwips_;
    // Per column since the grid was last cut to its header: the pixels its widest measured text
    // needs (0 for none), and whether the clerk has sized it since, which then stands.
    std::vector<int> neededPx_;
    std::vector<char> dragged_;
    // The rows written or made since the last flush, to be measured there.
    int measureTop_ = -1, measureBottom_ = -1;
    // The column whose header border the clerk is dragging; -1 for none.
    int dragCol_ = -1;
    bool sizingCols_ = false;
    mutable std::unique_ptr<LineWidths> widths_;
    int defaultRowPx_ = 0;
    int defaultColPx_ = 0;

    Merge merge_ = Merge::Never;
    std::vector<char> mergeCol_;
    std::vector<Runs> runs_;

    int row_ = 1;
    int col_ = 0;
    int mouseRow_ = -1;
    int mouseCol_ = -1;
    bool leftPressed_ = false;
    bool syncing_ = false;
    bool redraw_ = true;

    // Pending work for the next flush: whole-grid span rebuild, or the grid rows whose merge
    // cells or heights changed.
    bool spansRebuild_ = false;
    int spanTop_ = -1, spanBottom_ = -1;
    int heightTop_ = -1, heightBottom_ = -1;
    bool currentDirty_ = false;
};

}  // namespace ms
