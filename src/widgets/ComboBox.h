#pragma once

#include <QComboBox>
#include <QFont>
#include <QStringList>

#include <memory>

class QStringListModel;

namespace ms {

class LineWidths;
class TextBox;

// The combo box of the window designs: a drop-down with an edit part, or a drop-down list.
// Typed text is never added to the list and never completed from it; the edit part pastes as
// the text box does (the first line, without NUL characters). Adding items leaves the
// choice and the edit text as they were, so a list filled after Clear starts with no item
// chosen. The edit part shows a text the program sets from its start every time, as the text box
// does; a pick from the list leaves the whole text selected, shown from its start, so that what is
// typed next replaces it. Alt with a letter neither types nor looks an item up. Its list opens
// as wide as its widest item needs, at least as wide as the box and within the screen's working
// area: a code of 20 characters shows whole, not cut in its middle.
class ComboBox : public QComboBox
{
    Q_OBJECT

public:
    enum class Style { DropDown, DropDownList };

    explicit ComboBox(Style style = Style::DropDownList, QWidget* parent = nullptr);
    ~ComboBox() override;

    void AddItem(const QString& item);
    // Empties the list and the edit text; no item is chosen.
    void Clear();
    // The whole list replaced in one change (30 000 order numbers without an item object
    // each); the edit text and the choice are the caller's to set after it.
    void SetItems(const QStringList& items);
    int ListCount() const { return count(); }
    QString List(int index) const { return itemText(index); }

    // The chosen item, -1 for none. In a drop-down, a text typed over the chosen item makes it
    // -1 unless it still reads exactly as that item.
    int ListIndex() const;
    void SetListIndex(int index) { setCurrentIndex(index); }

    // A drop-down gives and takes its edit text; a drop-down list its chosen item's text, and
    // SetText chooses the item that reads exactly so (none if there is no such item).
    QString Text() const { return currentText(); }
    void SetText(const QString& text);

    // QComboBox's, the text shown from its start even where it is unchanged. They hide Qt's: the
    // windows hold their combo boxes as ComboBox, or set them through SetText.
    void setEditText(const QString& text);
    void setCurrentIndex(int index);

    void showPopup() override;

signals:
    // A mouse press anywhere on the box: its text, its button or its list.
    void Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The edit part of a drop-down; none in a drop-down list.
    TextBox* edit() const;
    // The row of the widest item in the list's font, -1 for an empty list; kept until the list
    // or its font changes.
    int widestRow();
    // The list's least width: its widest item whole, within the screen's working area.
    void fitListWidth();

    QStringListModel* items_;
    std::unique_ptr<LineWidths> widths_;
    QFont widthsFont_;
    int widthsDpi_ = 0;
    int widestRow_ = -1;
};

}  // namespace ms
