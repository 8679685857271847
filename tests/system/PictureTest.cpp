/*
 * Tests the picture window reached through the "XtwhPi" menu: a chosen file is checked, previewed,
 * stored byte for byte in the usezl table and shown on the main window, both at once and at the
 * next start. The PictureTest fixture, built on ShellDbEnv, writes picture files, pipes and
 * folders into driveD(), stores or reads usezl rows without the window, and reads the enabled
 * state of the five top menus. Each test queues an answer with fileDialogs.answer before clicking
 * CmdLoad, then clicks CmdOext and calls settle so the closing and the main window's update take
 * place; boxes records every message box shown. Other tests cover refusals, database and disk
 * failures, the size bound, memory use and event handling during long reads.
 */
#include "app/MdiFkvhy.h"
#include "forms/Form.h"
#include "store/DbAccess.h"
#include "store/Schema.h"
#include "core/EventPump.h"
#include "support/DbFixture.h"
#include "support/FullDrive.h"
#include "support/PeakMemory.h"
#include "support/QueuedInput.h"
#include "support/ShellDbEnv.h"
#include "support/SlowClock.h"
#include "support/Ui.h"
#include "system/FrmJczl.h"
#include "system/FrmPict.h"
#include "widgets/MousePointer.h"
#include "widgets/MsgBox.h"
#include "widgets/PlaceForm.h"
#include "widgets/Twips.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <functional>

#include <sys/stat.h>

using namespace ms;
using namespace ms::test;

namespace {

// The five top menus read by topState in this order; the tests expect all disabled while the
// picture window is open and all enabled once a confirmation closes it.
const char* const kTop[] = {"Zldl", "Zlfd", "Xtwh", "Xtsm", "XExit"};
// Both texts follow the file's path in a refusal box: kRefusal for a file that is empty, missing
// or no picture, kTooLarge for one past LargestPictureBytes.
const QString kRefusal = QStringLiteral("无 内 容 或 不 存 在 !");
const QString kTooLarge = QStringLiteral("超 过 32 MB 不 能 存 入 !");

// A picture of that size as the windows keep it: at most as large as the largest screen.
QSize shownSize(QSize picture)
{
    // QSize() starts as -1 x -1, so the first expandedTo takes that screen's size. Width and
    // height are maximised separately, in device pixels: a 1920x1080 screen at ratio 1 beside a
    // 1280x1024 screen at ratio 2 gives 2560x2048.
    QSize screen;
    for (const QScreen* s : QGuiApplication::screens())
        screen = screen.expandedTo(s->size() * s->devicePixelRatio());
    // Only a picture wider or taller than that size is scaled, keeping its aspect: 3000x3000
    // against 1920x1080 gives 1080x1080, while 40x30 comes back unchanged.
    return picture.width() > screen.width() || picture.height() > screen.height()
               ? picture.scaled(screen, Qt::KeepAspectRatio)
               : picture;
}

// The toolkit holds no decoded picture larger than this while it lives.
class ToolkitPictureLimit
{
public:
    // The previous limit is saved before the new one is set, so the destructor puts it back and
    // later tests decode with the toolkit's usual limit.
    explicit ToolkitPictureLimit(int megabytes) : before_(QImageReader::allocationLimit())
    {
        QImageReader::setAllocationLimit(megabytes);
    }
    ~ToolkitPictureLimit() { QImageReader::setAllocationLimit(before_); }

private:
    int before_;
};

class PictureTest : public ShellDbEnv
{
protected:
    // A picture file of the format, w x h pixels, padded with zero bytes to `size` when given
    // (the readers stop at the picture's end, so the padded file still decodes).
    QString pictureFile(const QString& name, const char* format, int w, int h, int size = 0)
    {
        // A solid colour keeps each encoded file small, so the padding sizes given by the tests
        // can hold it.
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(QColor(200, 40, 40));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(image.save(&buffer, format));
        // With a size given, the encoded picture must fit inside it, or the padding below would
        // have a negative length. With size 0 the bound is the picture's own size, so the check
        // always passes.
        EXPECT_LE(bytes.size(), size == 0 ? bytes.size() : size);
        if (size > 0)
            bytes.append(QByteArray(size - bytes.size(), '\0'));
        return writeFile(name, bytes);
    }

