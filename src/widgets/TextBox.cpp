#include "widgets/TextBox.h"

#include "core/Values.h"
#include "widgets/Focus.h"
#include "widgets/KeyPress.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>

#include <algorithm>
#include <limits>
#include <utility>

namespace ms {

namespace {

// The room QLineEdit leaves between its contents' edge and the text, either side, and above or
// below a text aligned to the top or the bottom.
constexpr int lineMargin = 2;
constexpr int lineTopMargin = 1;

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

void TextBox::selectShown(int start, int length)
{
    if (shownLine().fits)
        setSelection(start, length);
    else
        setSelection(start + length, -length);
}

TextBox::ShownLine TextBox::shownLine() const
{
    // Measured as QLineEdit measures it as it paints: the text's natural width and one pixel, in
    // the room its style leaves inside the frame, less the text margins and two pixels each side.
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents =
        style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
    QTextLayout layout(displayText(), font());
    QTextOption textOption = layout.textOption();
    textOption.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(textOption);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();

    ShownLine shown;
    shown.room = contents.adjusted(lineMargin, 0, -lineMargin, 0);
    const int used = qRound(line.naturalTextWidth()) + 1;
    shown.fits = used <= shown.room.width();
    // Where QLineEdit scrolls a text that fits to stand as the box's alignment puts it.
    int scrolled = 0;
    if (shown.fits) {
        const Qt::Alignment horizontal =
            QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignHorizontal_Mask;
        if (horizontal & Qt::AlignRight)
            scrolled = used - shown.room.width() + 1;
        else if (horizontal & Qt::AlignHCenter)
            scrolled = (used - shown.room.width()) / 2;
    }
    const QFontMetrics metrics = fontMetrics();
    int top = contents.y() + (contents.height() - metrics.height() + 1) / 2;
    if (alignment() & Qt::AlignTop)
        top = contents.y() + lineTopMargin;
    else if (alignment() & Qt::AlignBottom)
        top = contents.y() + contents.height() - metrics.height() - lineTopMargin;
    top -= qRound(line.ascent()) - metrics.ascent();
    shown.line = QRectF(shown.room.x() - scrolled, top, line.naturalTextWidth(), line.height());
    return shown;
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
    const QString typed = TypedText(*event);
    if (typedMax_ > 0 && !isReadOnly() && !typed.isEmpty()) {
        const int free = room();
        if (free < CharCount(typed)) {
            if (free > 0)
                insert(LeftChars(typed, free));
            event->accept();
            return;
        }
    }
    HandleAsTyped(event, [this](QKeyEvent* key) { QLineEdit::keyPressEvent(key); });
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

void TextBox::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    // The selection's colour starts right at its first character's first column of pixels, where
    // the Song face draws the left stroke of a digit: selected, that stroke took the blank
    // margin's colour, and "99,999.99" read "]9,999.99". The selection reaches a pixel further
    // into the margin, as the designs' boxes drew it.
    if (!hasSelectedText() || selectionStart() != 0)
        return;
    const ShownLine shown = shownLine();
    // A text wider than the box shows its start where the cursor stands there (selectShown);
    // elsewhere the start may be out of sight.
    if (!shown.fits && cursorPosition() != 0)
        return;
    QPainter painter(this);
    painter.setClipRect(shown.room.adjusted(-lineMargin, 0, lineMargin, 0));
    painter.fillRect(QRectF(shown.line.x() - 1, shown.line.y(), 1, shown.line.height()),
                     palette().brush(QPalette::Highlight));
}

void TextBox::focusOutEvent(QFocusEvent* event)
{
    focusClick_ = false;
    QLineEdit::focusOutEvent(event);
}

}  // namespace ms
