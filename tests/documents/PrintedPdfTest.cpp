/*
 * Runs the member documents through a print-page factory that writes PDF pages instead of a
 * printer, and checks what is left on disk. The fixture installs that factory in its constructor
 * and restores the previous one in its destructor, so only these tests see it. printedFile checks
 * the one file in the report folder: its name, owner-only mode, a complete PDF with the expected
 * number of 150 by 185 mm pages, and the single message box naming its path. The failure tests
 * check that an error raised part way leaves no file and no box, and that a plain file in the
 * folder's place surfaces as an error and gets nothing written into it.
 */
#include "DocumentSteps.h"

#include "core/ReportFolder.h"
#include "core/RuntimeError.h"
#include "documents/PrintGrid.h"
#include "documents/PrintLsxf.h"
#include "documents/PrintXfmx.h"
#include "documents/PrintZjqk.h"
#include "print/PdfPrintPage.h"
#include "support/PdfFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace ms::test {
namespace {

// The documents as a system without a printer makes them: PDF files in the report folder.
class PrintedPdfTest : public PrintEnv
{
protected:
    PrintedPdfTest()
    {
        // SetPrintPageFactory hands back the factory it replaces; keeping it in previous_ lets the
        // destructor put it back. Each page made gets the document's heading.
        previous_ = SetPrintPageFactory([](const QString& heading) { return std::make_unique<PdfPrintPage>(heading); });
    }
    // Restoring the factory here keeps later fixtures from printing into PDF files.
    ~PrintedPdfTest() override { SetPrintPageFactory(std::move(previous_)); }

    QStringList files() const
    {
        // Hidden files are listed too, so a hidden leftover beside the PDF would also fail the
        // one-file check.
        return QDir(driveC() + QStringLiteral("/kvdata/统计信息")).entryList(QDir::Files | QDir::Hidden);
    }
    // The one file the document left, checked as a file the owner alone reads, and named in the box.
    QString printedFile(const QString& name, int pages)
    {
        // Exactly one entry: a second file, or none, fails here before the file itself is
        // examined.
        EXPECT_EQ(files(), QStringList{name});
        const QString path = ReportFolder() + QLatin1Char('/') + name;
        struct stat st {};
        EXPECT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
        // Masking with 0777 drops the file-type bits from st_mode and keeps the permission bits;
        // 0600 is read and write for the owner and nothing for group or others.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        const PdfFile pdf(path);
        EXPECT_TRUE(pdf.complete());
        // One size per page, all equal: pages 2 expects two entries of 150 by 185 mm.
        EXPECT_EQ(pdf.pageSizesMm(), std::vector<QSizeF>(pages, QSizeF(150, 185)));
        EXPECT_EQ(boxes.count(), 1);
        // The prompt carries the path in native form, so on Windows it has backslashes.
        EXPECT_EQ(boxes.last().prompt, QStringLiteral("没有找到打印机，打印内容已存放在") + QDir::toNativeSeparators(path));
        return path;
    }

