/*
 * A line edit whose typed-length limit covers each way the user adds text: keys, input-method
 * commits, key and menu paste, and the middle-button selection paste. Each path measures room()
 * and cuts the new text to fit, while text set by the program is not cut. Pasted text keeps only
 * its first line, and drops are turned off since no drop path here applies the limit.
 */
#include "platform/TextBox.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QProxyStyle>

#include <algorithm>
#include <limits>

namespace ms {

namespace {

class AsteriskStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == QStyle::SH_LineEdit_PasswordCharacter)
            return u'*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

bool isTypedText(const QKeyEvent& event)
{
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event.text();
    return !text.isEmpty() && text[0].isPrint();
}

}  // namespace

TextBox::TextBox(QWidget* parent) : QLineEdit(parent)
{
    // Qt's own limit would cut the program's texts too; the typed limit replaces it.
    setMaxLength(std::numeric_limits<int>::max());
    setAcceptDrops(false);
}

// A negative length becomes 0, and 0 turns the limit off.
void TextBox::setTypedMaxLength(int length) { typedMax_ = std::max(length, 0); }

void TextBox::setPasswordMode(bool on)
{
    // The asterisk style is installed once, owned by the box; turning password mode off keeps it
    // and only changes the echo.
    if (on && !dynamic_cast<AsteriskStyle*>(style())) {
        auto* asterisk = new AsteriskStyle;
        asterisk->setParent(this);
        setStyle(asterisk);
    }
    setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
}

int TextBox::room() const
{
    // A text set longer than the limit may be changed but not lengthened.
    const int length = static_cast<int>(text().size());
    // Characters that may still be added; the selection counts as free since input replaces it.
    // Example: limit 10, text 8 long with 3 selected gives 10 - 8 + 3 = 5; a set text of 12 gives
    // 0 plus the selection.
    return std::max(typedMax_, length) - length + static_cast<int>(selectedText().size());
}

void TextBox::insertLimited(QString text)
{
    if (isReadOnly())
        return;
    const auto lineBreak =
        std::find_if(text.cbegin(), text.cend(), [](QChar c) { return c == u'\r' || c == u'\n'; });
    // Only the text before the first CR or LF is kept, so "ab\ncd" inserts "ab".
    text.truncate(lineBreak - text.cbegin());
    if (typedMax_ > 0) {
        const int free = room();
        if (free <= 0)
            return;
        text.truncate(free);
    }
    // Empty text over a selection still deletes the selection, as any paste would.
    if (!text.isEmpty() || hasSelectedText())
        insert(text);
}

void TextBox::pasteLimited() { insertLimited(QGuiApplication::clipboard()->text()); }

void TextBox::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {
        pasteLimited();
        event->accept();
        return;
    }
    if (typedMax_ > 0 && !isReadOnly() && isTypedText(*event)) {
        const int free = room();
        // Example: room 1 and a key giving "ab" inserts "a"; with no room the key is swallowed.
        if (free < event->text().size()) {
            if (free > 0)
                insert(event->text().left(free));
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TextBox::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    if (typedMax_ > 0 && !commit.isEmpty()) {
        // The span the input method replaces is freed too; the preedit text is left as it is.
        const int free = std::max(room() + event->replacementLength(), 0);
        if (commit.size() > free)
            event->setCommitString(commit.left(free), event->replacementStart(),
                                   event->replacementLength());
    }
    QLineEdit::inputMethodEvent(event);
}

void TextBox::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        // Qt connects its menu by signature, so only the signature form finds the connection.
        if (disconnect(action, &QAction::triggered, this, &QLineEdit::paste)
            || disconnect(action, SIGNAL(triggered()), this, SLOT(paste())))
            connect(action, &QAction::triggered, this, &TextBox::pasteLimited);
    }
    // The menu deletes itself when closed, since popup does not wait for it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TextBox::mouseReleaseEvent(QMouseEvent* event)
{
    // The X11 selection paste with the middle button, within the limit.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection() && !isReadOnly()) {
        deselect();
        // Dropping the selection first makes the text go in at the click point instead of
        // replacing selected text.
        setCursorPosition(cursorPositionAt(event->position().toPoint()));
        insertLimited(clipboard->text(QClipboard::Selection));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

}  // namespace ms
