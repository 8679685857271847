#include "widgets/FlexGridModel.h"

#include "core/FreedMemory.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace ms {

namespace {
constexpr Qt::Alignment DefaultAlignment = Qt::AlignLeft;
}

FlexGridModel::FlexGridModel(QObject* parent)
    : QAbstractTableModel(parent),
      cells_(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_)),
      align_(static_cast<std::size_t>(cols_), DefaultAlignment)
{
}

void FlexGridModel::setGridRows(int rows)
{
    if (rows == rows_)
        return;
    if (rows > rows_) {
        beginInsertRows(QModelIndex(), rows_ - 1, rows - 2);
        cells_.resize(static_cast<std::size_t>(rows - sourceRows_) * static_cast<std::size_t>(cols_));
        rows_ = rows;
        endInsertRows();
    } else {
        beginRemoveRows(QModelIndex(), rows - 1, rows_ - 2);
        dropSourceAfter(rows);
        keepCells(static_cast<std::size_t>(rows - sourceRows_) * static_cast<std::size_t>(cols_));
        rows_ = rows;
        if (dirtyTop_ >= rows_)
            dirtyTop_ = dirtyBottom_ = dirtyLeft_ = dirtyRight_ = -1;
        else if (dirtyBottom_ >= rows_)
            dirtyBottom_ = rows_ - 1;
        endRemoveRows();
    }
}

// A cut grid gives its memory back: the windows cut to the header before every fill. The texts
// of a large cut are freed when the window is idle, off its thread (2 660 000 cells take
// longer than the rest of the cut and its repaint), and their memory goes back after them.
void FlexGridModel::keepCells(std::size_t size)
{
    if (cells_.size() - size >= LargeRelease) {
        std::vector<QString> kept(std::make_move_iterator(cells_.begin()),
                                  std::make_move_iterator(cells_.begin() + static_cast<std::ptrdiff_t>(size)));
        DisposeLater([cut = std::exchange(cells_, std::move(kept))] {});
        ReturnFreedMemoryLater();
        return;
    }
    cells_.resize(size);
    if (cells_.capacity() > 2 * size + 1024)
        cells_.shrink_to_fit();
}

// Before a cut to `rows`: the source rows past the new end go, with the texts written over them.
void FlexGridModel::dropSourceAfter(int rows)
{
    if (rows - 1 >= sourceRows_)
        return;
    sourceRows_ = rows - 1;
    if (sourceRows_ == 0) {
        source_ = nullptr;
        overlay_.clear();
        return;
    }
    std::erase_if(overlay_, [this](const auto& entry) { return entry.first >= key(sourceRows_ + 1, 0); });
}

void FlexGridModel::setGridCols(int cols)
{
    if (cols == cols_)
        return;
    beginResetModel();
    // The source's rows become held texts: a new column count is a new grid.
    std::vector<QString> cells(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols));
    const int keep = std::min(cols, cols_);
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < keep; ++c)
            cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(c)] =
                fromSource(r) ? cell(r, c) : std::move(cells_[offset(r, c)]);
    cells_ = std::move(cells);
    sourceRows_ = 0;
    source_ = nullptr;
    overlay_.clear();
    align_.resize(static_cast<std::size_t>(cols), DefaultAlignment);
    cols_ = cols;
    dirtyTop_ = dirtyBottom_ = dirtyLeft_ = dirtyRight_ = -1;
    headerDirtyLeft_ = headerDirtyRight_ = -1;
    endResetModel();
}

QString FlexGridModel::cell(int row, int col) const
{
    if (!fromSource(row))
        return cells_[offset(row, col)];
    if (!overlay_.empty()) {
        const auto it = overlay_.find(key(row, col));
        if (it != overlay_.end())
            return it->second;
    }
    if (!source_)
        return QString();
    // Asked while painting: a failure shows an empty cell rather than leaving through the view.
    try {
        return source_(row, col);
    } catch (...) {
        return QString();
    }
}

