/*
 * Holds the text placement helpers shared by every page, and picks the page for a new document. An
 * installed factory wins, then the system's default printer, and a PDF file when there is no
 * printer.
 */
#include "print/PrintPage.h"

#include "print/PdfPrintPage.h"
#include "print/PrinterPage.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace ms {

namespace {
PrintPageFactory& factory()
{
    static PrintPageFactory f;
    return f;
}
}  // namespace

void PrintPage::textLeft(float x0, float y, const QString& s) { text(x0, y, s); }

// The text starts its own width to the left of the edge: with edge 100 and a width of 20 it starts
// at x 80.
void PrintPage::textRight(float edge, float y, const QString& s) { text(edge - textWidth(s), y, s); }

void PrintPage::textCentred(float left, float width, float y, const QString& s)
{
    text(left + (width - textWidth(s)) / 2, y, s);
}

PrintPageFactory SetPrintPageFactory(PrintPageFactory f) { return std::exchange(factory(), std::move(f)); }

std::unique_ptr<PrintPage> OpenPrintPage(const QString& heading)
{
    if (factory())
        return factory()(heading);
    const QPrinterInfo target = QPrinterInfo::defaultPrinter();
    if (target.isNull())
        return std::make_unique<PdfPrintPage>(heading);
    auto printer = std::make_unique<QPrinter>(target, QPrinter::HighResolution);
    printer->setDocName(heading);
    return std::make_unique<PrinterPage>(std::move(printer));
}

}  // namespace ms
