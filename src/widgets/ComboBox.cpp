#include "widgets/ComboBox.h"

#include "widgets/Focus.h"
#include "widgets/KeyPress.h"
#include "widgets/TextBox.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStringListModel>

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
}

TextBox* ComboBox::edit() const { return qobject_cast<TextBox*>(lineEdit()); }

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
