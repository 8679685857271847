#pragma once

#include <QPlainTextEdit>

namespace ms {

// A multi-line text box (remarks, contents). Tab moves on as in the other boxes. Its typed
// limit, like the one-line box's, holds only what the user types, pastes, drops or commits through
// the input method; it counts characters (code points, never half of one) and a line break as two
// (CR LF, as the file keeps it). Text the program sets is kept whole: a longer one may be
// shortened but not lengthened. Pasted and dropped text comes without NUL characters. The lines
// of a wrapped paragraph stand one line height apart, as those of its paragraphs do. A key with
// Ctrl, Alt or Meta edits but types nothing.
class MemoBox : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit MemoBox(QWidget* parent = nullptr);

    // The most characters the user can bring the text to; 0 for no limit.
    void setTypedMaxLength(int length);
    int typedMaxLength() const { return typedMax_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // How many characters may still be put in over the current selection.
    int room() const;
    // The text cut so that it fits the room, line breaks counting two.
    QString fitting(const QString& text) const;

    int typedMax_ = 0;
};

}  // namespace ms
