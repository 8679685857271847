#include "widgets/BusyScope.h"

#include "widgets/FlexGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>

#include <algorithm>

namespace ms {

namespace {

// Whether a control is one the scope holds: an action control, or a frame of option buttons.
bool isActionControl(const QWidget* w)
{
    if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) || qobject_cast<const FlexGrid*>(w))
        return true;
    if (auto* frame = qobject_cast<const QGroupBox*>(w))
        return !frame->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly).isEmpty();
    return false;
}

// Shown disabled without the disabled flag a handler sets: what the handler asks stays readable
// in that flag.
void showDisabled(QWidget* w, bool disabled)
{
    if (w->testAttribute(Qt::WA_Disabled) == disabled)
        return;
    w->setAttribute(Qt::WA_Disabled, disabled);
    QEvent change(QEvent::EnabledChange);
    QCoreApplication::sendEvent(w, &change);
    w->update();
}

}  // namespace

// The held controls of one window and the focus asked meanwhile.
class BusyScope::Holder : public QObject
{
public:
    explicit Holder(QWidget* window) : window_(window)
    {
        hadFocus_ = window->focusWidget();
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!isActionControl(w))
                continue;
            hold(w);
            for (QWidget* part : w->findChildren<QWidget*>())
                hold(part);
        }
    }

    // The controls get the state asked (or had), then the focus.
    void release()
    {
        releasing_ = true;
        for (const QPointer<QWidget>& w : held_)
            if (w)
                w->removeEventFilter(this);
        // Parents before their parts: a part follows its parent's state unless it was disabled itself.
        for (const QPointer<QWidget>& w : held_) {
            if (!w)
                continue;
            const bool parentEnabled = w->isWindow() || !w->parentWidget() || w->parentWidget()->isEnabled();
            showDisabled(w, w->testAttribute(Qt::WA_ForceDisabled) || !parentEnabled);
        }
        QWidget* target = focusAsked_ ? askedFocus_.data() : hadFocus_.data();
        if (target && target->isEnabled() && target->window() == window_->window())
            target->setFocus(Qt::OtherFocusReason);
    }

    bool holds(const QWidget* w) const
    {
        return std::any_of(held_.begin(), held_.end(), [w](const QPointer<QWidget>& h) { return h == w; });
    }

    void askFocus(QWidget* control)
    {
        focusAsked_ = true;
        askedFocus_ = control;
    }

    QWidget* window() const { return window_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A handler that enables a held control during the run: kept for the end.
        if (!releasing_ && event->type() == QEvent::EnabledChange) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isEnabled())
                showDisabled(w, true);
        }
        return false;
    }

private:
    void hold(QWidget* w)
    {
        if (holds(w))
            return;
        held_.push_back(w);
        showDisabled(w, true);
        w->installEventFilter(this);
    }

    QPointer<QWidget> window_;
    std::vector<QPointer<QWidget>> held_;
    QPointer<QWidget> hadFocus_;
    QPointer<QWidget> askedFocus_;
    bool focusAsked_ = false;
    bool releasing_ = false;
};

namespace {

std::vector<BusyScope::Holder*>& holders()
{
    static std::vector<BusyScope::Holder*> h;
    return h;
}

BusyScope::Holder* holderOf(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    for (BusyScope::Holder* h : holders())
        if (h->window() && (h->window() == widget || h->window()->isAncestorOf(widget)))
            return h;
    return nullptr;
}

}  // namespace

BusyScope::BusyScope(QWidget* window) : window_(window)
{
    if (!window || holderOf(window))
        return;
    active_ = true;
    holder_ = new Holder(window);
    holders().push_back(holder_);
}

BusyScope::~BusyScope() { end(); }

void BusyScope::end()
{
    if (!active_)
        return;
    active_ = false;
    std::erase(holders(), holder_);
    if (window_)
        holder_->release();
    delete holder_;
    holder_ = nullptr;
}

bool BusyScope::isBusy(const QWidget* widget) { return holderOf(widget) != nullptr; }

bool BusyScope::holdFocus(QWidget* control)
{
    Holder* h = holderOf(control);
    if (!h)
        return false;
    h->askFocus(control);
    return true;
}

}  // namespace ms
