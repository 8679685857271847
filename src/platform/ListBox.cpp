#include "platform/ListBox.h"

#include <QFontMetricsF>
#include <QEvent>
#include <QListWidget>
#include <QMetaObject>
#include <QRawFont>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>

#include <cmath>
#include <vector>

namespace ms {

namespace {

// The sizes of a list's rows, as QStyledItemDelegate gives them, learnt from one row for every
// text the list's font draws by itself: such a line is as tall as any other, whatever its
// characters. Its width only matters where it could pass the list's edge: a row narrower than
// the list is drawn as wide as the list and widens nothing.
class RowSizes : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto* view = qobject_cast<const QListView*>(option.widget);
        const QString text = index.data(Qt::DisplayRole).toString();
        // Before the list is shown its width is not yet its own; wrapped text is as tall as its lines.
        if (!view || !view->isVisible() || view->wordWrap() || text.isEmpty())
            return QStyledItemDelegate::sizeHint(option, index);
        if (advances_.empty() || option.font != font_ || view->logicalDpiY() != dpi_)
            useFont(option.font, view);
        qreal width = 0;
        for (QChar c : text) {
            const float a = advance(c);
            if (a < 0)
                return QStyledItemDelegate::sizeHint(option, index);
            width += a;
        }
        if (!row_.isValid()) {
            row_ = QStyledItemDelegate::sizeHint(option, index);
            margin_ = row_.width() - width;
            return row_;
        }
        // Shaping moves and swaps glyphs of the font by far less than a glyph as wide as its
        // widest for every character.
        const qreal reach = width + widest_ * qreal(text.size()) + margin_;
        if (reach >= qreal(narrowest(view)))
            return QStyledItemDelegate::sizeHint(option, index);
        return QSize(int(std::ceil(width + margin_)), row_.height());
    }

private:
    static constexpr float Unknown = -2;
    static constexpr float OtherFont = -1;

    void useFont(const QFont& font, const QListView* view) const
    {
        font_ = font;
        dpi_ = view->logicalDpiY();
        raw_ = QRawFont::fromFont(font);
        metrics_ = QFontMetricsF(font, view);
        widest_ = metrics_.maxWidth();
        advances_.assign(0x10000, Unknown);
        row_ = QSize();
    }

    // A character's advance in the list's font; OtherFont for one the font does not draw, or
    // one that is drawn with others, turns the line or breaks it.
    float advance(QChar c) const
    {
        float& a = advances_[c.unicode()];
        if (a == Unknown) {
            const QChar::Category k = c.category();
            const bool plain = !c.isSurrogate() && k != QChar::Mark_NonSpacing && k != QChar::Mark_SpacingCombining
                               && k != QChar::Mark_Enclosing && k != QChar::Other_Control && k != QChar::Other_Format
                               && k != QChar::Separator_Line && k != QChar::Separator_Paragraph
                               && c.direction() == QChar::DirL;
            a = plain && raw_.supportsCharacter(c) ? float(metrics_.horizontalAdvance(c)) : OtherFont;
        }
        return a;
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
    mutable int dpi_ = 0;
    mutable QRawFont raw_;
    mutable QFontMetricsF metrics_{QFont()};
    mutable qreal widest_ = 0;
    mutable qreal margin_ = 0;
    mutable QSize row_;
    mutable std::vector<float> advances_;
};

// Cuts the list down to its last whole row.
void showWholeRows(QListWidget* list)
{
    if (list->count() == 0)
        return;
    const int row = list->sizeHintForRow(0);
    const int part = row > 0 ? list->viewport()->height() % row : 0;
    if (part > 0)
        list->resize(list->width(), list->height() - part);
}

// Keeps the list at whole rows wherever the window or its layout puts it: the list's inside is
// measured once the list has laid itself out anew.
class WholeRows : public QObject
{
public:
    explicit WholeRows(QListWidget* list) : QObject(list), list_(list) { list->viewport()->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            QMetaObject::invokeMethod(this, [this] { showWholeRows(list_); }, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    QListWidget* list_;
};

}  // namespace

void SetListItems(QListWidget* list, const QStringList& texts)
{
    if (!dynamic_cast<RowSizes*>(list->itemDelegate())) {
        list->setItemDelegate(new RowSizes(list));
        new WholeRows(list);
    }
    list->clear();
    list->addItems(texts);
    showWholeRows(list);
}

}  // namespace ms