    // Twenty-one lines, each stopping after the points column. Names cycle through five with k %
    // 5, the amount is 1234.5 × (k + 1) with one decimal (k = 2 gives 3703.5), and points are k ×
    // 2.5.
    static QList<QStringList> bill()
    {
        QList<QStringList> grid{{"订单号", "商品编码", "商品名称", "商品规格", "单位", "数量", "销售单价", "销售金额",
                                 "销售积点", "营业员编码", "营业员"}};
        const char* names[] = {"可口可乐", "矿泉水", "特大号家庭装无糖低脂高钙牛奶", "苹果", "面包"};
        // Twenty-one lines stay under the 22 a sales list holds, so the list fits one page.
        for (int k = 0; k < 21; ++k)
            grid.append({"", "G", QString::fromUtf8(names[k % 5]), QStringLiteral("%1ml").arg(330 + k), "瓶",
                         QString::number(k + 1), "1,234.5", QString::number(1234.5 * (k + 1), 'f', 1),
                         QString::number(k * 2.5)});
        return grid;
    }
    // Month 1 + k % 12 and day 1 + k % 28 keep every date valid; the amount is k × 3.25.
    static QList<QStringList> details(int lines)
    {
        QList<QStringList> grid{{"消费时间", "商品名称", "规格", "单位", "销售数量", "销售金额"}};
        for (int k = 1; k <= lines; ++k)
            grid.append({QStringLiteral("2026-%1-%2").arg(1 + k % 12).arg(1 + k % 28), QStringLiteral("商品%1").arg(k),
                         "500g", "袋", QString::number(k % 4 + 1), QString::number(k * 3.25)});
        // The totals row counts as a line of the grid, so details(30) has 31 lines.
        grid.append({"", "　合计", "", "", "", "9,999.00"});
        return grid;
    }
    // Every third row (k % 3 == 0) is a deposit of 1000 with nothing spent; the others spend k ×
    // 10.5. A refund row with a negative deposit ends the grid, so movements(50) has 51 rows.
    static QList<QStringList> movements(int lines)
    {
        QList<QStringList> grid{{"时间", "摘要", "存入金额", "消费金额"}};
        for (int k = 1; k <= lines; ++k)
            grid.append({QStringLiteral("2026-3-%1").arg(1 + k % 28), k % 3 ? "会员消费" : "会员存款",
                         k % 3 ? "0" : "1000", k % 3 ? QString::number(k * 10.5) : "0"});
        grid.append({"2026-4-1", "会员退款（现金）", "-200", "0"});
        return grid;
    }

private:
    PrintPageFactory previous_;
};

TEST_F(PrintedPdfTest, TheSalesListIsOnePage)
{
    PrintXfmx({.saleDate = "2026-12-14",
               .memberName = "王小明",
               .bill = bill(),
               .billTotal = "123456.5",
               .points = "1,024.5",
               .balanceBefore = "200000",
               .balanceAfter = "76543.5",
               .cashToAdd = "0.00",
               .shop = {Shop[0], Shop[1], Shop[2], Shop[3], Shop[4], Shop[5]}},
              &button);
    printedFile(QStringLiteral("会员消费明细 2026-12-14 10-00-00.pdf"), 1);
}

TEST_F(PrintedPdfTest, TheHistoryRunsOverItsPages)
{
    PrintLsxf("2026-1-1/2026-12-14", details(30), "王小明", Shop[0], Shop[1], Shop[2], Shop[3], Shop[4], Shop[5],
              "1,250.00", &button);
    // At 24 lines a page, 31 lines fill one page and seven lines of a second.
    printedFile(QStringLiteral("会员历史消费明细 2026-12-14 10-00-00.pdf"), 2);
}

TEST_F(PrintedPdfTest, TheStatementRunsOverItsPages)
{
    PrintZjqk("2026-1-1/2026-12-14", movements(50), "王小明", Shop[0], Shop[1], Shop[2], Shop[3], Shop[4], Shop[5],
              "1,234.50", &button);
    printedFile(QStringLiteral("会员资金使用情况表 2026-12-14 10-00-00.pdf"), 3);
}

TEST_F(PrintedPdfTest, ADocumentThatFailsHalfWayLeavesNoFile)
{
    QList<QStringList> grid = details(40);
    // grid[30] is the 30th line, index 0 being the header; at 24 a page it falls on the second
    // page, so the failure comes after a whole page was drawn. Column 5 is the amount.
    grid[30][5] = QStringLiteral("三元");
    try {
        PrintLsxf("2026-1-1/2026-12-14", grid, "王小明", Shop[0], Shop[1], Shop[2], Shop[3], Shop[4], Shop[5], "",
                  &button);
        ADD_FAILURE() << "no failure";
    } catch (const RuntimeError& e) {
        // 13 is the number the sales list tests give the type-mismatch error.
        EXPECT_EQ(e.number(), 13);
    }
    // No PDF is left even though its first page was complete, no box is shown, and the button is
    // enabled again.
    EXPECT_TRUE(files().isEmpty());
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(button.isEnabled());
}

TEST_F(PrintedPdfTest, AFolderThatCannotBeWrittenRaisesToTheCaller)
{
    // A plain file takes the report folder's path, so the folder cannot be made there.
    QDir().mkpath(driveC() + QStringLiteral("/kvdata"));
    QFile blocker(driveC() + QStringLiteral("/kvdata/统计信息"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
        PrintZjqk("2026-1-1/2026-12-14", movements(3), "王小明", Shop[0], Shop[1], Shop[2], Shop[3], Shop[4], Shop[5],
                  "0.00", &button);
        ADD_FAILURE() << "no failure";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), 75);
    }
    // The blocker is still empty: the document wrote nothing into it.
    EXPECT_EQ(QFileInfo(blocker.fileName()).size(), 0);
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace ms::test