    // A named pipe no one writes into: a read of it would wait for ever.
    QString pipeFile(const QString& name)
    {
        // The old file is removed first because mkfifo fails on a path that already exists. This
        // also lets a test swap a chosen picture file for a pipe of the same name.
        const QString path = QDir(driveD()).filePath(name);
        QFile::remove(path);
        // mkfifo returns 0 on success; 0600 gives read and write to the owner only.
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        return path;
    }

    // WriteOnly truncates an existing file, so writing an empty QByteArray over a chosen picture
    // empties it.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = QDir(driveD()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Returns the whole file, which is the byte sequence the tests expect to find stored.
    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // Puts a row into usezl without the window, setting only kv003, so a test can start with a
    // picture already stored.
    void storeDirectly(const QByteArray& bytes)
    {
        dao::Database db = open();
        db.execute("insert into usezl (kv003) values (?)", {bytes}, dao::ExecOption::FailOnError);
    }

    // Opens its own connection on each call, so the count does not depend on a handle held by the
    // test.
    int rowCount() { return int(open().openTable("usezl").recordCount()); }

    dao::Value stored()
    {
        dao::Database db = open();
        dao::Recordset rs = db.openTable("usezl");
        // A Null Value stands for an empty table. Otherwise this is field 3 of the first record,
        // which is why the tests check rowCount before comparing the bytes.
        return rs.recordCount() == 0 ? dao::Value() : rs.value(3);
    }

    // EXPECT is used rather than ASSERT because gtest's ASSERT macros only work in functions
    // returning void; callers ASSERT_NE on the returned pointer.
    FrmJczl* openPicture()
    {
        EXPECT_TRUE(trigger(menu("XtwhPi")));
        FrmJczl* w = Form::instance<FrmJczl>();
        EXPECT_NE(w, nullptr);
        return w;
    }

    // Each entry is one menu's enabled state, so the result compares directly with a vector of
    // five bools.
    std::vector<bool> topState()
    {
        std::vector<bool> s;
        for (const char* name : kTop)
            s.push_back(menu(QString::fromLatin1(name))->isEnabled());
        return s;
    }

    // The next start as the main window's loading sees it.
    QPixmap pictureAtNextStart()
    {
        // The main window's picture is cleared first, so the value returned comes only from this
        // MDIForm_Load; the loading must also leave no FrmPict behind.
        mainWindow()->setPicture(QPixmap());
        mainWindow()->MDIForm_Load();
        settle();
        EXPECT_EQ(Form::instance<FrmPict>(), nullptr);
        return mainWindow()->picture();
    }
};

}  // namespace

TEST_F(PictureTest, TheWindowStandsOnTheScreenWithItsTwoButtons)
{
    logInAs(1);
    FrmJczl* w = openPicture();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->caption(), "系统资料登录");
    EXPECT_EQ(w->subWindow(), nullptr);
    EXPECT_TRUE(w->isWindow());
    EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(w->CmdLoad->text(), "选择图片(&L)");
    EXPECT_EQ(w->CmdOext->text(), "确定退出(&O)");
    EXPECT_TRUE(w->preview().isNull());
    EXPECT_EQ(topState(), std::vector<bool>(5, false));
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);

    // A fresh placement by the same rule puts it where it is: on the screen, a quarter down.
    const QPoint where = w->pos();
    w->move(0, 0);
    PlaceForm(w, Placement(PlaceRef::Screen, PlaceSize::Inner, 4, PlaceDivision::RoundedThenInteger));
    EXPECT_EQ(w->pos(), where);
    EXPECT_GT(where.y(), 0);
}

