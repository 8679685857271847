/*
 * A proxy style that draws a plain group box (one without a check box) as the window designs drew
 * it. The caption's room is indented from the left edge, the etched border starts half a caption
 * height down so it runs through the caption's middle, and the contents start a full caption
 * height down. subControlRect gives that geometry and drawComplexControl paints with it. Any other
 * control, and a checkable group box, goes to the wrapped base style. InstallFrameStyle wraps the
 * style in use once.
 */
#include "platform/FrameStyle.h"

#include <QApplication>
#include <QPainter>
#include <qdrawutil.h>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>

namespace ms {

namespace {

constexpr int CaptionIndent = 6;   // pixels from the frame's left edge to the caption's room
constexpr int CaptionPadding = 2;  // pixels of room on either side of the caption's text

class DesignFrameStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override
    {
        const auto* box = designFrame(control, option);
        if (!box)
            return QProxyStyle::subControlRect(control, option, part, widget);
        // The caption's height is the font's line height; it sets both the border's offset and the
        // contents' top.
        const int captionHeight = option->fontMetrics.height();
        switch (part) {
        case SC_GroupBoxLabel: {
            // Without a caption there is no label room, and the border fills the whole rectangle.
            if (box->text.isEmpty())
                return {};
            const QRect text = proxy()->itemTextRect(option->fontMetrics, option->rect, Qt::AlignLeft | Qt::TextShowMnemonic,
                                                     box->state & State_Enabled, box->text);
            // visualRect mirrors the room for right-to-left text, so the caption then stands 6
            // pixels from the right edge.
            return visualRect(option->direction, option->rect,
                              QRect(option->rect.left() + CaptionIndent, option->rect.top(),
                                    text.width() + 2 * CaptionPadding, captionHeight));
        }
        case SC_GroupBoxFrame:
            // Example: with a caption 12 pixels high, the border's top runs 6 pixels down, through
            // the caption's middle.
            return box->text.isEmpty() ? option->rect : option->rect.adjusted(0, captionHeight / 2, 0, 0);
        case SC_GroupBoxContents:
            // One pixel in from the border; under a caption the contents start a whole caption
            // height down.
            return option->rect.adjusted(1, box->text.isEmpty() ? 1 : captionHeight, -1, -1);
        default:
            return QProxyStyle::subControlRect(control, option, part, widget);
        }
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
            // The caption's room is clipped out, so the border stops on either side of the caption
            // and does not strike through its text.
            painter->setClipRegion(QRegion(option->rect).subtracted(caption));
            // A sunken shade rectangle, one pixel wide with no middle line, gives the etched look.
            qDrawShadeRect(painter, subControlRect(control, option, SC_GroupBoxFrame, widget), box->palette, true,
                           1, 0);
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

void InstallFrameStyle()
{
    // A second call does nothing, so the style is never wrapped twice.
    if (dynamic_cast<DesignFrameStyle*>(QApplication::style()))
        return;
    // The base is a fresh instance of the current style, made by its name.
    QApplication::setStyle(new DesignFrameStyle(QStyleFactory::create(QApplication::style()->name())));
}

}  // namespace ms
