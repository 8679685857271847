/*
 * Checks that an OptionButton whose caption is too wide for its twip-sized box breaks the caption
 * onto a second line and keeps the text unchanged. A plain QRadioButton of the same size and a
 * wider OptionButton both stay on one line. Lines are counted from a grab of each button, scanning
 * its pixel rows to the right of the indicator.
 */
#include "widgets/Controls.h"
#include "widgets/OptionButton.h"
#include "widgets/Twips.h"

#include <QImage>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The runs of pixel rows that hold ink right of the indicator: one per line of caption.
int captionLines(QRadioButton& button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    const int left = button.style()->subElementRect(QStyle::SE_RadioButtonContents, &option, &button).left();
    const QImage image = button.grab().toImage();
    // The top-right pixel stands for the background colour.
    const QRgb background = image.pixel(image.width() - 1, 0);
    int runs = 0;
    bool inRun = false;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = left; x < image.width() && !ink; ++x)
            ink = qGray(image.pixel(x, y)) < qGray(background) - 80;
        // Consecutive inked rows make up one line, and a new run starts only after a blank row.
        if (ink && !inRun)
            ++runs;
        inRun = ink;
    }
    return runs;
}

TEST(OptionButton, ACaptionTooWideForTheButtonWrapsAndStaysWhole)
{
    QWidget frame;
    // 735×375 twips is the narrow size. The same caption at 2400 twips wide fits on one line.
    auto* wrapped = ms::PlaceTwips(ms::MakeControl<ms::OptionButton>(&frame, "OptDgsj", QStringLiteral("订货时间")), 0, 0,
                                   735, 375);
    auto* plain = ms::PlaceTwips(ms::MakeControl<QRadioButton>(&frame, "OptPlain", QStringLiteral("订货时间")), 0, 400,
                                 735, 375);
    auto* wide = ms::PlaceTwips(ms::MakeControl<ms::OptionButton>(&frame, "OptWide", QStringLiteral("订货时间")), 0, 800,
                                2400, 375);
    frame.resize(ms::TwipsToPixels(2400), ms::TwipsToPixels(1200));
    frame.show();
    EXPECT_EQ(wrapped->text(), QStringLiteral("订货时间"));
    EXPECT_EQ(captionLines(*wrapped), 2);
    EXPECT_EQ(captionLines(*plain), 1);
    EXPECT_EQ(captionLines(*wide), 1);
    // A click on the caption selects it as on any option.
    QTest::mouseClick(wrapped, Qt::LeftButton, {}, QPoint(wrapped->width() - 4, wrapped->height() - 4));
    EXPECT_TRUE(wrapped->isChecked());
}

}  // namespace
