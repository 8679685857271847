#include "widgets/FlexGrid.h"

#include "core/RuntimeError.h"
#include "widgets/Controls.h"
#include "widgets/FlexGridModel.h"
#include "widgets/LineWidths.h"
#include "widgets/Twips.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QProxyStyle>
#include <QResizeEvent>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <exception>

namespace ms {

namespace {

[[noreturn]] void raiseSubscript()
{
    throw RuntimeError(FlexGrid::SubscriptOutOfRange, QStringLiteral("下标越界"));
}

[[noreturn]] void raiseInvalidValue()
{
    throw RuntimeError(FlexGrid::InvalidPropertyValue, QStringLiteral("无效的属性值"));
}

int toTwips(int px) { return static_cast<int>(std::lround(PixelsToTwips(px))); }

void extend(int& top, int& bottom, int from, int to)
{
    if (top < 0) {
        top = from;
        bottom = to;
    } else {
        top = std::min(top, from);
        bottom = std::max(bottom, to);
    }
}

// Cells that keep the old grid's narrow margin: one pixel either side of the text, so a column
// measured for its text (nine digits of an order number, seven characters of a name) shows it
// whole. The toolkit's own grid lines are drawn in no colour: the view draws them (GridView). The
// frame is the program's, as every list's and memo's.
class NarrowCells : public QProxyStyle
{
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_ShapedFrame)
            QApplication::style()->drawControl(element, option, painter, widget);
        else
            QProxyStyle::drawControl(element, option, painter, widget);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == QStyle::PM_FocusFrameHMargin)
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_Table_GridLineColor)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    QColor lineColour(const QStyleOption* option, const QWidget* widget) const
    {
        return QColor::fromRgba(QRgb(QProxyStyle::styleHint(SH_Table_GridLineColor, option, widget, nullptr)));
    }
};

// The grid's lines one device pixel wide wherever they fall. The toolkit draws them a pixel of
// the window wide: on a screen scaled by a fraction (1.25) that covers one row of device pixels
// at one line and two at another, and every fourth line of rows 380 twips high reads as thick.
// They stand where the toolkit leaves room for them, the last pixel of each row and column, and
// not across merged cells.
class GridView : public QTableView
{
public:
    using QTableView::QTableView;

    // Runs when other rows come into sight (a scroll, a taller or shorter view).
    std::function<void()> sightChanged;

protected:
    void scrollContentsBy(int dx, int dy) override
    {
        QTableView::scrollContentsBy(dx, dy);
        if (dy != 0 && sightChanged)
            sightChanged();
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QTableView::resizeEvent(event);
        if (event->size().height() != event->oldSize().height() && sightChanged)
            sightChanged();
    }

    void paintEvent(QPaintEvent* event) override
    {
        QTableView::paintEvent(event);
        const auto* cells = dynamic_cast<const NarrowCells*>(style());
        if (!showGrid() || !cells || !model() || model()->rowCount() == 0 || model()->columnCount() == 0)
            return;
        const QWidget* port = viewport();
        const int firstRow = std::max(rowAt(0), 0), firstCol = std::max(columnAt(0), 0);
        int lastRow = rowAt(port->height() - 1), lastCol = columnAt(port->width() - 1);
        if (lastRow < 0)
            lastRow = model()->rowCount() - 1;
        if (lastCol < 0)
            lastCol = model()->columnCount() - 1;
        const int right = columnViewportPosition(lastCol) + columnWidth(lastCol);
        const int bottom = rowViewportPosition(lastRow) + rowHeight(lastRow);
        QRegion lines = event->region() & QRect(0, 0, right, bottom);
        for (int r = firstRow; r <= lastRow; ++r)
            for (int c = firstCol; c <= lastCol; ++c)
                if (rowSpan(r, c) > 1 || columnSpan(r, c) > 1)
                    lines -= visualRect(model()->index(r, c));

        QStyleOptionViewItem option;
        initViewItemOption(&option);
        QPainter painter(viewport());
        painter.setClipRegion(lines);
        painter.setPen(QPen(cells->lineColour(&option, this), 0, gridStyle()));
        for (int r = firstRow; r <= lastRow; ++r) {
            const qreal y = rowViewportPosition(r) + rowHeight(r) - 0.5;
            if (rowHeight(r) > 0)
                painter.drawLine(QLineF(0, y, right, y));
        }
        for (int c = firstCol; c <= lastCol; ++c) {
            const qreal x = columnViewportPosition(c) + columnWidth(c) - 0.5;
            if (columnWidth(c) > 0)
                painter.drawLine(QLineF(x, 0, x, bottom));
        }
    }
};

