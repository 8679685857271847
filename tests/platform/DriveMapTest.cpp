/*
 * Checks that ShowDrivePaths rewrites C: and D: paths in message text as the folders the test
 * environment gives those drives, and that MsgBox hands a test handler the text as asked but shows
 * the rewritten text in a real QMessageBox.
 */
#include "platform/DriveMap.h"
#include "platform/MsgBox.h"
#include "support/TestEnv.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace ms::test {
namespace {

using DriveMapTest = TestEnv;

TEST_F(DriveMapTest, AMessageNamesTheFoldersTheDrivesStandFor)
{
    const QString c = driveC();
    const QString d = driveD();
    // Each pair is the text given and the text expected; the letter matches in either case and the
    // backslashes after it become slashes, so "d:\\" becomes driveD() followed by "/".
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("生成打印统计表已经存放在“C:\\kvdata\\统计信息中”，请查收"),
         QStringLiteral("生成打印统计表已经存放在“") + c + QStringLiteral("/kvdata/统计信息中”，请查收")},
        {QStringLiteral("数据文件c:\\kvdata\\tolv6.mdb。"), QStringLiteral("数据文件") + c + QStringLiteral("/kvdata/tolv6.mdb。")},
        {QStringLiteral("备份在 d:\\ 或 D:\\备份\\一月 中"),
         QStringLiteral("备份在 ") + d + QStringLiteral("/ 或 ") + d + QStringLiteral("/备份/一月 中")},
        {QStringLiteral("“c:\\kvdata\\”，“d:\\”"), QStringLiteral("“") + c + QStringLiteral("/kvdata/”，“") + d + QStringLiteral("/”")},
        // Other drives, and letters that only look like one, are not the program's.
        {QStringLiteral("e:\\data 与 abc:\\x 与 c:/x"), QStringLiteral("e:\\data 与 abc:\\x 与 c:/x")},
        {QStringLiteral("没有找到打印机"), QStringLiteral("没有找到打印机")},
        {QString(), QString()},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(ShowDrivePaths(text), shown) << text.toStdString();
}

TEST_F(DriveMapTest, TheRealBoxShowsTheFolderWhileTheProgramAskedForTheDrive)
{
    const QString asked = QStringLiteral("生成打印统计表已经存放在“C:\\kvdata\\统计信息中”，请查收");
    std::vector<MsgBoxCall> calls;
    SetMsgBoxHandler([&](const MsgBoxCall& call) {
        calls.push_back(call);
        return mb::Ok;
    });
    // With a handler set, the handler receives the prompt unchanged, drive letter and backslashes
    // included.
    MsgBox(asked, mb::Information, QString());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].prompt, asked);

    SetMsgBoxHandler({});
    QString shown;
    // With no handler, the real box runs its own event loop, so this zero-delay timer fires while
    // the box is up, reads its text and clicks its first button so that MsgBox returns.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                shown = box->text();
                box->buttons().first()->click();
            }
    });
    MsgBox(asked, mb::Information, QString());
    EXPECT_EQ(shown, QStringLiteral("生成打印统计表已经存放在“") + driveC() + QStringLiteral("/kvdata/统计信息中”，请查收"));
}

}  // namespace
}  // namespace ms::test
