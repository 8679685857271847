/*
 * Records each drawing call of a page in a list and replays the list on a QPainter over the
 * printer only when the document ends. Every call keeps the font current at the time, so widths
 * measured while recording match the font the replay sets. Millimetres become device units at
 * replay by the printer's logical resolution, separately for x and y.
 */
#include "print/PrinterPage.h"

#include "core/RuntimeError.h"
#include "widgets/Controls.h"

#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPen>
#include <QPrinter>

namespace ms {

namespace {

constexpr double MmPerInch = 25.4;

void setUpPage(QPrinter& printer)
{
    // Every printer, whether given or built by PdfPrinter, gets the same exact 150 × 185 mm page
    // with no margins, so millimetre 0,0 is the corner of the paper.
    printer.setPageSize(QPageSize(QSizeF(150, 185), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// A text as the page draws and measures it: a tab as one blank. The page has no tab stops, and
// the painter's would move the rest of the text over whatever stands to its right.
QString onTheLine(const QString& text)
{
    if (!text.contains(u'\t'))
        return text;
    QString line = text;
    line.replace(u'\t', u' ');
    return line;
}

}  // namespace

PrinterPage::PrinterPage(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer))
{
    setUpPage(*printer_);
}

PrinterPage::~PrinterPage() = default;

std::unique_ptr<QPrinter> PrinterPage::PdfPrinter()
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    setUpPage(*printer);
    return printer;
}

QFont PrinterPage::FontOf(PrintFont font)
{
    QFont f = SongFont(font == PrintFont::Heading ? 11 : 9);
    f.setBold(font == PrintFont::Heading);
    return f;
}

float PrinterPage::WidthOn(QPaintDevice& device, const QFont& font, const QString& text)
{
    // The advance in device pixels divided by the dots per inch gives inches, times 25.4 gives
    // millimetres: at 1200 dpi an advance of 600 pixels is 12.7 mm.
    return float(QFontMetricsF(font, &device).horizontalAdvance(onTheLine(text)) * MmPerInch / device.logicalDpiX());
}

void PrinterPage::setFont(PrintFont font)
{
    font_ = font;
    calls_.push_back({Call::Font, font, 0, 0, 0, 0, {}});
}

void PrinterPage::text(float x, float y, const QString& text)
{
    calls_.push_back({Call::Text, font_, x, y, 0, 0, text});
}

float PrinterPage::textWidth(const QString& text) { return WidthOn(*printer_, FontOf(font_), text); }

void PrinterPage::line(float x, float y, float dx, float dy)
{
    calls_.push_back({Call::Line, font_, x, y, dx, dy, {}});
}

void PrinterPage::newPage() { calls_.push_back({Call::NewPage, font_, 0, 0, 0, 0, {}}); }

void PrinterPage::endDocument()
{
    paint();
    // The list is cleared only after a paint that succeeds; a raise from paint leaves it as it
    // was.
    calls_.clear();
}

void PrinterPage::paint()
{
    QPainter painter;
    if (!painter.begin(printer_.get()))
        raisePrinterError();
    // A page the printer refuses leaves the job unsent.
    struct Abort
    {
        QPrinter& printer;
        QPainter& painter;
        bool armed = true;
        // Unless it is disarmed after the last call, this guard aborts the job and ends the
        // painter when a printer error is raised part-way through.
        ~Abort()
        {
            if (armed) {
                printer.abort();
                painter.end();
            }
        }
    } abort{*printer_, painter};

    const double perMm = printer_->logicalDpiX() / MmPerInch;
    const double perMmY = printer_->logicalDpiY() / MmPerInch;
    painter.setPen(QPen(Qt::black, 0));  // width 0: the thinnest line the device draws
    // The replay starts from the Body font, the same default font_ has, so texts recorded before
    // any setFont are drawn in the font they were measured in.
    painter.setFont(FontOf(PrintFont::Body));
    for (const Call& c : calls_) {
        switch (c.kind) {
        case Call::Font:
            painter.setFont(FontOf(c.font));
            break;
        case Call::Text: {
            // drawText wants the baseline; the page's y is the top of the line.
            const double ascent = QFontMetricsF(painter.font(), printer_.get()).ascent();
            painter.drawText(QPointF(c.x * perMm, c.y * perMmY + ascent), onTheLine(c.text));
            break;
        }
        case Call::Line:
            painter.drawLine(QPointF(c.x * perMm, c.y * perMmY),
                             QPointF((c.x + c.dx) * perMm, (c.y + c.dy) * perMmY));
            break;
        case Call::NewPage:
            if (!printer_->newPage())
                raisePrinterError();
            break;
        }
    }
    abort.armed = false;
    if (!painter.end())
        raisePrinterError();
}

}  // namespace ms
