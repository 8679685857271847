/*
 * Tests the page that printing draws on when it falls back to a PDF file, and how text is measured
 * and placed on a page. Each PDF test draws the same content through drawSomething and ends or
 * drops the document. It then checks the files left in the report folder on the environment's
 * drive C and the message boxes recorded in boxes. The PDF file is checked for its name,
 * permission bits, page count and page size. The last tests compare measured widths against the
 * PDF printer's own widths, check how a tab is measured, and check which page OpenPrintPage
 * chooses when the system has no default printer.
 */
#include "core/ReportFolder.h"
#include "core/RuntimeError.h"
#include "print/PdfPrintPage.h"
#include "print/PrintPage.h"
#include "print/PrinterPage.h"
#include "support/PdfFile.h"
#include "support/StaleFile.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>

#include <sys/stat.h>

namespace ms::test {
namespace {

class PrintPageTest : public TestEnv
{
protected:
    // Hidden and system files are listed too, so a temporary file left beside the report makes the
    // exact-list and count checks fail.
    QStringList filesInReportFolder() const
    {
        return QDir(driveC() + QStringLiteral("/kvdata/统计信息"))
            .entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    // Switches between both fonts and puts a heading, a rule and right-aligned body text on the
    // page, which gives every document real content to write.
    void drawSomething(PrintPage& page)
    {
        page.setFont(PrintFont::Heading);
        page.textCentred(5, 130, 18, QStringLiteral("会员消费明细"));
        page.setFont(PrintFont::Body);
        page.line(10, 32, 120, 0);
        page.textRight(130, 28, QStringLiteral("会员姓名：王小明"));
    }
};

TEST_F(PrintPageTest, WithoutAPrinterTheDocumentIsAPdfInTheReportFolder)
{
    {
        // The inner scope destroys the page before the folder is inspected, so the checks below
        // see only what survives the page's destruction.
        PdfPrintPage page(QStringLiteral("会员消费明细"));
        drawSomething(page);
        // A new page between the two drawings gives the two pages counted below.
        page.newPage();
        drawSomething(page);
        page.endDocument();
        // The path is known as soon as endDocument returns: the title, a blank and the
        // environment's clock time, in the report folder.
        EXPECT_EQ(page.path(), ReportFolder() + QStringLiteral("/会员消费明细 2026-12-14 10-00-00.pdf"));
    }
    const QString path = ReportFolder() + QStringLiteral("/会员消费明细 2026-12-14 10-00-00.pdf");
    // Exactly one entry, the final name, so no temporary file remains after the document ends.
    EXPECT_EQ(filesInReportFolder(), QStringList{QFileInfo(path).fileName()});
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
    // Only the owner's read and write bits may be set on the finished PDF.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const PdfFile pdf(path);
    EXPECT_EQ(pdf.pages(), 2);
    // Both pages come out 150 by 185 millimetres.
    EXPECT_EQ(pdf.pageSizesMm(), (std::vector<QSizeF>{{150, 185}, {150, 185}}));

    // Ending the document shows one box, whose prompt gives the PDF's path with native separators.
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("没有找到打印机，打印内容已存放在") + QDir::toNativeSeparators(path));
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_EQ(boxes.last().title, QString());
}

TEST_F(PrintPageTest, APrintInTheSameSecondDoesNotOverwriteTheFirst)
{
    QStringList paths;
    // All three documents end within the same clock second, so their names collide; the second
    // gets "(2)", the third "(3)", and the first keeps the plain name.
    for (int i = 0; i < 3; ++i) {
        PdfPrintPage page(QStringLiteral("会员资金使用情况表"));
        drawSomething(page);
        page.endDocument();
        paths << QFileInfo(page.path()).fileName();
    }
    EXPECT_EQ(paths, (QStringList{"会员资金使用情况表 2026-12-14 10-00-00.pdf", "会员资金使用情况表 2026-12-14 10-00-00(2).pdf",
                                  "会员资金使用情况表 2026-12-14 10-00-00(3).pdf"}));
    EXPECT_EQ(filesInReportFolder().size(), 3);
}

TEST_F(PrintPageTest, APrintAfterTheClockWasSetBackKeepsItsTemporaryUntilItTakesItsName)
{
    // While setBack lives, endDocument must still succeed, and the folder must hold only the final
    // name, with nothing temporary beside it.
    const ClockSetBack setBack;
    PdfPrintPage page(QStringLiteral("会员消费明细"));
    drawSomething(page);
    EXPECT_NO_THROW(page.endDocument());
    EXPECT_EQ(filesInReportFolder(), QStringList{QStringLiteral("会员消费明细 2026-12-14 10-00-00.pdf")});
}

TEST_F(PrintPageTest, ADocumentDroppedBeforeItsEndLeavesNoFile)
{
    {
        // The page goes out of scope without endDocument, so no file may be kept and no box shown.
        PdfPrintPage page(QStringLiteral("会员消费明细"));
        drawSomething(page);
    }
    EXPECT_TRUE(filesInReportFolder().isEmpty());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PrintPageTest, AReportFolderThatCannotBeMadeFailsBeforeAnythingIsDrawn)
{
    // A plain file is put where the report folder should be, so the folder cannot be created; the
    // constructor must then throw RuntimeError number 75, and ADD_FAILURE catches a constructor
    // that returns instead.
    QDir().mkpath(driveC() + QStringLiteral("/kvdata"));
    QFile blocker(driveC() + QStringLiteral("/kvdata/统计信息"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
        PdfPrintPage page(QStringLiteral("会员消费明细"));
        ADD_FAILURE() << "no failure";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), 75);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PrintPageTest, AFolderLostDuringTheDocumentFailsAtItsEndAndLeavesNoFile)
{
    PdfPrintPage page(QStringLiteral("会员消费明细"));
    drawSomething(page);
    // The folder is removed after drawing has begun and replaced by an empty file of the same
    // name, so endDocument finds no folder to write into.
    const QString folder = ReportFolder();
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    EXPECT_THROW(page.endDocument(), RuntimeError);
    // Only the blocking file is left in kvdata, and its size stays 0, so nothing was written
    // beside it or into it.
    EXPECT_EQ(QDir(driveC() + QStringLiteral("/kvdata")).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("统计信息")});
    EXPECT_EQ(QFileInfo(folder).size(), 0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PrintPageTest, PlacementsMeasureWithThePrintersOwnWidths)
{
    // The PDF printer gives the reference widths; the page's own measuring must agree with them
    // exactly for both fonts.
    const std::unique_ptr<QPrinter> pdf = PrinterPage::PdfPrinter();
    PrintRecorder recorder;
    std::unique_ptr<PrintPage> page = OpenPrintPage(QStringLiteral("x"));
    const QString text = QStringLiteral("会员姓名：王小明 1,234.50");
    for (PrintFont f : {PrintFont::Body, PrintFont::Heading}) {
        page->setFont(f);
        const float width = PrinterPage::WidthOn(*pdf, PrinterPage::FontOf(f), text);
        EXPECT_FLOAT_EQ(page->textWidth(text), width);
        EXPECT_GT(width, 20.f);
        page->textLeft(10, 28, text);
        page->textRight(130, 28, text);
        page->textCentred(5, 130, 18, text);
        // The last three Text calls belong to the three placements just made, in order.
        const auto texts = recorder.last().all(PrintCall::Kind::Text);
        ASSERT_GE(texts.size(), 3u);
        // textLeft puts x at the given 10; textRight ends the text at 130, so x is 130 minus the
        // width; textCentred centres on 5 plus half of 130, which is 70. For a width of 40, the x
        // values would be 10, 90 and 50.
        EXPECT_FLOAT_EQ(texts[texts.size() - 3].x, 10);
        EXPECT_FLOAT_EQ(texts[texts.size() - 2].x + width, 130);
        EXPECT_FLOAT_EQ(texts[texts.size() - 1].x + width / 2, 70);
    }
    // An empty text measures 0 in any font.
    EXPECT_EQ(page->textWidth(QString()), 0.f);
    page->setFont(PrintFont::Body);
    const float body = page->textWidth(text);
    page->setFont(PrintFont::Heading);
    // The same text must measure wider in Heading than in Body.
    EXPECT_GT(page->textWidth(text), body);
}

// A tab in a text (a name imported with one) is one blank on the line, drawn and measured so: the
// painter's tab stops would move the rest of the text onto the next column.
TEST_F(PrintPageTest, ATabPrintsAsOneBlank)
{
    const std::unique_ptr<QPrinter> pdf = PrinterPage::PdfPrinter();
    for (PrintFont f : {PrintFont::Body, PrintFont::Heading}) {
        const QFont font = PrinterPage::FontOf(f);
        EXPECT_FLOAT_EQ(PrinterPage::WidthOn(*pdf, font, QString::fromUtf16(u"商品\t550ml")),
                        PrinterPage::WidthOn(*pdf, font, QStringLiteral("商品 550ml")));
        // Two tabs measure as two blanks, so each tab counts as one blank and is not merged with
        // the next.
        EXPECT_FLOAT_EQ(PrinterPage::WidthOn(*pdf, font, QString::fromUtf16(u"\t\t")),
                        PrinterPage::WidthOn(*pdf, font, QStringLiteral("  ")));
    }
}

TEST_F(PrintPageTest, TheSystemWithoutADefaultPrinterGetsThePdfStandIn)
{
    // With a default printer present the choice under test would not be made, so the test is
    // skipped there.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this system has a default printer";
    // Clearing the factory returns the one set before; it is put back right after opening, so the
    // rest of the environment keeps it.
    const PrintPageFactory recorder = SetPrintPageFactory({});
    const std::unique_ptr<PrintPage> page = OpenPrintPage(QStringLiteral("会员消费明细"));
    SetPrintPageFactory(recorder);
    EXPECT_NE(dynamic_cast<PdfPrintPage*>(page.get()), nullptr);
}

}  // namespace
}  // namespace ms::test
