#pragma once

#include <QLineEdit>

#include <functional>

namespace ms {

// The single-line text box. Its typed limit holds only what the user types, pastes or commits
// through an input method: text the program sets is kept whole, and a box that already holds
// more than the limit still lets the user delete and change it, but not make it longer. The
// limit counts characters (code points) and never takes half of one. Pasted text is taken up to
// its first line break, without NUL characters. The box takes no drops. A key with Ctrl, Alt or
// Meta edits but types nothing.
//
// A text the program sets shows from its start, every time, as in the designs' text box: a name
// longer than the box reads by its first characters. What the user types, pastes or commits
// through an input method shows where it is typed.
class TextBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit TextBox(QWidget* parent = nullptr);

    // The program's set of the text, shown from its start even where the text is unchanged (Qt's
    // own set moves the view to the end then). It hides QLineEdit's: the windows hold their boxes
    // as text boxes, or set them through SetText.
    void setText(const QString& text);
    // Runs a set of the text through another call (a combo box's) and shows the text from its
    // start as setText does.
    void setByProgram(const std::function<void()>& set);

    // Selects length characters from start (within the text). The cursor stands after them where
    // the box shows its whole text, as the user's own selection leaves it; before them where the
    // text is wider than the box, so that the box shows the selection from its start. (A cursor
    // before the first character is drawn over that character's first column of pixels.)
    void selectShown(int start, int length);

    // The most characters (code points) the user can bring the text to; 0 for no limit.
    void setTypedMaxLength(int length);
    int typedMaxLength() const { return typedMax_; }

    // Shows '*' for each character; the input method is off and copying is refused.
    void setPasswordMode(bool on);
    bool passwordMode() const { return echoMode() == QLineEdit::Password; }

    // Pastes the clipboard's text within the limit (what Ctrl+V and the context menu do).
    void pasteLimited();

    // The whole text selected whenever the box receives the focus, however it comes (by the
    // mouse, the tab key or code).
    void setSelectAllOnFocus(bool on) { selectAllOnFocus_ = on; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Where QLineEdit draws the text as it paints: the room between its margins, whether the whole
    // text fits there, and the text's line (its start, where the start shows).
    struct ShownLine
    {
        QRect room;
        bool fits = false;
        QRectF line;
    };
    ShownLine shownLine() const;

    // How many characters may be typed over the current selection.
    int room() const;
    void insertLimited(QString text);

    int typedMax_ = 0;
    bool selectAllOnFocus_ = false;
    // The focus came with a mouse click whose press and release are still to come.
    bool focusClick_ = false;
    // The change under way is the user's edit.
    bool edited_ = false;
};

}  // namespace ms
