/*
 * Gives a widget Visual Basic–style key handlers by installing a KeyPress object that is both its
 * child and its event filter. Each key press passes through the box's gate, then the KeyDown
 * handler, then the KeyPress handler, and any of them can swallow it before the widget sees it.
 * Text committed by an input method goes through the KeyPress handler one ASCII character at a
 * time. The static helpers turn a QKeyEvent into the character code, virtual-key number and shift
 * bits those handlers receive.
 */
#include "widgets/KeyPress.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWidget>
#include <QtGlobal>

#include <exception>

namespace ms {

namespace {

// Runs a handler; false when it threw. The name is taken beforehand, as the handler may have
// deleted the control.
template <typename F> bool guarded(const QString& name, F&& f)
{
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        qCritical("key handler of %s failed: %s", qPrintable(name), e.what());
    } catch (...) {
        qCritical("key handler of %s failed", qPrintable(name));
    }
    return false;
}

}  // namespace

// Parenting to the control deletes this filter with it, and the filter watches only that control.
KeyPress::KeyPress(QWidget* control) : QObject(control), control_(control)
{
    control->installEventFilter(this);
}

KeyPress* KeyPress::of(QWidget* control)
{
    // Reusing a direct child keeps one filter per control, so a later OnKeyPress, OnKeyDown or
    // OnKeyGate call replaces that handler rather than stacking another filter.
    if (auto* existing = control->findChild<KeyPress*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new KeyPress(control);
}

bool TakeEnter(int& keyAscii)
{
    // The blank is swallowed but does not count as Enter, so the caller's Enter branch never runs
    // for it.
    if (keyAscii == key::Blank) {
        keyAscii = 0;
        return false;
    }
    if (keyAscii != key::Enter)
        return false;
    keyAscii = 0;
    return true;
}

void OnKeyPress(QWidget* control, KeyPressHandler handler)
{
    // A null control is ignored, as in OnKeyDown and OnKeyGate.
    if (control)
        KeyPress::of(control)->setKeyPress(std::move(handler));
}

void OnKeyDown(QWidget* control, KeyDownHandler handler)
{
    if (control)
        KeyPress::of(control)->setKeyDown(std::move(handler));
}

void OnKeyGate(QWidget* control, KeyGate gate)
{
    if (control)
        KeyPress::of(control)->setKeyGate(std::move(gate));
}

bool IsCommandKey(const QKeyEvent& event)
{
    // Shift and the keypad flag do not count, so Shift+A is still typing.
    return event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

QString TypedText(const QKeyEvent& event)
{
    if (IsCommandKey(event))
        return QString();
    const QString text = event.text();
    // By code point: a character outside the Basic Multilingual Plane is typed text too.
    return !text.isEmpty() && QChar::isPrint(QStringView(text).toUcs4().value(0)) ? text : QString();
}

void HandleAsTyped(QKeyEvent* event, const std::function<void(QKeyEvent*)>& handle)
{
    // The toolkit's boxes put in the text of Alt+letter (and of Ctrl+Alt+letter, AltGr's on some
    // layouts), past any limit of the box's own.
    if (!IsCommandKey(*event) || event->text().isEmpty()) {
        handle(event);
        return;
    }
    // The copy keeps everything but the text; the timestamp and acceptance are not constructor
    // arguments, so they are set afterwards.
    QKeyEvent command(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                      event->nativeVirtualKey(), event->nativeModifiers(), QString(), event->isAutoRepeat(),
                      static_cast<quint16>(event->count()), event->device());
    command.setTimestamp(event->timestamp());
    command.setAccepted(event->isAccepted());
    handle(&command);
    // Copying acceptance back tells the caller whether the box took the key.
    event->setAccepted(command.isAccepted());
}

int KeyPress::asciiOf(const QKeyEvent& event)
{
    // These three go by the key alone, whatever the modifiers or text, so Ctrl+Enter still gives
    // 13.
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return key::Enter;
    case Qt::Key_Escape:
        return key::Escape;
    case Qt::Key_Backspace:
        return key::Backspace;
    default:
        break;
    }
    // Ctrl and Alt with a key are commands (Alt+B a button's access key), not typing.
    const QList<uint> typed = QStringView(TypedText(event)).toUcs4();
    // Exactly one code point is required: "é" gives 233, and text of two code points gives 0.
    return typed.size() == 1 ? static_cast<int>(typed.front()) : 0;
}

int KeyPress::keyCodeOf(const QKeyEvent& event)
{
    const int k = event.key();
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return (event.modifiers() & Qt::KeypadModifier) ? 96 + (k - Qt::Key_0) : k;
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return k;  // the same numbers as the capital letters
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12)
        return keycode::F1 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return keycode::Backspace;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return keycode::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return keycode::Enter;
    case Qt::Key_Shift: return keycode::Shift;
    case Qt::Key_Control: return keycode::Control;
    case Qt::Key_Alt: return keycode::Alt;
    case Qt::Key_Escape: return keycode::Escape;
    case Qt::Key_Space: return keycode::Blank;
    case Qt::Key_PageUp: return keycode::PageUp;
    case Qt::Key_PageDown: return keycode::PageDown;
    case Qt::Key_End: return keycode::End;
    case Qt::Key_Home: return keycode::Home;
    case Qt::Key_Left: return keycode::Left;
    case Qt::Key_Up: return keycode::Up;
    case Qt::Key_Right: return keycode::Right;
    case Qt::Key_Down: return keycode::Down;
    case Qt::Key_Insert: return keycode::Insert;
    case Qt::Key_Delete: return keycode::Delete;
    // A key mapped to 0 cannot be swallowed by KeyDown, since onKey only swallows a nonzero code
    // that was set to 0.
    default: return 0;
    }
}

