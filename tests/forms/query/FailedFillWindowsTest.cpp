#include "forms/Form.h"
#include "goods/FrmHwdd.h"
#include "goods/FrmHwyd.h"
#include "sales/FrmHwrk.h"
#include "support/EntryWindowEnv.h"
#include "widgets/FlexGrid.h"
#include "widgets/TextBox.h"

#include <QPushButton>

#include <functional>

using namespace ms;
using namespace ms::test;

namespace {

// The windows whose grids the kit fills, each with a Null quantity on one of its rows: the
// quantity shows in plain digits, which a Null cannot be.
class FailedFill : public EntryWindowEnv
{
protected:
    void SetUp() override
    {
        const char* const names[] = {"矿泉水", "绿茶", "红茶", "咖啡", "果汁"};
        for (int i = 0; i < 5; ++i)
            addGoods(QStringLiteral("G000%1").arg(i + 1), QString::fromUtf8(names[i]));
        addStaff("S0001", "郑一");
    }

    // Mends the Null quantity so that the same rows fill whole.
    void mend(const QString& table, const QString& field)
    {
        dao::Database db = open();
        db.execute(QStringLiteral("update %1 set %2 = ? where %2 is null").arg(table, field), {Currency::fromInt(7)});
        db.close();
    }
};

struct Window
{
    const char* what;
    // Opens the window from its menu item.
    std::function<Form*()> open;
    // Puts n rows where the window's fill reads them, the quantity of row `nullRow` Null.
    std::function<void(int n, int nullRow)> seed;
    // Runs the window's fill.
    std::function<void(Form*)> fill;
    const char* table;
    const char* quantity;
    int quantityColumn;
};

}  // namespace

// A fill that meets a Null it cannot show gives the window's error box over the rows before the
// failing one, the failing row up to its quantity; the window goes on, and a fill of the mended
// rows shows them whole.
TEST_F(FailedFill, TheErrorBoxStandsOverTheRowsBeforeTheFailingValue)
{
    const auto orderLines = [this](const QString& kind, const QString& party) {
        return [this, kind, party](int n, int nullRow) {
            for (int i = 0; i < n; ++i)
                insertRow(QStringLiteral("hw04"), {QStringLiteral("D0001"), party, QStringLiteral("G000%1").arg(i + 1),
                                                   QDate(2026, 12, 10), QDate(2026, 12, 10), QStringLiteral("S0001"),
                                                   i == nullRow ? dao::Value() : dao::Value(Currency::fromInt(i + 1)),
                                                   Currency(), kind, QStringLiteral("A"), QStringLiteral(" ")});
        };
    };
    const auto enterOrder = [](Form* f) {
        auto* w = static_cast<OrderLinesForm*>(f);
        retype(w->TxtDdhm, "D0001");
        pressEnter(w->TxtDdhm);
    };
    const Window windows[] = {
        {"stock-in", [this] { return openFromMenu<FrmHwrk>("ZldlRk"); },
         [this](int n, int nullRow) {
             for (int i = 0; i < n; ++i)
                 insertRow(QStringLiteral("hw01"),
                           {QDate(2026, 12, i + 1), QStringLiteral("G000%1").arg(i % 5 + 1), QStringLiteral(" "),
                            QStringLiteral(" "), QStringLiteral("S0001"), QStringLiteral("进货"),
                            i == nullRow ? dao::Value() : dao::Value(Currency::fromInt(i + 1)),
                            Currency::fromInt(10 * (i + 1)), Currency(), Currency(), Currency(), QStringLiteral("2")});
         },
         [](Form* f) { click(static_cast<FrmHwrk*>(f)->CmdQcls); }, "hw01", "rksl", 4},
        {"purchase order", [this] { return openFromMenu<FrmHwdd>("ZldlCg"); },
         orderLines(QStringLiteral("A"), QStringLiteral("宏达贸易")), enterOrder, "hw04", "spsl", 5},
        {"pre-sale order", [this] { return openFromMenu<FrmHwyd>("ZldlYs"); },
         orderLines(QStringLiteral("B"), QStringLiteral("张三")), enterOrder, "hw04", "spsl", 5},
    };
    const std::pair<int, int> places[] = {{0, 1}, {0, 4}, {2, 5}, {4, 5}};  // row k of n, from 0

    for (const Window& w : windows) {
        for (const auto& [nullRow, n] : places) {
            const std::string what = std::string(w.what) + ", Null on row " + std::to_string(nullRow + 1) + " of "
                                     + std::to_string(n);
            {
                dao::Database db = open();
                db.execute(QStringLiteral("delete from hw01"));
                db.execute(QStringLiteral("delete from hw04"));
                db.close();
            }
            Form* f = w.open();
            ASSERT_NE(f, nullptr) << what;
            auto* grid = f->findChild<FlexGrid*>(QStringLiteral("MSFGrid"));
            ASSERT_NE(grid, nullptr) << what;

            w.seed(n, nullRow);
            QStringList underTheBox;
            boxes.onShow([&](const MsgBoxCall&) { underTheBox = gridRows(grid); });
            w.fill(f);
            settle();
            boxes.onShow({});
            ASSERT_EQ(boxes.count(), 1) << what;
            EXPECT_EQ(boxes.last().prompt, QStringLiteral("错误号码：94\r\n\r\n错误内容：无效使用 Null。")) << what;
            const QStringList failed = gridRows(grid);
            EXPECT_EQ(underTheBox, failed) << what;

            // The window goes on: the same rows, mended, fill whole and in the same order.
            boxes.clear();
            mend(QString::fromLatin1(w.table), QString::fromLatin1(w.quantity));
            w.fill(f);
            settle();
            EXPECT_TRUE(boxes.empty()) << what;
            const QStringList whole = gridRows(grid);
            ASSERT_EQ(whole.size(), n) << what;
            // The mended row is the only one of quantity 7 (the others hold their own row numbers).
            int failing = -1;
            for (int r = 0; r < n; ++r)
                if (whole[r].split(u'|').value(w.quantityColumn) == QStringLiteral("7"))
                    failing = r;
            ASSERT_GE(failing, 0) << what;

            QStringList expected = whole.mid(0, failing);
            QStringList cut = whole[failing].split(u'|');
            for (int c = w.quantityColumn; c < cut.size(); ++c)
                cut[c].clear();
            expected << cut.join(u'|');
            EXPECT_EQ(failed, expected) << what;

            click(f->findChild<QPushButton*>(QStringLiteral("CmdExit")));
            settle();
        }
    }
}