TEST_F(PictureTest, AChosenFileIsStoredByteForByteAndShownAtOnceAndAtTheNextStart)
{
    struct Case { const char* name; const char* format; int size; };
    const Case cases[] = {
        {"exact.bmp", "BMP", 8192},   // a multiple of 4096: no byte more
        {"over.bmp", "BMP", 8193},
        {"small.bmp", "BMP", 0},
        {"photo.jpg", "JPG", 0},
        {"shot.png", "PNG", 5000},
    };
    logInAs(1);
    // Confirming closes the window, so each case opens it afresh and reaches the next start
    // through pictureAtNextStart.
    for (const Case& c : cases) {
        const QString path = pictureFile(QString::fromUtf8(c.name), c.format, 40, 30, c.size);
        const QByteArray bytes = readFile(path);
        // For padded cases the file must be exactly the requested size, including 8192, an exact
        // multiple of 4096.
        if (c.size > 0) {
            ASSERT_EQ(bytes.size(), c.size);
        }
        FrmJczl* w = openPicture();
        ASSERT_NE(w, nullptr);
        // Clearing first makes the count and last() below refer to this click's dialog only.
        fileDialogs.clear();
        fileDialogs.answer(path);
        click(w->CmdLoad);
        ASSERT_EQ(fileDialogs.count(), 1);
        EXPECT_EQ(fileDialogs.last().filter, "图片文件(*.bmp,*.jpg)|*.jpg;*.bmp");
        EXPECT_TRUE(fileDialogs.last().initialFolder.isEmpty());
        EXPECT_EQ(w->fileName(), path);
        EXPECT_FALSE(w->preview().isNull()) << c.name;
        EXPECT_FALSE(w->ImageXt->pixmap().isNull());

        click(w->CmdOext);
        settle();
        // gtest builds the streamed message only when the check fails, so boxes.last() is never
        // reached on an empty list.
        EXPECT_TRUE(boxes.empty()) << c.name << ": " << boxes.last().prompt.toStdString();
        EXPECT_EQ(Form::instance<FrmJczl>(), nullptr);
        EXPECT_EQ(topState(), std::vector<bool>(5, true));
        EXPECT_EQ(rowCount(), 1);
        const dao::Value v = stored();
        ASSERT_FALSE(v.isNull());
        // The sizes are compared first, so a mismatch gives a short report before the full byte
        // comparison.
        EXPECT_EQ(v.toBinary().size(), bytes.size()) << c.name;
        EXPECT_EQ(v.toBinary(), bytes) << c.name;
        // A 40x30 picture is smaller than any screen, so the main window shows it at its own size.
        EXPECT_EQ(mainWindow()->picture().size(), QSize(40, 30));
        EXPECT_EQ(pictureAtNextStart().size(), QSize(40, 30)) << c.name;
    }
}

TEST_F(PictureTest, TheStoredPictureIsPreviewedAndConfirmingWithoutAChoiceStoresNothing)
{
    const QByteArray first = readFile(pictureFile("first.bmp", "BMP", 32, 16));
    // The row is stored before the window opens, so the window's preview comes from the table.
    storeDirectly(first);
    logInAs(1);
    // With the main picture cleared, a 32x16 picture after confirming can only come from the
    // window's preview.
    mainWindow()->setPicture(QPixmap());
    FrmJczl* w = openPicture();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->preview().size(), QSize(32, 16));
    click(w->CmdOext);
    settle();
    EXPECT_EQ(rowCount(), 1);
    EXPECT_EQ(stored().toBinary(), first);
    EXPECT_EQ(mainWindow()->picture().size(), QSize(32, 16));  // the previewed picture

    // Cancelling the dialog before any choice clears the preview: the main window then shows
    // none until the next start, and the stored picture stays.
    w = openPicture();
    ASSERT_NE(w, nullptr);
    click(w->CmdLoad);  // no answer: cancelled
    EXPECT_TRUE(w->preview().isNull());
    EXPECT_TRUE(w->ImageXt->pixmap().isNull());
    click(w->CmdOext);
    settle();
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(mainWindow()->picture().isNull());
    EXPECT_EQ(stored().toBinary(), first);
    EXPECT_EQ(pictureAtNextStart().size(), QSize(32, 16));
}

TEST_F(PictureTest, ConfirmingWithoutAChoiceOnAnEmptyTableAddsNoRow)
{
    logInAs(1);
    FrmJczl* w = openPicture();
    ASSERT_NE(w, nullptr);
    click(w->CmdOext);
    settle();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(rowCount(), 0);
    EXPECT_TRUE(mainWindow()->picture().isNull());
    EXPECT_TRUE(pictureAtNextStart().isNull());
}

