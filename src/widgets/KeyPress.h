#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;
class QKeyEvent;
class QInputMethodEvent;

namespace ms {

// Character codes a KeyPress handler sees.
namespace key {
inline constexpr int Backspace = 8;
inline constexpr int Enter = 13;
inline constexpr int Escape = 27;
inline constexpr int Blank = 32;
}  // namespace key

// Key codes a KeyDown handler sees (the desktop's virtual-key numbers) and its shift bits.
namespace keycode {
inline constexpr int Backspace = 8;
inline constexpr int Tab = 9;
inline constexpr int Enter = 13;
inline constexpr int Shift = 16;
inline constexpr int Control = 17;
inline constexpr int Alt = 18;
inline constexpr int Escape = 27;
inline constexpr int Blank = 32;
inline constexpr int PageUp = 33;
inline constexpr int PageDown = 34;
inline constexpr int End = 35;
inline constexpr int Home = 36;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int Insert = 45;
inline constexpr int Delete = 46;
inline constexpr int F1 = 112;  // F1 .. F12 are 112 .. 123
}  // namespace keycode
namespace shiftbit {
inline constexpr int Shift = 1;
inline constexpr int Ctrl = 2;
inline constexpr int Alt = 4;
}  // namespace shiftbit

// KeyPress(keyAscii): called for every key press on the control that produces a character:
// 13 for Enter (the keypad's too), 27 Esc, 8 Backspace, 32 the blank, and the character's code
// for a printable one (the ASCII code, the Unicode code above 127). Keys without a character
// (arrows, Tab, function keys, Ctrl or Alt with a letter) do not reach it. Setting keyAscii to 0
// swallows the key: the control never sees it and the window's default button is not pressed.
// Other changes of keyAscii are not applied.
//
// Text an input method commits (typed Chinese) is not a key press. Its ASCII characters, the
// blank above all, do pass through the handler one by one, and those it swallows are left out
// of the commit; the other characters go to the control unasked.
//
// KeyDown(keyCode, shift): called first for every key press, with the key's virtual-key number
// and the shift bits. Setting keyCode to 0 swallows the key, KeyPress included.
//
// Works on line edits, plain text edits, combo boxes (editable or not: the combo sees the key
// before its edit part does), date edits and buttons. One handler of each kind per control; a
// later call replaces it, an empty function removes it. The handlers run inside the window
// system's event delivery and must not throw: the windows wrap their handlers. A handler that
// throws all the same is stopped here (the key is swallowed and the failure logged), so that no
// exception crosses the event loop.
using KeyPressHandler = std::function<void(int& keyAscii)>;
using KeyDownHandler = std::function<void(int& keyCode, int shift)>;
// A box's own say on a key, before the window's handlers: a key it answers true for is the box's
// alone (refused there), swallowed before KeyDown and KeyPress see it and never reaching the
// window (a date box's Enter on a part that makes no date). The box sets it for itself.
using KeyGate = std::function<bool(const QKeyEvent& event)>;

void OnKeyPress(QWidget* control, KeyPressHandler handler);

// A key press with Ctrl, Alt or Meta is a command (a button's access key, Ctrl+C), never typing,
// whatever text the keyboard gives it.
bool IsCommandKey(const QKeyEvent& event);
// The text the key press types: its printable text, none for a command key or a key without one.
QString TypedText(const QKeyEvent& event);
// Hands a key press to a box's own handling (its toolkit base): a command key without its text, so
// that it still edits (Ctrl+C, V, X, Z, Y, A, Ctrl+arrows) but puts no character in; whether the
// box took it is told back, so that a key it leaves goes on to the window as before.
void HandleAsTyped(QKeyEvent* event, const std::function<void(QKeyEvent*)>& handle);

// The usual start of a box's KeyPress: the blank and Enter are swallowed, and the answer is
// whether the key was Enter.
//   if (!TakeEnter(keyAscii)) return;  ... what Enter does ...
bool TakeEnter(int& keyAscii);
void OnKeyDown(QWidget* control, KeyDownHandler handler);
void OnKeyGate(QWidget* control, KeyGate gate);

// The event filter behind OnKeyPress and OnKeyDown: a child of the control it watches.
class KeyPress : public QObject
{
    Q_OBJECT

public:
    static KeyPress* of(QWidget* control);

    void setKeyPress(KeyPressHandler handler) { keyPress_ = std::move(handler); }
    void setKeyDown(KeyDownHandler handler) { keyDown_ = std::move(handler); }
    void setKeyGate(KeyGate gate) { keyGate_ = std::move(gate); }

    // The character code of a key press as KeyPress sees it, 0 for a key without one.
    static int asciiOf(const QKeyEvent& event);
    // The virtual-key number and the shift bits of a key press as KeyDown sees them.
    static int keyCodeOf(const QKeyEvent& event);
    static int shiftOf(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit KeyPress(QWidget* control);
    bool onKey(QKeyEvent* event);
    // True when the control went away meanwhile.
    bool onInputMethod(QInputMethodEvent* event);

    QPointer<QWidget> control_;
    KeyPressHandler keyPress_;
    KeyDownHandler keyDown_;
    KeyGate keyGate_;
};

}  // namespace ms
