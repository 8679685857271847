#include "queries/OrderQueriesEnv.h"
#include "widgets/MsgBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace ms::test {
namespace {

using ExportMessageTest = OrderQueriesEnv;

// The shop reads where the workbook went in the box itself, and finds it there.
TEST_F(ExportMessageTest, TheBoxAfterAnExportNamesTheFolderTheWorkbookIsIn)
{
    addGoods(QStringLiteral("00125"), QStringLiteral("雪碧"));
    addStaff(QStringLiteral("007"), QStringLiteral("张三"));
    addLine({.order = QStringLiteral("0012"), .goods = QStringLiteral("00125"), .staff = QStringLiteral("007")});
    openWindow("ZlfdYd", "FrmFddd");
    click(button("CmdFind"));
    settle();

    // The real box, read and closed once it shows (the export lets events run before it).
    SetMsgBoxHandler({});
    QString shown;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->buttons().first()->click();
        }
    });
    poll.start(10);
    click(button("CmdPint"));
    settle();
    poll.stop();
    const QString folder = driveC() + QStringLiteral("/kvdata/统计信息");
    EXPECT_EQ(shown, QStringLiteral("生成打印统计表已经存放在“") + folder + QStringLiteral(" 中”，请查收"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files),
              QStringList{QStringLiteral("2026-1-1 至 2026-12-14购进商品订单统计表.xls")});
}

}  // namespace
}  // namespace ms::test