TEST_F(PictureTest, AnEmptyMissingOrNonPictureFileIsRefusedAndNothingIsStored)
{
    const QByteArray first = readFile(pictureFile("first.bmp", "BMP", 32, 16));
    const QString good = pictureFile("good.bmp", "BMP", 20, 10);
    struct Case { const char* what; QString path; };
    const Case cases[] = {
        {"empty", writeFile("empty.bmp", QByteArray())},
        {"text", writeFile("notes.jpg", "这不是图片，只是几行文字。\r\n")},
        {"broken", writeFile("broken.bmp", readFile(good).left(30))},
        {"missing", QDir(driveD()).filePath("gone.bmp")},
        {"pipe", pipeFile("pipe.jpg")},
        {"folder", [&] {
             QDir(driveD()).mkdir("folder.bmp");
             return QDir(driveD()).filePath("folder.bmp");
         }()},
    };
    logInAs(1);
    // Every case runs first on an empty table and then after one stored row; storeDirectly runs
    // only once, so the count stays 1 in the second pass.
    for (bool withStored : {false, true}) {
        if (withStored)
            storeDirectly(first);
        for (const Case& c : cases) {
            FrmJczl* w = openPicture();
            ASSERT_NE(w, nullptr);
            // A refused file must leave the preview as it was, whether that is none or the stored
            // picture.
            const QSize before = w->preview().size();
            boxes.clear();
            fileDialogs.answer(c.path);
            click(w->CmdLoad);
            ASSERT_EQ(boxes.count(), 1) << c.what;
            EXPECT_EQ(boxes.last().prompt, c.path + kRefusal);
            EXPECT_EQ(boxes.last().style, 0);
            EXPECT_EQ(boxes.last().title, AppTitle());
            EXPECT_TRUE(w->fileName().isEmpty()) << c.what;
            EXPECT_EQ(w->preview().size(), before);
            click(w->CmdOext);
            settle();
            // Confirming after a refusal shows no second box and changes no row.
            EXPECT_EQ(boxes.count(), 1) << c.what;
            EXPECT_EQ(rowCount(), withStored ? 1 : 0) << c.what;
            if (withStored) {
                EXPECT_EQ(stored().toBinary(), first) << c.what;
            }
        }
    }
}

TEST_F(PictureTest, AFileEmptiedOrSwappedForAPipeAfterItWasChosenIsRefusedAtConfirmation)
{
    struct Case { const char* name; std::function<void(const QString&)> change; };
    const Case cases[] = {
        {"later.bmp", [this](const QString& name) { writeFile(name, QByteArray()); }},
        // A read of it would wait for ever.
        {"swapped.jpg", [this](const QString& name) { pipeFile(name); }},
    };
    logInAs(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = pictureFile(c.name, "BMP", 20, 10);
        FrmJczl* w = openPicture();
        ASSERT_NE(w, nullptr);
        boxes.clear();
        fileDialogs.answer(path);
        click(w->CmdLoad);
        ASSERT_TRUE(boxes.empty());
        // Only the bare name is passed; writeFile and pipeFile resolve it inside driveD(), which
        // is the same file as path.
        c.change(QString::fromLatin1(c.name));
        click(w->CmdOext);
        settle();
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().prompt, path + kRefusal);
        EXPECT_EQ(boxes.last().style, 0);
        EXPECT_EQ(rowCount(), 0);  // no row of Nulls either
    }
}

TEST_F(PictureTest, AStoredValueThatIsNoPictureGivesNoBackgroundAndNoFailure)
{
    // Bytes that start like a GIF header but cannot be decoded: loading must neither fail nor show
    // a box.
    storeDirectly(QByteArray("GIF89a? no picture at all"));
    mainWindow()->setPicture(QPixmap());
    mainWindow()->MDIForm_Load();
    settle();
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(mainWindow()->picture().isNull());
    EXPECT_EQ(Form::instance<FrmPict>(), nullptr);

    logInAs(1);
    FrmJczl* w = openPicture();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(w->preview().isNull());

    // Without any row the loading shows none either.
    {
        dao::Database db = open();
        // Removes every row, so the loading below finds none at all.
        db.execute("delete from usezl");
    }
    EXPECT_TRUE(pictureAtNextStart().isNull());
}