// The header row, as high as the grid says. Its size hint is that height: the table view asks
// for it after every change of its rows, and measuring the headings each time is what a fill
// that lets events run between rows would spend most of its time on.
class HeaderRow : public QHeaderView
{
public:
    explicit HeaderRow(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

    void setRowHeight(int px)
    {
        height_ = px;
        setFixedHeight(px);
        updateGeometry();
    }

    QSize sizeHint() const override { return QSize(length(), height_); }

private:
    int height_ = 0;
};

}  // namespace

FlexGrid::FlexGrid(QWidget* parent) : QWidget(parent)
{
    auto* gridView = new GridView(this);
    view_ = gridView;
    model_ = new FlexGridModel(this);
    flushTimer_ = new QTimer(this);
    flushTimer_->setSingleShot(true);
    flushTimer_->setInterval(0);
    connect(flushTimer_, &QTimer::timeout, this, &FlexGrid::flush);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    setFocusProxy(view_);

    // The grid control's own font, as it was drawn: its column widths were measured for it.
    setFont(SongFont());
    auto* cells = new NarrowCells;
    cells->setParent(view_);
    view_->setStyle(cells);

    auto* header = new HeaderRow(view_);
    view_->setHorizontalHeader(header);
    view_->setModel(model_);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setWordWrap(false);
    view_->setTextElideMode(Qt::ElideNone);
    view_->setCornerButtonEnabled(false);

    // The clerk may drag a column's border, as the old grid let them.
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(0);

    QHeaderView* rowsHeader = view_->verticalHeader();
    rowsHeader->hide();
    rowsHeader->setSectionResizeMode(QHeaderView::Fixed);
    rowsHeader->setMinimumSectionSize(0);
    defaultRowPx_ = defaultRowPx();
    rowsHeader->setDefaultSectionSize(defaultRowPx_);
    header->setRowHeight(defaultRowPx_);
    defaultColPx_ = header->defaultSectionSize();

    colTwips_.assign(static_cast<std::size_t>(model_->gridCols()), -1);
    neededPx_.assign(static_cast<std::size_t>(model_->gridCols()), 0);
    dragged_.assign(static_cast<std::size_t>(model_->gridCols()), 0);
    rowTwips_.assign(static_cast<std::size_t>(model_->gridRows()), -1);
    mergeCol_.assign(static_cast<std::size_t>(model_->gridCols()), 0);
    runs_.resize(static_cast<std::size_t>(model_->gridCols()));

    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &FlexGrid::onCurrentChanged);
    connect(header, &QHeaderView::sectionResized, this, [this](int col, int, int px) {
        if (sizingCols_ || col != dragCol_ || col >= cols())
            return;
        colTwips_[static_cast<std::size_t>(col)] = toTwips(px);
        dragged_[static_cast<std::size_t>(col)] = 1;
    });
    gridView->sightChanged = [this] { measureInSight(); };
    view_->viewport()->installEventFilter(this);
    header->viewport()->installEventFilter(this);
    currentDirty_ = true;
    schedule();
}

FlexGrid::~FlexGrid() = default;

// ---- layout -------------------------------------------------------------------------------

