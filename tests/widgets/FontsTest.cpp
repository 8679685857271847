#include "widgets/Fonts.h"
#include "widgets/Twips.h"

#include <QFont>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QScreen>

#include <gtest/gtest.h>

#include <string>

namespace ms::test {
namespace {

// Whether the picture has pixels between black and white: smoothed edges.
bool hasGrays(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int gray = qGray(image.pixel(x, y));
            if (gray > 0 && gray < 255)
                return true;
        }
    return false;
}

// Whether the text, drawn in the font on a screen of the given dots per inch and scale, has
// smoothed edges.
bool drawnSmoothed(const QFont& font, double dpi, double scale)
{
    QImage image(QSize(160, 40) * scale, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(2, 28), QStringLiteral("会员资料 M0012"));
    }
    return hasGrays(image);
}

// The Song face is drawn from its dot-matrix glyphs where the screen draws it at a size the face
// has them for (11 to 16 pixels), and smoothed everywhere else: at other sizes, slanted, on a
// scaled screen (where even a scaled size the face has glyphs for is drawn from the outline), and
// when another face stands in for it.
TEST(Fonts, TheSongFaceIsDrawnFromItsDotMatrixOnlyWhereTheScreenDrawsThatMatrix)
{
    struct Case
    {
        const char* what;
        QString family;
        double points;  // 0: `pixels` set
        int pixels;
        double dpi, scale;
        bool slanted;
        bool dotMatrix;
    };
    const QString song = QStringLiteral("宋体");
    const Case cases[] = {
        {"9 points", song, 9, 0, 96, 1, false, true},
        {"10.5 points", song, 10.5, 0, 96, 1, false, true},
        {"12 points", song, 12, 0, 96, 1, false, true},
        {"11 pixels, its smallest", song, 0, 11, 96, 1, false, true},
        {"16 pixels, its largest", song, 0, 16, 96, 1, false, true},
        {"10 pixels", song, 0, 10, 96, 1, false, false},
        {"17 pixels", song, 0, 17, 96, 1, false, false},
        {"8 points, 10.7 pixels", song, 8, 0, 96, 1, false, false},
        {"11 points, 14.7 pixels", song, 11, 0, 96, 1, false, false},
        {"9 points at 120 dpi, 15 pixels", song, 9, 0, 120, 1, false, true},
        {"10.5 points at 120 dpi, 17.5 pixels", song, 10.5, 0, 120, 1, false, false},
        {"9 points scaled by 1.25, 15 device pixels", song, 9, 0, 96, 1.25, false, false},
        {"12 pixels scaled by 1.25", song, 0, 12, 96, 1.25, false, false},
        {"10.5 points scaled by 1.25", song, 10.5, 0, 96, 1.25, false, false},
        {"12 points scaled by 1.5", song, 12, 0, 96, 1.5, false, false},
        {"9 points scaled by 2", song, 9, 0, 96, 2, false, false},
        {"9 points slanted", song, 9, 0, 96, 1, true, false},
        {"another face with its own dot matrix", QStringLiteral("WenQuanYi Zen Hei Sharp"), 9, 0, 96, 1, false, false},
        {"another face", QStringLiteral("DejaVu Sans"), 9, 0, 96, 1, false, false},
        {"a face not installed", QStringLiteral("No Such Face"), 9, 0, 96, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetScreenDpi(c.dpi);
        QFont font(c.family);
        if (c.points > 0)
            font.setPointSizeF(c.points);
        else
            font.setPixelSize(c.pixels);
        font.setItalic(c.slanted);
        UseDotMatrix(font, c.scale);
        EXPECT_EQ(font.styleStrategy() == QFont::NoAntialias, c.dotMatrix);
        EXPECT_EQ(drawnSmoothed(font, c.dpi, c.scale), !c.dotMatrix);
    }
    SetScreenDpi(0);
}

// A control given a font made from another at another size or slant (a title from the default
// font) is drawn as its own size and slant decide, and so are the controls on it that take its
// font.
TEST(Fonts, AFontMadeFromAnotherIsDrawnAsItsOwnSizeAndSlantDecide)
{
    if (QGuiApplication::primaryScreen()->devicePixelRatio() != 1)
        GTEST_SKIP() << "a scaled screen draws every font smoothed";
    struct Step
    {
        const char* what;
        double points;
        bool slanted;
        bool dotMatrix;
    };
    const Step steps[] = {
        {"26 points", 26, false, false},
        {"back to 12 points", 12, false, true},
        {"9 points slanted", 9, true, false},
        {"9 points upright again", 9, false, true},
    };
    QWidget window;
    QPalette blackOnWhite = window.palette();
    blackOnWhite.setColor(QPalette::Window, Qt::white);
    blackOnWhite.setColor(QPalette::WindowText, Qt::black);
    window.setPalette(blackOnWhite);
    auto* frame = new QGroupBox(&window);
    frame->setGeometry(0, 0, 300, 100);
    auto* title = new QLabel(QStringLiteral("会员管理系统"), frame);
    title->setGeometry(10, 30, 280, 60);
    window.resize(300, 100);
    window.show();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        QFont font = frame->font();
        font.setPointSizeF(step.points);
        font.setItalic(step.slanted);
        frame->setFont(font);
        EXPECT_EQ(frame->font().styleStrategy() == QFont::NoAntialias, step.dotMatrix);
        EXPECT_EQ(title->font().styleStrategy() == QFont::NoAntialias, step.dotMatrix);
        EXPECT_EQ(hasGrays(title->grab().toImage()), !step.dotMatrix);
    }
}

}  // namespace
}  // namespace ms::test
