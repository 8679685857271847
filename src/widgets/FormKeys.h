#pragma once

#include <QAbstractButton>
#include <QObject>
#include <QPointer>

class QKeySequence;
class QWidget;

namespace ms {

// Enter and Esc of a window that is a plain widget (inside a QMdiSubWindow or on its own), as
// the desktop's forms had them:
// - Enter on a focused push button presses that button.
// - Enter anywhere else presses the default button, unless a KeyPress handler swallowed it or
//   the focus is in a multi-line box (which takes Enter as a line break).
// - Esc presses the cancel button.
// - Alt and a button's access key ("退出(&T)") press that button even where a top menu of the
//   main window uses the same letter. Where two buttons of the window share the key, it moves
//   the focus between them in turn and presses neither.
// - A menu bar whose top menus are all unavailable (locked) takes no keys.
// A disabled or hidden button is not pressed. Every window installs this once, with or without
// a default and a cancel button, so that Enter presses its focused buttons.
class FormKeys : public QObject
{
    Q_OBJECT

public:
    // The window's FormKeys, made on first use (a child of the window).
    static FormKeys* of(QWidget* form);

    void setDefaultButton(QAbstractButton* button);
    void setCancelButton(QAbstractButton* button);
    QAbstractButton* defaultButton() const { return default_; }
    QAbstractButton* cancelButton() const { return cancel_; }

    // Presses the enabled, visible button of the window whose access key is `keys`; where two or
    // more hold it, focuses the next of them instead. False when none holds it.
    bool pressAccessKey(const QKeySequence& keys);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FormKeys(QWidget* form);
    bool press(QAbstractButton* button);

    QPointer<QWidget> form_;
    QPointer<QAbstractButton> default_;
    QPointer<QAbstractButton> cancel_;
};

}  // namespace ms
