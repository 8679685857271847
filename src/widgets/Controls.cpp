#include "widgets/Controls.h"

#include "widgets/FlexGrid.h"
#include "widgets/Fonts.h"
#include "widgets/FrameStyle.h"
#include "widgets/OptionButton.h"
#include "widgets/TextBox.h"
#include "widgets/Twips.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace ms {

namespace {

// The controls that draw a border around their whole place.
bool drawsBorder(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractScrollArea*>(w)
        || qobject_cast<const QPushButton*>(w) || qobject_cast<const QGroupBox*>(w)
        || qobject_cast<const FlexGrid*>(w);
}

// The controls of the window's design: named, on the window or on one of its frames, not inside
// another control nor in a popup of one.
bool isDesignControl(const QWidget* w, const QWidget* window)
{
    const QWidget* parent = w->parentWidget();
    return !w->objectName().isEmpty() && w->window() == window->window() && parent
           && (parent == window || qobject_cast<const QGroupBox*>(parent));
}

bool rowsOverlap(const QRect& a, const QRect& b) { return a.top() <= b.bottom() && b.top() <= a.bottom(); }

// A caption as its control draws it: its text, where in the control, with which flags.
struct Caption
{
    QString text;
    QRect room;
    int flags = 0;
};

// The caption of a label or an option of the design; nothing for another control, an empty caption
// (blanks at the end show nothing) or rich text.
std::optional<Caption> captionOf(const QWidget* w)
{
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        QString text = label->text();
        while (!text.isEmpty() && text.back().isSpace())
            text.chop(1);
        if (text.isEmpty() || label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
            return std::nullopt;
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0)
                          | (label->buddy() ? Qt::TextShowMnemonic : 0);
        const int margin = label->margin();
        return Caption{text, label->contentsRect().adjusted(margin, margin, -margin, -margin), flags};
    }
    if (auto* option = qobject_cast<const OptionButton*>(w)) {
        if (option->text().isEmpty())
            return std::nullopt;
        QStyleOptionButton o;
        o.initFrom(option);
        o.text = option->text();
        return Caption{option->text(), option->style()->subElementRect(QStyle::SE_RadioButtonContents, &o, option),
                       OptionButton::CaptionFlags};
    }
    return std::nullopt;
}

// Where the label sets the text of its caption, in its parent's coordinates; empty where it shows
// none.
QRect captionText(const QLabel* label)
{
    const auto caption = captionOf(label);
    if (!caption)
        return {};
    return QFontMetrics(label->font()).boundingRect(caption->room, caption->flags, caption->text).translated(label->pos());
}

// Whether the control can take the place: inside its parent's client area and off every control
// it was not already on.
bool canTake(const QWidget* w, const QRect& place, const QList<QWidget*>& siblings)
{
    if (!w->parentWidget()->contentsRect().contains(place))
        return false;
    return std::none_of(siblings.begin(), siblings.end(), [&](const QWidget* other) {
        return other != w && !other->isWindow() && place.intersects(other->geometry())
               && !w->geometry().intersects(other->geometry());
    });
}

// A caption whose lines, a caption pitch apart, need more height than its control gives them
// makes the control taller by the difference: about its middle where there is room, else
// downward, else upward. The designs measured two lines in 360 twips, one font height a line.
void giveLinesTheirHeight(QWidget* w, const QList<QWidget*>& siblings)
{
    const auto caption = captionOf(w);
    if (!caption)
        return;
    const int extra = CaptionLinesHeight(w->font(), caption->room, caption->flags, caption->text) - caption->room.height();
    if (extra <= 0)
        return;
    const QRect place = w->geometry();
    for (const QRect& taller : {place.adjusted(0, -extra / 2, 0, extra - extra / 2), place.adjusted(0, 0, 0, extra),
                                place.adjusted(0, -extra, 0, 0)}) {
        if (canTake(w, taller, siblings)) {
            w->setGeometry(taller);
            return;
        }
    }
}

