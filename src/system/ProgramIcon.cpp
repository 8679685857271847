/*
 * Paints the program's picture with QPainter into a transparent square image of any size, and
 * wraps the 64-pixel version as a pixmap and as an icon. ProgramPicture(int) scales the painter by
 * pixels/64, so DrawProgramPicture always draws in its own 64-unit coordinates.
 */
#include "system/ProgramIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace ms {

namespace {

// Drawn on a square of 64 units: the painter's scale gives any size its own sharp edges.
void DrawProgramPicture(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient card(0, 0, 64, 64);
    card.setColorAt(0, QColor(0x2f, 0x6d, 0xb5));
    card.setColorAt(1, QColor(0x1b, 0x3f, 0x73));
    p.setBrush(card);
    p.setPen(Qt::NoPen);
    // A rounded card covering x 2 to 62 and y 10 to 54, filled with a diagonal gradient and drawn
    // without an outline because the pen is off.
    p.drawRoundedRect(QRectF(2, 10, 60, 44), 6, 6);
    p.setBrush(QColor(0xf2, 0xf2, 0xf2));
    p.drawEllipse(QRectF(10, 18, 14, 14));
    QPainterPath shoulders;
    shoulders.moveTo(6, 48);
    // The shoulders curve up from (6, 48) to (28, 48), and closeSubpath joins them back along y
    // 48, giving a flat base under the head.
    shoulders.cubicTo(6, 36, 28, 36, 28, 48);
    shoulders.closeSubpath();
    p.drawPath(shoulders);
    p.setBrush(QColor(0xf2, 0xc1, 0x4e));
    p.drawRect(QRectF(34, 22, 22, 4));
    p.setBrush(QColor(0xf2, 0xf2, 0xf2));
    p.drawRect(QRectF(34, 31, 22, 3));
    p.drawRect(QRectF(34, 39, 16, 3));
}

}  // namespace

QImage ProgramPicture(int pixels)
{
    // The transparent fill keeps the corners outside the rounded card clear. For example, 32
    // pixels gives a scale of 0.5.
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.scale(pixels / 64.0, pixels / 64.0);
    DrawProgramPicture(p);
    return image;
}

QPixmap ProgramPicture() { return QPixmap::fromImage(ProgramPicture(64)); }

QIcon ProgramIcon() { return QIcon(ProgramPicture()); }

}  // namespace ms
