#include "app/ConversionWindow.h"
#include "app/MdiFkvhy.h"
#include "store/DbAccess.h"
#include "store/DbKey.h"
#include "store/Schema.h"
#include "support/RawSql.h"
#include "support/SampleFiles.h"
#include "support/StartUpEnv.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

using namespace ms;
using namespace ms::test;

namespace {

// What happened to the conversion window during a start: when it was shown and hidden, and at
// each value of its bar, whether the file was still as it was, as another connection sees it.
class WindowWatch : public QObject
{
public:
    WindowWatch() { qApp->installEventFilter(this); }
    ~WindowWatch() override { qApp->removeEventFilter(this); }

    QByteArray before;          // the file's bytes before the start
    bool shown = false;         // the window appeared
    bool unchangedAtShow = false;
    bool paintedAtShow = false;
    bool hidden = false;
    bool mainWindowAtHide = true;
    std::vector<int> values;        // the bar's values, in order
    std::vector<bool> converted;    // whether another connection saw the file converted then
    QString text;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o->objectName() != QLatin1String("ConversionWindow"))
            return false;
        if (e->type() == QEvent::Show && !shown) {
            shown = true;
            unchangedAtShow = fileBytes() == before;
            auto* w = static_cast<QWidget*>(o);
            for (QLabel* l : w->findChildren<QLabel*>())
                text += l->text();
            if (auto* bar = w->findChild<QProgressBar*>(QStringLiteral("PrgConvert"))) {
                paintedAtShow = bar->value() == 0;
                QObject::connect(bar, &QProgressBar::valueChanged, this, [this](int v) {
                    values.push_back(v);
                    dao::Database other = dao::Database::open(DbFilePath(), DatabaseKey());
                    converted.push_back(other.isCurrentFormat());
                });
            }
        }
        if (e->type() == QEvent::Hide && shown && !hidden) {
            hidden = true;
            mainWindowAtHide = MdiFkvhy::instance() != nullptr;
        }
        return false;
    }

public:
    static QByteArray fileBytes()
    {
        QFile f(DbFilePath());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
};

class ConversionWindowTest : public StartUpEnv
{
protected:
    // A file an earlier build made, with a member and as many movements as asked.
    void makeEarlierFile(int format, int movements)
    {
        QDir(driveC()).mkpath(QStringLiteral("kvdata"));
        WriteEarlierBuildFile(DbFilePath(), EnsureDatabaseKey(), format);
        ExecRawSql(QStringLiteral(
                       "INSERT INTO kh00 (khbm, khmc, khzt) VALUES ('HY000001', '张三', '1');"
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO hw01 SELECT printf('2024-%02d-%02d 00:00:00', 1 + i % 12, 1 + i % 28), "
                       "printf('SP%05d', i % 500), ' ', ' ', 'YG001', '销售', 0, 0, 10000, 0, 20000, '4' FROM n;")
                       .arg(movements));
    }
};

}  // namespace

TEST(ConversionWindowDecision, TheWindowComesWhereTheConversionTakesMoreThanAMoment)
{
    struct Case
    {
        UpgradeWork work;
        bool wanted;
    };
    const Case cases[] = {
        {{false, 0}, false},
        {{false, 10'000'000}, false},  // nothing to do, however large the file
        {{true, 0}, false},
        {{true, ConversionWindow::RowsForAWindow - 1}, false},
        {{true, ConversionWindow::RowsForAWindow}, true},
        {{true, 4'000'000}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConversionWindow::wanted(c.work), c.wanted) << c.work.needed << " " << c.work.rows;
}

TEST_F(ConversionWindowTest, ALargeConversionShowsTheWindowFirstAndConvertsInOneTransaction)
{
    for (const int format : {1, 2}) {
        makeEarlierFile(format, 12000);
        const UpgradeWork work = PendingUpgrade();
        ASSERT_TRUE(ConversionWindow::wanted(work)) << work.rows;
        WindowWatch watch;
        watch.before = WindowWatch::fileBytes();
        ASSERT_TRUE(startUp());
        EXPECT_TRUE(watch.shown);
        EXPECT_TRUE(watch.unchangedAtShow);  // on the screen before anything is written
        EXPECT_TRUE(watch.paintedAtShow);
        EXPECT_TRUE(watch.text.contains(QStringLiteral("正在转换数据库文件"))) << watch.text.toStdString();
        // The bar moves forward to the end; until the end nobody else sees a converted file.
        ASSERT_FALSE(watch.values.empty());
        EXPECT_TRUE(std::is_sorted(watch.values.begin(), watch.values.end()));
        EXPECT_EQ(watch.values.back(), 1000);
        EXPECT_GT(watch.values.size(), 2u);
        for (size_t i = 0; i < watch.values.size(); ++i)
            EXPECT_EQ(watch.converted[i], watch.values[i] == 1000) << watch.values[i];
        // Gone before the main window came.
        EXPECT_TRUE(watch.hidden);
        EXPECT_FALSE(watch.mainWindowAtHide);
        EXPECT_NE(mainWindow(), nullptr);
        dao::Database db = open();
        EXPECT_TRUE(IsUpToDate(db));
        EXPECT_EQ(db.openRecordset(QStringLiteral("select count(*) from hw01")).value(0), dao::Value(12000LL));
        db.close();
        shutDown();
        ASSERT_TRUE(QFile::remove(DbFilePath()));
    }
}

TEST_F(ConversionWindowTest, ASmallConversionShowsNoWindow)
{
    makeEarlierFile(1, 10);
    WindowWatch watch;
    ASSERT_TRUE(startUp());
    EXPECT_FALSE(watch.shown);
    dao::Database db = open();
    EXPECT_TRUE(IsUpToDate(db));
}

TEST_F(ConversionWindowTest, AConversionThatFailsClosesTheWindowLeavesTheFileAndShowsTheStartUpBox)
{
    makeEarlierFile(1, 12000);
    // A NUL let a code of 43 characters into a column of 20 under the earlier builds.
    {
        dao::Database db = open();
        db.execute(QStringLiteral("insert into kh00 (khbm, khzt) values (?, '1')"),
                   {QString(19, u'A') + QChar(0) + QString(23, u'B')}, dao::ExecOption::FailOnError);
    }
    WindowWatch watch;
    watch.before = WindowWatch::fileBytes();
    EXPECT_FALSE(startUp());
    EXPECT_TRUE(watch.shown);
    EXPECT_TRUE(watch.hidden);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith(QStringLiteral("错误号码： 3163\r\n"))) << boxes.last().prompt.toStdString();
    EXPECT_EQ(WindowWatch::fileBytes(), watch.before);
    EXPECT_EQ(mainWindow(), nullptr);
}
