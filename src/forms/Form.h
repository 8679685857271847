#pragma once

#include "store/DbAccess.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <typeindex>

class QAbstractButton;

namespace ms {

// Why a window is asked to close.
enum class UnloadMode { ControlMenu, Code };

// A window of the program and its protocol: one instance per class for the run; showing a window
// that is not loaded loads it (construct, then Form_Load, which places, sets up and resets it);
// unloading closes it and deletes it later, so the next showing starts afresh.
//
// Handlers are connected through on()/onClick()/onKeyPress(): a failure that a handler does not
// trap itself shows the common error box (variant A) and leaves the window usable; the end of
// the program passes quietly. While a click handler of a window runs (it may pump events), further
// clicks on that window's buttons are ignored.
class Form : public QWidget
{
    Q_OBJECT

public:
    enum class Frame {
        Child,                  // a working window inside the main window, no close box
        ChildWithCloseBox,      // a working window closed by its close box
        TopLevel,               // a window of its own on the screen, no close box
        TopLevelWithCloseBox,   // a window of its own, closed by its close box
    };

    ~Form() override;

    // The loaded instance of a window class, or null.
    template <class F>
    static F* instance()
    {
        return static_cast<F*>(lookup(typeid(F)));
    }
    // The loaded instance, loaded now when it is not.
    template <class F>
    static F* load()
    {
        if (F* f = instance<F>())
            return f;
        F* f = new F();
        f->finishLoad(typeid(F));  // a window that fails to load is gone again
        return f;
    }
    // Loads the window when needed and shows it modeless.
    template <class F>
    static F* open()
    {
        F* f = load<F>();
        f->showForm();
        return f;
    }
    // Unloads the window of that class if it is loaded.
    template <class F>
    static void unloadForm()
    {
        if (F* f = instance<F>())
            f->Unload();
    }

    // Every loaded window, oldest first.
    static QList<Form*> loadedForms();
    // The loaded window of that name (its objectName), or null.
    static Form* loadedForm(const QString& name);

    // Asks the window to close as the Unload statement did: Form_QueryUnload may refuse, then
    // Form_Unload runs and the window goes.
    void Unload();
    bool isUnloading() const { return unloading_; }

    // Shows the window modeless (it must be loaded).
    void showForm();

    // A window that opens another to work for it (help, the contact log, recent purchases) is
    // disabled meanwhile; taking it back enables it with the focus where it was when it was
    // handed off, its subwindow the active one.
    void handOff();
    void takeBack();

    // The caption: a child window's title bar belongs to its subwindow.
    void setCaption(const QString& caption);
    QString caption() const;

    // A window of fixed size asks its frame for exactly that size, not for its layout's.
    QSize sizeHint() const override;

    // The window's outer frame on screen: its subwindow, or itself when it is top-level.
    QWidget* frameWidget() const;
    QMdiSubWindow* subWindow() const { return sub_; }

    // Runs a handler as every handler runs: a failure it does not trap shows the common error box
    // (variant A); the end of the program passes quietly.
    static void guard(const std::function<void()>& handler);

protected:
    Form(const QString& objectName, Frame frame);

    // The client area's size in twips, fixed (the windows were laid out at fixed sizes).
    void setClientSizeTwips(double width, double height);

    // Registers a constructed window as its class's loaded instance and runs Form_Load; then a
    // control reaching its border past its parent's edge ends at it (KeepEdgesInside) and the
    // captions get their room to read (KeepCaptionsClear).
    void finishLoad(std::type_index type);

    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    // Set cancel to refuse the close.
    virtual void Form_QueryUnload(bool& cancel, UnloadMode mode) {}
    virtual void Form_Unload() {}

    // Connects a signal to a handler of this window, guarded.
    template <class Sender, class Signal, class Handler>
    void on(Sender* sender, Signal signal, Handler handler)
    {
        connect(sender, signal, this, [handler] { guard(handler); });
    }
    // A button's click: ignored while another click handler of this window is running.
    void onClick(QAbstractButton* button, std::function<void()> handler);
    void onKeyPress(QWidget* control, std::function<void(int& keyAscii)> handler);
    void onKeyDown(QWidget* control, std::function<void(int& keyCode, int shift)> handler);

    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    static Form* lookup(std::type_index type);
    void activated();
    // Leaves the registry and the screen; deleted later.
    void dispose();

    Frame frame_;
    QPointer<QMdiSubWindow> sub_;
    QPointer<QWidget> handedOffFocus_;
    std::type_index type_ = typeid(void);
    bool unloading_ = false;
    bool disposed_ = false;
    int clicking_ = 0;
};

}  // namespace ms
