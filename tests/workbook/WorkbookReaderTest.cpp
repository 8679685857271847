/*
 * Checks the workbook value helpers and WorkbookReader against xlsx, ods and xls files, most of
 * them written by WorkbookFixture into a per-test temporary directory. Each file is read back
 * through readAll, which gathers the reported rows into a map keyed by row number while checking
 * that every row has the asked-for width and that row numbers only rise. The value tests cover
 * number text to fifteen significant digits, date serials of both date systems, date format ids
 * and codes, cell references and PackedTexts. The reader tests patch single package parts or bytes
 * of the xls stream to reproduce particular writers, damage and size limits. readError turns a
 * RuntimeError into its number and description so that a refusal can be compared.
 */
#include "core/RuntimeError.h"
#include "support/CompoundFileWriter.h"
#include "support/DbFixture.h"
#include "support/WorkbookFixture.h"
#include "support/WorkbookParts.h"
#include "support/ZipPackage.h"
#include "workbook/PackedTexts.h"
#include "workbook/WorkbookReader.h"
#include "workbook/WorkbookValues.h"
#include "workbook/ZipArchive.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <map>
#include <random>

using namespace ms;
using namespace ms::test;
using Kind = WorkbookCell::Kind;
using Cell = FixtureCell;

namespace {

// Tests that should behave alike in each format run once per entry, with SCOPED_TRACE naming the
// format in failures.
const FixtureFormat kFormats[] = {FixtureFormat::Xlsx, FixtureFormat::Ods, FixtureFormat::Xls};

// Builds a QString from a UTF-8 literal, so the Chinese expected texts and messages compare as
// characters rather than bytes.
QString S(const char* utf8) { return QString::fromUtf8(utf8); }


// Gives each test its own QTemporaryDir, removed with the fixture, so one test's files never meet
// another's; every path below resolves inside it.
class WorkbookReaderTest : public ::testing::Test
{
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }

    QString write(const WorkbookFixture& book, FixtureFormat format, const QString& stem = QStringLiteral("book"))
    {
        // The extension follows the format: stem book and Xls give book.xls. Tests that need a
        // second file of the same format pass another stem so the first is not overwritten.
        return book.write(path(stem + u'.' + FormatName(format)), format);
    }

    QString writeBytes(const QString& name, const QByteArray& bytes)
    {
        // Writes raw and possibly broken bytes so that reader refusals can be tested. A failed
        // open is recorded as a test failure, but the path is still returned.
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return f.fileName();
    }

    static std::map<int, WorkbookRow> readAll(const QString& file, int columns)
    {
        std::map<int, WorkbookRow> rows;
        // The handler always returns true, so every row the reader reports is collected.
        WorkbookReader::readActiveSheet(file, columns, [&](int row, const WorkbookRow& cells) {
            // Each reported row must be exactly as wide as asked, even where the sheet holds fewer
            // cells.
            EXPECT_EQ(int(cells.size()), columns);
            // Row numbers must rise strictly: 1, 2, 4 passes, but 2 then 1, or 2 then 2, fails.
            EXPECT_TRUE(rows.empty() || row > rows.rbegin()->first);
            rows[row] = cells;
            return true;
        });
        return rows;
    }

    // The number of the error reading raised (0 for none) and its description.
    static std::pair<int, QString> readError(const QString& file, int columns = 13)
    {
        // Only RuntimeError is caught. Any other exception escapes and fails the test, so every
        // refusal checked through here must arrive as this one error type.
        try {
            WorkbookReader::readActiveSheet(file, columns, [](int, const WorkbookRow&) { return true; });
        } catch (const RuntimeError& e) {
            return {e.number(), e.description()};
        }
        return {0, QString()};
    }

    // Created with the fixture and deleted with it.
    QTemporaryDir dir_;
};

// These build expected cells. text takes UTF-8 so that it can hold Chinese, while numbers and
// dates are ASCII and go through Latin-1.
WorkbookCell text(const char* t) { return {Kind::Text, QString::fromUtf8(t)}; }
WorkbookCell num(const char* t) { return {Kind::Number, QString::fromLatin1(t)}; }
WorkbookCell date(const char* t) { return {Kind::Date, QString::fromLatin1(t)}; }

}  // namespace

