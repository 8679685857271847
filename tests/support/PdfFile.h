#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>

#include <vector>

namespace ms::test {

// Reads back what a test needs of a PDF the program wrote: its page objects and their sizes.
class PdfFile
{
public:
    explicit PdfFile(const QString& path);

    bool complete() const;  // ends with the end-of-file marker
    int pages() const;
    // Each page's media box in whole millimetres (the writer rounds the size to whole points).
    std::vector<QSizeF> pageSizesMm() const;

private:
    QByteArray bytes_;
};

}  // namespace ms::test