void FlexGrid::setFormatString(const QString& format)
{
    const QStringList parts = format.split(QLatin1Char('|'));
    setCols(static_cast<int>(parts.size()));
    QHeaderView* header = view_->horizontalHeader();
    for (int c = 0; c < parts.size(); ++c) {
        QString text = parts[c];
        Qt::Alignment alignment = Qt::AlignLeft;
        if (text.startsWith(QLatin1Char('<'))) {
            text.remove(0, 1);
        } else if (text.startsWith(QLatin1Char('>'))) {
            alignment = Qt::AlignRight;
            text.remove(0, 1);
        } else if (text.startsWith(QLatin1Char('^'))) {
            alignment = Qt::AlignHCenter;
            text.remove(0, 1);
        }
        model_->setAlignment(c, alignment);
        model_->setCell(0, c, text);
        // The old control sized each column to its heading; the windows set their own widths after.
        const int px = header->sectionSizeHint(c);
        colTwips_[static_cast<std::size_t>(c)] = toTwips(px);
        dragged_[static_cast<std::size_t>(c)] = 0;
        resizeCol(c);
    }
    format_ = format;
    schedule();
}

int FlexGrid::rows() const { return model_->gridRows(); }

int FlexGrid::cols() const { return model_->gridCols(); }

void FlexGrid::setRows(int rows)
{
    if (rows < fixedRows())
        raiseInvalidValue();
    const int old = model_->gridRows();
    if (rows == old)
        return;
    if (rows < old)
        cutSpans(rows);
    syncing_ = true;
    model_->setGridRows(rows);
    syncing_ = false;
    rowTwips_.resize(static_cast<std::size_t>(rows), -1);
    if (rows > old)
        extend(heightTop_, heightBottom_, old, rows - 1);  // new sections take the view's size
    if (measureBottom_ >= rows)
        measureBottom_ = rows - 1;
    if (measureTop_ > measureBottom_)
        measureTop_ = measureBottom_ = -1;
    if (rows == 1)
        forgetMeasures();
    if (row_ >= rows)
        row_ = rows - 1;
    currentDirty_ = true;
    schedule();
}

void FlexGrid::setCols(int cols)
{
    if (cols < 1)
        raiseInvalidValue();
    if (cols == model_->gridCols())
        return;
    clearSpans();
    syncing_ = true;
    model_->setGridCols(cols);
    syncing_ = false;
    colTwips_.resize(static_cast<std::size_t>(cols), -1);
    neededPx_.resize(static_cast<std::size_t>(cols), 0);
    dragged_.resize(static_cast<std::size_t>(cols), 0);
    mergeCol_.resize(static_cast<std::size_t>(cols), 0);
    runs_.resize(static_cast<std::size_t>(cols));
    if (col_ >= cols)
        col_ = cols - 1;
    // The model reset gave every section its default size again.
    applyColWidths();
    if (rows() > 1)
        extend(heightTop_, heightBottom_, 1, rows() - 1);
    spansRebuild_ = true;
    currentDirty_ = true;
    schedule();
}

void FlexGrid::setFixedRows(int fixedRows)
{
    if (fixedRows != 1)
        raiseInvalidValue();
}

void FlexGrid::setFixedCols(int fixedCols)
{
    if (fixedCols != 0)
        raiseInvalidValue();
}

// ---- cells --------------------------------------------------------------------------------

void FlexGrid::checkRow(int row) const
{
    if (row < 0 || row >= model_->gridRows())
        raiseSubscript();
}

void FlexGrid::checkCol(int col) const
{
    if (col < 0 || col >= model_->gridCols())
        raiseSubscript();
}

QString FlexGrid::textMatrix(int row, int col) const
{
    checkRow(row);
    checkCol(col);
    return model_->cell(row, col);
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    checkRow(row);
    checkCol(col);
    model_->setCell(row, col, text);
    if (row > 0 && mergeCol_[static_cast<std::size_t>(col)] && merging())
        extend(spanTop_, spanBottom_, row, row);
    if (row > 0 && !text.isEmpty())
        extend(measureTop_, measureBottom_, row, row);
    schedule();
}

QString FlexGrid::text() const { return textMatrix(row_, col_); }

void FlexGrid::setText(const QString& text) { setTextMatrix(row_, col_, text); }