TEST_F(PictureTest, ADatabaseFailureAtConfirmationShowsTheOneLineBoxAndTheWindowStays)
{
    const QString path = pictureFile("pic.bmp", "BMP", 20, 10);
    logInAs(1);
    FrmJczl* w = openPicture();
    ASSERT_NE(w, nullptr);
    fileDialogs.answer(path);
    click(w->CmdLoad);
    // With the database file gone, any open fails; number and description come from calling OpenDb
    // directly, so the expected box follows whatever error that open gives.
    ASSERT_TRUE(QFile::remove(DbFilePath()));
    const int number = ErrorNumber([] { OpenDb(); });
    const QString description = ErrorText([] { OpenDb(); });
    click(w->CmdOext);
    settle();
    ASSERT_EQ(boxes.count(), 1);
    // A database failure shows the error number and text in one box, with style 64 and an empty
    // title, unlike the refusal boxes (style 0, AppTitle()).
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("错误号码：%1\r\n错误内容：%2").arg(number).arg(description));
    EXPECT_EQ(boxes.last().style, 64);
    EXPECT_EQ(boxes.last().title, "");
    // After the failure the window stays open and the top menus stay disabled.
    EXPECT_EQ(Form::instance<FrmJczl>(), w);
    EXPECT_EQ(topState(), std::vector<bool>(5, false));
    EXPECT_TRUE(mainWindow()->picture().isNull());
}

TEST_F(PictureTest, BecomingActiveClearsTheSavedQueries)
{
    {
        dao::Database db = open();
        // Two saved query definitions; the window becoming active must remove both.
        db.createQueryDef("000", "select * from usezl");
        db.createQueryDef("yhmc", "select passuser from usepa");
    }
    logInAs(1);
    FrmJczl* w = openPicture();
    ASSERT_NE(w, nullptr);
    settle();
    EXPECT_TRUE(open().queryDefNames().isEmpty());
}

TEST_F(PictureTest, AFileThatCannotBeReadAtLoadingShowsOneBox)
{
    logInAs(1);
    // Deleting the database before the window opens makes its loading read fail.
    ASSERT_TRUE(QFile::remove(DbFilePath()));
    FrmJczl* w = openPicture();
    ASSERT_NE(w, nullptr);
    settle();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith(QStringLiteral("错误号码：3024")));
    // The window becoming active again, as the box closes, shows no second one.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(w, &activate);
    settle();
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
}

TEST_F(PictureTest, AFileThatCannotBeOpenedAtLoadingReachesTheStartUpTrap)
{
    ASSERT_TRUE(QFile::remove(DbFilePath()));
    // ErrorNumber returns the error that MDIForm_Load raises; it must equal the one OpenDb raises,
    // so the loading passes the open's error on unchanged.
    const int number = ErrorNumber([&] { mainWindow()->MDIForm_Load(); });
    EXPECT_EQ(number, ErrorNumber([] { OpenDb(); }));
    EXPECT_NE(number, 0);
    settle();
    EXPECT_EQ(Form::instance<FrmPict>(), nullptr);
    EXPECT_TRUE(boxes.empty());  // the start-up's own box reports it
}

