#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace ms {

// The two fonts of the printed documents, in the one Song face.
enum class PrintFont {
    Body,     // 9 pt regular
    Heading,  // 11 pt bold
};

// A document being printed, page by page, in millimetres of a 150 × 185 mm page: origin at the top
// left corner, x to the right, y downward. The y of a text is the top of its line. A failure of the
// printer raises RuntimeError; a document dropped before endDocument() is discarded (the job
// aborted, a partial file removed), so a failure half-way never sends half a document.
class PrintPage
{
public:
    virtual ~PrintPage() = default;

    virtual void setFont(PrintFont font) = 0;
    virtual void text(float x, float y, const QString& text) = 0;
    // The width of the text in the current font, in millimetres, as the printer measures it.
    virtual float textWidth(const QString& text) = 0;
    // A line from (x, y) to (x + dx, y + dy) with the thinnest pen.
    virtual void line(float x, float y, float dx, float dy) = 0;
    virtual void newPage() = 0;
    // Sends the document; the page takes no more calls after it.
    virtual void endDocument() = 0;

    // The three placements every printed text uses.
    void textLeft(float x0, float y, const QString& text);
    void textRight(float edge, float y, const QString& text);
    void textCentred(float left, float width, float y, const QString& text);
};

// Starts a document on the system's default printer, or, where the system has none, on a PDF in
// the report folder named after the heading (see PdfPrintPage).
std::unique_ptr<PrintPage> OpenPrintPage(const QString& heading);

// Test seam: while a factory is installed, OpenPrintPage asks it for the page. Returns the factory
// that was installed before, so that scopes can nest; an empty one restores the printer.
using PrintPageFactory = std::function<std::unique_ptr<PrintPage>(const QString& heading)>;
PrintPageFactory SetPrintPageFactory(PrintPageFactory factory);

}  // namespace ms
