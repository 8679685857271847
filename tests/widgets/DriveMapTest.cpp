#include "core/DriveMap.h"
#include "support/TestEnv.h"
#include "widgets/MsgBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace ms::test {
namespace {

using DriveMapTest = TestEnv;

// Every drive path of a message shows as the folder its drive stands for; a name that runs on
// into the message's words ends where the program's folder, or a file or folder there is, ends,
// and a blank parts it from them. Drives on folders with and without CJK names alike.
TEST_F(DriveMapTest, AMessageNamesTheFoldersTheDrivesStandFor)
{
    const QString exported = QStringLiteral("生成打印统计表已经存放在“C:\\kvdata\\统计信息中”，请查收");
    struct Case
    {
        const char* what;
        QString text;
        QString shown;  // %C and %D stand for the drives' folders
        QStringList made = {};  // made first, under c: (a name with a dot is a file)
    };
    const Case cases[] = {
        {"the export's box, before the report folder is made", exported,
         QStringLiteral("生成打印统计表已经存放在“%C/kvdata/统计信息 中”，请查收")},
        {"the export's box", exported, QStringLiteral("生成打印统计表已经存放在“%C/kvdata/统计信息 中”，请查收"),
         {QStringLiteral("kvdata/统计信息/会员情况查询明细表.xls")}},
        {"a folder of the longer name there is", exported,
         QStringLiteral("生成打印统计表已经存放在“%C/kvdata/统计信息中”，请查收"), {QStringLiteral("kvdata/统计信息中")}},
        {"a file there is, in words", QStringLiteral("已存放在C:\\kvdata\\统计信息\\会员情况查询明细表.xls中"),
         QStringLiteral("已存放在%C/kvdata/统计信息/会员情况查询明细表.xls 中"),
         {QStringLiteral("kvdata/统计信息/会员情况查询明细表.xls")}},
        {"the data folder, in words", QStringLiteral("数据在c:\\KVDATA里"), QStringLiteral("数据在%C/KVDATA 里")},
        {"a file up to a full stop", QStringLiteral("数据文件c:\\kvdata\\tolv6.mdb。"),
         QStringLiteral("数据文件%C/kvdata/tolv6.mdb。")},
        {"a name nothing stands for runs whole", QStringLiteral("备份在 d:\\ 或 D:\\备份\\一月 中"),
         QStringLiteral("备份在 %D/ 或 %D/备份/一月 中")},
        {"folders ending at their separator", QStringLiteral("“c:\\kvdata\\”，“d:\\”"), QStringLiteral("“%C/kvdata/”，“%D/”")},
        // Paths already local, other drives and letters that only look like one are not the program's.
        {"the printed page's box", QStringLiteral("没有找到打印机，打印内容已存放在/srv/统计信息/标题 2026-1-1 10-00-00.pdf"),
         QStringLiteral("没有找到打印机，打印内容已存放在/srv/统计信息/标题 2026-1-1 10-00-00.pdf")},
        {"a picture that is not there", QStringLiteral("/srv/图片/背景.jpg无 内 容 或 不 存 在 !"),
         QStringLiteral("/srv/图片/背景.jpg无 内 容 或 不 存 在 !")},
        {"other drives", QStringLiteral("e:\\data 与 abc:\\x 与 c:/x"), QStringLiteral("e:\\data 与 abc:\\x 与 c:/x")},
        {"no path", QStringLiteral("没有找到打印机"), QStringLiteral("没有找到打印机")},
        {"nothing", QString(), QString()},
    };
    const char* const drives[][2] = {{"c", "d"}, {"数据盘中/c", "备份 中/d"}};
    int n = 0;
    for (const auto& [cName, dName] : drives) {
        for (const Case& c : cases) {
            const QString root = driveC() + QStringLiteral("/%1/").arg(++n);
            const QString cRoot = root + QString::fromUtf8(cName);
            const QString dRoot = root + QString::fromUtf8(dName);
            ASSERT_TRUE(QDir().mkpath(cRoot) && QDir().mkpath(dRoot));
            qputenv("MEMBERSTORE_DRIVE_C", QFile::encodeName(cRoot));
            qputenv("MEMBERSTORE_DRIVE_D", QFile::encodeName(dRoot));
            for (const QString& made : c.made) {
                const QString path = cRoot + u'/' + made;
                if (made.contains(u'.')) {
                    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
                    QFile file(path);
                    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                } else {
                    ASSERT_TRUE(QDir().mkpath(path));
                }
            }
            QString shown = c.shown;
            shown.replace(QStringLiteral("%C"), cRoot).replace(QStringLiteral("%D"), dRoot);
            EXPECT_EQ(ShowDrivePaths(c.text), shown) << c.what << " on " << cName;
        }
    }
}

TEST_F(DriveMapTest, TheRealBoxShowsTheFolderWhileTheProgramAskedForTheDrive)
{
    const QString asked = QStringLiteral("生成打印统计表已经存放在“C:\\kvdata\\统计信息中”，请查收");
    std::vector<MsgBoxCall> calls;
    SetMsgBoxHandler([&](const MsgBoxCall& call) {
        calls.push_back(call);
        return mb::Ok;
    });
    MsgBox(asked, mb::Information, QString());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].prompt, asked);

    SetMsgBoxHandler({});
    QString shown;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                shown = box->text();
                box->buttons().first()->click();
            }
    });
    MsgBox(asked, mb::Information, QString());
    EXPECT_EQ(shown, QStringLiteral("生成打印统计表已经存放在“") + driveC() + QStringLiteral("/kvdata/统计信息 中”，请查收"));
}

}  // namespace
}  // namespace ms::test