void FlexGrid::setRow(int row)
{
    checkRow(row);
    if (row == row_)
        return;
    row_ = row;
    currentDirty_ = true;
    schedule();
}

void FlexGrid::setCol(int col)
{
    checkCol(col);
    if (col == col_)
        return;
    col_ = col;
    currentDirty_ = true;
    schedule();
}

void FlexGrid::setRowSource(int count, std::function<QString(int row, int col)> source)
{
    if (count < 0)
        raiseInvalidValue();
    setRows(1);
    if (count == 0)
        return;
    syncing_ = true;
    model_->setRowSource(count, std::move(source));
    syncing_ = false;
    rowTwips_.resize(static_cast<std::size_t>(count) + 1, -1);
    extend(heightTop_, heightBottom_, 1, count);  // new sections take the view's size
    extend(measureTop_, measureBottom_, 1, count);
    if (merging() && std::any_of(mergeCol_.begin(), mergeCol_.end(), [](char on) { return on != 0; }))
        extend(spanTop_, spanBottom_, 1, count);
    currentDirty_ = true;
    schedule();
}

void FlexGrid::clear()
{
    model_->clearCells();
    if (merging())
        spansRebuild_ = true;
    schedule();
}

// ---- sizes and alignment ------------------------------------------------------------------

int FlexGrid::colWidth(int col) const
{
    checkCol(col);
    const int twips = colTwips_[static_cast<std::size_t>(col)];
    return twips >= 0 ? twips : toTwips(defaultColPx_);
}

void FlexGrid::setColWidth(int col, int twips)
{
    checkCol(col);
    if (twips < -1)
        raiseInvalidValue();
    colTwips_[static_cast<std::size_t>(col)] = twips;
    dragged_[static_cast<std::size_t>(col)] = 0;
    resizeCol(col);
}

int FlexGrid::setColPx(int col) const
{
    const int twips = colTwips_[static_cast<std::size_t>(col)];
    return twips >= 0 ? TwipsToPixels(twips) : defaultColPx_;
}

// The width set, or what the column's texts need up to the grid's own width; a width the clerk
// dragged stands as it is, and a column set to no width stays hidden.
int FlexGrid::shownColPx(int col) const
{
    const int set = setColPx(col);
    const auto c = static_cast<std::size_t>(col);
    if (set == 0 || dragged_[c] || neededPx_[c] <= set)
        return set;
    const int room = width() - 2 * view_->frameWidth();
    return std::max(set, room > 0 ? std::min(neededPx_[c], room) : neededPx_[c]);
}

void FlexGrid::resizeCol(int col)
{
    QHeaderView* header = view_->horizontalHeader();
    const int px = shownColPx(col);
    if (header->sectionSize(col) == px)
        return;
    sizingCols_ = true;
    header->resizeSection(col, px);
    sizingCols_ = false;
}

void FlexGrid::applyColWidths()
{
    for (int c = 0; c < model_->gridCols(); ++c)
        resizeCol(c);
}

// ---- widths for the texts -----------------------------------------------------------------

// What a column needs to draw the text whole: its width in the grid's font, the cell's margin
// either side (as the style draws a cell's text) and the grid's line.
int FlexGrid::neededPx(const QString& text) const
{
    if (!widths_)
        widths_ = std::make_unique<LineWidths>(view_->font());
    qreal px = 0;
    if (const std::optional<qint64> sum = widths_->of(text))
        px = qreal(*sum) / 64;
    else
        px = QFontMetricsF(view_->font()).horizontalAdvance(text);
    const int margin = view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1;
    return int(std::ceil(px)) + 2 * margin + (view_->showGrid() ? 1 : 0);
}

void FlexGrid::measureRows(int top, int bottom)
{
    top = std::max(top, 1);
    bottom = std::min(bottom, rows() - 1);
    const int n = cols();
    for (int r = top; r <= bottom; ++r)
        for (int c = 0; c < n; ++c) {
            int& needed = neededPx_[static_cast<std::size_t>(c)];
            const QString text = model_->cell(r, c);
            if (!text.isEmpty())
                needed = std::max(needed, neededPx(text));
        }
}