// Whether the label, `shift` pixels left of where it stands, stays in its parent, off every
// control it was not already on, and its text clear of the boxes and of its frame's border.
bool fitsLeft(const QLabel* label, const QRect& text, const QList<QWidget*>& siblings, int shift)
{
    const QRect moved = label->geometry().translated(-shift, 0);
    const QRect movedText = text.translated(-shift, 0);
    const QWidget* parent = label->parentWidget();
    // A frame's etched border is two pixels wide.
    const int edge = qobject_cast<const QGroupBox*>(parent) ? 2 + NeighbourClearance : 0;
    if (moved.left() < 0 || movedText.left() < edge)
        return false;
    for (const QWidget* w : siblings) {
        if (w == label || w->isWindow())
            continue;
        const QRect place = w->geometry();
        if (moved.intersects(place) && !label->geometry().intersects(place))
            return false;
        // Moving left only takes the text further from the boxes right of it.
        if (drawsBorder(w) && place.left() <= text.right()
            && movedText.adjusted(-NeighbourClearance, 0, NeighbourClearance, 0).intersects(place))
            return false;
    }
    return true;
}

}  // namespace

QWidget* PlaceTwips(QWidget* control, double left, double top, double width, double height)
{
    control->setGeometry(QRect(QPoint(TwipsToPixels(left), TwipsToPixels(top)), TwipsToPixels(width, height)));
    return control;
}

QFont SongFont(double pointSize)
{
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(pointSize);
    UseDotMatrix(font);
    return font;
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& caption, Qt::Alignment alignment,
                  QWidget* buddy)
{
    auto* label = MakeControl<QLabel>(parent, name, caption);
    label->setAlignment(alignment);
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

void KeepCaptionsClear(QWidget* window)
{
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // The design's captions, not those inside a control or a popup of one.
        if (!isDesignControl(w, window))
            continue;
        QWidget* parent = w->parentWidget();
        const QList<QWidget*> siblings = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        giveLinesTheirHeight(w, siblings);
        auto* label = qobject_cast<QLabel*>(w);
        const QRect text = label ? captionText(label) : QRect();
        if (text.isEmpty())
            continue;
        int wanting = 0;
        for (const QWidget* other : siblings) {
            const QRect place = other->geometry();
            if (other != label && !other->isWindow() && drawsBorder(other) && place.left() > text.right()
                && rowsOverlap(place, text))
                wanting = std::max(wanting, CaptionClearance - (place.left() - text.right() - 1));
        }
        // As far as the room allows where it is less than the clearance.
        for (int shift = wanting; shift > 0; --shift) {
            if (fitsLeft(label, text, siblings, shift)) {
                label->move(label->x() - shift, label->y());
                break;
            }
        }
    }
}

void KeepEdgesInside(QWidget* window)
{
    const int border = TwipsToPixels(45);
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!isDesignControl(w, window))
            continue;
        QRect place = w->geometry();
        const QRect room = w->parentWidget()->rect();
        if (place.right() > room.right() && place.right() - room.right() <= border)
            place.setRight(room.right());
        if (place.bottom() > room.bottom() && place.bottom() - room.bottom() <= border)
            place.setBottom(room.bottom());
        if (place != w->geometry())
            w->setGeometry(place);
    }
}

TextBox* MakeTextBox(QWidget* parent, const QString& name, int typedMax, const QString& toolTip)
{
    auto* box = MakeControl<TextBox>(parent, name);
    box->setTypedMaxLength(typedMax);
    box->setToolTip(toolTip);
    return box;
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* button = MakeControl<QPushButton>(parent, name, caption);
    button->setAutoDefault(false);
    return button;
}

QTimer* MakeTimer(QObject* parent, const QString& name, int intervalMs)
{
    auto* timer = new QTimer(parent);
    timer->setObjectName(name);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(intervalMs);
    return timer;
}

}  // namespace ms