TEST_F(PictureTest, TheWindowTakesItsEventsWhileItReadsAndStoresALargePicture)
{
    // Of several MB, not a multiple of 4096 bytes, and larger than the screen; reading it whole
    // takes the toolkit a while.
    const QString path = pictureFile("large.png", "PNG", 3000, 3000, 3 * 1024 * 1024 + 1234);
    // The expected bytes are read before the window starts, for the byte-for-byte comparison at
    // the end.
    const QByteArray bytes = readFile(path);
    logInAs(1);
    FrmJczl* w = openPicture();
    ASSERT_NE(w, nullptr);
    // Clearing the main picture makes its becoming non-null the sign that the storing step has
    // finished.
    mainWindow()->setPicture(QPixmap());
    settle();

    // At every turn of the events: the pointer, a repaint asked of the window, and at the first
    // turn a second click on the confirm button and a key meant for the window.
    const SteppingMonotonicClock clock(kPumpInterval);
    // Counts of paints on the window, key presses reaching CmdLoad and button presses reaching
    // CmdOext.
    EventCounter paints(w, {QEvent::Paint});
    EventCounter keys(w->CmdLoad, {QEvent::KeyPress});
    EventCounter clicks(w->CmdOext, {QEvent::MouseButtonPress});
    std::vector<Pointer> pointers;
    std::vector<int> paintsSeen;
    QTimer tick;
    // A QPointer becomes null once the window is deleted after the confirmation, so the timer
    // stops touching it.
    const QPointer<FrmJczl> window(w);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        // While a click of the window is at work (its buttons held), until the main window shows
        // the stored picture.
        if (!window || window->CmdLoad->isEnabled() || !mainWindow()->picture().isNull())
            return;
        // pointers is cleared at each step, so only the first busy turn of each step queues a
        // second confirm click and sends Alt+L; at the end no key press may have reached CmdLoad
        // and CmdOext may have seen only one press.
        if (pointers.empty()) {
            QueueClick(w->CmdOext, w->CmdOext->rect().center());
            QKeyEvent key(QEvent::KeyPress, Qt::Key_L, Qt::AltModifier, QStringLiteral("l"));
            QCoreApplication::sendEvent(w->CmdLoad, &key);
        }
        pointers.push_back(CurrentPointer());
        paintsSeen.push_back(paints.count);
        // Asking a repaint on every turn makes a rising paint count show that the window still
        // paints while it works.
        w->update();
    });
    // A zero interval fires on each pass of the event loop, including the passes the window makes
    // while it reads or stores.
    tick.start(0);

    struct Step { const char* what; QPushButton* button; };
    for (const Step& step : {Step{"choosing", w->CmdLoad}, Step{"storing", w->CmdOext}}) {
        SCOPED_TRACE(step.what);
        pointers.clear();
        paintsSeen.clear();
        if (step.button == w->CmdLoad)
            fileDialogs.answer(path);
        click(step.button);
        // At least two busy turns, each seeing the hourglass, show that the pointer is held
        // through the whole step and events keep flowing.
        EXPECT_GE(pointers.size(), 2u);
        EXPECT_EQ(pointers, std::vector<Pointer>(pointers.size(), Pointer::Hourglass));
        ASSERT_FALSE(paintsSeen.empty());
        EXPECT_GT(paintsSeen.back(), paintsSeen.front());
        EXPECT_EQ(fileDialogs.count(), step.button == w->CmdLoad ? 1 : 0);
        fileDialogs.clear();
        if (step.button == w->CmdLoad) {
            // The preview of a 3000x3000 picture is kept at the screen's size, as shownSize
            // computes it.
            EXPECT_EQ(w->preview().size(), shownSize(QSize(3000, 3000)));
            EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
            EXPECT_TRUE(w->CmdOext->isEnabled());
        }
    }
    tick.stop();
    settle();
    EXPECT_EQ(keys.count, 0);
    EXPECT_EQ(clicks.count, 1);  // the confirmation's own
    EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
    EXPECT_EQ(Form::instance<FrmJczl>(), nullptr);
    EXPECT_EQ(topState(), std::vector<bool>(5, true));
    EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
    EXPECT_EQ(rowCount(), 1);
    const QByteArray stored = this->stored().toBinary();
    EXPECT_EQ(stored.size(), bytes.size());
    // EXPECT_TRUE on == avoids printing megabytes of bytes if they differ.
    EXPECT_TRUE(stored == bytes);
    EXPECT_EQ(mainWindow()->picture().size(), shownSize(QSize(3000, 3000)));
    EXPECT_EQ(pictureAtNextStart().size(), shownSize(QSize(3000, 3000)));
}

