/*
 * Holds a busy window's input while the work lets events run. The constructor installs InputHold
 * as an application-wide event filter and sets the hourglass. turn and heldTurn run pending events
 * through DoEvents or DoEventsHoldingInput, then set the hourglass again. end runs the waiting
 * events first, while the filter still drops what was meant for the window, then release removes
 * the filter and brings back the arrow. A null hold_ marks the work as ended, so end and release
 * act once only.
 */
#include "widgets/LongWork.h"

#include "core/Events.h"
#include "widgets/MousePointer.h"

#include <QApplication>
#include <QEvent>

namespace ms {

namespace {

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:  // a drag moves a subwindow without the press that began it
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:  // Alt and a button's letter, which would click it later
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease: return true;
    default: return false;
    }
}

}  // namespace

// Drops the input meant for one window while it lives.
class LongWork::InputHold : public QObject
{
public:
    explicit InputHold(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~InputHold() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The QPointer turns null once the window is destroyed, and from then on nothing is
        // dropped.
        if (!window_ || !watched->isWidgetType() || !isInput(event->type()))
            return false;
        auto* w = static_cast<QWidget*>(watched);
        // Returning true swallows the event for the window and each widget inside it; input for
        // other widgets passes.
        return w == window_ || window_->isAncestorOf(w);
    }

private:
    QPointer<QWidget> window_;
};

LongWork::LongWork(QWidget* window) : hold_(std::make_unique<InputHold>(window)) { SetPointer(Pointer::Hourglass); }

LongWork::~LongWork() { release(); }

void LongWork::turn()
{
    DoEvents();
    SetPointer(Pointer::Hourglass);
}

void LongWork::heldTurn()
{
    DoEventsHoldingInput();
    SetPointer(Pointer::Hourglass);
}

void LongWork::end()
{
    if (!hold_)
        return;
    DoEvents();
    release();
}

void LongWork::release()
{
    if (!hold_)
        return;
    hold_.reset();
    SetPointer(Pointer::Arrow);
}

}  // namespace ms