// The rows written or made since the last flush: of a large fill the first and the last
// hundred, the rest as they come into sight.
void FlexGrid::measureChanged()
{
    constexpr int Measured = 100;
    const int top = measureTop_, bottom = measureBottom_;
    measureTop_ = measureBottom_ = -1;
    if (bottom - top + 1 > 2 * Measured) {
        measureRows(top, top + Measured - 1);
        measureRows(bottom - Measured + 1, bottom);
    } else {
        measureRows(top, bottom);
    }
    measureInSight();
}

void FlexGrid::measureInSight()
{
    if (rows() > 1) {
        QHeaderView* rowsHeader = view_->verticalHeader();
        const int first = std::max(rowsHeader->logicalIndexAt(0), 0);
        int last = rowsHeader->logicalIndexAt(view_->viewport()->height() - 1);
        if (last < 0)
            last = rows() - 2;
        measureRows(first + 1, last + 1);
    }
    applyColWidths();
}

void FlexGrid::forgetMeasures()
{
    std::fill(neededPx_.begin(), neededPx_.end(), 0);
    std::fill(dragged_.begin(), dragged_.end(), 0);
    measureTop_ = measureBottom_ = -1;
    applyColWidths();
}

void FlexGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyColWidths();
}

int FlexGrid::defaultRowTwips() const { return toTwips(defaultRowPx_); }

int FlexGrid::defaultRowPx() const { return QFontMetrics(font()).height() + 4; }

void FlexGrid::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::FontChange || rowTwips_.empty())
        return;
    // The texts take other widths in the new font.
    widths_.reset();
    std::fill(neededPx_.begin(), neededPx_.end(), 0);
    if (rows() > 1) {
        extend(measureTop_, measureBottom_, 1, rows() - 1);
        schedule();
    }
    // Rows and a header of the default height keep to the font a window sets: a header of the
    // height of 9 points sets the text of 10.5 points on its bottom line.
    const int px = defaultRowPx();
    if (px == defaultRowPx_)
        return;
    QHeaderView* rowsHeader = view_->verticalHeader();
    if (rowsHeader->defaultSectionSize() == defaultRowPx_)
        rowsHeader->setDefaultSectionSize(px);
    defaultRowPx_ = px;
    if (rowTwips_[0] < 0)
        static_cast<HeaderRow*>(view_->horizontalHeader())->setRowHeight(px);
    if (rows() > 1) {
        extend(heightTop_, heightBottom_, 1, rows() - 1);
        schedule();
    }
}

int FlexGrid::rowHeight(int row) const
{
    checkRow(row);
    const int twips = rowTwips_[static_cast<std::size_t>(row)];
    return twips >= 0 ? twips : defaultRowTwips();
}

void FlexGrid::setRowHeight(int row, int twips)
{
    checkRow(row);
    if (twips < -1)
        raiseInvalidValue();
    rowTwips_[static_cast<std::size_t>(row)] = twips;
    if (row == 0) {
        static_cast<HeaderRow*>(view_->horizontalHeader())->setRowHeight(twips >= 0 ? TwipsToPixels(twips)
                                                                                   : defaultRowPx_);
        return;
    }
    extend(heightTop_, heightBottom_, row, row);
    schedule();
}

int FlexGrid::rowPx(int row) const
{
    const int twips = rowTwips_[static_cast<std::size_t>(row)];
    return twips >= 0 ? TwipsToPixels(twips) : defaultRowPx_;
}

