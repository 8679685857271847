#include "widgets/ListBox.h"

#include "widgets/Fonts.h"
#include "widgets/LineWidths.h"

#include <QAbstractListModel>
#include <QEvent>
#include <QMetaObject>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace ms {

// The sizes of a list's rows, as QStyledItemDelegate gives them. A row whose text's width is
// the sum of its characters' (LineWidths) is as wide as that sum and the style's margins around
// it, and as tall as any other such row: one of them measured in full tells the margins and the
// height. Only the others are measured in full. Each row's size is kept once learnt, so that the
// list lays itself out again after a row comes or goes without asking any other row for its text.
class ListBox::RowSizes : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // A row learnt in this font keeps its size; the list forgets them all on a new screen.
        const std::size_t row = std::size_t(index.row());
        if (row < known_.size() && known_[row].isValid() && option.font == font_)
            return known_[row];
        const auto* view = qobject_cast<const QListView*>(option.widget);
        // Before the list is shown its width is not yet its own; wrapped text is as tall as its lines.
        if (!view || !view->isVisible() || view->wordWrap())
            return measured(option, index, LinePitch(option.font));
        if (!widths_ || option.font != font_ || view->logicalDpiY() != dpi_)
            useFont(option.font, view);
        const QSize size = measure(option, index);
        if (known_.size() <= row)
            known_.resize(row + 1);
        known_[row] = size;
        return size;
    }

    // The rows' sizes kept in step with the rows; on a new screen or style the font's widths too.
    void forget() { known_.clear(); }
    void forgetFont()
    {
        known_.clear();
        widths_.reset();
    }
    // Whether every one of the rows is learnt, all of one size and narrower than the list: laid
    // out as rows of one size, they stand exactly where they stand measured one by one (a row as
    // wide as the list, however narrow its text, widens nothing).
    bool alike(const QListView* view, int rows) const
    {
        if (rows == 0 || known_.size() != std::size_t(rows) || !row_.isValid())
            return false;
        const int edge = narrowest(view);
        return std::all_of(known_.begin(), known_.end(), [&](const QSize& s) {
            return s.height() == row_.height() && s.width() < edge;
        });
    }
    // Whether a row of this size keeps the rows alike.
    bool alikeAs(const QSize& size, const QListView* view) const
    {
        return row_.isValid() && size.height() == row_.height() && size.width() < narrowest(view);
    }
    void inserted(int row)
    {
        if (std::size_t(row) < known_.size())
            known_.insert(known_.begin() + row, QSize());
    }
    void removed(int row)
    {
        if (std::size_t(row) < known_.size())
            known_.erase(known_.begin() + row);
    }

private:
    QSize measure(const QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        const std::optional<qint64> width = widths_->of(index.data(Qt::DisplayRole).toString());
        if (!width)
            return measured(option, index, pitch_);
        const int pixels = int((*width + 63) / 64);
        if (!row_.isValid()) {
            row_ = measured(option, index, pitch_);
            margin_ = row_.width() - pixels;
            return row_;
        }
        return QSize(pixels + margin_, row_.height());
    }

    // The row's size as Qt measures it, its height at least the pitch of the font's lines: where
    // the font is drawn smoothed its glyphs fill their height, and rows one font height apart
    // touch (LinePitch).
    QSize measured(const QStyleOptionViewItem& option, const QModelIndex& index, int pitch) const
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), pitch));
        return size;
    }

    void useFont(const QFont& font, const QListView* view) const
    {
        font_ = font;
        pitch_ = LinePitch(font);
        dpi_ = view->logicalDpiY();
        widths_ = std::make_unique<LineWidths>(font);
        row_ = QSize();
        known_.clear();
    }

    // The narrowest the rows are drawn: the list's inside, less a scroll bar not shown yet.
    static int narrowest(const QListView* view)
    {
        int width = view->viewport()->width() - 2 * view->spacing();
        if (!view->verticalScrollBar()->isVisible())
            width -= view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view->verticalScrollBar());
        return width;
    }

    mutable QFont font_;
    mutable int pitch_ = 0;
    mutable int dpi_ = 0;
    mutable std::unique_ptr<LineWidths> widths_;
    mutable int margin_ = 0;
    mutable QSize row_;
    mutable std::vector<QSize> known_;
};

