#include "queries/OrderQueriesEnv.h"
#include "support/WorkbookPackage.h"
#include "widgets/ComboBox.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"

#include <QDir>

#include <functional>

#include <gtest/gtest.h>

namespace ms::test {
namespace {

// A movement's date (hw01.hwsj) and an order line's (hw04.fssj) may hold a time of the day: a file
// edited with the stock shell comes back so. Every list of a period takes its last day whole, as it
// takes one of that day's midnight, and leaves the next day out; the ledger, the order lines and
// the stock-outs show the time after the date, their workbooks the moment in their date column.
class TimeOfDayTest : public OrderQueriesEnv
{
protected:
    static inline const QDate First = QDate(2026, 3, 1);
    static inline const QDate Last = QDate(2026, 3, 31);
    static inline const QTime Evening = QTime(18, 45, 10);

    TimeOfDayTest()
    {
        addGoods(QStringLiteral("G0001"), QStringLiteral("苹果"));
        addStaff(QStringLiteral("S0001"), QStringLiteral("张三"));
        addMember(QStringLiteral("M0001"), QStringLiteral("李四"));
        // Each kind at the last day's midnight and evening, and at the next day's midnight.
        const QDateTime times[] = {QDateTime(Last, QTime()), QDateTime(Last, Evening), QDateTime(Last.addDays(1), QTime())};
        for (const char* kind : {"2", "3", "4"}) {
            const bool sale = kind[0] == '4';
            for (const QDateTime& at : times)
                insertRow(QStringLiteral("hw01"),
                          {at, QStringLiteral("G0001"), sale ? QStringLiteral("M0001") : QStringLiteral(" "),
                           QStringLiteral(" "), kind[0] == '3' ? QStringLiteral(" ") : QStringLiteral("S0001"),
                           QStringLiteral("摘要"), Currency::fromInt(1), Currency(), Currency::fromInt(1), Currency(),
                           Currency(), QString::fromLatin1(kind)});
        }
        int n = 0;
        for (const QDateTime& at : times)
            insertRow(QStringLiteral("hw04"),
                      {QStringLiteral("P000%1").arg(++n), QStringLiteral("华联供应"), QStringLiteral("G0001"), at,
                       at.date(), QStringLiteral("S0001"), Currency::fromInt(10), Currency(), QStringLiteral("A"),
                       QStringLiteral("A"), QStringLiteral("  ")});
    }