void FlexGrid::applyRowHeights()
{
    const int last = rows() - 1;
    const int top = std::max(heightTop_, 1);
    const int bottom = std::min(heightBottom_, last);
    heightTop_ = heightBottom_ = -1;
    if (top > bottom)
        return;
    // The rows of a fill share one or two heights: each is converted once.
    int lastTwips = -2, lastPx = 0;
    auto px = [&](int row) {
        const int twips = rowTwips_[static_cast<std::size_t>(row)];
        if (twips != lastTwips) {
            lastTwips = twips;
            lastPx = rowPx(row);
        }
        return lastPx;
    };
    QHeaderView* header = view_->verticalHeader();
    if (top == 1 && bottom == last) {
        // A whole fill: make the commonest height the view's own, so that only the other rows
        // need a section of their own size.
        std::map<int, int> counts;
        for (int r = top; r <= bottom;) {
            const int height = px(r);
            const int first = r;
            while (r <= bottom && px(r) == height)
                ++r;
            counts[height] += r - first;
        }
        const auto common = std::max_element(counts.begin(), counts.end(),
                                             [](const auto& a, const auto& b) { return a.second < b.second; });
        if (common->first != header->defaultSectionSize())
            header->setDefaultSectionSize(common->first);
    }
    for (int r = top; r <= bottom; ++r) {
        const int height = px(r);
        if (header->sectionSize(r - 1) != height)
            header->resizeSection(r - 1, height);
    }
}

Qt::Alignment FlexGrid::colAlignment(int col) const
{
    checkCol(col);
    return model_->alignment(col);
}

void FlexGrid::setColAlignment(int col, Qt::Alignment alignment)
{
    checkCol(col);
    model_->setAlignment(col, alignment & Qt::AlignHorizontal_Mask);
    schedule();
}

// ---- merged cells -------------------------------------------------------------------------

void FlexGrid::setMergeCells(Merge merge)
{
    if (merge < Merge::Never || merge > Merge::RestrictAll)
        raiseInvalidValue();
    if (merge == merge_)
        return;
    merge_ = merge;
    spansRebuild_ = true;
    schedule();
}

bool FlexGrid::mergeCol(int col) const
{
    checkCol(col);
    return mergeCol_[static_cast<std::size_t>(col)] != 0;
}

void FlexGrid::setMergeCol(int col, bool merge)
{
    checkCol(col);
    char& flag = mergeCol_[static_cast<std::size_t>(col)];
    if ((flag != 0) == merge)
        return;
    flag = merge ? 1 : 0;
    spansRebuild_ = true;
    schedule();
}

bool FlexGrid::merging() const { return merge_ != Merge::Never; }

// Whether the cell (row, col) and the one below it show as one.
bool FlexGrid::joins(int col, int row) const
{
    const QString& text = model_->cell(row, col);
    // Blank cells stay apart: a block of empty cells is no value shared by the rows.
    if (text.isEmpty() || text != model_->cell(row + 1, col))
        return false;
    if (!restricted() || col == 0)
        return true;
    return mergeCol_[static_cast<std::size_t>(col - 1)] && inOneRun(col - 1, row);
}

// Whether rows `row` and `row + 1` of the column lie in one shown run.
bool FlexGrid::inOneRun(int col, int row) const
{
    const Runs& runs = runs_[static_cast<std::size_t>(col)];
    auto it = runs.upper_bound(row);
    if (it == runs.begin())
        return false;
    --it;
    return it->second >= row + 1;
}

int FlexGrid::runTop(int col, int row) const
{
    const Runs& runs = runs_[static_cast<std::size_t>(col)];
    auto it = runs.upper_bound(row);
    if (it == runs.begin())
        return row;
    --it;
    return it->second >= row ? it->first : row;
}

int FlexGrid::runBottom(int col, int row) const
{
    const Runs& runs = runs_[static_cast<std::size_t>(col)];
    auto it = runs.upper_bound(row);
    if (it == runs.begin())
        return row;
    --it;
    return it->second >= row ? it->second : row;
}

void FlexGrid::addRun(int col, int top, int bottom)
{
    if (bottom <= top)
        return;
    runs_[static_cast<std::size_t>(col)][top] = bottom;
    view_->setSpan(top - 1, col, bottom - top + 1, 1);
}

// Removes the shown runs of the column that start in rows from..to.
void FlexGrid::removeRuns(int col, int from, int to)
{
    Runs& runs = runs_[static_cast<std::size_t>(col)];
    auto it = runs.lower_bound(from);
    while (it != runs.end() && it->first <= to) {
        view_->setSpan(it->first - 1, col, 1, 1);  // a single cell removes the span
        it = runs.erase(it);
    }
}