TEST(WorkbookValues, GeneralNumbersShowFifteenDigits)
{
    struct Case { double value; const char* text; };
    // Numbers show at most fifteen significant digits. 123456789012345 keeps all fifteen, 1e15
    // needs sixteen and switches to exponent form, and 1234567890123456 rounds to
    // 1.23456789012346E+15. 0.1 + 0.2, stored as 0.30000000000000004, rounds back to 0.3, and
    // negative zero shows as 0.
    const Case cases[] = {
        {0, "0"}, {-0.0, "0"}, {1, "1"}, {-12.5, "-12.5"}, {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"}, {1234567890123456.0, "1.23456789012346E+15"}, {0.1 + 0.2, "0.3"},
        {0.0001, "0.0001"}, {0.00001, "1E-05"}, {1.0 / 3, "0.333333333333333"}, {100200, "100200"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GeneralNumberText(c.value), QString::fromLatin1(c.text)) << c.text;
}

TEST(WorkbookValues, DateSerialsOfBothSystems)
{
    struct Case { double serial; bool date1904; Kind kind; const char* text; };
    // In the 1900 system, serial 60 is the nonexistent 1900-02-29 and gives an error, so 61 is
    // already March 1; serials below 1 or past 2958465 (9999-12-31) are errors too. A time of day
    // is dropped: .75 stays on 2024-3-5, while .9999999 lies close enough to midnight to roll
    // over. In the 1904 system, serial 0 is 1904-01-01 and dates are 1462 smaller: 45356 − 1462 =
    // 43894.
    const Case cases[] = {
        {1, false, Kind::Date, "1900-1-1"},       {59, false, Kind::Date, "1900-2-28"},
        {60, false, Kind::Error, ""},             {61, false, Kind::Date, "1900-3-1"},
        {45356, false, Kind::Date, "2024-3-5"},   {45356.75, false, Kind::Date, "2024-3-5"},
        {45356.9999999, false, Kind::Date, "2024-3-6"}, {0, false, Kind::Error, ""},
        {-1, false, Kind::Error, ""},             {2958465, false, Kind::Date, "9999-12-31"},
        {2958466, false, Kind::Error, ""},        {0, true, Kind::Date, "1904-1-1"},
        {43894, true, Kind::Date, "2024-3-5"},
    };
    for (const Case& c : cases) {
        // Error cells must also carry empty text, which is checked alongside the kind.
        const WorkbookCell cell = SerialDateCell(c.serial, c.date1904);
        EXPECT_EQ(cell.kind, c.kind) << c.serial;
        EXPECT_EQ(cell.text, QString::fromLatin1(c.text)) << c.serial;
    }
}

TEST(WorkbookValues, DateFormatsByIdAndByCode)
{
    // Built-in ids counted as dates. Neighbouring ids such as 18 to 21 and 45 to 47 are not dates,
    // and neither is 164 judged by its id alone.
    for (int id : {14, 15, 16, 17, 22, 27, 28, 29, 30, 31, 36, 50, 51, 52, 53, 54, 57, 58})
        EXPECT_TRUE(IsDateFormatId(id)) << id;
    for (int id : {0, 1, 2, 9, 10, 11, 18, 19, 20, 21, 32, 33, 34, 35, 45, 46, 47, 49, 55, 56, 164})
        EXPECT_FALSE(IsDateFormatId(id)) << id;
    struct Case { const char* code; bool date; };
    // The cases expect quoted Chinese suffixes and a [$-804] prefix still to leave a date. Times
    // alone are not dates, since mm beside h or ss counts as minutes. Neither are quoted "day",
    // colour or [DBNum1] sections, scientific codes or the text code.
    const Case cases[] = {
        {"yyyy/m/d", true}, {"yyyy\"年\"m\"月\"d\"日\"", true}, {"m\"月\"d\"日\"", true}, {"mmm-yy", true},
        {"[$-804]yyyy-mm-dd", true}, {"mmmm", true}, {"yyyy-mm-dd h:mm", true},
        {"General", false}, {"0.00", false}, {"#,##0", false}, {"h:mm:ss", false}, {"[h]:mm", false},
        {"mm:ss", false}, {"\"day\" 0", false}, {"[Red]0.00", false}, {"0.00E+00", false}, {"@", false},
        {"[DBNum1]0", false}, {"0;[Red]-0;\"d\"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsDateFormatCode(S(c.code)), c.date) << c.code;
}

TEST(PackedTexts, EveryTextReadsBackAcrossBlocksAndPastABlocksSize)
{
    // Texts of every length up to past a block's (half a million units), the empty one among
    // them, so they fill blocks unevenly and one needs a block of its own.
    std::vector<QString> texts;
    // Lengths cycle through 0 to 599 (i * 37 % 600), starting with the empty text. The character
    // varies over a hundred values, so neighbouring texts differ.
    for (int i = 0; i < 5000; ++i)
        texts.push_back(QString(i * 37 % 600, QChar(u'一' + i % 100)));
    // A text of 2^19 + 3 = 524291 units, inserted midway so that every later index is shifted by
    // one and must still read back.
    texts.insert(texts.begin() + 2500, QString((1 << 19) + 3, u'长'));
    texts.push_back(QStringLiteral("末"));
    PackedTexts packed;
    for (const QString& t : texts)
        packed.add(t);
    ASSERT_EQ(packed.size(), texts.size());
    // ASSERT stops at the first mismatch, so one bad index does not flood the log with thousands
    // of failures.
    for (size_t i = 0; i < texts.size(); ++i)
        ASSERT_EQ(packed[i], texts[i]) << i;
    packed.clear();
    EXPECT_TRUE(packed.empty());
}

TEST(WorkbookValues, CellReferences)
{
    int col = 0, row = 0;
    // Columns count from A = 1 in base 26 with no zero digit. AB is 1 × 26 + 2 = 28, and XFD is 24
    // × 676 + 6 × 26 + 4 = 16384.
    EXPECT_TRUE(ParseCellReference(u"A1", col, row));
    EXPECT_EQ(col, 1);
    EXPECT_EQ(row, 1);
    EXPECT_TRUE(ParseCellReference(u"AB12", col, row));
    EXPECT_EQ(col, 28);
    EXPECT_EQ(row, 12);
    EXPECT_TRUE(ParseCellReference(u"XFD1048576", col, row));
    EXPECT_EQ(col, 16384);
    // Refused: empty text, letters or digits alone, row 0, four letters, letters after the digits,
    // a sign, and a nine-digit row.
    for (const char16_t* bad : {u"", u"A", u"12", u"A0", u"ABCD1", u"A1B", u"A-1", u"A123456789"})
        EXPECT_FALSE(ParseCellReference(bad, col, row)) << QString::fromUtf16(bad).toStdString();
}

TEST_F(WorkbookReaderTest, EveryKindOfCellReadsTheSameFromEachFormat)
{
    // A header row, then one row with every kind of cell: inline text with blanks kept, integers,
    // a number past fifteen digits, dates by built-in id and by custom code, booleans, an error,
    // and formulas with cached text and number results.
    const WorkbookFixture book = WorkbookFixture::single({
        {{"编码", "名称"}},
        {{"会员A", Cell::inlineText(S("  内联 文本 ")), 12345, 1.5, 123456789012345678.0, 0.00001,
          Cell::dateCell(QDate(2024, 3, 5), 14), Cell::dateCell(QDate(2023, 12, 31), 31),
          Cell::dateCell(QDate(2000, 2, 29), 57), Cell::dateCode(QDate(1999, 1, 2), S("yyyy/m/d")),
          Cell::boolean(true), Cell::error(), Cell::formulaText(S("公式结果")), Cell::formulaNumber(2),
          -7, Cell::boolean(false)}},
    });
    // Shared by all three formats: 123456789012345678 rounds to 1.23456789012346E+17, booleans
    // read as True and False, and the error cell has empty text.
    const WorkbookRow expected = {
        text("会员A"), text("  内联 文本 "), num("12345"), num("1.5"), num("1.23456789012346E+17"), num("1E-05"),
        date("2024-3-5"), date("2023-12-31"), date("2000-2-29"), date("1999-1-2"),
        {Kind::Boolean, QStringLiteral("True")}, {Kind::Error, QString()}, text("公式结果"), num("2"),
        num("-7"), {Kind::Boolean, QStringLiteral("False")},
    };
    for (FixtureFormat f : kFormats) {
        SCOPED_TRACE(FormatName(f).toStdString());
        // Sixteen columns, the exact width of the data row.
        const auto rows = readAll(write(book, f), 16);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows.at(1)[0], text("编码"));
        const WorkbookRow& got = rows.at(2);
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(got[i].kind, expected[i].kind) << "column " << i;
            EXPECT_EQ(got[i].text, expected[i].text) << "column " << i;
        }
    }
}

TEST_F(WorkbookReaderTest, OnlyTheColumnsAskedForAndRowsInOrderWithGaps)
{
    const WorkbookFixture book = WorkbookFixture::single({
        {{"h1", "h2", "h3"}},
        {{"a2", "b2", "c2"}},
        {},
        {{Cell(), "b4"}},
        {{Cell(), Cell(), "c5 only"}},
        {{"a6"}},
    });
    for (FixtureFormat f : kFormats) {
        SCOPED_TRACE(FormatName(f).toStdString());
        // Only two columns are asked for. Row 3, which is empty, and row 5, whose only value is in
        // the third column, are therefore not reported at all, while row 6 comes with its second
        // cell empty.
        const auto rows = readAll(write(book, f), 2);
        std::vector<int> numbers;
        for (const auto& [n, cells] : rows)
            numbers.push_back(n);
        EXPECT_EQ(numbers, (std::vector<int>{1, 2, 4, 6}));
        EXPECT_EQ(rows.at(2)[1], text("b2"));
        EXPECT_EQ(rows.at(4)[0].kind, Kind::Empty);
        EXPECT_EQ(rows.at(6)[1].kind, Kind::Empty);
    }
}

TEST_F(WorkbookReaderTest, TheHandlerStopsTheReading)
{
    std::vector<FixtureRow> rows;
    // Fifty one-cell rows, far more than the handler accepts.
    for (int i = 1; i <= 50; ++i)
        rows.push_back({{QStringLiteral("r%1").arg(i)}});
    const WorkbookFixture book = WorkbookFixture::single(rows);
    for (FixtureFormat f : kFormats) {
        int seen = 0;
        WorkbookReader::readActiveSheet(write(book, f), 3, [&](int row, const WorkbookRow&) {
            ++seen;
            // Returning false at row 5 ends the reading after that row has been handled, so
            // exactly rows 1 to 5 are seen.
            return row < 5;
        });
        EXPECT_EQ(seen, 5) << FormatName(f).toStdString();
    }
}

TEST_F(WorkbookReaderTest, TheSheetActiveWhenSavedIsRead)
{
    WorkbookFixture book;
    // Each sheet's first cell names it, so the text read tells which sheet was chosen.
    book.sheets = {{QStringLiteral("Sheet1"), {{{"first"}}}, 0},
                   {QStringLiteral("第二页"), {{{"second"}}, {{"second row"}}}, 0},
                   {QStringLiteral("Sheet3"), {{{"third"}}}, 0}};
    // Each sheet is made active in turn and written in every format; the reader must follow the
    // saved active sheet, not simply take the first.
    for (int active : {0, 1, 2}) {
        book.activeSheet = active;
        for (FixtureFormat f : kFormats) {
            SCOPED_TRACE(FormatName(f).toStdString() + " " + std::to_string(active));
            const auto rows = readAll(write(book, f), 1);
            EXPECT_EQ(rows.at(1)[0].text, QStringList({"first", "second", "third"})[active]);
        }
    }
}

TEST_F(WorkbookReaderTest, TheFormatIsKnownByContentNotByName)
{
    const WorkbookFixture book = WorkbookFixture::single({{{"x"}}, {{"名称"}}});
    for (FixtureFormat f : kFormats) {
        // Each format under every other format's name, and under none.
        for (const char* name : {"wrong.xls", "wrong.xlsx", "wrong.ods", "noextension"}) {
            // Writes format f under a misleading name. The reader must pick its decoder from the
            // bytes, and row 2 must still read back.
            const QString file = book.write(path(QString::fromLatin1(name)), f);
            EXPECT_EQ(readAll(file, 1).at(2)[0], text("名称")) << name;
        }
    }
    // format reports the kind found in each file for each of the three writers.
    EXPECT_EQ(WorkbookReader::format(write(book, FixtureFormat::Xls)), WorkbookFormat::Xls);
    EXPECT_EQ(WorkbookReader::format(write(book, FixtureFormat::Ods)), WorkbookFormat::Ods);
    EXPECT_EQ(WorkbookReader::format(write(book, FixtureFormat::Xlsx)), WorkbookFormat::Xlsx);
}

TEST_F(WorkbookReaderTest, TheDateSystemOf1904)
{
    // The second date, 1904-01-01, is serial 0 in the 1904 system, a value that the 1900 system
    // refuses. It therefore reads back only if the reader honours date1904.
    WorkbookFixture book = WorkbookFixture::single({{{Cell::dateCell(QDate(2024, 3, 5)), Cell::dateCell(QDate(1904, 1, 1), 31)}}});
    book.date1904 = true;
    for (FixtureFormat f : {FixtureFormat::Xlsx, FixtureFormat::Xls}) {
        const auto rows = readAll(write(book, f), 2);
        EXPECT_EQ(rows.at(1)[0], date("2024-3-5")) << FormatName(f).toStdString();
        EXPECT_EQ(rows.at(1)[1], date("1904-1-1")) << FormatName(f).toStdString();
    }
}

TEST_F(WorkbookReaderTest, OdsRepeatedRowsAndColumns)
{
    WorkbookFixture book = WorkbookFixture::single({
        {{"head"}},
        {{"same", 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}, 3},
        {{"after"}},
    });
    // Row 1, then row 2 repeated three times (rows 2 to 4), then row 5. The empty repeat after
    // them takes WorkbookMaxRows - 5 rows, so the sheet ends exactly at the last row allowed and
    // must not be refused.
    book.sheets[0].trailingEmptyRows = WorkbookMaxRows - 5;
    const QString file = write(book, FixtureFormat::Ods);
    ASSERT_TRUE(WorkbookReader::format(file) == WorkbookFormat::Ods);
    // The fifteen sevens are one cell repeated; only the columns asked for are filled.
    EXPECT_TRUE(book.package(FixtureFormat::Ods).part("content.xml").contains("number-columns-repeated=\"15\""));
    // Four columns: the first plus three of the fifteen repeated sevens.
    const auto rows = readAll(file, 4);
    // Five rows; the trailing empty repeat adds none.
    ASSERT_EQ(rows.size(), 5u);
    for (int r : {2, 3, 4}) {
        EXPECT_EQ(rows.at(r)[0], text("same"));
        EXPECT_EQ(rows.at(r)[3], num("7"));
    }
    EXPECT_EQ(rows.at(5)[0], text("after"));

    // A repeated row that holds something may not reach past the last row.
    book.sheets[0].rows[1].repeat = WorkbookMaxRows;
    // Row 2 now repeats WorkbookMaxRows times and would end at row WorkbookMaxRows + 1. The new
    // stem leaves the earlier file intact.
    book.sheets[0].trailingEmptyRows = 0;
    EXPECT_EQ(readError(write(book, FixtureFormat::Ods, QStringLiteral("over"))).first, WorkbookErrorNumber);
}

TEST_F(WorkbookReaderTest, OdsBlanksAndParagraphs)
{
    ZipPackage zip = WorkbookFixture::single({{{"x"}}}).package(FixtureFormat::Ods);
    QByteArray content = zip.part("content.xml");
    // Leading blanks are dropped and a run of blanks becomes one. The span adds its text, text:s
    // with c="2" adds two blanks, the second paragraph follows a line break, text:tab is a tab,
    // and the annotation is no part of the cell. So "  a   " + "b" + two blanks + "c" gives "a b
    // c".
    content.replace("<text:p>x</text:p>",
                    "<text:p>  a   <text:span>b</text:span><text:s text:c=\"2\"/>c</text:p><text:p>第二段<text:tab/>d</text:p>"
                    "<office:annotation><text:p>批注</text:p></office:annotation>");
    zip.replace("content.xml", content);
    ASSERT_TRUE(zip.write(path("blanks.ods")));
    EXPECT_EQ(readAll(path("blanks.ods"), 1).at(1)[0], text("a b  c\n第二段\td"));
}

TEST_F(WorkbookReaderTest, XlsxRichTextPhoneticsAndEscapes)
{
    ZipPackage zip = WorkbookFixture::single({{{"x", "y"}}}).package(FixtureFormat::Xlsx);
    // The runs' texts are joined, keeping the preserved trailing blank, and the phonetic part is
    // left out. The second string's _x000D_ escape reads as a carriage return.
    zip.replace("xl/sharedStrings.xml",
                "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                "<si><r><t>富</t></r><r><rPr/><t xml:space=\"preserve\">文本 </t></r><rPh><t>fu</t></rPh></si>"
                "<si><t>a_x000D_b</t></si></sst>");
    ASSERT_TRUE(zip.write(path("rich.xlsx")));
    const auto rows = readAll(path("rich.xlsx"), 2);
    EXPECT_EQ(rows.at(1)[0], text("富文本 "));
    EXPECT_EQ(rows.at(1)[1], text("a\rb"));
}

TEST_F(WorkbookReaderTest, XlsxFromTheWorkbookWriterLibrary)
{
    // What the office's own writer library makes: shared strings, styles with a date format, the
    // second sheet active; and in constant-memory mode inline strings.
    for (bool constantMemory : {false, true}) {
        const QString file = path(constantMemory ? QStringLiteral("cm.xlsx") : QStringLiteral("lib.xlsx"));
        // Zero-initialised, so every option except constant_memory keeps its library default.
        lxw_workbook_options options{};
        options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
        lxw_workbook* wb = workbook_new_opt(QFile::encodeName(file).constData(), &options);
        ASSERT_NE(wb, nullptr);
        lxw_worksheet* first = workbook_add_worksheet(wb, "Sheet1");
        lxw_worksheet* second = workbook_add_worksheet(wb, "资料");
        lxw_format* dateFormat = workbook_add_format(wb);
        format_set_num_format(dateFormat, "yyyy-mm-dd");
        // The first sheet's text must never show up, which proves that the active second sheet is
        // the one read.
        worksheet_write_string(first, 0, 0, "not this one", nullptr);
        worksheet_write_string(second, 0, 0, "编码", nullptr);
        worksheet_write_string(second, 1, 0, "H0001", nullptr);
        worksheet_write_number(second, 1, 1, 42, nullptr);
        lxw_datetime dt = {2021, 6, 30, 0, 0, 0};
        // A number with a custom yyyy-mm-dd format, which the reader must recognise by its code as
        // a date.
        worksheet_write_datetime(second, 1, 2, &dt, dateFormat);
        worksheet_write_boolean(second, 1, 3, 1, nullptr);
        worksheet_activate(second);
        // workbook_close writes the file and frees the workbook; only then is there anything to
        // read.
        ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
        const auto rows = readAll(file, 4);
        ASSERT_EQ(rows.size(), 2u) << constantMemory;
        EXPECT_EQ(rows.at(1)[0], text("编码"));
        EXPECT_EQ(rows.at(2)[0], text("H0001"));
        EXPECT_EQ(rows.at(2)[1], num("42"));
        EXPECT_EQ(rows.at(2)[2], date("2021-6-30"));
        EXPECT_EQ(rows.at(2)[3].text, "True");
    }
}

TEST_F(WorkbookReaderTest, XlsStreamsInTheMiniStreamAndInSectors)
{
    // A small workbook keeps its stream among the 64-byte pieces of the root, a large one in
    // whole sectors with a longer allocation table.
    for (int count : {3, 3000}) {
        std::vector<FixtureRow> rows;
        for (int i = 1; i <= count; ++i)
            rows.push_back({{QStringLiteral("编码%1").arg(i), i * 1.25, QStringLiteral("名称%1").arg(i % 97)}});
        const WorkbookFixture book = WorkbookFixture::single(rows);
        // The 3-row stream stays under the 4096-byte cutoff and goes to the mini stream, while the
        // 3000-row one does not. This guards that the two counts really take the two storage
        // paths.
        EXPECT_EQ(book.biffStream().size() < 4096, count == 3);
        const auto got = readAll(write(book, FixtureFormat::Xls), 3);
        ASSERT_EQ(int(got.size()), count);
        EXPECT_EQ(got.at(count)[0].text, QStringLiteral("编码%1").arg(count));
        // The number is compared through GeneralNumberText: 3000 × 1.25 = 3750 gives "3750".
        EXPECT_EQ(got.at(count)[1].text, GeneralNumberText(count * 1.25));
        EXPECT_EQ(got.at(count)[2].text, QStringLiteral("名称%1").arg(count % 97));
    }
}

TEST_F(WorkbookReaderTest, AnEmptyTextIsAnEmptyCellInEachFormat)
{
    const std::vector<FixtureRow> rows = MembersWithEmptyTexts();
    std::map<int, WorkbookRow> expected;
    // An empty fixture text is expected as a default WorkbookCell, which every format must give
    // instead of an empty Text cell.
    for (size_t r = 0; r < rows.size(); ++r)
        for (const Cell& c : rows[r].cells)
            expected[int(r) + 1].push_back(c.text.isEmpty() ? WorkbookCell() : WorkbookCell{Kind::Text, c.text});
    WorkbookFixture book = WorkbookFixture::single(rows);
    WorkbookFixture withRuns = book;
    // The same rows with their xls strings carrying runs and phonetic data, so that empty texts
    // are also tested in that layout.
    withRuns.xlsRunsAndPhonetics = true;
    QByteArray labels = book.biffStream();
    {
        // M0001's 工作单位 as a LABEL record of no characters.
        const qsizetype sheet = FindRecord(labels, 0x0809, RecordEnd(labels, 0));
        // Searches cell records from the first 0x0809 record after the stream's first record,
        // leaving earlier records untouched.
        qsizetype at = FindRecord(labels, 0x00FD, sheet);
        // Walks the 0x00FD records until it reaches the one at zero-based row 1, column 6: the
        // second row's seventh cell.
        while (qFromLittleEndian<quint16>(labels.constData() + at + 4) != 1
               || qFromLittleEndian<quint16>(labels.constData() + at + 6) != 6)
            at = FindRecord(labels, 0x00FD, RecordEnd(labels, at));
        // Type bytes 04 02 and size 9. The data is the old record's first 6 data bytes (row,
        // column and the two after them), a 2-byte length of 0 and an option byte of 0: 6 + 2 + 1
        // = 9.
        QByteArray label = QByteArray("\x04\x02\x09\x00", 4) + labels.mid(at + 4, 6) + QByteArray(3, '\0');
        // Splices the new record over the old one; RecordEnd gives where the old record stops.
        labels = labels.left(at) + label + labels.mid(RecordEnd(labels, at));
    }
    CompoundFileWriter labelFile;
    labelFile.addStream(QStringLiteral("Workbook"), labels);

    const std::pair<const char*, QString> files[] = {
        {"xlsx", write(book, FixtureFormat::Xlsx)},
        {"ods", write(book, FixtureFormat::Ods)},
        {"xls", write(book, FixtureFormat::Xls)},
        {"xls, strings with runs and phonetics", write(withRuns, FixtureFormat::Xls, QStringLiteral("runs"))},
        {"xls, an empty LABEL", writeBytes(QStringLiteral("label.xls"), labelFile.bytes())},
        // What LibreOffice 7.4 wrote of these rows (WorkbookFixture.h tells how it was made).
        {"xls by LibreOffice", SampleWorkbook(kMembersWithEmptyTexts)},
    };
    for (const auto& [what, file] : files) {
        SCOPED_TRACE(what);
        // Thirteen columns. The rows must match the expected map exactly, including which rows
        // appear.
        const auto got = readAll(file, 13);
        EXPECT_EQ(got, expected);
    }
}

TEST_F(WorkbookReaderTest, XlsStringTableAsSpreadsheetProgramsWriteIt)
{
    // Thousands of texts, long ones among them, run on over CONTINUE records within a string's
    // characters (each continuation with its option byte), within its runs and phonetic data and
    // between strings.
    std::vector<FixtureRow> rows;
    // Every 300th row gets texts of 9000 + i wide and 12000 + i narrow characters, far longer than
    // one record can hold. Every 7th row's middle cell is empty.
    for (int i = 1; i <= 1500; ++i) {
        QString wide = QStringLiteral("名称%1").arg(i);
        QString narrow = QStringLiteral("code-%1").arg(i);
        if (i % 300 == 0) {
            wide = QString(9000 + i, QChar(u'长')) + wide;
            narrow = QString(12000 + i, u'n') + narrow;
        }
        // The third cell joins both texts, so one string holds wide and narrow characters
        // together.
        rows.push_back({{narrow, i % 7 == 0 ? Cell("") : Cell(wide), wide + narrow}});
    }
    for (bool runs : {false, true}) {
        SCOPED_TRACE(runs ? "runs and phonetics" : "plain");
        WorkbookFixture book = WorkbookFixture::single(rows);
        book.xlsRunsAndPhonetics = runs;
        // A loose check that the stream holds more than ten 3C 00 byte pairs, the CONTINUE type.
        // Stray pairs elsewhere can only raise the count.
        EXPECT_GT(book.biffStream().count(QByteArray("\x3C\x00", 2)), 10);
        const auto got = readAll(write(book, FixtureFormat::Xls), 3);
        ASSERT_EQ(got.size(), rows.size());
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < 3; ++c) {
                const QString want = rows[r].cells[c].text;
                // ASSERT ends the test at the first wrong cell and reports its zero-based row and
                // column.
                ASSERT_EQ(got.at(int(r) + 1)[c].text, want) << r << ", " << c;
                // An empty middle cell must read as Empty; every other cell must read as Text.
                ASSERT_EQ(got.at(int(r) + 1)[c].kind, want.isEmpty() ? Kind::Empty : Kind::Text) << r << ", " << c;
            }
    }
}

TEST_F(WorkbookReaderTest, XlsEncryptedAndChartSheetsAreRefused)
{
    WorkbookFixture book = WorkbookFixture::single({{{"x"}}});
    // A FILEPASS record right after the workbook's BOF.
    QByteArray stream = book.biffStream();
    // The first record's end: 4 header bytes (type and size) plus the size stored at offset 2.
    const int bofEnd = 4 + qFromLittleEndian<quint16>(stream.constData() + 2);
    // A 6-byte record: type 2F 00, size 2, and two zero data bytes.
    stream.insert(bofEnd, QByteArray("\x2F\x00\x02\x00\x00\x00", 6));
    // The sheet offsets moved by the inserted record.
    for (int at = 0; at + 4 <= stream.size();) {
        const quint16 type = qFromLittleEndian<quint16>(stream.constData() + at);
        const quint16 size = qFromLittleEndian<quint16>(stream.constData() + at + 2);
        // Each 0x0085 record begins its data with a 4-byte stream offset. Six bytes now sit before
        // every target, so each offset grows by 6.
        if (type == 0x0085)
            qToLittleEndian(qFromLittleEndian<quint32>(stream.constData() + at + 4) + 6, stream.data() + at + 4);
        // Stops at the first 0x000A record, so records after it are never scanned.
        if (type == 0x000A)
            break;
        at += 4 + size;
    }
    CompoundFileWriter cfb;
    cfb.addStream("Workbook", stream);
    // Both the number and the exact password message are checked.
    const auto [number, description] = readError(writeBytes("secret.xls", cfb.bytes()));
    EXPECT_EQ(number, WorkbookErrorNumber);
    EXPECT_EQ(description, S("工作表文件设有密码，无法读取"));

    // The active tab names a chart sheet (BOUNDSHEET's sheet type 2).
    stream = book.biffStream();
    // The first 85 00 byte pair, taken as that record's header; the assertion guards that one
    // exists past offset 0.
    const qsizetype bound = stream.indexOf(QByteArray("\x85\x00", 2));
    ASSERT_GT(bound, 0);
    // Data starts 4 bytes into the record; data byte 5 follows the 4-byte offset and one more
    // byte. Setting it to 2 marks the sheet as a chart.
    stream[bound + 4 + 5] = 2;
    CompoundFileWriter chart;
    chart.addStream("Workbook", stream);
    EXPECT_EQ(readError(writeBytes("chart.xls", chart.bytes())).second, S("工作簿中没有可以读取的活动工作表"));
}

TEST_F(WorkbookReaderTest, ReadingLeavesTheFileAsItWas)
{
    const WorkbookFixture book = WorkbookFixture::single({{{"a", 1}}, {{"b", 2}}});
    for (FixtureFormat f : kFormats) {
        const QString file = write(book, f);
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        // The file's bytes before reading, to be compared with its bytes afterwards; reading must
        // not change them.
        const QByteArray before = in.readAll();
        in.close();
        readAll(file, 2);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_EQ(in.readAll(), before);
    }
}

TEST_F(WorkbookReaderTest, FilesThatAreNoWorkbookAreRefused)
{
    // Each case is written under a workbook-like name, to show that the name does not make a file
    // one.
    struct Case { const char* name; QByteArray bytes; const char* description; };
    const WorkbookFixture book = WorkbookFixture::single({{{"a"}}});
    ZipPackage noWorkbook;
    noWorkbook.add("readme.txt", "hello");
    ASSERT_TRUE(noWorkbook.write(path("other.zip")));
    QFile zipFile(path("other.zip"));
    ASSERT_TRUE(zipFile.open(QIODevice::ReadOnly));
    // Text, an empty file and a zip without workbook parts are not workbooks. An xls cut to 700
    // bytes is recognised but damaged, while its first 8 bytes alone do not count as one.
    const Case cases[] = {
        {"text.xls", "编码,名称\r\nA001,张三\r\n", "所选文件不是工作表文件"},
        {"empty.xlsx", QByteArray(), "所选文件不是工作表文件"},
        {"other.xlsx", zipFile.readAll(), "所选文件不是工作表文件"},
        {"cut.xls", book.xlsBytes().left(700), "工作表文件已损坏，无法读取"},
        {"head.xls", book.xlsBytes().left(8), "所选文件不是工作表文件"},
    };
    for (const Case& c : cases) {
        const auto [number, description] = readError(writeBytes(QString::fromLatin1(c.name), c.bytes));
        EXPECT_EQ(number, WorkbookErrorNumber) << c.name;
        EXPECT_EQ(description, S(c.description)) << c.name;
    }
    // A missing path and a directory both give the cannot-read message; for the missing file the
    // number is checked too.
    EXPECT_EQ(readError(path("missing.xlsx")), std::make_pair(WorkbookErrorNumber, S("工作表文件不存在或无法读取")));
    EXPECT_EQ(readError(dir_.path()).second, S("工作表文件不存在或无法读取"));
}

TEST_F(WorkbookReaderTest, MalformedPartsAreDamage)
{
    struct Case { const char* what; FixtureFormat format; const char* part; QByteArray content; };
    const WorkbookFixture book = WorkbookFixture::single({{{"a", "b"}}, {{"c", "d"}}});
    // The opening of an xlsx sheet part, reused by the cases that replace the whole part.
    const QByteArray sheetHead = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    // Each case swaps one part of a valid package for one of these: a DTD declaring an entity, an
    // unclosed element, shared string index 99, falling rows, a reference starting with digits, an
    // unknown cell type, relationships naming no sheet, an ods row repeated zero times, or an
    // active table that does not exist.
    const Case cases[] = {
        {"entity", FixtureFormat::Xlsx, "xl/worksheets/sheet1.xml",
         "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY e \"x\">]>" + sheetHead + "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&e;</t></is></c></row></sheetData></worksheet>"},
        {"not closed", FixtureFormat::Xlsx, "xl/worksheets/sheet1.xml", sheetHead + "<row r=\"1\"><c r=\"A1\"><v>1</v></c>"},
        {"string index", FixtureFormat::Xlsx, "xl/worksheets/sheet1.xml", sheetHead + "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>99</v></c></row></sheetData></worksheet>"},
        {"rows backwards", FixtureFormat::Xlsx, "xl/worksheets/sheet1.xml", sheetHead + "<row r=\"2\"/><row r=\"1\"/></sheetData></worksheet>"},
        {"bad reference", FixtureFormat::Xlsx, "xl/worksheets/sheet1.xml", sheetHead + "<row r=\"1\"><c r=\"1A\"><v>1</v></c></row></sheetData></worksheet>"},
        {"bad type", FixtureFormat::Xlsx, "xl/worksheets/sheet1.xml", sheetHead + "<row r=\"1\"><c r=\"A1\" t=\"zz\"><v>1</v></c></row></sheetData></worksheet>"},
        {"no sheet part", FixtureFormat::Xlsx, "xl/_rels/workbook.xml.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>"},
        {"repeat zero", FixtureFormat::Ods, "content.xml",
         "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\">"
         "<office:body><office:spreadsheet><table:table table:name=\"Sheet1\"><table:table-row table:number-rows-repeated=\"0\"/></table:table></office:spreadsheet></office:body></office:document-content>"},
        {"no such table", FixtureFormat::Ods, "settings.xml",
         "<office:document-settings xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\">"
         "<config:config-item config:name=\"ActiveTable\" config:type=\"string\">Gone</config:config-item></office:document-settings>"},
    };
    for (const Case& c : cases) {
        ZipPackage zip = book.package(c.format);
        zip.replace(QString::fromLatin1(c.part), c.content);
        const QString file = path(QStringLiteral("bad.") + FormatName(c.format));
        ASSERT_TRUE(zip.write(file));
        // Every case must end in the workbook error number, not in a crash and not in a read.
        EXPECT_EQ(readError(file).first, WorkbookErrorNumber) << c.what;
    }
}

TEST_F(WorkbookReaderTest, RowsPastTheLastAreRefused)
{
    const QByteArray sheet =
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a</t></is></c></row>"
        "<row r=\"1048577\"><c r=\"A1048577\" t=\"inlineStr\"><is><t>b</t></is></c></row></sheetData></worksheet>";
    ZipPackage zip = WorkbookFixture::single({{{"a"}}}).package(FixtureFormat::Xlsx);
    zip.replace("xl/worksheets/sheet1.xml", sheet);
    ASSERT_TRUE(zip.write(path("long.xlsx")));
    // The message names the limit of 1048576 rows.
    EXPECT_EQ(readError(path("long.xlsx")).second, S("工作表超过1048576行，不能导入"));
    // The last row itself is still a row.
    QByteArray last = sheet;
    // Changing only the row and the reference to 1048576 makes the file valid, and the text lands
    // at row WorkbookMaxRows.
    last.replace("1048577", "1048576");
    zip.replace("xl/worksheets/sheet1.xml", last);
    ASSERT_TRUE(zip.write(path("last.xlsx")));
    EXPECT_EQ(readAll(path("last.xlsx"), 1).at(WorkbookMaxRows)[0], text("b"));
}

TEST_F(WorkbookReaderTest, TooLargeFilesAndPartsAreRefused)
{
    // A file over 64 MB is refused before anything is read (a sparse file costs no disk).
    QFile big(path("big.xlsx"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // resize extends the empty file to one byte over the limit without writing data, so the size
    // check alone must refuse it.
    ASSERT_TRUE(big.resize(WorkbookMaxFileBytes + 1));
    big.close();
    EXPECT_EQ(readError(path("big.xlsx")).second, S("工作表文件超过64MB，不能导入"));

    // A part that inflates past 256 MB (the package's mime type), once with its true sizes in
    // the package and once with sizes that claim it is small.
    const WorkbookFixture book = WorkbookFixture::single({{{"a"}}});
    ZipPackage zip = book.package(FixtureFormat::Ods);
    // The mimetype part is dropped here and re-added below through the zip library with other
    // contents.
    zip.remove("mimetype");
    ASSERT_TRUE(zip.write(path("bomb.ods")));
    {
        // APPEND_STATUS_ADDINZIP opens the existing package so that an entry can be added to it.
        zipFile z = zipOpen64(QFile::encodeName(path("bomb.ods")).constData(), APPEND_STATUS_ADDINZIP);
        ASSERT_NE(z, nullptr);
        zip_fileinfo info{};
        // Deflate at level 1 with zip64 enabled, so the large sizes can be recorded.
        ASSERT_EQ(zipOpenNewFileInZip64(z, "mimetype", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1, 1),
                  ZIP_OK);
        const QByteArray filler(1 << 20, 'x');
        // 257 writes of 1 MiB give 257 MiB of 'x', one more than 256, which deflates to a small
        // fraction of that.
        for (int i = 0; i < 257; ++i)
            zipWriteInFileInZip(z, filler.constData(), unsigned(filler.size()));
        ASSERT_EQ(zipCloseFileInZip(z), ZIP_OK);
        ASSERT_EQ(zipClose(z, nullptr), ZIP_OK);
    }
    // The package stays under the file limit, so only the inflated size can refuse it.
    EXPECT_LT(QFileInfo(path("bomb.ods")).size(), WorkbookMaxFileBytes);
    EXPECT_EQ(readError(path("bomb.ods")).second, S("工作表文件中的内容太大，不能导入"));
    {
        // Streaming the part: its stated size refuses it as it is opened, before a byte of it.
        ZipArchive archive(path("bomb.ods"));
        // open must raise the workbook error from the stated size, and a later read must yield
        // nothing.
        EXPECT_EQ(ErrorNumber([&] { archive.open("mimetype"); }), WorkbookErrorNumber);
        EXPECT_TRUE(archive.read().isEmpty());
    }

    // The same package with the part's sizes (local header and directory) set to 1000 bytes.
    QFile f(path("bomb.ods"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    f.close();
    const QByteArray name = "mimetype";
    // Visits each occurrence of the name. The name lies in a local header when PK 03 04 sits 30
    // bytes before it, and in a central directory entry when PK 01 02 sits 46 bytes before it.
    for (qsizetype at = bytes.indexOf(name); at >= 0; at = bytes.indexOf(name, at + 1)) {
        if (bytes.mid(at - 30, 4) == "PK\x03\x04")
            qToLittleEndian<quint32>(1000, bytes.data() + at - 30 + 22);
        if (bytes.mid(at - 46, 4) == "PK\x01\x02")
            qToLittleEndian<quint32>(1000, bytes.data() + at - 46 + 24);
    }
    // Despite the small claim, the read must still end in the workbook error.
    EXPECT_EQ(readError(writeBytes("liar.ods", bytes)).first, WorkbookErrorNumber);
}

TEST_F(WorkbookReaderTest, MutatedFilesNeverCrash)
{
    // A header, 40 rows of text, dates, numbers, formulas and booleans, and a second sheet, so
    // mutations can strike many kinds of structure.
    std::vector<FixtureRow> rows{{{"编码", "名称", "日期"}}};
    for (int i = 0; i < 40; ++i)
        rows.push_back({{QStringLiteral("K%1").arg(i), QStringLiteral("名%1").arg(i), Cell::dateCell(QDate(2020, 1, 1).addDays(i)),
                         i * 0.5, Cell::formulaText(QStringLiteral("f%1").arg(i)), Cell::boolean(i % 2)}});
    WorkbookFixture book = WorkbookFixture::single(rows);
    book.sheets.push_back({QStringLiteral("二"), {{{"x"}}}, 0});
    // A fixed seed makes the mutants the same on every run, so any failure can be reproduced.
    std::mt19937 random(20240305);
    for (FixtureFormat f : kFormats) {
        QFile in(write(book, f, QStringLiteral("seed")));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray original = in.readAll();
        int refused = 0;
        for (int run = 0; run < 300; ++run) {
            QByteArray bytes = original;
            // Runs cycle through the three mutation kinds, 100 of each per format.
            const int kind = run % 3;
            if (kind == 0) {  // a few bytes changed
                for (int k = 0; k < 1 + int(random() % 8); ++k)
                    bytes[qsizetype(random() % bytes.size())] = char(random());
            } else if (kind == 1) {  // cut short
                bytes.truncate(qsizetype(random() % bytes.size()));
            } else {  // a run of bytes set to one value, as a damaged sector would be
                const qsizetype at = qsizetype(random() % bytes.size());
                const qsizetype n = std::min<qsizetype>(bytes.size() - at, 1 + random() % 600);
                // n lies between 1 and 600 and never reaches past the end of the data.
                bytes.replace(at, n, QByteArray(n, char(random() % 2 ? 0xFF : 0x00)));
            }
            const QString file = writeBytes(QStringLiteral("mutant"), bytes);
            // A mutant may still read, or be refused with the workbook error; any other exception,
            // or a crash, fails the test.
            try {
                WorkbookReader::readActiveSheet(file, 6, [](int, const WorkbookRow&) { return true; });
            } catch (const RuntimeError& e) {
                EXPECT_EQ(e.number(), WorkbookErrorNumber);
                ++refused;
            }
        }
        // More than 100 of the 300 must be refused, so a good share of the mutants really damage
        // the file.
        EXPECT_GT(refused, 100) << FormatName(f).toStdString();
    }
}

TEST_F(WorkbookReaderTest, XlsxPartsWithPrefixedNames)
{
    // Some writers name the sheet's namespace with a prefix.
    ZipPackage zip = WorkbookFixture::single({{{"x"}}}).package(FixtureFormat::Xlsx);
    // The elements carry the x: prefix on the main namespace; a reader that matched literal
    // element names would find nothing here.
    zip.replace("xl/worksheets/sheet1.xml",
                "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><x:sheetData>"
                "<x:row r=\"2\"><x:c r=\"B2\" t=\"s\"><x:v>0</x:v></x:c><x:c r=\"C2\"><x:v>3.5</x:v></x:c></x:row>"
                "</x:sheetData></x:worksheet>");
    zip.replace("xl/sharedStrings.xml",
                "<x:sst xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><x:si><x:t>前缀</x:t></x:si></x:sst>");
    ASSERT_TRUE(zip.write(path("prefixed.xlsx")));
    const auto rows = readAll(path("prefixed.xlsx"), 3);
    // Only row 2 exists. B2 is shared string 0 and C2 is a number.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.at(2)[1], text("前缀"));
    EXPECT_EQ(rows.at(2)[2], num("3.5"));
}

namespace {

// The BIFF stream of the book with each text cell of its active sheet a LABEL record holding its
// text (BIFF8 characters, one byte each where they fit), as older writers keep texts, instead of a
// reference into the shared string table.
QByteArray withLabels(const WorkbookFixture& book)
{
    QByteArray stream = book.biffStream();
    // Texts come from the active sheet's fixture rows, indexed by the zero-based row and column
    // stored in each record.
    const auto& rows = book.sheets[size_t(book.activeSheet)].rows;
    const qsizetype sheet = FindRecord(stream, 0x0809, RecordEnd(stream, 0));
    // After a replacement, the search resumes past the new LABEL record.
    for (qsizetype at = FindRecord(stream, 0x00FD, sheet); at >= 0; at = FindRecord(stream, 0x00FD, at)) {
        const quint16 row = qFromLittleEndian<quint16>(stream.constData() + at + 4);
        const quint16 col = qFromLittleEndian<quint16>(stream.constData() + at + 6);
        const QString text = rows[row].cells[col].text;
        // One character beyond a byte makes the whole text two bytes per character.
        bool narrow = true;
        for (QChar c : text)
            narrow = narrow && c.unicode() < 256;
        // Keeps the first 6 data bytes: row, column and the two bytes after them.
        QByteArray data = stream.mid(at + 4, 6);
        data += char(text.size() & 0xFF);
        data += char(text.size() >> 8);
        // Option byte: 0 for one byte per character, 1 for two.
        data += char(narrow ? 0 : 1);
        for (QChar c : text) {
            data += char(c.unicode() & 0xFF);
            if (!narrow)
                data += char(c.unicode() >> 8);
        }
        // Header: type 04 02, then the 2-byte size. The two wide characters of 名称 give 6 + 2 + 1 +
        // 4 = 13 data bytes.
        const QByteArray label = QByteArray("\x04\x02", 2) + char(data.size() & 0xFF) + char(data.size() >> 8) + data;
        stream = stream.left(at) + label + stream.mid(RecordEnd(stream, at));
        // Moves past the inserted record, where the next search starts.
        at += label.size();
    }
    return stream;
}

}  // namespace

// A cell gives one text whichever format holds it, as the spreadsheet program that wrote the file
// shows it: a tab at either end or within and blanks at both ends kept, a line break too. LibreOffice
// writes the tab as <text:tab/> in an .ods, as "&#9;" of a text kept whole in an .xlsx, as itself
// in an .xls; older writers put an .xls text in a LABEL record. Without xml:space="preserve" the
// blanks, tabs and line breaks at the ends of an .xlsx text are no part of it, as Excel reads it.
TEST_F(WorkbookReaderTest, ACellsTabsAndBlanksReadTheSameFromEachFormat)
{
    // Every fixture text is expected as a Text cell.
    const std::vector<FixtureRow> rows = TabsAndBlanks();
    std::map<int, WorkbookRow> expected;
    for (size_t r = 0; r < rows.size(); ++r)
        for (const Cell& c : rows[r].cells)
            expected[int(r) + 1].push_back({Kind::Text, c.text});
    const WorkbookFixture book = WorkbookFixture::single(rows);
    // The same rows as inline strings, for the second xlsx variant.
    std::vector<FixtureRow> inlineRows = rows;
    for (FixtureRow& row : inlineRows)
        for (Cell& c : row.cells)
            c = Cell::inlineText(c.text);
    CompoundFileWriter labels;
    labels.addStream(QStringLiteral("Workbook"), withLabels(book));

    const std::pair<const char*, QString> files[] = {
        {"xlsx", write(book, FixtureFormat::Xlsx)},
        {"xlsx, inline texts", write(WorkbookFixture::single(inlineRows), FixtureFormat::Xlsx, QStringLiteral("inline"))},
        {"ods", write(book, FixtureFormat::Ods)},
        {"xls", write(book, FixtureFormat::Xls)},
        {"xls, LABEL records", writeBytes(QStringLiteral("labels.xls"), labels.bytes())},
        {"ods by LibreOffice", SampleWorkbook(kTabsAndBlanks + QStringLiteral(".ods"))},
        {"xlsx by LibreOffice", SampleWorkbook(kTabsAndBlanks + QStringLiteral(".xlsx"))},
        {"xls by LibreOffice", SampleWorkbook(kTabsAndBlanks + QStringLiteral(".xls"))},
    };
    for (const auto& [what, file] : files) {
        SCOPED_TRACE(what);
        EXPECT_EQ(readAll(file, 2), expected);
    }

    // The same texts without xml:space="preserve", shared and inline: trimmed of what XML counts
    // as blanks at their ends, a text of blanks alone kept.
    ZipPackage zip = book.package(FixtureFormat::Xlsx);
    QByteArray shared = zip.part("xl/sharedStrings.xml");
    // Strips every preserve marker and turns the 编码 string into a lone blank, to test a text made
    // only of blanks.
    shared.replace(" xml:space=\"preserve\"", "");
    shared.replace("<si><t>编码</t></si>", "<si><t> </t></si>");
    zip.replace("xl/sharedStrings.xml", shared);
    ASSERT_TRUE(zip.write(path("unpreserved.xlsx")));
    ZipPackage inlineZip = WorkbookFixture::single(inlineRows).package(FixtureFormat::Xlsx);
    QByteArray sheet = inlineZip.part("xl/worksheets/sheet1.xml");
    sheet.replace(" xml:space=\"preserve\"", "");
    inlineZip.replace("xl/worksheets/sheet1.xml", sheet);
    ASSERT_TRUE(inlineZip.write(path("unpreserved-inline.xlsx")));
    // Trims blanks, tabs and line feeds at both ends: a tab, "a" and a blank give "a".
    std::map<int, WorkbookRow> trimmed = expected;
    for (auto& [row, cells] : trimmed)
        for (WorkbookCell& c : cells) {
            qsizetype from = 0, to = c.text.size();
            while (from < to && QStringLiteral(" \t\n").contains(c.text[from]))
                ++from;
            while (to > from && QStringLiteral(" \t\n").contains(c.text[to - 1]))
                --to;
            c.text = c.text.sliced(from, to - from);
        }
    // The inline file has no lone-blank text, so every expected cell is simply trimmed.
    EXPECT_EQ(readAll(path("unpreserved-inline.xlsx"), 2), trimmed);
    // In the shared-string file the first cell is the lone blank, which is kept rather than
    // trimmed to nothing.
    trimmed[1][0] = text(" ");
    EXPECT_EQ(readAll(path("unpreserved.xlsx"), 2), trimmed);
}
