#include "widgets/FrameStyle.h"

#include "widgets/Fonts.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <qdrawutil.h>
#include <QProxyStyle>
#include <QRect>
#include <QStyleFactory>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QStyleOptionMenuItem>
#include <QTextLayout>
#include <QTransform>

#include <cmath>
#include <functional>
#include <vector>

namespace ms {

namespace {

constexpr int CaptionIndent = 6;   // pixels from the frame's left edge to the caption's room
constexpr int CaptionPadding = 2;  // pixels of room on either side of the caption's text

// A caption of several lines, its lines a caption pitch apart (two blank rows between them) where
// the room holds them so, else one font height apart as the designs' platform set them: the
// designs measured the room for one font height a line, and the windows give a caption more room
// where theirs is short (KeepCaptionsClear). Qt sets them the font's line spacing apart, and the
// Song face gives a negative leading at some sizes (13 pixels a line at 10.5 points, its glyphs
// 13 high), and none where its smoothed glyphs fill the line: the lines touch.
class CaptionLines
{
public:
    CaptionLines(const QFont& font, const QRect& rect, int flags, const QString& text)
        : pitch_(CaptionPitch(font)), height_(QFontMetrics(font).height())
    {
        // A font whose line spacing keeps its lines apart is left to the toolkit, and so is a
        // caption with a mnemonic or forced justification.
        if (QFontMetrics(font).lineSpacing() >= pitch_ || (flags & Qt::TextJustificationForced)
            || ((flags & Qt::TextShowMnemonic) && text.contains(u'&'))
            || !(text.contains(u'\n') || (flags & Qt::TextWordWrap)))
            return;
        for (QString paragraph : text.split(u'\n')) {
            // As the toolkit draws it: a carriage return is a blank.
            paragraph.replace(u'\r', u' ');
            QTextLayout layout(paragraph, font);
            const std::size_t before = lines_.size();
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth((flags & Qt::TextWordWrap) ? rect.width() : 1e6);
                lines_.push_back(paragraph.mid(line.textStart(), line.textLength()));
            }
            layout.endLayout();
            if (lines_.size() == before)
                lines_.push_back(QString());
        }
        if (pitch_ > height_ && pitch_ * (int(lines_.size()) - 1) + height_ > rect.height())
            pitch_ = height_;
        if (lines_.size() < 2 || QFontMetrics(font).lineSpacing() >= pitch_)
            lines_.clear();
    }

    // Whether the toolkit sets these lines as the platform did.
    bool byToolkit() const { return lines_.empty(); }

    // The rectangle of each line in `rect` by the vertical alignment of `flags`.
    QRect lineRect(const QRect& rect, int flags, std::size_t index) const
    {
        const int height = pitch_ * (int(lines_.size()) - 1) + height_;
        int top = rect.top();
        if (flags & Qt::AlignBottom)
            top = rect.bottom() + 1 - height;
        else if (flags & Qt::AlignVCenter)
            top = rect.top() + (rect.height() - height) / 2;
        return QRect(rect.left(), top + pitch_ * int(index), rect.width(), pitch_);
    }