void FlexGrid::clearSpans()
{
    bool any = false;
    for (auto& runs : runs_) {
        any = any || !runs.empty();
        runs.clear();
    }
    if (any)
        view_->clearSpans();
}

// Before the grid is cut to `rows`: runs past the new end go, a run across it is shortened.
void FlexGrid::cutSpans(int rows)
{
    const int last = rows - 1;
    const int end = model_->gridRows();
    for (int c = 0; c < static_cast<int>(runs_.size()); ++c) {
        if (runs_[static_cast<std::size_t>(c)].empty())
            continue;
        if (last < 1) {
            removeRuns(c, 1, end);
            continue;
        }
        const int top = runTop(c, last);
        const int bottom = runBottom(c, last);
        if (bottom > last) {
            removeRuns(c, top, end);
            addRun(c, top, last);
        } else {
            removeRuns(c, last + 1, end);
        }
    }
}

void FlexGrid::applySpans()
{
    const int last = rows() - 1;
    if (spansRebuild_) {
        spansRebuild_ = false;
        spanTop_ = spanBottom_ = -1;
        clearSpans();
        if (!merging())
            return;
        for (int c = 0; c < cols(); ++c) {
            if (!mergeCol_[static_cast<std::size_t>(c)])
                continue;
            int top = 1;
            for (int r = 1; r < last; ++r) {
                if (!joins(c, r)) {
                    addRun(c, top, r);
                    top = r + 1;
                }
            }
            addRun(c, top, last);
        }
        return;
    }
    if (spanTop_ < 0)
        return;
    const int a = std::max(spanTop_, 1);
    const int b = std::min(spanBottom_, last);
    spanTop_ = spanBottom_ = -1;
    if (a > b || !merging())
        return;
    // Only the joins between a changed row and its neighbours can have changed: the rows above
    // and below keep their runs, which the changed rows may now join or split. Left to right,
    // so that a restricted column sees the runs of its left neighbour as they are now.
    for (int c = 0; c < cols(); ++c) {
        if (!mergeCol_[static_cast<std::size_t>(c)])
            continue;
        const int lo = a > 1 ? runTop(c, a - 1) : 1;
        const int hi = b < last ? runBottom(c, b + 1) : last;
        removeRuns(c, lo, hi);
        int top = lo;
        for (int r = std::max(lo, a - 1); r < std::min(hi, b + 1); ++r) {
            if (!joins(c, r)) {
                addRun(c, top, r);
                top = r + 1;
            }
        }
        addRun(c, top, hi);
    }
}

// ---- current cell, redraw -----------------------------------------------------------------

