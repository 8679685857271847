/*
 * Watches both the e-mail box and its window through one event filter: the box's focus, mouse move
 * and button press, and mouse moves over the window's bare background, each go through Form::guard
 * to one of the four public handlers, which the window's own handlers may also call. The QPointer
 * members keep the handlers that touch the box from acting once the box is gone, and linkLook_
 * records whether the red, italic, underlined look is on.
 */
#include "members/MailLink.h"

#include "core/Events.h"
#include "core/RuntimeError.h"
#include "core/ShellOpen.h"
#include "core/Values.h"
#include "forms/DbErrorBox.h"
#include "forms/Form.h"
#include "widgets/Clipboard.h"
#include "widgets/Focus.h"
#include "widgets/MousePointer.h"
#include "widgets/MsgBox.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace ms {

// The box is the QObject parent, so the link is deleted with it; mouse tracking lets moves arrive
// with no button held.
MailLink::MailLink(QWidget* window, QLineEdit* box) : QObject(box), window_(window), box_(box)
{
    box->setMouseTracking(true);
    box->installEventFilter(this);
    window->setMouseTracking(true);
    window->installEventFilter(this);
}

bool MailLink::isAddress(const QString& text)
{
    if (!text.contains(u'@') || !text.contains(u'.'))
        return false;
    for (const QChar c : text) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph)
            return false;
    }
    return true;
}

void MailLink::GotFocus()
{
    if (!box_)
        return;
    const QString trimmed = Trim(box_->text());
    // The text is set only when trimming changed it, so an unchanged text is not rewritten.
    if (trimmed != box_->text())
        box_->setText(trimmed);
    SelectAll(box_);
}

void MailLink::MouseMove()
{
    if (box_ && isAddress(box_->text()))
        setLinkLook(true);
}

void MailLink::WindowMouseMove()
{
    // Every move over the bare background empties the clipboard, whether or not the link look was
    // on.
    ClearClipboard();
    setLinkLook(false);
}

void MailLink::MouseDown()
{
    // An empty box does nothing, with no message.
    if (!box_ || box_->text().isEmpty())
        return;
    if (!isAddress(box_->text())) {
        MsgBox(QStringLiteral("电子信箱输入错误"), mb::Information, QString());
        SetFocus(box_);
        SelectAll(box_);
        return;
    }
    try {
        // Whether a mail program took the address is not looked at.
        OpenMailTo(Trim(box_->text()));
    } catch (const RuntimeError& e) {
        // Variant D of the error box; the return skips the pointer reset below.
        ShowDbError(e, DbErrorBox::D);
        return;
    }
    DoEvents();
    SetPointer(Pointer::Arrow);
}

void MailLink::setLinkLook(bool on)
{
    if (!box_)
        return;
    linkLook_ = on;
    QFont font = box_->font();
    font.setItalic(on);
    font.setUnderline(on);
    box_->setFont(font);
    QPalette palette = box_->palette();
    // Off means the application palette's WindowText colour, not whatever colour the box had
    // before.
    palette.setColor(QPalette::Text, on ? QColor(255, 0, 0) : QApplication::palette().color(QPalette::WindowText));
    box_->setPalette(palette);
}

bool MailLink::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == box_) {
        switch (event->type()) {
        case QEvent::FocusIn:
            // Focus coming back with the window (a message box closing, another program left)
            // is no move into the box: a selection made for correction stays.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason
                && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
                Form::guard([this] { GotFocus(); });
            break;
        case QEvent::MouseMove: Form::guard([this] { MouseMove(); }); break;
        case QEvent::MouseButtonPress: {
            // A refused text stays selected whole for correction: the press places no cursor.
            const bool refused = !box_->text().isEmpty() && !isAddress(box_->text());
            Form::guard([this] { MouseDown(); });
            if (refused)
                return true;
            break;
        }
        default: break;
        }
    } else if (watched == window_ && event->type() == QEvent::MouseMove) {
        // Only the window's own background: a move over one of its controls is that control's.
        const auto* move = static_cast<QMouseEvent*>(event);
        // childAt gives no widget only over the window's own background.
        if (!window_->childAt(move->position().toPoint()))
            Form::guard([this] { WindowMouseMove(); });
    }
    // Apart from a consumed press, every event goes on to the base filter unchanged.
    return QObject::eventFilter(watched, event);
}

}  // namespace ms
