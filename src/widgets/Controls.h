#pragma once

#include <QFont>
#include <QLabel>
#include <QString>
#include <QWidget>

#include <type_traits>
#include <utility>

class QPushButton;
class QTimer;

namespace ms {

class TextBox;

// The controls of the window designs: where they stand, in twips of their parent's client area,
// and how each kind is made. Every window builds its controls through these, so a control reads
// the same wherever it stands.

// Puts the control at its design place; returns it, so a factory call can be placed as made.
QWidget* PlaceTwips(QWidget* control, double left, double top, double width, double height);
template <class W>
W* PlaceTwips(W* control, double left, double top, double width, double height)
{
    PlaceTwips(static_cast<QWidget*>(control), left, top, width, height);
    return control;
}

// The 宋体 font of the designs' input boxes (its substitute, where the system lacks it, is set up
// once for the whole program).
QFont SongFont(double pointSize = 9);

// Any control, made with its constructor's leading arguments, the parent last, and named:
//   auto* combo = MakeControl<ComboBox>(this, "CboHybm", ComboBox::Style::DropDown);
template <class W, class... Args>
W* MakeControl(QWidget* parent, const QString& name, Args&&... args)
{
    W* control = new W(std::forward<Args>(args)..., parent);
    control->setObjectName(name);
    // A label may show a stored text (the shop's name): "<b>A</b>B" is a name, not markup.
    if constexpr (std::is_base_of_v<QLabel, W>)
        control->setTextFormat(Qt::PlainText);
    return control;
}

// A caption, the label of `buddy` where given.
QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& caption,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter, QWidget* buddy = nullptr);
// Gives each caption of the window the room to read. A label or option whose lines, set a caption
// pitch apart (CaptionPitch), need more height than its place grows taller by the difference,
// about its middle, else downward, else upward, into free room only. A label whose caption runs up
// to a box, list, frame or button standing right of it moves left into free room, never onto
// another control nor up to a box on its left, as far as it takes for its text to stand
// `CaptionClearance` pixels clear of the box it runs up to (fewer blank columns read as touching)
// and `NeighbourClearance` clear of a box on its left. Every other control, and every caption that
// has the room, stays where it was placed. Run once the window's controls are placed and captioned.
inline constexpr int CaptionClearance = 4;
inline constexpr int NeighbourClearance = 2;
void KeepCaptionsClear(QWidget* window);
// Pulls each control of the window that its design lets reach past its parent's right or bottom
// edge by no more than its border (45 twips: a grid 12015 twips wide in a window of 12000) back to
// end at that edge, so that every edge of it shows. Run once the window and its controls are
// placed.
void KeepEdgesInside(QWidget* window);
// A one-line box with its typed limit (0: none) and its tip.
TextBox* MakeTextBox(QWidget* parent, const QString& name, int typedMax = 0, const QString& toolTip = {});
// A push button. It is never pressed by Enter on another control: the window's own keys decide
// which button Enter presses.
QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption);
// A timer control ticking every `intervalMs` once started. It never ticks before the whole
// interval has passed on the monotonic clock: the toolkit's default timers may fire up to 5 %
// early, and a window's Part times what its timer does ("closes after 6 seconds").
QTimer* MakeTimer(QObject* parent, const QString& name, int intervalMs);

}  // namespace ms
