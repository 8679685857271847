#include "support/RealFileDialog.h"
#include "support/Screens.h"
#include "support/TestEnv.h"
#include "widgets/FileDialog.h"
#include "widgets/Translations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTranslator>
#include <QTreeView>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ms;
using namespace ms::test;

namespace {

// The real dialog over d:\ holding a shop's backups: three of different days and sizes, one named
// with dots, a folder and a file of another type.
class FileDialogLook : public TestEnv
{
protected:
    // Clearing the handler lets GetOpenFileName show the real dialog. notes.txt gives the *.mdb
    // filter something to hide, so the list shows four rows, not five.
    FileDialogLook()
    {
        SetFileDialogHandler({});
        makeFile(u"会员数据备份 周一.mdb"_qs, 600, {{2026, 12, 13}, {21, 5}});
        makeFile(u"backup.mdb"_qs, 18 * 1024 + 300, {{2026, 12, 14}, {9, 30}});
        makeFile(u"2026.12.15.mdb"_qs, 5400000, {{2026, 12, 15}, {2, 55}});
        makeFile(u"notes.txt"_qs, 10, {{2026, 12, 15}, {3, 0}});
        EXPECT_TRUE(QDir(driveD()).mkdir(u"旧备份"_qs));
        setTime(QDir(driveD()).filePath(u"旧备份"_qs), {{2026, 11, 30}, {18, 0}});
    }

    // resize gives the file its length without writing its bytes. The time is set only after
    // close, so the change of modification time that resize makes cannot overwrite it.
    void makeFile(const QString& name, qint64 size, const QDateTime& time)
    {
        QFile f(QDir(driveD()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(size));
        f.close();
        setTime(f.fileName(), time);
    }

    static void setTime(const QString& path, const QDateTime& time)
    {
        // Access and modification times both get the whole seconds of the local time asked for,
        // with zero nanoseconds. Flags 0 follows symbolic links.
        const timespec t{time_t(time.toSecsSinceEpoch()), 0};
        const timespec times[2] = {t, t};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }

    // The rows of the restore's dialog as it shows them, once it holds `count` of them, and the
    // dialog's own look.
    QList<QStringList> openRestoreDialog(const std::function<void(QFileDialog*)>& look = {}, int count = 4)
    {
        QList<QStringList> rows;
        WhenFileDialogShows([&](QFileDialog* d) {
            rows = FileListRows(d, count);
            if (look)
                look(d);
            d->reject();
        });
        // The callback rejects, so an empty name is the only right answer. The filter is a
        // description and a pattern, parted by "|".
        EXPECT_EQ(GetOpenFileName(nullptr, u"数据库文件(*.mdb)|*.mdb"_qs, u"d:\\"_qs), QString());
        // Sorted as QStrings compare, by UTF-16 code unit: digits, then Latin letters, then CJK
        // names. That is the order of Backups.
        std::sort(rows.begin(), rows.end());
        return rows;
    }
};

// Sizes round up to whole KB: 600 bytes reads 1 KB, and 18,732 bytes (18.29 KB) reads 19 KB.
// 5,400,000 bytes is 5.1498 MB, shown as 5.15 MB. The folder has no size.
const QList<QStringList> Backups = {
    {u"2026.12.15.mdb"_qs, u"5.15 MB"_qs, u"MDB 文件"_qs, u"2026-12-15 02:55:00"_qs},
    {u"backup.mdb"_qs, u"19 KB"_qs, u"MDB 文件"_qs, u"2026-12-14 09:30:00"_qs},
    {u"会员数据备份 周一.mdb"_qs, u"1 KB"_qs, u"MDB 文件"_qs, u"2026-12-13 21:05:00"_qs},
    {u"旧备份"_qs, QString(), u"文件夹"_qs, u"2026-11-30 18:00:00"_qs},
};

const char* const Locales[] = {"C", "en_US", "zh_CN", "de_DE"};

}  // namespace

TEST_F(FileDialogLook, TheListShowsSizesTypesAndDatesInTheProgramsFormWhateverTheLocale)
{
    for (const char* locale : Locales) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        EXPECT_EQ(openRestoreDialog(), Backups) << locale;
    }
    // QLocale::setDefault lasts for the whole process, so the system locale is put back for the
    // tests after this one.
    QLocale::setDefault(QLocale::system());
}