void FlexGrid::showCurrent()
{
    currentDirty_ = false;
    QItemSelectionModel* selection = view_->selectionModel();
    const QModelIndex wanted = row_ >= fixedRows() ? model_->index(row_ - 1, col_) : QModelIndex();
    if (selection->currentIndex() == wanted && (wanted.isValid() == selection->hasSelection()))
        return;
    // Setting the row from code does not scroll, as with the old control; the keys still do.
    const bool autoScroll = view_->hasAutoScroll();
    view_->setAutoScroll(false);
    syncing_ = true;
    if (wanted.isValid()) {
        selection->setCurrentIndex(wanted, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        selection->clearSelection();
        selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    syncing_ = false;
    view_->setAutoScroll(autoScroll);
}

void FlexGrid::onCurrentChanged()
{
    if (syncing_)
        return;
    const QModelIndex current = view_->selectionModel()->currentIndex();
    if (!current.isValid())
        return;
    row_ = current.row() + fixedRows();
    col_ = current.column();
}

void FlexGrid::setRedraw(bool redraw)
{
    if (redraw == redraw_)
        return;
    redraw_ = redraw;
    if (!redraw_) {
        flushTimer_->stop();
        view_->setUpdatesEnabled(false);
        return;
    }
    flush();
    view_->setUpdatesEnabled(true);
}

void FlexGrid::refresh()
{
    if (!redraw_)
        return;
    flush();
    view_->viewport()->update();
}

void FlexGrid::schedule()
{
    if (redraw_ && !flushTimer_->isActive())
        flushTimer_->start();
}

void FlexGrid::flush()
{
    flushTimer_->stop();
    if (!redraw_)
        return;
    model_->publish();
    if (heightTop_ >= 0)
        applyRowHeights();
    if (measureTop_ >= 0)
        measureChanged();
    if (spansRebuild_ || spanTop_ >= 0)
        applySpans();
    if (currentDirty_)
        showCurrent();
}

// ---- mouse --------------------------------------------------------------------------------

void FlexGrid::trackMouse(QObject* watched, const QPoint& pos)
{
    if (watched == view_->viewport()) {
        // Rows sized since the last flush must be in place before the row is looked up.
        if (heightTop_ >= 0)
            flush();
        const int r = view_->rowAt(pos.y());
        const int c = view_->columnAt(pos.x());
        mouseRow_ = r >= 0 ? r + fixedRows() : -1;
        mouseCol_ = c;
    } else {
        mouseRow_ = 0;
        mouseCol_ = view_->horizontalHeader()->logicalIndexAt(pos.x());
    }
}

void FlexGrid::emitClick()
{
    // The windows' handlers catch their own failures; this only keeps a stray one out of Qt.
    try {
        emit Click();
    } catch (const std::exception& e) {
        qWarning("FlexGrid: click handler failed: %s", e.what());
    } catch (...) {
        qWarning("FlexGrid: click handler failed");
    }
}

// The column whose border in the header lies under x, as the header finds the one to resize; -1
// for none.
int FlexGrid::borderAt(int x) const
{
    const QHeaderView* header = view_->horizontalHeader();
    int visual = header->visualIndexAt(x);
    if (visual < 0)
        return -1;
    const int col = header->logicalIndex(visual);
    const int left = header->sectionViewportPosition(col);
    const int grip = header->style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, header);
    if (x < left + grip) {
        while (visual > 0) {
            const int before = header->logicalIndex(--visual);
            if (!header->isSectionHidden(before))
                return before;
        }
        return -1;
    }
    return x > left + header->sectionSize(col) - grip ? col : -1;
}

// A drag of a column's border goes to the header, which resizes the column, and is no click;
// a double click on a border leaves the column as it is. True where the header's event is such.
bool FlexGrid::headerEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        dragCol_ = borderAt(int(mouse->position().x()));
        return dragCol_ >= 0;
    }
    case QEvent::MouseButtonDblClick:
        return borderAt(int(static_cast<QMouseEvent*>(event)->position().x())) >= 0;
    case QEvent::MouseMove: return dragCol_ >= 0;
    case QEvent::MouseButtonRelease:
        if (dragCol_ < 0 || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        dragCol_ = -1;
        leftPressed_ = false;
        return true;
    default: return false;
    }
}

bool FlexGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != view_->viewport() && watched != view_->horizontalHeader()->viewport())
        return QWidget::eventFilter(watched, event);
    if (watched != view_->viewport() && headerEvent(event))
        return event->type() == QEvent::MouseButtonDblClick;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        trackMouse(watched, mouse->position().toPoint());
        if (mouse->button() != Qt::LeftButton)
            return true;
        // A double click is one Click, on its first release.
        leftPressed_ = event->type() == QEvent::MouseButtonPress;
        view_->setFocus(Qt::MouseFocusReason);
        if (mouseOnDataRow() && mouseCol_ >= 0) {
            // The row under the mouse, not the top of a merged cell, becomes current.
            row_ = mouseRow_;
            col_ = mouseCol_;
            showCurrent();
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return true;
        trackMouse(watched, mouse->position().toPoint());
        if (leftPressed_) {
            leftPressed_ = false;
            emitClick();
        }
        return true;
    }
    case QEvent::MouseMove:
        // No drag selection: the grid selects by click and keys only.
        return static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

}  // namespace ms