    void run(const char* name)
    {
        click(button(name));
        settle();
    }
    // Column 0 of the grid's rows that show one (a totals row shows none).
    QStringList dates(const char* grid) const
    {
        QStringList shown;
        auto* g = control<FlexGrid>(grid);
        for (int r = 1; r < g->rows(); ++r)
            if (!g->textMatrix(r, 0).isEmpty())
                shown << g->textMatrix(r, 0);
        return shown;
    }
    void lookUp(const QString& code)
    {
        auto* box = control<ComboBox>("CboSpbm");
        SetFocus(box);
        SetText(box, code);
        pressEnter(box);
        settle();
    }
    QString reportFolder() const { return driveC() + QStringLiteral("/kvdata/统计信息"); }
};

TEST_F(TimeOfDayTest, EveryListOfAPeriodTakesTheLastDayWholeAndShowsTheTimeWhereItsPartDoes)
{
    const QString day = QStringLiteral("2026-3-31"), evening = QStringLiteral("2026-3-31 18:45:10");
    struct Case
    {
        const char* item;
        const char* window;
        const char* from;
        const char* to;
        std::function<void()> before;  // what the window wants before the period is set
        std::function<void()> drill;   // the click on the totals row, where the rows are its detail
        const char* grid;              // the grid that lists the rows
        QStringList shown;             // its dates, in its order
    };
    const auto rangesUpTo100 = [this] {
        SetText(control("TxtSpsl2"), QStringLiteral("100"));
        SetText(control("TxtSpje2"), QStringLiteral("100"));
    };
    const auto drillFirstRow = [this] {
        clickGridRow(control<FlexGrid>("MSFGrid1"), 1);
        settle();
    };
    const Case cases[] = {
        {"ZlfdRc", "FrmFdrc", "TxtCksj1", "TxtCksj2", {}, {}, "MSFGrid", {day, day}},  // stock-ins
        {"ZlfdRc", "FrmFdrc", "TxtCksj1", "TxtCksj2", [this] { run("OptSpck"); }, {}, "MSFGrid", {day, day}},  // sales
        {"ZlfdRk", "FrmFdcr", "TxtCksj1", "TxtCksj2", rangesUpTo100, drillFirstRow, "MSFGrid2", {day, day}},
        {"ZlfdSx", "FrmFdsx", "TxtCksj1", "TxtCksj2", {}, {}, "MSFGrid", {day, day}},
        {"ZlfdXs", "FrmFdxs", "TxtCksj1", "TxtCksj2", rangesUpTo100, drillFirstRow, "MSFGrid2", {day, day}},
        {"ZlfdXf", "FrmFdxf", "TxtXfsj1", "TxtXfsj2", {}, drillFirstRow, "MSFGrid2", {day, day}},
        // The ledger holds every kind, by date then summary.
        {"ZlfdKc", "FrmFdkc", "TxtQssj", "TxtJzsj", [this] { lookUp(QStringLiteral("G0001")); }, {}, "MSFGrid",
         {day, day, day, evening, evening, evening}},
        {"ZlfdFx", "FrmFdfx", "TxtQssj", "TxtJzsj", {}, {}, "MSFGrid", {day, evening}},
        {"ZlfdYd", "FrmFddd", "TxtQssj", "TxtJzsj", {}, {}, "MSFGrid", {day, evening}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        openWindow(c.item, c.window);
        if (c.before)
            c.before();
        control<DatePicker>(c.from)->SetValue(First);
        control<DatePicker>(c.to)->SetValue(Last);
        run("CmdFind");
        if (c.drill)
            c.drill();
        EXPECT_EQ(dates(c.grid), c.shown) << boxTexts().join(u'/').toStdString();
        run("CmdExit");
        boxes.clear();
    }
}

TEST_F(TimeOfDayTest, TheLedgerAndTheOrderLinesGoToTheirWorkbooksWithTheMoment)
{
    const double midnight = 46112;  // 2026-3-31
    const double evening = midnight + (18 * 3600 + 45 * 60 + 10) / 86400.0;
    struct Case
    {
        const char* item;
        const char* window;
        bool lookUp;
        std::vector<double> column;  // A4 on, down to the last row with a date
    };
    const Case cases[] = {
        {"ZlfdKc", "FrmFdkc", true, {midnight, midnight, midnight, evening, evening, evening}},
        {"ZlfdYd", "FrmFddd", false, {midnight, evening}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        QDir(reportFolder()).removeRecursively();
        openWindow(c.item, c.window);
        if (c.lookUp)
            lookUp(QStringLiteral("G0001"));
        control<DatePicker>("TxtQssj")->SetValue(First);
        control<DatePicker>("TxtJzsj")->SetValue(Last);
        run("CmdFind");
        boxes.clear();
        run("CmdPint");
        const QStringList files = QDir(reportFolder()).entryList(QDir::Files);
        ASSERT_EQ(files.size(), 1) << boxTexts().join(u'/').toStdString();
        const WorkbookPackage p(reportFolder() + u'/' + files.first());
        ASSERT_TRUE(p.ok());
        for (std::size_t i = 0; i < c.column.size(); ++i) {
            const QString cell = QStringLiteral("A%1").arg(4 + i);
            ASSERT_TRUE(p.number(cell).has_value()) << cell.toStdString() << " " << p.text(cell).toStdString();
            EXPECT_DOUBLE_EQ(*p.number(cell), c.column[i]) << cell.toStdString();
            EXPECT_EQ(p.format(cell).numberFormat, QStringLiteral("yyyy-m-d")) << cell.toStdString();
        }
        run("CmdExit");
        boxes.clear();
    }
}

}  // namespace
}  // namespace ms::test
