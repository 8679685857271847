#include "platform/Controls.h"

#include "platform/Fonts.h"
#include "platform/TextBox.h"
#include "platform/Twips.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace ms {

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
