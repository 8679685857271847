#include "widgets/Fonts.h"

#include "widgets/Twips.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QList>
#include <QRawFont>
#include <QScreen>
#include <QWidget>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace ms {

namespace {

const QString SongFace = QStringLiteral("AR PL UMing CN");

// The pixel sizes the installed face has dot-matrix glyphs for: the strikes its EBLC table lists
// (11 to 16 pixels in Debian's face). The table starts with its version and the number of
// strikes; each strike's record of 48 bytes holds its height in pixels at byte 45.
const QList<int>& dotMatrixSizes()
{
    static const QList<int> sizes = [] {
        QList<int> found;
        const QRawFont face = QRawFont::fromFont(QFont(SongFace));
        if (face.familyName() != SongFace)
            return found;
        const QByteArray table = face.fontTable("EBLC");
        const qsizetype count = table.size() >= 8 ? qFromBigEndian<quint32>(table.constData() + 4) : 0;
        for (qsizetype i = 0; i < count && 8 + 48 * (i + 1) <= table.size(); ++i)
            found << quint8(table[8 + 48 * i + 45]);
        return found;
    }();
    return sizes;
}

// A control given a font of its own made from another (a title at 26 points from the default
// font, a link's slanted text) has the drawing decided again for its size and slant: the font it
// came from carries the choice made for that one.
class FontDecider : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FontChange && watched->isWidgetType()) {
            auto* control = static_cast<QWidget*>(watched);
            if (control->testAttribute(Qt::WA_SetFont)) {
                QFont font = control->font();
                UseDotMatrix(font);
                if (font.styleStrategy() != control->font().styleStrategy())
                    control->setFont(font);
            }
        }
        return false;
    }
};

double primaryPixelRatio()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

}  // namespace

void InstallFontSubstitutes()
{
    QFont::insertSubstitution(QStringLiteral("宋体"), SongFace);
    // The controls that name no font of their own (labels, frames, options, check boxes) were
    // measured in the system's default of the designs' platform, the Song face at 9 points: two
    // lines of a wrapped caption in 375 twips, an option 240 twips below its frame's caption.
    // The default face here sets taller lines and cuts them.
    QFont face(SongFace);
    face.setPointSizeF(9);
    UseDotMatrix(face);
    QApplication::setFont(face);
    const QString decider = QStringLiteral("FontDecider");
    if (!qApp->findChild<QObject*>(decider, Qt::FindDirectChildrenOnly)) {
        auto* filter = new FontDecider(qApp);
        filter->setObjectName(decider);
        qApp->installEventFilter(filter);
    }
}

void UseDotMatrix(QFont& font) { UseDotMatrix(font, primaryPixelRatio()); }

void UseDotMatrix(QFont& font, double devicePixelRatio)
{
    const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * ScreenDpi() / 72.0;
    // A scaled screen draws every glyph through a scaling transform, and a slanted face through a
    // slant: the toolkit then renders the outline, never a dot-matrix glyph, even where the
    // scaled size has one.
    const bool drawn = devicePixelRatio == 1.0 && !font.italic() && pixels == std::round(pixels)
                       && dotMatrixSizes().contains(int(pixels)) && QFontInfo(font).family() == SongFace;
    font.setStyleStrategy(drawn ? QFont::NoAntialias : QFont::PreferDefault);
}

namespace {

// Lines of the font with that many blank rows of pixels between them, and one more where it is
// drawn smoothed: its glyphs then fill their whole height.
int pitchWithBlankRows(const QFont& font, int blankRows)
{
    const QFontMetrics metrics(font);
    const int gap = blankRows + ((font.styleStrategy() & QFont::NoAntialias) ? 0 : 1);
    return std::max(metrics.lineSpacing(), metrics.height() + gap);
}

}  // namespace

int LinePitch(const QFont& font) { return pitchWithBlankRows(font, 0); }

int CaptionPitch(const QFont& font) { return pitchWithBlankRows(font, 1); }

}  // namespace ms
