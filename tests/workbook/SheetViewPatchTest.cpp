#include "core/RuntimeError.h"
#include "support/ZipPackage.h"
#include "workbook/SheetViewPatch.h"

#include <QFile>
#include <QTemporaryDir>

#include <minizip/unzip.h>

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace ms::test {
namespace {

const QString Sheet = QStringLiteral("xl/worksheets/sheet1.xml");

// A part of a package as it is stored: its text (checked against its checksum on the way) and
// its compressed bytes.
struct StoredPart
{
    bool ok = false;
    QByteArray text;
    QByteArray compressed;
};

StoredPart readPart(const QString& path, const QString& name)
{
    StoredPart part;
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip || unzLocateFile(zip, name.toUtf8().constData(), 1) != UNZ_OK) {
        unzClose(zip);
        return part;
    }
    char buffer[65536];
    bool ok = unzOpenCurrentFile(zip) == UNZ_OK;
    for (int n = 0; ok && (n = unzReadCurrentFile(zip, buffer, sizeof buffer)) != 0;) {
        ok = n > 0;
        if (ok)
            part.text.append(buffer, n);
    }
    ok = unzCloseCurrentFile(zip) == UNZ_OK && ok;  // the checksum is checked here
    int method = 0, level = 0;
    ok = ok && unzOpenCurrentFile2(zip, &method, &level, 1) == UNZ_OK;
    for (int n = 0; ok && (n = unzReadCurrentFile(zip, buffer, sizeof buffer)) != 0;) {
        ok = n > 0;
        if (ok)
            part.compressed.append(buffer, n);
    }
    unzCloseCurrentFile(zip);
    unzClose(zip);
    part.ok = ok;
    return part;
}

// A sheet part of the writer's shape: its view first, then `rows` rows made by `cell`.
QByteArray sheetXml(const QByteArray& view, int rows, const std::function<QByteArray(int)>& cell)
{
    QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                     R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)" +
                     view + "<sheetData>";
    for (int r = 1; r <= rows; ++r)
        xml += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) +
               "\" t=\"inlineStr\"><is><t>" + cell(r) + "</t></is></c></row>";
    return xml + "</sheetData></worksheet>";
}

}  // namespace

// The top-left cell goes into the first sheet view of any sheet, small or large, whatever its
// text; the text is the old one with the attribute, its checksum right, and of a large sheet
// only the head is compressed again: the rest of the stored bytes stays as it was.
TEST(SheetViewPatch, PutsTheTopLeftCellIntoTheFirstSheetView)
{
    std::mt19937 random(28);
    struct Case
    {
        const char* what;
        QByteArray view;
        int rows;
        std::function<QByteArray(int)> cell;
        bool tailKept;
    };
    const Case cases[] = {
        {"a small sheet", R"(<sheetViews><sheetView tabSelected="1" workbookViewId="0"/></sheetViews>)", 20,
         [](int r) { return "会员" + QByteArray::number(r); }, false},
        {"a large sheet", R"(<sheetViews><sheetView tabSelected="1" workbookViewId="0"/></sheetViews>)", 60000,
         [](int r) { return "会员" + QByteArray::number(r % 977) + " 商品" + QByteArray::number(r % 131); }, true},
        {"a large sheet of bytes that do not compress (stored blocks)",
         R"(<sheetViews><sheetView workbookViewId="0"></sheetView></sheetViews>)", 20000,
         [&random](int) {
             QByteArray t;
             for (int i = 0; i < 60; ++i)
                 t += char('>' + random() % 190);
             return t;
         },
         true},
        {"a view far down its head", "<sheetViews>" + QByteArray(200000, ' ') + "<sheetView/></sheetViews>", 60000,
         [&random](int) { return QByteArray::number(quint64(random()) * 7919); }, true},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QByteArray xml = sheetXml(c.view, c.rows, c.cell);
        ZipPackage zip;
        zip.add(QStringLiteral("[Content_Types].xml"), "<Types/>");
        zip.add(Sheet, xml);
        zip.add(QStringLiteral("xl/styles.xml"), "<styleSheet/>", true);
        const QString from = dir.filePath(QStringLiteral("from.xlsx"));
        const QString to = dir.filePath(QStringLiteral("to.xlsx"));
        ASSERT_TRUE(zip.write(from)) << c.what;

        SetSheetTopLeftCell(from, to, Sheet, QStringLiteral("F24"));

        QByteArray expected = xml;
        expected.insert(expected.indexOf("<sheetView", expected.indexOf("<sheetViews") + 1) + 10, " topLeftCell=\"F24\"");
        const StoredPart before = readPart(from, Sheet);
        const StoredPart after = readPart(to, Sheet);
        ASSERT_TRUE(after.ok) << c.what;
        EXPECT_TRUE(after.text == expected) << c.what;
        const StoredPart styles = readPart(to, QStringLiteral("xl/styles.xml"));
        EXPECT_TRUE(styles.ok && styles.text == "<styleSheet/>") << c.what;
        const QByteArray tail = before.compressed.right(before.compressed.size() / 4);
        EXPECT_EQ(after.compressed.endsWith(tail), c.tailKept) << c.what;
    }
}

TEST(SheetViewPatch, ASheetWithoutAViewIsAFailure)
{
    QTemporaryDir dir;
    ZipPackage zip;
    zip.add(Sheet, sheetXml("<sheetViews></sheetViews>", 3000, [](int r) { return QByteArray::number(r); }));
    const QString from = dir.filePath(QStringLiteral("from.xlsx"));
    ASSERT_TRUE(zip.write(from));
    EXPECT_THROW(SetSheetTopLeftCell(from, dir.filePath(QStringLiteral("to.xlsx")), Sheet, QStringLiteral("F24")),
                 RuntimeError);
}

}  // namespace ms::test
