/*
 * Builds the fixture shared by the sales window tests. The constructor seeds three goods and two
 * staff through addStaff, and a third staff member as a raw xs00 row. The helpers then add sales
 * movements, fill and run the window's boxes and buttons, read its two grids, and look at the
 * report folder. expectFailuresKeep makes the workbook writer fail at each step in turn and checks
 * that the window recovers and the earlier report stays byte for byte. The destructor clears the
 * workbook fault handler, so a failure set by one test cannot reach the next.
 */
#include "queries/sales/SalesQueriesEnv.h"

#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "widgets/MousePointer.h"
#include "workbook/WorkbookWriter.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace ms::test {

SalesQueriesEnv::SalesQueriesEnv()
{
    addGoods(QStringLiteral("A00123"), QStringLiteral("百事可乐"));
    addGoods(QStringLiteral("00125"), QStringLiteral("雪碧"));
    addGoods(QStringLiteral("G0001"), QStringLiteral("矿泉水"));
    addStaff(QStringLiteral("S0001"), QStringLiteral("张三"));
    addStaff(QStringLiteral("S0002"), QStringLiteral("李四"));
    // The third staff member goes in as a whole xs00 row with every column given, the unused text
    // columns as single spaces, so the staff set holds a row that addStaff does not make.
    insertRow(QStringLiteral("xs00"),
              {QStringLiteral("S0003"), QStringLiteral("王五"), QStringLiteral("ZY"), QStringLiteral("女"),
               QDate(1990, 1, 1), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "),
               QDate(2020, 1, 1), QStringLiteral(" "), QStringLiteral("0")});
}

// Runs even when a test stops early on an ASSERT inside expectFailuresKeep, so the handler it set
// never outlives the test.
SalesQueriesEnv::~SalesQueriesEnv() { SetWorkbookFaultHandler({}); }

void SalesQueriesEnv::sale(const QDate& day, const char* goods, const char* staff, const char* quantity,
                          const char* cost, const char* amount, const QString& summary, const QString& kind)
{
    // The three amount texts are parsed with Currency::parse and dereferenced unchecked, so
    // callers must pass texts it accepts, such as "-2" or "520".
    addMovement({.when = QDateTime(day, QTime()), .goods = QString::fromLatin1(goods), .summary = summary,
                 .quantity = *Currency::parse(QString::fromLatin1(quantity)),
                 .cost = *Currency::parse(QString::fromLatin1(cost)), .kind = kind,
                 .staff = QString::fromLatin1(staff), .sales = *Currency::parse(QString::fromLatin1(amount))});
}

void SalesQueriesEnv::run(const char* name)
{
    // settle lets whatever the click queued, message boxes included, run before the caller checks
    // the window.
    click(button(name));
    settle();
}

void SalesQueriesEnv::ranges(const QString& minQuantity, const QString& maxQuantity, const QString& minAmount,
                            const QString& maxAmount)
{
    // The texts are set directly rather than typed, so the boxes' key and Enter handling does not
    // run and the search sees them exactly as given.
    SetText(control("TxtSpsl1"), minQuantity);
    SetText(control("TxtSpsl2"), maxQuantity);
    SetText(control("TxtSpje1"), minAmount);
    SetText(control("TxtSpje2"), maxAmount);
}

FlexGrid* SalesQueriesEnv::goodsGrid() const { return control<FlexGrid>("MSFGrid1"); }
FlexGrid* SalesQueriesEnv::salesGrid() const { return control<FlexGrid>("MSFGrid2"); }

QStringList SalesQueriesEnv::goodsCodes() const
{
    QStringList codes;
    // Row 0 is the header, so a grid with only its header (rows() == 1) gives an empty list.
    for (int r = 1; r < goodsGrid()->rows(); ++r)
        codes << goodsGrid()->textMatrix(r, 0);
    return codes;
}

QString SalesQueriesEnv::summaries(const FlexGrid* grid)
{
    QString s;
    for (int r = 1; r < grid->rows(); ++r)
        if (grid->textMatrix(r, 1) != QStringLiteral("　合计"))
            s += grid->textMatrix(r, 1);
    return s;
}

QString SalesQueriesEnv::folder() const { return driveC() + QStringLiteral("/kvdata/统计信息"); }

// Hidden files are listed too, so no stray file escapes expectFailuresKeep's check; a folder that
// does not exist gives an empty list.
QStringList SalesQueriesEnv::reports() const { return QDir(folder()).entryList(QDir::Files | QDir::Hidden); }

void SalesQueriesEnv::expectFailuresKeep(const QString& file)
{
    QFile earlier(report(file));
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    // The bytes taken before any failing export are what every step's check compares against.
    const QByteArray before = earlier.readAll();
    earlier.close();
    for (WorkbookStep step : {WorkbookStep::Start, WorkbookStep::Layout, WorkbookStep::Cell, WorkbookStep::Save}) {
        // The handler answers true only for the one step under test, so each export fails at
        // exactly one place.
        SetWorkbookFaultHandler([step](WorkbookStep s) { return s == step; });
        // Emptied before each run so that only this run's boxes are compared.
        boxes.clear();
        run("CmdPint");
        EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("64||系统链接EXECL发生错误，请关闭系统，重新进入")})
            << int(step);
        EXPECT_TRUE(button("CmdPint")->isEnabled());
        EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
        // The folder must still hold only the earlier file, with nothing left behind by the broken
        // export.
        EXPECT_EQ(reports(), QStringList{file});
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
        EXPECT_EQ(earlier.readAll(), before);
        earlier.close();
    }
    // Reset once all four steps are done, so later code in the same test exports normally.
    SetWorkbookFaultHandler({});
}

}  // namespace ms::test
