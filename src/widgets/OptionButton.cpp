#include "widgets/OptionButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace ms {

OptionButton::OptionButton(const QString& caption, QWidget* parent) : QRadioButton(caption, parent) {}

void OptionButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    // The indicator and the focus frame as the style draws them, the caption wrapped beside them.
    option.text.clear();
    painter.drawControl(QStyle::CE_RadioButton, option);
    const QRect room = style()->subElementRect(QStyle::SE_RadioButtonContents, &option, this);
    style()->drawItemText(&painter, room, CaptionFlags, palette(), isEnabled(), caption, QPalette::WindowText);
}

bool OptionButton::hitButton(const QPoint& pos) const { return rect().contains(pos); }

}  // namespace ms
