#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <vector>

namespace ms {

// The cells of a FlexGrid: row 0 is the fixed header row (shown as the horizontal header), rows
// 1.. are the data rows (model rows 0..). Cell writes go in without signals; publish() announces
// everything changed since the last call in one dataChanged, so a fill of many cells costs one
// repaint. Row and column count changes are announced at once.
//
// The first data rows may come from a row source instead of held texts: their texts are made
// when they are painted or read, and a text written into one of them is held over it. The rows
// after them (a totals row) are held as usual.
class FlexGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit FlexGridModel(QObject* parent = nullptr);

    // Counts in grid terms: the header row included.
    int gridRows() const noexcept { return rows_; }
    int gridCols() const noexcept { return cols_; }
    void setGridRows(int rows);
    void setGridCols(int cols);

    // Unchecked: the caller checks the subscripts.
    QString cell(int row, int col) const;
    void setCell(int row, int col, const QString& text);
    void clearCells();

    // The text of grid cell (row, col) of a source row; it must not depend on anything that
    // changes while the rows stand.
    using RowSource = std::function<QString(int row, int col)>;
    // Adds `count` data rows made by `source` to a grid that holds its header row alone.
    void setRowSource(int count, RowSource source);
    // The data rows 1..sourceRows() that come from the source.
    int sourceRows() const noexcept { return sourceRows_; }

    Qt::Alignment alignment(int col) const { return align_[static_cast<std::size_t>(col)]; }
    void setAlignment(int col, Qt::Alignment alignment);

    // Announces the cell and header changes made since the last call. Returns whether there were any.
    bool publish();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    static constexpr int SingleCellLimit = 64;

    bool fromSource(int row) const noexcept { return row >= 1 && row <= sourceRows_; }
    // A held cell: the header row, then the rows after the source's.
    std::size_t offset(int row, int col) const
    {
        const int held = row == 0 ? 0 : row - sourceRows_;
        return static_cast<std::size_t>(held) * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(col);
    }
    std::size_t key(int row, int col) const
    {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(col);
    }
    void keepCells(std::size_t size);
    void dropSourceAfter(int rows);
    void markDirty(int row, int col);
    void markColumnsDirty(int left, int right);

    int rows_ = 2;
    int cols_ = 2;
    std::vector<QString> cells_;
    std::vector<Qt::Alignment> align_;
    int sourceRows_ = 0;
    RowSource source_;
    // Texts written over source rows, by key(row, col).
    std::unordered_map<std::size_t, QString> overlay_;

    // Changed data cells since the last publish, as a bounding box of grid rows and columns.
    int dirtyTop_ = -1, dirtyBottom_ = -1, dirtyLeft_ = -1, dirtyRight_ = -1;
    int headerDirtyLeft_ = -1, headerDirtyRight_ = -1;
};

}  // namespace ms
