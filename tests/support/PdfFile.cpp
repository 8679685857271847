/*
 * Loads a PDF's bytes once and answers every question by searching that text. Completeness comes
 * from the trailing end marker. Page count and sizes come from matching each page object's
 * MediaBox. A file that cannot be opened reads as empty, incomplete and without pages.
 */
#include "support/PdfFile.h"

#include <QFile>
#include <QRegularExpression>

namespace ms::test {

PdfFile::PdfFile(const QString& path)
{
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        bytes_ = f.readAll();
}

bool PdfFile::complete() const { return bytes_.trimmed().endsWith("%%EOF"); }

int PdfFile::pages() const { return int(pageSizesMm().size()); }

std::vector<QSizeF> PdfFile::pageSizesMm() const
{
    // A page object: "/Type /Page" (not "/Pages") with its "/MediaBox [0 0 w h]" in points.
    static const QRegularExpression page(QStringLiteral(
        R"(/Type\s*/Page(?![s\w])[^>]*?/MediaBox\s*\[\s*0\s+0\s+([\d.]+)\s+([\d.]+)\s*\])"));
    // Points to whole millimetres: 595 pt × 25.4 / 72 = 209.9, rounded to 210; 842 pt gives 297.0,
    // so 297.
    const auto mm = [](const QString& points) { return double(qRound(points.toDouble() * 25.4 / 72)); };
    std::vector<QSizeF> sizes;
    auto it = page.globalMatch(QString::fromLatin1(bytes_));
    while (it.hasNext()) {
        const auto m = it.next();
        sizes.emplace_back(mm(m.captured(1)), mm(m.captured(2)));
    }
    return sizes;
}

}  // namespace ms::test
