#pragma once

#include <QObject>
#include <QPointer>

class QLineEdit;
class QWidget;

namespace ms {

// The e-mail box that doubles as a link to the mail program, and the clipboard rule of the
// windows that show personal data (member, staff, member search):
// - focus moving into the box: the address is trimmed and selected whole;
// - the mouse over the box: an address shows italic, underlined and red;
// - the mouse over the window's own background: the clipboard is emptied and the box gets its
//   plain look back;
// - a mouse button on the box: an empty box does nothing; a text that is no address gets
//   "电子信箱输入错误"; an address is handed to the mail program as a mailto: address built as
//   data. Whether a mail program took it is not looked at; a failure while handing it over
//   shows its description alone.
// The window's handlers (TxtMail_GotFocus, TxtMail_MouseMove, TxtMail_MouseDown,
// Form_MouseMove) call these; the link also hears the real events itself.
class MailLink : public QObject
{
    Q_OBJECT

public:
    MailLink(QWidget* window, QLineEdit* box);

    void GotFocus();
    void MouseMove();
    void MouseDown();
    void WindowMouseMove();

    // Whether the box shows the link look.
    bool linkLook() const { return linkLook_; }

    // An address as the link takes it: "@" and "." in it, and no control character or line
    // break, which a mail program could read as more than the address.
    static bool isAddress(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setLinkLook(bool on);

    QPointer<QWidget> window_;
    QPointer<QLineEdit> box_;
    bool linkLook_ = false;
};

}  // namespace ms