void FlexGridModel::setCell(int row, int col, const QString& text)
{
    if (fromSource(row)) {
        if (cell(row, col) == text)
            return;
        overlay_[key(row, col)] = text;
        markDirty(row, col);
        return;
    }
    QString& cell = cells_[offset(row, col)];
    // Same text: nothing to repaint (the same string shares its data, so this is cheap).
    if (cell.isSharedWith(text) || cell == text)
        return;
    cell = text;
    markDirty(row, col);
}

void FlexGridModel::setRowSource(int count, RowSource source)
{
    Q_ASSERT(rows_ == 1 && sourceRows_ == 0);
    if (count <= 0)
        return;
    beginInsertRows(QModelIndex(), 0, count - 1);
    sourceRows_ = count;
    source_ = std::move(source);
    overlay_.clear();
    rows_ = count + 1;
    endInsertRows();
}

void FlexGridModel::clearCells()
{
    // The source's rows stay, empty.
    bool any = source_ != nullptr || !overlay_.empty();
    source_ = nullptr;
    overlay_.clear();
    for (auto& cell : cells_) {
        if (!cell.isEmpty()) {
            cell.clear();
            any = true;
        }
    }
    if (any)
        markColumnsDirty(0, cols_ - 1);
}

void FlexGridModel::setAlignment(int col, Qt::Alignment alignment)
{
    auto& a = align_[static_cast<std::size_t>(col)];
    if (a == alignment)
        return;
    a = alignment;
    markColumnsDirty(col, col);
}

void FlexGridModel::markColumnsDirty(int left, int right)
{
    markDirty(0, left);
    markDirty(0, right);
    if (rows_ > 1) {
        markDirty(1, left);
        markDirty(rows_ - 1, right);
    }
}

void FlexGridModel::markDirty(int row, int col)
{
    if (row == 0) {
        headerDirtyLeft_ = headerDirtyLeft_ < 0 ? col : std::min(headerDirtyLeft_, col);
        headerDirtyRight_ = std::max(headerDirtyRight_, col);
        return;
    }
    if (dirtyTop_ < 0) {
        dirtyTop_ = dirtyBottom_ = row;
        dirtyLeft_ = dirtyRight_ = col;
        return;
    }
    dirtyTop_ = std::min(dirtyTop_, row);
    dirtyBottom_ = std::max(dirtyBottom_, row);
    dirtyLeft_ = std::min(dirtyLeft_, col);
    dirtyRight_ = std::max(dirtyRight_, col);
}

bool FlexGridModel::publish()
{
    bool any = false;
    if (headerDirtyLeft_ >= 0) {
        const int left = headerDirtyLeft_, right = headerDirtyRight_;
        headerDirtyLeft_ = headerDirtyRight_ = -1;
        emit headerDataChanged(Qt::Horizontal, left, right);
        any = true;
    }
    if (dirtyTop_ >= 0) {
        const int top = dirtyTop_ - 1, bottom = dirtyBottom_ - 1, left = dirtyLeft_, right = dirtyRight_;
        dirtyTop_ = dirtyBottom_ = dirtyLeft_ = dirtyRight_ = -1;
        const QList<int> roles{Qt::DisplayRole, Qt::TextAlignmentRole};
        // A view repaints all it shows for a range but only the cell for a single one: a few
        // cells written between two turns of the event loop (a fill that lets events run after
        // each row) are announced one by one, so rows out of sight cost no repaint.
        if ((bottom - top + 1) * (right - left + 1) <= SingleCellLimit) {
            for (int r = top; r <= bottom; ++r)
                for (int c = left; c <= right; ++c)
                    emit dataChanged(createIndex(r, c), createIndex(r, c), roles);
        } else {
            emit dataChanged(createIndex(top, left), createIndex(bottom, right), roles);
        }
        any = true;
    }
    return any;
}

int FlexGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_ - 1;
}

int FlexGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : cols_;
}

QVariant FlexGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_ - 1 || index.column() >= cols_)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return cell(index.row() + 1, index.column());
    case Qt::TextAlignmentRole:
        return int(alignment(index.column()) | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant FlexGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= cols_)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return cell(0, section);
    case Qt::TextAlignmentRole:
        return int(alignment(section) | Qt::AlignVCenter);
    default:
        return {};
    }
}

Qt::ItemFlags FlexGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace ms
