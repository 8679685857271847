#include "widgets/TextBox.h"

#include "core/Values.h"
#include "widgets/Focus.h"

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
#include <utility>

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
    // By code point: a character outside the Basic Multilingual Plane is typed text too.
    return !text.isEmpty() && QChar::isPrint(QStringView(text).toUcs4().value(0));
}

}  // namespace

TextBox::TextBox(QWidget* parent) : QLineEdit(parent)
{
    // Qt's own limit would cut the program's texts too; the typed limit replaces it.
    setMaxLength(std::numeric_limits<int>::max());
    setAcceptDrops(false);
    // Qt tells the user's edits by textEdited, just before their textChanged; every other change
    // is the program's, whatever call made it (a combo box's pick too), and shows from its start
    // before anyone who hears of it selects in it.
    connect(this, &QLineEdit::textEdited, this, [this] { edited_ = true; });
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!std::exchange(edited_, false))
            setCursorPosition(0);
    });
}

void TextBox::setText(const QString& text)
{
    setByProgram([&] { QLineEdit::setText(text); });
}

void TextBox::setByProgram(const std::function<void()>& set)
{
    const QString before = text();
    set();
    // A changed text showed its start as it changed.
    if (text() == before)
        setCursorPosition(0);
}

void TextBox::setTypedMaxLength(int length) { typedMax_ = std::max(length, 0); }

void TextBox::setPasswordMode(bool on)
{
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
    const int length = CharCount(text());
    return std::max(typedMax_, length) - length + CharCount(selectedText());
}

void TextBox::insertLimited(QString text)
{
    if (isReadOnly())
        return;
    const auto lineBreak =
        std::find_if(text.cbegin(), text.cend(), [](QChar c) { return c == u'\r' || c == u'\n'; });
    text.truncate(lineBreak - text.cbegin());
    // A NUL would end the text for whatever reads it as a C string.
    text.remove(QChar(u'\0'));
    if (typedMax_ > 0) {
        const int free = room();
        if (free <= 0)
            return;
        text = LeftChars(text, free);
    }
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
        if (free < CharCount(event->text())) {
            if (free > 0)
                insert(LeftChars(event->text(), free));
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TextBox::inputMethodEvent(QInputMethodEvent* event)
{
    QString commit = event->commitString();
    commit.remove(QChar(u'\0'));
    if (typedMax_ > 0 && !commit.isEmpty()) {
        const QString replaced =
            text().mid(cursorPosition() + event->replacementStart(), event->replacementLength());
        commit = LeftChars(commit, std::max(room() + CharCount(replaced), 0));
    }
    if (commit != event->commitString())
        event->setCommitString(commit, event->replacementStart(), event->replacementLength());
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
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TextBox::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    if (focusClick_)
        SelectAll(this);
}

void TextBox::mouseMoveEvent(QMouseEvent* event)
{
    // The click that brought the focus selects the whole text: no drag selection over it.
    if (focusClick_) {
        event->accept();
        return;
    }
    QLineEdit::mouseMoveEvent(event);
}

void TextBox::mouseReleaseEvent(QMouseEvent* event)
{
    const bool focusClick = std::exchange(focusClick_, false);
    // The X11 selection paste with the middle button, within the limit.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection() && !isReadOnly()) {
        deselect();
        setCursorPosition(cursorPositionAt(event->position().toPoint()));
        insertLimited(clipboard->text(QClipboard::Selection));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
    if (focusClick)
        SelectAll(this);
}

void TextBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // The whole text selected as the focus comes, by Qt for the tab key or by this box, shows from
    // its start as the program's selections do.
    const Qt::FocusReason reason = event->reason();
    const bool tabbed = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                        || reason == Qt::ShortcutFocusReason;
    if (selectAllOnFocus_ || (tabbed && hasSelectedText() && selectionLength() == text().size()))
        SelectAll(this);
    if (!selectAllOnFocus_)
        return;
    // The press and release of the click that brings the focus would place the cursor and undo
    // the selection: they select the whole text too.
    focusClick_ = event->reason() == Qt::MouseFocusReason;
}

void TextBox::focusOutEvent(QFocusEvent* event)
{
    focusClick_ = false;
    QLineEdit::focusOutEvent(event);
}

}  // namespace ms
