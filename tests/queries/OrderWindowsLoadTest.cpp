/*
 * Runs each of the six order query windows through two situations: a file that cannot be read
 * while the window fills its lists, and a main window of a given size when the window is opened.
 * The table Windows names each window's menu item, form, lists filled from the file and the
 * control focused after Clear; each test walks the table, opens the window with openWindow and
 * closes it with Exit before the next.
 */
#include "app/MdiFkvhy.h"
#include "queries/OrderQueriesEnv.h"
#include "widgets/MousePointer.h"
#include "widgets/Twips.h"

#include <QComboBox>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

namespace ms::test {
namespace {

using OrderWindowsLoadTest = OrderQueriesEnv;

// One window under test, as reached from its menu.
struct Window
{
    const char* item;
    const char* name;
    std::vector<const char*> lists;
    // Most windows focus the goods-code list after Clear; others name their own control.
    const char* focus = "CboSpbm";  // after 清屏
};
// Two windows focus TxtSpsl1 after Clear instead of the goods-code list.
const Window Windows[] = {{"ZlfdYd", "FrmFddd", {"CboSpbm", "CboJbbm"}},
                          {"ZlfdFx", "FrmFdfx", {"CboSpbm"}},
                          {"ZlfdRc", "FrmFdrc", {"CboSpbm", "CboJbbm"}},
                          {"ZlfdRk", "FrmFdcr", {"CboSpbm", "CboJbbm"}, "TxtSpsl1"},
                          {"ZlfdSx", "FrmFdsx", {"CboSpbm", "CboJbbm"}},
                          {"ZlfdXs", "FrmFdxs", {"CboSpbm", "CboJbbm"}, "TxtSpsl1"}};

// Renaming the file away makes reads fail: Clear then shows one error box and empties the lists,
// and opening shows the same box yet leaves search enabled; with the file back, a search that
// finds nothing shows one box.
TEST_F(OrderWindowsLoadTest, AFileThatCannotBeReadAtLoadingShowsTheBoxAndLeavesTheWindowUsable)
{
    addGoods(QStringLiteral("00125"), QStringLiteral("雪碧"));
    addStaff(QStringLiteral("S0001"), QStringLiteral("张三"));
    for (const Window& w : Windows) {
        // Read once with the file there, then the reset without it: the lists go empty.
        openWindow(w.item, w.name);
        for (const char* list : w.lists)
            EXPECT_GT(control<QComboBox>(list)->count(), 0) << w.name << list;
        const QString path = dbPath();
        // The file is only moved, so it can be put back at its path further down.
        QFile::rename(path, path + QStringLiteral(".away"));
        click(button("CmdQcls"));
        settle();
        ASSERT_EQ(boxes.count(), 1) << w.name;
        EXPECT_TRUE(boxes.last().prompt.startsWith(QStringLiteral("错误号码：3024\r\n\r\n错误内容：")));
        EXPECT_EQ(boxes.last().style, 64);
        EXPECT_EQ(boxes.last().title, QString());
        for (const char* list : w.lists)
            EXPECT_EQ(control<QComboBox>(list)->count(), 0) << w.name << list;
        EXPECT_EQ(focused(), control(w.focus)) << w.name;
        EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
        click(button("CmdExit"));
        settle();

        // Opened without the file: the same box, then the window as usual.
        boxes.clear();
        // Opened while the file is away, so the lists are read and fail during loading.
        ASSERT_TRUE(trigger(menu(QString::fromLatin1(w.item))));
        settle();
        window_ = Form::loadedForm(QString::fromLatin1(w.name));
        ASSERT_NE(window_, nullptr) << w.name;
        EXPECT_EQ(boxes.count(), 1) << w.name;
        EXPECT_TRUE(button("CmdFind")->isEnabled());
        EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
        QFile::rename(path + QStringLiteral(".away"), path);
        boxes.clear();
        click(button("CmdFind"));
        settle();
        // No order lines were added, so the search finds nothing.
        EXPECT_EQ(boxes.count(), 1) << w.name;  // nothing found, and said so
        click(button("CmdExit"));
        settle();
        EXPECT_EQ(Form::loadedForm(QString::fromLatin1(w.name)), nullptr);
    }
}

// A main window wider than 12120 twips but low places the window centred across with its top at 0;
// a narrower one places it at the corner.
TEST_F(OrderWindowsLoadTest, AWideButLowMainWindowCentresTheWindowWithItsTopAtZero)
{
    for (const Window& w : Windows) {
        mainWindow()->showNormal();
        mainWindow()->resize(TwipsToPixels(14000), TwipsToPixels(5000));
        settle();
        openWindow(w.item, w.name);
        const QMdiSubWindow* sub = window_->subWindow();
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->pos().y(), 0) << w.name;
        EXPECT_GT(sub->pos().x(), 0) << w.name;
        click(button("CmdExit"));
        settle();

        // 12120 twips or narrower: at the corner.
        mainWindow()->resize(TwipsToPixels(12000) - (mainWindow()->frameGeometry().width() - mainWindow()->width()),
                             TwipsToPixels(9000));
        settle();
        openWindow(w.item, w.name);
        EXPECT_EQ(window_->subWindow()->pos(), QPoint(0, 0)) << w.name;
        click(button("CmdExit"));
        settle();
    }
}

}  // namespace
}  // namespace ms::test