TEST_F(FileDialogLook, SizesReadInWholeKbBelowAMegabyteThenInMbAndGbToTheHundredth)
{
    // KB round up, so 1025 bytes reads 2 KB, and 1,023 KB is the last size shown in KB. Above it,
    // MB round to the hundredth: 1,073,736,581 bytes is 1023.9949 MB and reads 1,023.99 MB. One
    // byte more would round to 1024.00, so it reads 1.00 GB instead. The grouping comma stays in
    // every locale.
    const QList<std::pair<qint64, QString>> sizes = {
        {0, u"0 KB"_qs},
        {1, u"1 KB"_qs},
        {1023, u"1 KB"_qs},
        {1024, u"1 KB"_qs},
        {1025, u"2 KB"_qs},
        {1536, u"2 KB"_qs},
        {192512, u"188 KB"_qs},
        {1047552, u"1,023 KB"_qs},
        {1047553, u"1.00 MB"_qs},
        {1048575, u"1.00 MB"_qs},
        {1048576, u"1.00 MB"_qs},
        {45000000, u"42.92 MB"_qs},
        {1073736581, u"1,023.99 MB"_qs},
        {1073736582, u"1.00 GB"_qs},
        {5LL << 30, u"5.00 GB"_qs},
    };
    // Each file is named by its byte count, so the lookup below finds the row for each size.
    for (const auto& [bytes, text] : sizes)
        makeFile(QString::number(bytes) + u".mdb"_qs, bytes, {{2026, 12, 16}, {8, 0}});
    for (const char* locale : Locales) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        QHash<QString, QString> shown;
        openRestoreDialog(
            [&](QFileDialog* d) {
                QTreeView* view = FileList(d);
                for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
                    const QModelIndex size = view->model()->index(row, 1, view->rootIndex());
                    shown.insert(size.siblingAtColumn(0).data().toString(), size.data().toString());
                    // Whatever the locale, the size column is at least as wide as every size in it
                    // needs.
                    EXPECT_GE(view->header()->sectionSize(1), view->sizeHintForIndex(size).width())
                        << size.data().toString().toStdString() << " is cut";
                }
            },
            4 + int(sizes.size()));
        for (const auto& [bytes, text] : sizes)
            EXPECT_EQ(shown.value(QString::number(bytes) + u".mdb"_qs).toStdString(), text.toStdString())
                << bytes << " bytes, " << locale;
    }
    QLocale::setDefault(QLocale::system());
}

TEST_F(FileDialogLook, BackupsMadeWithinOneMinuteReadApartByTheirSeconds)
{
    makeFile(u"备份 早.mdb"_qs, 192512, {{2026, 12, 16}, {8, 10, 5}});
    makeFile(u"备份 晚.mdb"_qs, 192512, {{2026, 12, 16}, {8, 10, 47}});
    // Six rows: the four of Backups and the two new files, which differ only in their seconds.
    const QList<QStringList> rows = openRestoreDialog({}, 6);
    EXPECT_TRUE(rows.contains(QStringList{u"备份 早.mdb"_qs, u"188 KB"_qs, u"MDB 文件"_qs, u"2026-12-16 08:10:05"_qs}));
    EXPECT_TRUE(rows.contains(QStringList{u"备份 晚.mdb"_qs, u"188 KB"_qs, u"MDB 文件"_qs, u"2026-12-16 08:10:47"_qs}))
        << rows.size() << " rows";
}

TEST_F(FileDialogLook, EachSizeStandsACharacterClearOfTheTypeBesideItWhateverTheLocale)
{
    makeFile(u"最大.mdb"_qs, 1073736581, {{2026, 12, 16}, {8, 0}});  // "1,023.99 MB", the widest
    for (const char* locale : Locales) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        int sizes = 0;
        openRestoreDialog(
            [&](QFileDialog* d) {
                QTreeView* view = FileList(d);
                // The gap asked for is the advance of one CJK character in the list's font.
                const int character = view->fontMetrics().horizontalAdvance(u'字');
                for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
                    const QModelIndex size = view->model()->index(row, 1, view->rootIndex());
                    // The folder's row has no size and is skipped, so only the four files are
                    // counted below.
                    if (size.data().toString().isEmpty())
                        continue;
                    ++sizes;
                    const QRect sizeInk = CellInk(view, size);
                    const QRect typeInk = CellInk(view, size.siblingAtColumn(2));
                    ASSERT_FALSE(sizeInk.isEmpty() || typeInk.isEmpty()) << size.data().toString().toStdString();
                    // QRect::right is the last pixel inside, so this difference counts the blank
                    // pixels strictly between the two inks.
                    EXPECT_GE(typeInk.left() - sizeInk.right() - 1, character)
                        << size.data().toString().toStdString() << " runs into its type, " << locale;
                }
            },
            5);
        EXPECT_EQ(sizes, 4) << locale;
    }
    QLocale::setDefault(QLocale::system());
}

