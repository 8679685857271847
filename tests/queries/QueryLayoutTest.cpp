#include "app/MdiFkvhy.h"
#include "core/Clock.h"
#include "queries/OrderQueriesEnv.h"
#include "support/Screens.h"

#include <QAction>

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

}  // namespace
}  // namespace ms::test