    const std::vector<QString>& lines() const { return lines_; }
    int pitch() const { return pitch_; }
    int height() const { return height_; }

private:
    int pitch_;
    int height_;
    std::vector<QString> lines_;
};

// Draws a frame on a screen scaled by a fraction (1.25) so that each of its edges shows: in device
// pixels, on the first and last rows and columns of those the control placed in `rect` may paint,
// as `draw` draws it into a rectangle on a whole screen. The toolkit lets a control paint from
// each edge of its place rounded to the nearest device pixel to the other, its inside (a list's
// rows, a memo's text) within those; a frame drawn a pixel of the window wide about the place's
// edges, as the styles draw it, falls across one device pixel or two, and where an edge falls on
// a half, on the one outside: that edge is lost. Drawn into a picture of whole pixels first, where
// no style scales its lines. False where the pixels are whole or the painter turns or slants: the
// caller draws the frame as usual.
bool drawInDevicePixels(QPainter* painter, const QRect& rect, const std::function<void(QPainter*, const QRect&)>& draw)
{
    const QTransform device = painter->deviceTransform();
    const auto whole = [](double v) { return v == std::floor(v); };
    if (device.type() > QTransform::TxScale
        || (whole(device.m11()) && whole(device.m22()) && whole(device.dx()) && whole(device.dy())))
        return false;
    const QRectF place = device.mapRect(QRectF(rect));
    const QRect pixels(QPoint(qRound(place.left()), qRound(place.top())),
                       QPoint(qRound(place.right()) - 1, qRound(place.bottom()) - 1));
    if (pixels.isEmpty())
        return true;
    QImage frame(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    {
        QPainter inPixels(&frame);
        draw(&inPixels, frame.rect());
    }
    painter->save();
    painter->setWorldTransform(device.inverted() * painter->worldTransform());
    painter->drawImage(pixels.topLeft(), frame);
    painter->restore();
    return true;
}

class DesignFrameStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole textRole) const override
    {
        const CaptionLines caption(painter->font(), rect, flags, text);
        if (caption.byToolkit()) {
            QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
            return;
        }
        const int lineFlags = (flags & ~(Qt::AlignVertical_Mask | Qt::TextWordWrap)) | Qt::AlignTop;
        for (std::size_t i = 0; i < caption.lines().size(); ++i)
            QProxyStyle::drawItemText(painter, caption.lineRect(rect, flags, i), lineFlags, palette, enabled,
                                      caption.lines()[i], textRole);
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override
    {
        const auto* box = designFrame(control, option);
        if (!box)
            return QProxyStyle::subControlRect(control, option, part, widget);
        const int captionHeight = option->fontMetrics.height();
        switch (part) {
        case SC_GroupBoxLabel: {
            if (box->text.isEmpty())
                return {};
            const QRect text = proxy()->itemTextRect(option->fontMetrics, option->rect, Qt::AlignLeft | Qt::TextShowMnemonic,
                                                     box->state & State_Enabled, box->text);
            return visualRect(option->direction, option->rect,
                              QRect(option->rect.left() + CaptionIndent, option->rect.top(),
                                    text.width() + 2 * CaptionPadding, captionHeight));
        }
        case SC_GroupBoxFrame:
            return box->text.isEmpty() ? option->rect : option->rect.adjusted(0, captionHeight / 2, 0, 0);
        case SC_GroupBoxContents:
            return option->rect.adjusted(1, box->text.isEmpty() ? 1 : captionHeight, -1, -1);
        default:
            return QProxyStyle::subControlRect(control, option, part, widget);
        }
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        // A frame (a list's, a memo's, a grid's, a boxed label's) whole on a screen scaled by a
        // fraction.
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        if (element == CE_ShapedFrame && frame
            && drawInDevicePixels(painter, option->rect, [&](QPainter* inPixels, const QRect& pixels) {
                   QStyleOptionFrame o(*frame);
                   o.rect = pixels;
                   QProxyStyle::drawControl(element, &o, inPixels, widget);
               }))
            return;
        QProxyStyle::drawControl(element, option, painter, widget);
        const bool barLine = element == CE_MenuBarEmptyArea
                             || (element == CE_MenuBarItem
                                 && !((option->state & State_Selected) && (option->state & State_Sunken)));
        if (!barLine)
            return;
        // The line under the menu bar runs under every item and on to the bar's end. The style
        // draws it from a piece's first pixel to its last, which on a screen scaled by a fraction
        // (1.25) ends short of the piece's last column of device pixels: a seam after every item.
        // The bar's empty area drawn a pixel wider, over that last pixel only, closes it.
        QStyleOptionMenuItem bar;
        bar.QStyleOption::operator=(*option);
        bar.rect = option->rect.adjusted(0, 0, 1, 0);
        painter->save();
        painter->setClipRect(QRect(option->rect.right(), option->rect.top(), 1, option->rect.height()), Qt::IntersectClip);
        QProxyStyle::drawControl(CE_MenuBarEmptyArea, &bar, painter, widget);
        painter->restore();
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        const auto* box = designFrame(control, option);
        if (!box) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const QRect caption = subControlRect(control, option, SC_GroupBoxLabel, widget);
        if (box->subControls & SC_GroupBoxFrame) {
            // An etched border of its own: the style's frame keeps a caption's height above it.
            painter->save();
            painter->setClipRegion(QRegion(option->rect).subtracted(caption));
            const QRect border = subControlRect(control, option, SC_GroupBoxFrame, widget);
            const auto etch = [&](QPainter* p, const QRect& r) { qDrawShadeRect(p, r, box->palette, true, 1, 0); };
            if (!drawInDevicePixels(painter, border, etch))
                etch(painter, border);
            painter->restore();
        }
        if ((box->subControls & SC_GroupBoxLabel) && !caption.isEmpty())
            proxy()->drawItemText(painter, caption, Qt::AlignCenter | Qt::TextShowMnemonic, box->palette,
                                  box->state & State_Enabled, box->text, QPalette::WindowText);
    }

private:
    // A plain frame (no check box of its own) is drawn as the designs drew it.
    static const QStyleOptionGroupBox* designFrame(ComplexControl control, const QStyleOptionComplex* option)
    {
        if (control != CC_GroupBox)
            return nullptr;
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (!box || (box->subControls & SC_GroupBoxCheckBox))
            return nullptr;
        return box;
    }
};

}  // namespace

int CaptionLinesHeight(const QFont& font, const QRect& room, int flags, const QString& text)
{
    // A room as high as any caption asks, so that its lines stand a caption pitch apart.
    const CaptionLines caption(font, QRect(room.topLeft(), QSize(room.width(), 1 << 20)), flags, text);
    return caption.byToolkit() ? 0 : caption.pitch() * (int(caption.lines().size()) - 1) + caption.height();
}

void InstallFrameStyle()
{
    if (dynamic_cast<DesignFrameStyle*>(QApplication::style()))
        return;
    QApplication::setStyle(new DesignFrameStyle(QStyleFactory::create(QApplication::style()->name())));
}

}  // namespace ms
