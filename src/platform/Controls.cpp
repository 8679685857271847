#include "platform/Controls.h"

#include "platform/FlexGrid.h"
#include "platform/Fonts.h"
#include "platform/TextBox.h"
#include "platform/Twips.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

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

bool rowsOverlap(const QRect& a, const QRect& b) { return a.top() <= b.bottom() && b.top() <= a.bottom(); }

// Where the label sets the text of its caption, in its parent's coordinates; empty where it shows
// none. Blanks at the end show nothing.
QRect captionText(const QLabel* label)
{
    QString caption = label->text();
    while (!caption.isEmpty() && caption.back().isSpace())
        caption.chop(1);
    if (caption.isEmpty() || label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(caption)))
        return {};
    const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0)
                      | (label->buddy() ? Qt::TextShowMnemonic : 0);
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                      -label->margin());
    return QFontMetrics(label->font()).boundingRect(room, flags, caption).translated(label->pos());
}

// Whether the label, `shift` pixels left of where it stands, stays in its parent, off every
// control it was not already on, and its text clear of the boxes and of its frame's border.
bool fitsLeft(const QLabel* label, const QRect& text, const QList<QWidget*>& siblings, int shift)
{
    const QRect moved = label->geometry().translated(-shift, 0);
    const QRect movedText = text.translated(-shift, 0);
    const QWidget* parent = label->parentWidget();
    // A frame's etched border is two pixels wide.
    const int edge = qobject_cast<const QGroupBox*>(parent) ? 2 + CaptionClearance : 0;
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
            && movedText.adjusted(-CaptionClearance, 0, CaptionClearance, 0).intersects(place))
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
    for (QLabel* label : window->findChildren<QLabel*>()) {
        // The design's labels, not those inside a control or a popup of one.
        QWidget* parent = label->parentWidget();
        if (label->objectName().isEmpty() || label->window() != window->window() || !parent
            || (parent != window && !qobject_cast<QGroupBox*>(parent)))
            continue;
        const QRect text = captionText(label);
        if (text.isEmpty())
            continue;
        const QList<QWidget*> siblings = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        int wanting = 0;
        for (const QWidget* w : siblings) {
            const QRect place = w->geometry();
            if (w != label && !w->isWindow() && drawsBorder(w) && place.left() > text.right() && rowsOverlap(place, text))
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
