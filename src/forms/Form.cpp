#include "forms/Form.h"

#include "core/FreedMemory.h"
#include "core/ProgramEnd.h"
#include "core/RuntimeError.h"
#include "forms/DbErrorBox.h"
#include "widgets/BusyScope.h"
#include "widgets/Controls.h"
#include "widgets/Focus.h"
#include "widgets/FormKeys.h"
#include "widgets/KeyPress.h"
#include "widgets/MainWindowRef.h"
#include "widgets/Twips.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <new>
#include <vector>

namespace ms {

namespace {

struct Entry
{
    std::type_index type;
    QPointer<Form> form;
};

std::vector<Entry>& registry()
{
    static std::vector<Entry> r;
    return r;
}

// Refuses the close requests of a subwindow (its close box, its menu, Ctrl+F4) and hands them
// to the window's own protocol.
class SubWindowCloseFilter : public QObject
{
public:
    SubWindowCloseFilter(QMdiSubWindow* sub, std::function<void(QCloseEvent*)> onClose)
        : QObject(sub), onClose_(std::move(onClose))
    {
        sub->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close) {
            onClose_(static_cast<QCloseEvent*>(event));
            return !event->isAccepted();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QCloseEvent*)> onClose_;
};

bool hasCloseBox(Form::Frame frame)
{
    return frame == Form::Frame::ChildWithCloseBox || frame == Form::Frame::TopLevelWithCloseBox;
}

bool isChild(Form::Frame frame)
{
    return frame == Form::Frame::Child || frame == Form::Frame::ChildWithCloseBox;
}

}  // namespace

Form::Form(const QString& objectName, Frame frame) : frame_(frame)
{
    setObjectName(objectName);
    setAttribute(Qt::WA_DeleteOnClose, false);
    if (!isChild(frame)) {
        // A dialog in the window system's sense, modeless all the same: only such a window is
        // marked as belonging to its owner (WM_TRANSIENT_FOR).
        Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (hasCloseBox(frame))
            flags |= Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint;
        // Owned by the main window: the window manager keeps it above it, so a click on the
        // main window cannot hide it.
        setParent(static_cast<QWidget*>(MainWindow()), flags);
    }
    FormKeys::of(this);
}

Form::~Form()
{
    auto& r = registry();
    std::erase_if(r, [this](const Entry& e) { return e.form == this || e.form.isNull(); });
    // What the window held (a grid of many rows) is freed with it and its controls.
    ReturnFreedMemoryLater();
}

Form* Form::lookup(std::type_index type)
{
    for (const Entry& e : registry())
        if (e.type == type && e.form && !e.form->disposed_)
            return e.form;
    return nullptr;
}

Form* Form::loadedForm(const QString& name)
{
    for (const Entry& e : registry())
        if (e.form && !e.form->disposed_ && e.form->objectName() == name)
            return e.form;
    return nullptr;
}

QList<Form*> Form::loadedForms()
{
    QList<Form*> forms;
    for (const Entry& e : registry())
        if (e.form && !e.form->disposed_)
            forms.append(e.form);
    return forms;
}

void Form::finishLoad(std::type_index type)
{
    type_ = type;
    registry().push_back({type, this});
    if (isChild(frame_) && MdiArea()) {
        Qt::WindowFlags flags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (hasCloseBox(frame_))
            flags |= Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint;
        sub_ = MdiArea()->addSubWindow(this, flags);
        sub_->setObjectName(objectName() + QStringLiteral("_frame"));
        sub_->setWindowTitle(windowTitle());
        sub_->setOption(QMdiSubWindow::RubberBandResize, false);
        new SubWindowCloseFilter(sub_, [this](QCloseEvent* e) { closeEvent(e); });
        connect(MdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
            if (w && w == sub_)
                activated();
        });
        sub_->hide();
    }
    try {
        Form_Load();
    } catch (...) {
        // Half loaded is not loaded: the next opening starts afresh.
        dispose();
        throw;
    }
    KeepEdgesInside(this);
    KeepCaptionsClear(this);
}

void Form::showForm()
{
    if (disposed_)
        return;
    if (sub_) {
        sub_->show();
        if (QMdiArea* area = sub_->mdiArea())
            area->setActiveSubWindow(sub_);
    } else {
        QWidget::show();
        raise();
        activateWindow();
    }
}

void Form::handOff()
{
    // Disabling takes the focus out of the window: keep where it was first.
    if (isEnabled())
        handedOffFocus_ = focusWidget();
    setEnabled(false);
}

