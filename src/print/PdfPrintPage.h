#pragma once

#include "print/PrinterPage.h"

namespace ms {

// The printer of a system without one: the document becomes a PDF in the report folder, named
// from its heading and the date and time ("会员消费明细 2026-1-5 09-30-00.pdf", "(2)" added before
// the suffix when that name is taken), readable by the owner only. The file appears only when it
// is completely written; then a box tells where it is.
class PdfPrintPage : public PrinterPage
{
public:
    // Makes sure of the report folder first, so that a document that cannot be stored fails before
    // anything is drawn.
    explicit PdfPrintPage(const QString& heading);

    // Writes the file, or raises the file-access error (75) and leaves none.
    void endDocument() override;

    // The file written, once the document has ended.
    QString path() const { return path_; }

private:
    QString heading_;
    QString path_;
};

}  // namespace ms