TEST_F(PictureTest, APhotoTooLargeForTheToolkitToHoldWholeIsShownAtTheScreensSize)
{
    // Whole, a 3000x2000 picture at 4 bytes a pixel is 24 000 000 bytes, about 23 MiB, over the 16
    // MB limit set below.
    const QString path = pictureFile("photo.jpg", "JPG", 3000, 2000);
    const QByteArray bytes = readFile(path);
    const ToolkitPictureLimit limit(16);  // MB; the photo whole takes 23
    logInAs(1);
    FrmJczl* w = openPicture();
    ASSERT_NE(w, nullptr);
    fileDialogs.answer(path);
    click(w->CmdLoad);
    EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
    EXPECT_EQ(w->fileName(), path);
    EXPECT_EQ(w->preview().size(), shownSize(QSize(3000, 2000)));
    click(w->CmdOext);
    settle();
    EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
    EXPECT_EQ(stored().toBinary(), bytes);
    EXPECT_EQ(mainWindow()->picture().size(), shownSize(QSize(3000, 2000)));
    EXPECT_EQ(pictureAtNextStart().size(), shownSize(QSize(3000, 2000)));
}

TEST_F(PictureTest, AFailureWhileStoringShowsTheOneLineBoxAndLeavesTheWindowAndTheStoredPicture)
{
    const QByteArray first = readFile(pictureFile("first.bmp", "BMP", 32, 16));
    storeDirectly(first);
    // FullDrive fills the drive holding the database file, so writing the row runs out of space.
    const QString dataFolder = QFileInfo(DbFilePath()).absolutePath();
    struct Case
    {
        const char* what;
        int number;
        QString description;
        // Before the confirmation, and at each turn of the events while it stores.
        std::function<void(const QString& path, FullDrive& drive)> before, meanwhile;
    };
    // before runs once just before the confirmation; meanwhile runs at every turn of the events
    // while it stores. Each case names the error number and text the box must show.
    const Case cases[] = {
        {"the file gone", 53, QStringLiteral("文件未找到"),
         [](const QString& path, FullDrive&) { QFile::remove(path); }, {}},
        {"the file cut short as it is read", 62, QStringLiteral("输入超出文件尾"), {},
         [](const QString& path, FullDrive&) { QFile(path).resize(100); }},
        {"the disk full as the row is written", 3026, QStringLiteral("磁盘空间不足。"),
         [](const QString&, FullDrive& drive) { drive.fill(); }, {}},
    };
    logInAs(1);
    const SteppingMonotonicClock clock;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A file over 1 MiB makes the storing read more than a trivially small one, leaving room
        // for the truncation that meanwhile applies.
        const QString path = pictureFile("new.bmp", "BMP", 40, 30, 1024 * 1024 + 5);
        FrmJczl* w = openPicture();
        ASSERT_NE(w, nullptr);
        fileDialogs.answer(path);
        click(w->CmdLoad);
        ASSERT_TRUE(boxes.empty());
        {
            // The filled drive and the timer live only in this block, so the retry below runs with
            // free space and no truncation.
            FullDrive drive(dataFolder);
            if (c.before)
                c.before(path, drive);
            QTimer tick;
            QObject::connect(&tick, &QTimer::timeout, [&] {
                if (c.meanwhile)
                    c.meanwhile(path, drive);
            });
            tick.start(0);
            click(w->CmdOext);
            settle();
        }
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().prompt, QStringLiteral("错误号码：%1\r\n错误内容：%2").arg(c.number).arg(c.description));
        EXPECT_EQ(boxes.last().style, 64);
        EXPECT_EQ(boxes.last().title, "");
        EXPECT_EQ(Form::instance<FrmJczl>(), w);
        EXPECT_EQ(topState(), std::vector<bool>(5, false));
        EXPECT_EQ(CurrentPointer(), Pointer::Arrow);
        // The failure leaves the earlier stored picture as the only row, with no partial write.
        EXPECT_EQ(rowCount(), 1);
        EXPECT_EQ(stored().toBinary(), first);
        boxes.clear();

        // The window goes on: a picture chosen again is stored.
        const QString again = pictureFile("again.bmp", "BMP", 20, 10);
        fileDialogs.answer(again);
        click(w->CmdLoad);
        click(w->CmdOext);
        settle();
        EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
        EXPECT_EQ(Form::instance<FrmJczl>(), nullptr);
        EXPECT_EQ(stored().toBinary(), readFile(again));
        // Brings the table back to the single first row for the next case.
        open().execute("delete from usezl");
        storeDirectly(first);
    }
}

