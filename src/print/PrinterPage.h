#pragma once

#include "print/PrintPage.h"

#include <QFont>

#include <memory>
#include <vector>

class QPaintDevice;
class QPrinter;

namespace ms {

// A document for a QPrinter: a 150 × 185 mm page used in full, without margins. The calls are
// kept and painted in one go at endDocument(), so a document dropped half-way never reaches the
// printer. Millimetres become device units by the printer's resolution (scaling the painter
// instead would scale the fonts as well); widths are the printer's own font metrics.
class PrinterPage : public PrintPage
{
public:
    // The printer is set up for the page here; it is not started until the document ends.
    explicit PrinterPage(std::unique_ptr<QPrinter> printer);
    ~PrinterPage() override;

    void setFont(PrintFont font) override;
    void text(float x, float y, const QString& text) override;
    float textWidth(const QString& text) override;
    void line(float x, float y, float dx, float dy) override;
    void newPage() override;
    // Paints the kept calls on the printer; a printer that cannot start or take a page raises the
    // printer error (482).
    void endDocument() override;

    // A printer that writes PDF at the resolution the documents are measured with, its page set up.
    static std::unique_ptr<QPrinter> PdfPrinter();
    // The Song face in the size and weight of the font.
    static QFont FontOf(PrintFont font);
    // The width of a text in millimetres as the device measures it, a tab as one blank (the page
    // draws it so).
    static float WidthOn(QPaintDevice& device, const QFont& font, const QString& text);

protected:
    QPrinter& printer() const { return *printer_; }

private:
    struct Call
    {
        enum Kind { Font, Text, Line, NewPage };
        Kind kind;
        PrintFont font;
        float x, y, dx, dy;
        QString text;
    };

    void paint();

    std::unique_ptr<QPrinter> printer_;
    std::vector<Call> calls_;
    PrintFont font_ = PrintFont::Body;
};

}  // namespace ms