namespace {

// Cuts the list down to its last whole row.
void showWholeRows(QListView* list)
{
    if (list->model()->rowCount() == 0)
        return;
    const int row = list->sizeHintForRow(0);
    const int part = row > 0 ? list->viewport()->height() % row : 0;
    if (part > 0)
        list->resize(list->width(), list->height() - part);
}

}  // namespace

// The rows of a list box, made by its source.
class ListBox::Rows : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    void set(int count, Source text)
    {
        beginResetModel();
        count_ = count;
        text_ = std::move(text);
        endResetModel();
    }
    void beginInsert(int row)
    {
        inserted_ = row;
        beginInsertRows(QModelIndex(), row, row);
    }
    int lastInserted() const { return inserted_; }
    void endInsert()
    {
        ++count_;
        endInsertRows();
    }
    void beginRemove(int row) { beginRemoveRows(QModelIndex(), row, row); }
    void endRemove()
    {
        --count_;
        endRemoveRows();
    }
    QString text(int row) const { return text_(row); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : count_; }
    // Asked for every row each time the list lays itself out.
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override
    {
        return row >= 0 && row < count_ && column == 0 && !parent.isValid() ? createIndex(row, 0) : QModelIndex();
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= count_)
            return QVariant();
        return text_(index.row());
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

private:
    int count_ = 0;
    int inserted_ = -1;
    Source text_;
};

ListBox::ListBox(QWidget* parent) : QListView(parent), rows_(new Rows(this)), sizes_(new RowSizes(this))
{
    setModel(rows_);
    setItemDelegate(sizes_);
    connect(this, &QListView::clicked, this, [this] { emit Click(); });
}

bool ListBox::event(QEvent* event)
{
    if (event->type() == QEvent::ScreenChangeInternal || event->type() == QEvent::StyleChange) {
        setUniformItemSizes(false);
        sizes_->forgetFont();
    }
    return QListView::event(event);
}

bool ListBox::viewportEvent(QEvent* event)
{
    // Wherever the window or its layout puts the list, it is cut down to whole rows once it has
    // laid itself out anew; rows alike at one width may reach the edge at a narrower one.
    if (event->type() == QEvent::Resize) {
        if (uniformItemSizes() && !sizes_->alike(this, ListCount()))
            setUniformItemSizes(false);
        QMetaObject::invokeMethod(this, [this] { showWholeRows(this); }, Qt::QueuedConnection);
    }
    return QListView::viewportEvent(event);
}

void ListBox::doItemsLayout()
{
    QListView::doItemsLayout();
    // Rows all alike are laid out again without asking each its size: a row coming or going
    // costs a pass over the rows' places only.
    if (!uniformItemSizes() && isVisible() && sizes_->alike(this, ListCount()))
        setUniformItemSizes(true);
}

void ListBox::setRows(int count, Source text)
{
    setUniformItemSizes(false);
    sizes_->forget();
    rows_->set(count, std::move(text));
    scrollToTop();
    showWholeRows(this);
}

void ListBox::beginInsert(int row)
{
    sizes_->inserted(row);
    rows_->beginInsert(row);
}
void ListBox::endInsert()
{
    rows_->endInsert();
    if (!uniformItemSizes())
        return;
    // The row that came is measured alone; one unlike the others has every row measured again.
    const int row = int(rows_->lastInserted());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    if (!sizes_->alikeAs(sizes_->sizeHint(option, rows_->index(row, 0)), this))
        setUniformItemSizes(false);
}
void ListBox::beginRemove(int row)
{
    sizes_->removed(row);
    rows_->beginRemove(row);
}
void ListBox::endRemove() { rows_->endRemove(); }

int ListBox::ListCount() const { return rows_->rowCount(); }

QString ListBox::List(int row) const { return row >= 0 && row < ListCount() ? rows_->text(row) : QString(); }

int ListBox::ListIndex() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void ListBox::SetListIndex(int row)
{
    if (row < 0 || row >= ListCount()) {
        setCurrentIndex(QModelIndex());
        clearSelection();
        return;
    }
    setCurrentIndex(rows_->index(row, 0));
}

bool ListBox::Selected(int row) const
{
    return row >= 0 && row < ListCount() && selectionModel()->isRowSelected(row, QModelIndex());
}

QString ListBox::Text() const { return List(ListIndex()); }

}  // namespace ms