// Every start reads the stored picture whole: a file larger than the window stores is refused as
// it is chosen, or where it grew past that since, as it is stored; one as large is stored.
TEST_F(PictureTest, AFileLargerThanTheWindowStoresIsRefusedWhenChosenOrConfirmed)
{
    const QByteArray first = readFile(pictureFile("first.bmp", "BMP", 32, 16));
    storeDirectly(first);
    logInAs(1);
    const auto expectRefused = [&](const QString& path) {
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().prompt, path + kTooLarge);
        EXPECT_EQ(boxes.last().style, 0);
        EXPECT_EQ(boxes.last().title, AppTitle());
    };

    // Chosen: neither taken nor previewed, the stored picture kept.
    const QString large = pictureFile("large.bmp", "BMP", 40, 30, int(LargestPictureBytes) + 1);
    FrmJczl* w = openPicture();
    ASSERT_NE(w, nullptr);
    boxes.clear();
    fileDialogs.answer(large);
    click(w->CmdLoad);
    expectRefused(large);
    EXPECT_TRUE(w->fileName().isEmpty());
    EXPECT_EQ(w->preview().size(), QSize(32, 16));
    click(w->CmdOext);
    settle();
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(stored().toBinary(), first);

    // Grown past the bound once chosen.
    const QString grown = pictureFile("grown.bmp", "BMP", 40, 30);
    w = openPicture();
    ASSERT_NE(w, nullptr);
    boxes.clear();
    fileDialogs.answer(grown);
    click(w->CmdLoad);
    ASSERT_TRUE(boxes.empty());
    // Resizing grows the file with zero bytes after it was accepted, so only the confirmation can
    // catch it.
    ASSERT_TRUE(QFile(grown).resize(LargestPictureBytes + 1));
    click(w->CmdOext);
    settle();
    expectRefused(grown);
    EXPECT_EQ(rowCount(), 1);
    EXPECT_EQ(stored().toBinary(), first);

    // As large as the bound.
    const QString largest = pictureFile("largest.bmp", "BMP", 40, 30, int(LargestPictureBytes));
    w = openPicture();
    ASSERT_NE(w, nullptr);
    boxes.clear();
    fileDialogs.answer(largest);
    click(w->CmdLoad);
    click(w->CmdOext);
    settle();
    EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
    EXPECT_EQ(Form::instance<FrmJczl>(), nullptr);
    EXPECT_TRUE(stored().toBinary() == readFile(largest));
    EXPECT_EQ(mainWindow()->picture().size(), QSize(40, 30));
    EXPECT_EQ(pictureAtNextStart().size(), QSize(40, 30));
}

// A stored picture larger than the window stores (a hand edit, a build before the bound) is never
// read whole: the window previews none, and a picture chosen there takes its place.
TEST_F(PictureTest, AStoredPictureLargerThanTheWindowStoresIsNotReadAndAChosenOneReplacesIt)
{
    {
        // A picture the readers would show, padded past the bound.
        QByteArray bytes = readFile(pictureFile("stored.bmp", "BMP", 32, 16));
        // 40 << 20 bytes is 40 MiB of zeros, far past the bound, while the picture at the start
        // still decodes.
        bytes.append(QByteArray(qsizetype(40) << 20, '\0'));
        storeDirectly(bytes);
    }
    logInAs(1);
    FrmJczl* w = nullptr;
    // PeakKbDuring measures peak memory while the window opens; staying under 16 MiB shows the 40
    // MiB stored value was never read whole.
    const long peakKb = PeakKbDuring([&] {
        w = openPicture();
        settle();
    });
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
    EXPECT_TRUE(w->preview().isNull());
    EXPECT_LT(peakKb, 16 * 1024) << peakKb / 1024 << " MB";

    const QString chosen = pictureFile("chosen.bmp", "BMP", 20, 10);
    fileDialogs.answer(chosen);
    click(w->CmdLoad);
    click(w->CmdOext);
    settle();
    EXPECT_TRUE(boxes.empty()) << boxes.last().prompt.toStdString();
    EXPECT_EQ(rowCount(), 1);
    EXPECT_EQ(stored().toBinary(), readFile(chosen));
    EXPECT_EQ(pictureAtNextStart().size(), QSize(20, 10));
}
