#include "app/MdiFkvhy.h"
#include "core/Clock.h"
#include "queries/OrderQueriesEnv.h"
#include "support/Screens.h"
#include "widgets/ComboBox.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"

#include <QAction>

#include <functional>
#include <limits>

#include <gtest/gtest.h>

namespace ms::test {
namespace {

using QueryLayoutTest = OrderQueriesEnv;

// Every query window of the menus on a screen of 1024 × 768, at every scale: the main window
// maximised on it.
TEST_F(QueryLayoutTest, EveryQueryWindowStandsWholeOnASmallScreen)
{
    const std::pair<const char*, const char*> windows[] = {
        {"ZlfdHy", "FrmFdhy"}, {"ZlfdXf", "FrmFdxf"}, {"ZlfdZh", "FrmFdzj"}, {"ZlfdSp", "FrmFdsp"},
        {"ZlfdKc", "FrmFdkc"}, {"ZlfdJy", "FrmFdjy"}, {"ZlfdRk", "FrmFdcr"}, {"ZlfdRc", "FrmFdrc"},
        {"ZlfdFx", "FrmFdfx"}, {"ZlfdXs", "FrmFdxs"}, {"ZlfdSx", "FrmFdsx"}, {"ZlfdYd", "FrmFddd"},
        {"ZlfdSr", "FrmSrcx"}, {"ZlfdLx", "FrmFdlx"}, {"ZlTxHy", "FrmTxlx"}};
    MaximiseOnSmallScreen(mainWindow());
    // A contact due, so that the reminder list opens, as after a login that found it.
    addMember(QStringLiteral("M0001"), QStringLiteral("张三"));
    insertRow(QStringLiteral("kh04"), {QStringLiteral("M0001"), QDateTime(Today(), QTime()), QStringLiteral("回访"),
                                       QStringLiteral("1"), QStringLiteral(" "), QDateTime(Today(), QTime())});
    menu("ZlTxHy")->setEnabled(true);
    settle();
    for (const auto& [item, name] : windows) {
        SCOPED_TRACE(name);
        Form* f = openWindow(item, name);
        ASSERT_NE(f, nullptr);
        ExpectLaidOutWhole(f);
        SaveScreenshot(f->frameWidget(), QString::fromLatin1(name) + QStringLiteral("-1024"));
        f->Unload();
        settle();
    }
}

// The lists of movements and order lines, filled with the longest values their columns hold: a
// date with its time of day, a code of 20 characters, amounts and quantities at the largest the
// totals can sum, names as long as their fields take. Every cell shows its text whole, at every
// scale, and the columns that need no more keep the widths the windows set.
TEST_F(QueryLayoutTest, EveryListShowsTheLongestValuesOfItsColumnsWhole)
{
    const QString goods = QStringLiteral("G0000000000000000001"), staff = QStringLiteral("S0000000000000000001");
    const QString member = QStringLiteral("M0000000000000000001");
    addGoods(goods, QStringLiteral("农夫山泉饮用天然水"));
    addStaff(staff, QStringLiteral("欧阳娜娜娜"));
    addMember(member, QStringLiteral("欧阳娜娜娜娜"));
    const Currency large = Currency::fromRaw(std::numeric_limits<qint64>::max() / 4);
    const QDateTime noon(QDate(2026, 12, 10), QTime(12, 0, 1)), evening(QDate(2026, 12, 10), QTime(20, 15));
    for (const char* kind : {"2", "3", "4"}) {
        const bool in = kind[0] == '2', sale = kind[0] == '4';
        insertRow(QStringLiteral("hw01"),
                  {sale ? evening : noon, goods, sale ? member : QStringLiteral(" "), QStringLiteral(" "),
                   kind[0] == '3' ? QStringLiteral(" ") : staff, QStringLiteral("报损出库十个字的简述"),
                   in ? large : Currency(), in ? large : Currency(), in ? Currency() : large, in ? Currency() : large,
                   sale ? large : Currency(), QString::fromLatin1(kind)});
    }
    insertRow(QStringLiteral("hw04"), {QStringLiteral("P000000000000000001"), QStringLiteral("华联超市供应有限公司"), goods,
                                       evening, evening.date(), staff, large, large, QStringLiteral("A"),
                                       QStringLiteral("B"), QStringLiteral("  ")});
    struct Case
    {
        const char* item;
        const char* window;
        const char* from;
        const char* to;
        bool lookUp;  // the goods looked up by its code first
    };
    const Case cases[] = {
        {"ZlfdKc", "FrmFdkc", "TxtQssj", "TxtJzsj", true},   {"ZlfdFx", "FrmFdfx", "TxtQssj", "TxtJzsj", false},
        {"ZlfdYd", "FrmFddd", "TxtQssj", "TxtJzsj", false},  {"ZlfdRc", "FrmFdrc", "TxtCksj1", "TxtCksj2", false},
        {"ZlfdSx", "FrmFdsx", "TxtCksj1", "TxtCksj2", false},
    };
    MaximiseOnSmallScreen(mainWindow());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        openWindow(c.item, c.window);
        if (c.lookUp) {
            auto* box = control<ComboBox>("CboSpbm");
            SetFocus(box);
            SetText(box, goods);
            pressEnter(box);
            settle();
        }
        control<DatePicker>(c.from)->SetValue(QDate(2026, 12, 1));
        control<DatePicker>(c.to)->SetValue(QDate(2026, 12, 31));
        click(button("CmdFind"));
        settle();
        EXPECT_GT(grid()->rows(), 1) << boxTexts().join(u'/').toStdString();
        ExpectCellsShownWhole(grid());
        SaveScreenshot(window_->frameWidget(), QString::fromLatin1(c.window) + QStringLiteral("-longest"));
        click(button("CmdExit"));
        settle();
        boxes.clear();
    }
}

}  // namespace
}  // namespace ms::test
