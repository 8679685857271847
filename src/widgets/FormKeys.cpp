#include "widgets/FormKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenuBar>
#include <QShortcutEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

#include <algorithm>

namespace ms {

namespace {

// A key press travels from the widget it was sent to up through its parents until one takes it;
// by the time it reaches the window, a KeyPress handler may have moved the focus. This watcher
// on the application notes where each key press started, so that Enter is judged by the
// control that received it, not by the one that holds the focus afterwards. It keeps the last
// few, as a handler may show a message box that takes keys of its own meanwhile.
class KeyOrigin : public QObject
{
public:
    static KeyOrigin& instance()
    {
        static QPointer<KeyOrigin> origin;
        if (!origin) {
            origin = new KeyOrigin(qApp);
            qApp->installEventFilter(origin);
        }
        return *origin;
    }

    // The widget the event was first sent to, when it is known and lies within form.
    QWidget* of(const QEvent* event, const QWidget* form) const
    {
        const Entry* entry = find(event);
        if (!entry || !entry->receiver)
            return nullptr;
        QWidget* receiver = entry->receiver;
        if (receiver != form && !form->isAncestorOf(receiver))
            return nullptr;
        return receiver;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            // The same event passing on to a parent keeps its origin; anything else starts anew
            // (an event object may reuse the address of an earlier one).
            const Entry* entry = find(event);
            const bool passingUp = entry && entry->receiver
                && (widget == entry->receiver || widget->isAncestorOf(entry->receiver));
            if (!passingUp) {
                next_ = (next_ + 1) % Kept;
                entries_[next_] = Entry{event, widget};
            }
        }
        return false;
    }

private:
    using QObject::QObject;

    struct Entry
    {
        const QEvent* event = nullptr;  // compared only, never read
        QPointer<QWidget> receiver;
    };
    static constexpr int Kept = 8;

    // The newest entry of the event.
    const Entry* find(const QEvent* event) const
    {
        for (int k = 0; k < Kept; ++k) {
            const Entry& entry = entries_[(next_ + Kept - k) % Kept];
            if (entry.event == event)
                return &entry;
        }
        return nullptr;
    }

    Entry entries_[Kept];
    int next_ = 0;
};

// A menu bar whose every top menu is unavailable (the menus locked while a working window is
// open). It still answers its letters: it would light up and hold the keyboard until Esc.
bool isLockedMenuBar(QObject* receiver)
{
    auto* bar = qobject_cast<QMenuBar*>(receiver);
    if (!bar)
        return false;
    const QList<QAction*> menus = bar->actions();
    return std::none_of(menus.begin(), menus.end(),
                        [](const QAction* menu) { return menu->isEnabled() && menu->isVisible(); });
}

// Qt hands a key that two shortcuts claim to one of them in turn, flagged as ambiguous: a button's
// access key and the main window's top menu of the same letter would each get every other press.
// The window that holds the focus has the first say, as the desktop's forms had it. A menu bar
// whose menus are locked takes no key at all.
class AccessKeys : public QObject
{
public:
    static void install()
    {
        static QPointer<AccessKeys> keys;
        if (!keys) {
            keys = new AccessKeys(qApp);
            qApp->installEventFilter(keys);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride)
            return altAloneOverLockedMenuBar(watched, static_cast<QKeyEvent*>(event));
        if (event->type() != QEvent::Shortcut)
            return false;
        auto* shortcut = static_cast<QShortcutEvent*>(event);
        if (shortcut->isAmbiguous())
            for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
                if (auto* keys = w->findChild<FormKeys*>(QString(), Qt::FindDirectChildrenOnly)) {
                    if (keys->pressAccessKey(shortcut->key()))
                        return true;
                    break;
                }
        return isLockedMenuBar(watched);
    }

private:
    using QObject::QObject;

    // Alt pressed alone is how a menu bar learns to take the keyboard once it is let go: under
    // a locked menu bar it is taken here as a plain key of the control that has the focus.
    static bool altAloneOverLockedMenuBar(QObject* watched, QKeyEvent* key)
    {
        if ((key->key() != Qt::Key_Alt && key->key() != Qt::Key_Meta) || !watched->isWidgetType())
            return false;
        auto* main = qobject_cast<QMainWindow*>(static_cast<QWidget*>(watched)->window());
        if (!main || !isLockedMenuBar(main->menuWidget()))
            return false;
        key->accept();
        return true;
    }
};

}  // namespace

FormKeys::FormKeys(QWidget* form) : QObject(form), form_(form)
{
    KeyOrigin::instance();
    AccessKeys::install();
    form->installEventFilter(this);
}

FormKeys* FormKeys::of(QWidget* form)
{
    if (auto* existing = form->findChild<FormKeys*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new FormKeys(form);
}

void FormKeys::setDefaultButton(QAbstractButton* button)
{
    if (auto* old = qobject_cast<QPushButton*>(default_.data()))
        old->setDefault(false);
    default_ = button;
    // Only the look: in a plain widget the flag itself presses nothing.
    if (auto* push = qobject_cast<QPushButton*>(button))
        push->setDefault(true);
}

void FormKeys::setCancelButton(QAbstractButton* button) { cancel_ = button; }

bool FormKeys::press(QAbstractButton* button)
{
    if (!button || !button->isEnabled() || !button->isVisibleTo(form_))
        return false;
    button->click();
    return true;
}

bool FormKeys::pressAccessKey(const QKeySequence& keys)
{
    QList<QAbstractButton*> holders;
    for (QAbstractButton* button : form_->findChildren<QAbstractButton*>())
        if (button->shortcut() == keys && button->isEnabled() && button->isVisibleTo(form_))
            holders.append(button);
    if (holders.size() <= 1)
        return !holders.isEmpty() && press(holders.front());
    // A key two buttons share presses neither: it takes the focus to the next of them in turn,
    // and Enter then presses the one the user means.
    const qsizetype at = holders.indexOf(qobject_cast<QAbstractButton*>(QApplication::focusWidget()));
    holders[(at + 1) % holders.size()]->setFocus(Qt::ShortcutFocusReason);
    return true;
}

bool FormKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != form_ || event->type() != QEvent::KeyPress)
        return false;
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    const int key = keyEvent->key();

    bool pressed = false;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        QWidget* origin = KeyOrigin::instance().of(event, form_);
        if (!origin)
            origin = form_->focusWidget();
        if (auto* button = qobject_cast<QPushButton*>(origin))
            pressed = press(button);
        else if (!qobject_cast<QPlainTextEdit*>(origin) && !qobject_cast<QTextEdit*>(origin))
            pressed = press(default_);
    } else if (key == Qt::Key_Escape) {
        pressed = press(cancel_);
    }
    if (pressed)
        event->accept();
    return pressed;
}

}  // namespace ms