TEST_F(FileDialogLook, NamesSizesTypesAndDatesShowWholeInADialogThatFitsTheScreen)
{
    openRestoreDialog([](QFileDialog* d) {
        const QRect screen = d->screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(d->frameGeometry())) << "the dialog stands past the screen";
        EXPECT_GE(d->width(), std::min(800, screen.width() - 40));  // room for the list, not Qt's 600
        QTreeView* view = FileList(d);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->isVisible()) << "the dialog shows its short list";
        QHeaderView* header = view->header();
        int right = 0;
        // All four columns (name, size, type and date) must show. Each must be at least as wide as
        // its header and every cell ask.
        for (int column = 0; column < 4; ++column) {
            EXPECT_FALSE(header->isSectionHidden(column));
            EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column)) << "header " << column;
            // right keeps the rightmost edge of any section, which is checked against the viewport
            // below.
            right = std::max(right, header->sectionViewportPosition(column) + header->sectionSize(column));
            for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
                const QModelIndex index = view->model()->index(row, column, view->rootIndex());
                EXPECT_GE(header->sectionSize(column), view->sizeHintForIndex(index).width())
                    << index.data().toString().toStdString() << " is cut";
            }
        }
        // Beside each other, with nothing to scroll to.
        EXPECT_LE(right, view->viewport()->width());
        SaveScreenshot(d, u"restore-dialog"_qs);
    });
}

TEST_F(FileDialogLook, ANameTooLongForTheListGivesUpItsMiddleNeverTheDates)
{
    // Seventy-two CJK characters plus the extension: wider than the list can give its first
    // column.
    const QString name = QString(u"会员数据备份"_qs).repeated(12) + u".mdb"_qs;
    makeFile(name, 1000, {{2026, 12, 16}, {8, 0}});
    WhenFileDialogShows([&](QFileDialog* d) {
        FileListRows(d, 5);
        QTreeView* view = FileList(d);
        QHeaderView* header = view->header();
        // The date column still ends inside the viewport, and the four sections fill it exactly.
        // Only the name column has given up room.
        EXPECT_LE(header->sectionViewportPosition(3) + header->sectionSize(3), view->viewport()->width());
        EXPECT_EQ(header->sectionSize(0) + header->sectionSize(1) + header->sectionSize(2) + header->sectionSize(3),
                  view->viewport()->width());
        EXPECT_EQ(view->textElideMode(), Qt::ElideMiddle);  // its start and its extension show
    });
    GetOpenFileName(nullptr, u"数据库文件(*.mdb)|*.mdb"_qs, u"d:\\"_qs);
}

TEST_F(FileDialogLook, TheDialogSpeaksNoEnglish)
{
    QTranslator chinese;
    // Without the toolkit's Chinese translations the dialog's own words would be English, so the
    // test is skipped rather than failed.
    if (!chinese.load(ToolkitTranslationsFile()))
        GTEST_SKIP() << "the toolkit's translations are not on this system";
    QApplication::installTranslator(&chinese);
    QStringList texts;
    openRestoreDialog([&](QFileDialog* d) {
        texts << d->windowTitle();
        for (const QWidget* w : d->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(d))
                continue;
            if (auto* label = qobject_cast<const QLabel*>(w))
                texts << label->text();
            if (auto* button = qobject_cast<const QAbstractButton*>(w))
                texts << button->text();
            texts << w->toolTip();
        }
        const QAbstractItemModel* model = FileList(d)->model();
        for (int column = 0; column < model->columnCount(); ++column)
            texts << model->headerData(column, Qt::Horizontal).toString();
        for (const QStringList& row : FileListRows(d, 4))
            texts << row.mid(1);  // the names are the shop's
    });
    // The translator is removed once the dialog has closed, so the tests after this one run
    // without it.
    QApplication::removeTranslator(&chinese);
    // Words, not the units' and the file types' symbols ("KiB", "MDB").
    const QRegularExpression word(u"[a-z]{2,}"_qs);
    for (const QString& text : texts)
        EXPECT_FALSE(word.match(text).hasMatch()) << text.toStdString();
}

TEST_F(FileDialogLook, AFileClickedInTheListIsTheOneChosen)
{
    QString shown;
    WhenFileDialogShows([&](QFileDialog* d) {
        FileListRows(d, 4);
        QTreeView* view = FileList(d);
        // match searches the shown folder's rows, from row 0, for the exact name. Exactly one row
        // must be found.
        const QModelIndexList found =
            view->model()->match(view->model()->index(0, 0, view->rootIndex()), Qt::DisplayRole, u"backup.mdb"_qs);
        ASSERT_EQ(found.size(), 1);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(found.first()).center());
        // Lets the click's selection reach the dialog before it is accepted.
        QCoreApplication::processEvents();
        static_cast<QDialog*>(d)->accept();
    });
    // The chosen path is the clicked file in the folder behind d:, not a path spelled under d:\.
    EXPECT_EQ(GetOpenFileName(nullptr, u"数据库文件(*.mdb)|*.mdb"_qs, u"d:\\"_qs), QDir(driveD()).filePath(u"backup.mdb"_qs));
}
