#include "widgets/ComboBox.h"

#include "widgets/Focus.h"
#include "widgets/KeyPress.h"
#include "widgets/LineWidths.h"
#include "widgets/TextBox.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QStyle>

#include <algorithm>

namespace ms {

ComboBox::ComboBox(Style style, QWidget* parent) : QComboBox(parent), items_(new QStringListModel(this))
{
    // A list of texts and nothing else: no item object per listed text.
    setModel(items_);
    setInsertPolicy(QComboBox::NoInsert);
    // Every window places its boxes at their own sizes: measuring each of 20 000 listed members
    // for a size nobody asks would cost tens of milliseconds when the window first shows.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    if (style == Style::DropDown) {
        setEditable(true);
        // The edit part pastes as the text boxes do: the first line, without NUL characters.
        setLineEdit(new TextBox(this));
        setCompleter(nullptr);
        lineEdit()->installEventFilter(this);
        // A pick, of the item already chosen too, leaves the whole text selected, shown from its
        // start: what the clerk types next replaces it. The toolkit also chooses the item a typed
        // text names as the focus leaves: that text shows from its start, nothing lit.
        connect(this, &QComboBox::activated, this, [this] {
            TextBox* box = edit();
            if (!box)
                return;
            if (window()->focusWidget() == this)
                SelectAll(box);
            else
                box->setCursorPosition(0);
        });
    }
    installEventFilter(this);
    view()->viewport()->installEventFilter(this);
    // Rows of one line of text in one font, all alike: the list lays them out without asking each
    // its size (400 000 members in a few milliseconds, not a second).
    if (auto* rows = qobject_cast<QListView*>(view()))
        rows->setUniformItemSizes(true);
    // The widest item is learnt again once the list has changed.
    const auto forget = [this] { widestRow_ = -1; };
    connect(items_, &QAbstractItemModel::modelReset, this, forget);
    connect(items_, &QAbstractItemModel::rowsInserted, this, forget);
    connect(items_, &QAbstractItemModel::rowsRemoved, this, forget);
    connect(items_, &QAbstractItemModel::rowsMoved, this, forget);
    connect(items_, &QAbstractItemModel::dataChanged, this, forget);
    connect(items_, &QAbstractItemModel::layoutChanged, this, forget);
}

ComboBox::~ComboBox() = default;

TextBox* ComboBox::edit() const { return qobject_cast<TextBox*>(lineEdit()); }

void ComboBox::showPopup()
{
    // The toolkit opens the list as wide as the box, and cuts a longer item in its middle.
    fitListWidth();
    QComboBox::showPopup();
}

int ComboBox::widestRow()
{
    const QFont font = view()->font();
    const int dpi = view()->logicalDpiY();
    if (!widths_ || font != widthsFont_ || dpi != widthsDpi_) {
        widths_ = std::make_unique<LineWidths>(font);
        widthsFont_ = font;
        widthsDpi_ = dpi;
        widestRow_ = -1;
    }
    if (widestRow_ >= 0 && widestRow_ < count())
        return widestRow_;
    // Each item's width summed from its characters, none laid out: 400 000 members open at once.
    const QStringList items = items_->stringList();
    const QFontMetrics metrics(font);
    qint64 widest = -1;
    for (int row = 0; row < items.size(); ++row) {
        const std::optional<qint64> summed = widths_->of(items[row]);
        const qint64 width = summed ? *summed : qint64(metrics.horizontalAdvance(items[row])) * 64;
        if (width > widest) {
            widest = width;
            widestRow_ = row;
        }
    }
    return widestRow_;
}

void ComboBox::fitListWidth()
{
    QAbstractItemView* list = view();
    QWidget* container = list->parentWidget();
    if (!container)
        return;
    const int row = widestRow();
    if (row < 0) {
        container->setMinimumWidth(0);
        return;
    }
    // The item as the list lays it out, and what the list's frame, its margins and its scroll bar
    // take beside it.
    const int item = list->sizeHintForIndex(items_->index(row, 0)).width();
    if (QLayout* layout = container->layout())
        layout->activate();
    const int frame = container->width() - list->maximumViewportSize().width();
    const int scrollBar = count() > maxVisibleItems()
                              ? list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list->verticalScrollBar())
                              : 0;
    const auto* rows = qobject_cast<const QListView*>(list);
    int width = item + 2 * (rows ? rows->spacing() : 0) + frame + scrollBar;
    if (const QScreen* s = screen())
        width = std::min(width, s->availableGeometry().width());
    container->setMinimumWidth(width);
}

void ComboBox::keyPressEvent(QKeyEvent* event)
{
    // Alt+letter neither types into the edit part nor looks an item up in a list.
    HandleAsTyped(event, [this](QKeyEvent* key) { QComboBox::keyPressEvent(key); });
}

bool ComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress)
        emit Click();
    return QComboBox::eventFilter(watched, event);
}

void ComboBox::AddItem(const QString& item)
{
    // Qt chooses the first item of an empty list and writes it into the edit part; the old
    // control did neither, and adding is no choice the window should hear about.
    const QSignalBlocker blocker(this);
    const int index = currentIndex();
    const QString text = currentText();
    addItem(item);
    if (index < 0) {
        setCurrentIndex(-1);
        if (isEditable())
            setEditText(text);
    }
}

void ComboBox::Clear()
{
    clear();
    if (isEditable())
        clearEditText();
}

void ComboBox::SetItems(const QStringList& items) { items_->setStringList(items); }

int ComboBox::ListIndex() const
{
    const int index = currentIndex();
    if (index >= 0 && isEditable() && lineEdit()->text() != itemText(index))
        return -1;
    return index;
}

void ComboBox::setEditText(const QString& text)
{
    if (TextBox* box = edit())
        box->setByProgram([&] { QComboBox::setEditText(text); });
    else
        QComboBox::setEditText(text);
}

void ComboBox::setCurrentIndex(int index)
{
    if (TextBox* box = edit())
        box->setByProgram([&] { QComboBox::setCurrentIndex(index); });
    else
        QComboBox::setCurrentIndex(index);
}

void ComboBox::SetText(const QString& text)
{
    if (isEditable())
        setEditText(text);
    else
        setCurrentIndex(findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

}  // namespace ms