void Form::takeBack()
{
    setEnabled(true);
    if (disposed_)
        return;
    // A window enabled again is not given the focus by anyone: the window that worked for it
    // may already be gone, and its area then activated nothing or a disabled window.
    if (sub_ && sub_->isVisible())
        if (QMdiArea* area = sub_->mdiArea())
            area->setActiveSubWindow(sub_);
    if (QWidget* w = handedOffFocus_.data(); w && isAncestorOf(w))
        SetFocus(w);
    handedOffFocus_.clear();
}

void Form::activated()
{
    if (!disposed_ && isEnabled())
        guard([this] { Form_Activate(); });
}

bool Form::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && !sub_)
        activated();
    return QWidget::event(e);
}

void Form::closeEvent(QCloseEvent* e)
{
    if (disposed_) {
        e->accept();
        return;
    }
    // Only a window with a close box closes this way; the others close by their own buttons.
    e->ignore();
    if (unloading_)
        return;
    if (!hasCloseBox(frame_)) {
        // Some window managers draw a close box on every window of their own (the about box's
        // among them): there it does what Esc does rather than nothing.
        QAbstractButton* cancel = isChild(frame_) ? nullptr : FormKeys::of(this)->cancelButton();
        if (cancel && cancel->isEnabled() && cancel->isVisible())
            cancel->click();
        return;
    }
    QPointer<Form> self(this);
    guard([&] {
        unloading_ = true;
        bool cancel = false;
        Form_QueryUnload(cancel, UnloadMode::ControlMenu);
        if (!self)
            return;
        if (cancel) {
            unloading_ = false;
            return;
        }
        Form_Unload();
        if (self)
            dispose();
    });
    if (self && !self->disposed_)
        self->unloading_ = false;
}

void Form::Unload()
{
    if (unloading_ || disposed_)
        return;
    QPointer<Form> self(this);
    unloading_ = true;
    bool cancel = false;
    try {
        Form_QueryUnload(cancel, UnloadMode::Code);
        if (self && !cancel)
            Form_Unload();
    } catch (...) {
        if (self)
            unloading_ = false;
        throw;
    }
    if (!self)
        return;
    if (cancel) {
        unloading_ = false;
        return;
    }
    dispose();
}

void Form::dispose()
{
    if (disposed_)
        return;
    disposed_ = true;
    auto& r = registry();
    std::erase_if(r, [this](const Entry& e) { return e.form == this || e.form.isNull(); });
    if (sub_) {
        QMdiSubWindow* sub = sub_;
        sub->hide();
        if (QMdiArea* area = sub->mdiArea())
            area->removeSubWindow(sub);
        sub->deleteLater();  // takes the window with it
    } else {
        hide();
        deleteLater();
    }
}

void Form::setCaption(const QString& caption)
{
    setWindowTitle(caption);
    if (sub_)
        sub_->setWindowTitle(caption);
}

QString Form::caption() const { return windowTitle(); }

QWidget* Form::frameWidget() const
{
    if (sub_)
        return sub_;
    return const_cast<Form*>(this);
}

QSize Form::sizeHint() const
{
    return minimumSize() == maximumSize() ? minimumSize() : QWidget::sizeHint();
}

void Form::setClientSizeTwips(double width, double height)
{
    setFixedSize(TwipsToPixels(width, height));
    if (sub_)
        sub_->adjustSize();
}

void Form::guard(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const ProgramEnded&) {
        // The program has ended (a test's stand-in for the end): nothing more to do.
    } catch (const RuntimeError& e) {
        try {
            ShowDbError(e, DbErrorBox::A);
        } catch (const ProgramEnded&) {
        }
    } catch (const std::bad_alloc&) {
        ShowDbError(7, QStringLiteral("内存不足"), DbErrorBox::A);
    } catch (const std::exception& e) {
        ShowDbError(51, QString::fromLocal8Bit(e.what()), DbErrorBox::A);
    }
}

void Form::onClick(QAbstractButton* button, std::function<void()> handler)
{
    connect(button, &QAbstractButton::clicked, this, [this, handler = std::move(handler)] {
        if (clicking_ > 0 || disposed_)
            return;
        QPointer<Form> self(this);
        ++clicking_;
        {
            BusyScope busy(this);
            guard(handler);
        }
        if (self)
            --clicking_;
    });
}

void Form::onKeyPress(QWidget* control, std::function<void(int& keyAscii)> handler)
{
    OnKeyPress(control, [handler = std::move(handler)](int& keyAscii) {
        guard([&] { handler(keyAscii); });
    });
}

void Form::onKeyDown(QWidget* control, std::function<void(int& keyCode, int shift)> handler)
{
    OnKeyDown(control, [handler = std::move(handler)](int& keyCode, int shift) {
        guard([&] { handler(keyCode, shift); });
    });
}

}  // namespace ms