int KeyPress::shiftOf(const QKeyEvent& event)
{
    // Meta is not reported.
    int bits = 0;
    if (event.modifiers() & Qt::ShiftModifier)
        bits |= shiftbit::Shift;
    if (event.modifiers() & Qt::ControlModifier)
        bits |= shiftbit::Ctrl;
    if (event.modifiers() & Qt::AltModifier)
        bits |= shiftbit::Alt;
    return bits;
}

bool KeyPress::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != control_)
        return false;
    if (event->type() == QEvent::KeyPress)
        return onKey(static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::InputMethod)
        return onInputMethod(static_cast<QInputMethodEvent*>(event));
    return false;
}

bool KeyPress::onKey(QKeyEvent* event)
{
    // A handler may close the window or replace itself: hold on to copies and check what is left.
    const QPointer<KeyPress> self(this);
    const QPointer<QWidget> control = control_;
    const QString name = control_->objectName();
    // Accepting and returning true stops delivery, so the control never receives the key.
    auto swallow = [event] {
        event->accept();
        return true;
    };

    if (keyGate_) {
        // The handler is called through a local copy, so a handler that replaces itself does not
        // destroy the function while it runs.
        const KeyGate gate = keyGate_;
        bool refused = false;
        // A throw, a deleted filter or control, or a refusal all swallow the key.
        if (!guarded(name, [&] { refused = gate(*event); }) || !self || !control || refused)
            return swallow();
    }
    if (keyDown_) {
        const int before = keyCodeOf(*event);
        int code = before;
        const KeyDownHandler handler = keyDown_;
        if (!guarded(name, [&] { handler(code, shiftOf(*event)); }) || !self || !control)
            return swallow();
        // Only setting a nonzero code to 0 swallows the key; any other new value is ignored.
        if (code == 0 && before != 0)
            return swallow();
    }
    if (keyPress_) {
        int ascii = asciiOf(*event);
        // A key without a character goes on to the control without calling the handler.
        if (ascii == 0)
            return false;
        const KeyPressHandler handler = keyPress_;
        if (!guarded(name, [&] { handler(ascii); }) || !self || !control)
            return swallow();
        // As with KeyDown, only 0 has an effect.
        if (ascii == 0)
            return swallow();
    }
    return false;
}

bool KeyPress::onInputMethod(QInputMethodEvent* event)
{
    // Events that commit no text, such as preedit updates, pass through untouched.
    if (!keyPress_ || event->commitString().isEmpty())
        return false;
    const QPointer<KeyPress> self(this);
    const QPointer<QWidget> control = control_;
    const KeyPressHandler handler = keyPress_;
    const QString name = control_->objectName();
    const QString commit = event->commitString();
    QString kept;
    bool changed = false;
    for (QChar c : commit) {
        // Iteration is by UTF-16 unit, so surrogate halves and other units of 128 or more are kept
        // without calling the handler.
        if (c.unicode() < 128) {
            int ascii = c.unicode();
            const bool ran = guarded(name, [&] { handler(ascii); });
            // Returning true stops delivering an event whose control has been deleted.
            if (!self || !control)
                return true;
            // A character is left out when the handler threw or set it to 0.
            if (!ran || ascii == 0) {
                changed = true;
                continue;
            }
        }
        kept += c;
    }
    if (changed)
        event->setCommitString(kept, event->replacementStart(), event->replacementLength());
    // Returning false lets the control receive the event, with its commit string changed if
    // needed.
    return false;
}

}  // namespace ms
