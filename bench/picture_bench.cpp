// Storing the shop's background picture (系统资料登录, 更换系统画面) through the window, as the shop
// does it: the file chosen and previewed, then confirmed over a stored picture of the same size;
// and the main window's loading of it at the next start. For a small and a large picture (BMP
// files of about 5 MB and 20 MB), each against the other (about 4 where the work grows with the
// size) and against a plain write of the same bytes into the same row on the raw SQLCipher API.
// Usage: picture_bench [--small MB] [--large MB] [--runs N]

#include "WindowBench.h"

#include "system/FrmJczl.h"
#include "widgets/FileDialog.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QImage>

#include <cmath>
#include <tuple>
#include <utility>

using namespace ms;

namespace {

// A BMP file of about `megabytes` MB: a square picture of 24-bit pixels with a pattern in it.
QString writePicture(const QString& folder, int megabytes)
{
    const int side = int(std::sqrt(double(megabytes) * 1048576.0 / 3.0));
    QImage image(side, side, QImage::Format_RGB888);
    for (int y = 0; y < side; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < side; ++x) {
            line[3 * x] = uchar(x * 7 + y);
            line[3 * x + 1] = uchar(y * 3);
            line[3 * x + 2] = uchar((x ^ y) & 0xff);
        }
    }
    const QString path = folder + QStringLiteral("/picture%1.bmp").arg(megabytes);
    if (!image.save(path, "BMP")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(2);
    }
    return path;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        std::exit(2);
    return f.readAll();
}

struct Times
{
    double preview = 0;  // choosing the file: read and shown
    double store = 0;    // confirming: stored, put on the main window, the window closed
    double load = 0;     // the next start's loading of the stored picture
    double raw = 0;      // the same bytes written into the row on the raw API
};

// The window opened, the file chosen and the choice confirmed; the times of the last two.
std::pair<double, double> storeThroughTheWindow(bench::MainWindow& main, const QString& path)
{
    SetFileDialogHandler([path](const FileDialogRequest&) { return path; });
    main.window->menuControl(QStringLiteral("XtwhPi"))->trigger();
    bench::settle();
    auto* w = Form::instance<FrmJczl>();
    if (!w) {
        std::fprintf(stderr, "the picture window did not open\n");
        std::exit(1);
    }
    const double preview = bench::timeMs([&] { w->CmdLoad_Click(); });
    const double store = bench::timeMs([&] {
        w->CmdOext_Click();
        bench::settle();
    });
    if (Form::instance<FrmJczl>()) {
        std::fprintf(stderr, "the picture was not stored\n");
        std::exit(1);
    }
    return {preview, store};
}

// Each store replaces a stored picture of the same size, as the raw write does.
Times timePicture(bench::MainWindow& main, const QString& path, const QByteArray& passphrase)
{
    Times t;
    storeThroughTheWindow(main, path);
    std::tie(t.preview, t.store) = storeThroughTheWindow(main, path);
    t.load = bench::timeMs([&] {
        main.window->MDIForm_Load();
        bench::settle();
    });
    if (main.window->picture().isNull()) {
        std::fprintf(stderr, "the stored picture did not load\n");
        std::exit(1);
    }

    const QByteArray bytes = readAll(path);
    sqlite3* raw = bench::rawOpen(DbFilePath(), passphrase);
    t.raw = bench::timeMs([&] {
        sqlite3_stmt* s = nullptr;
        bench::check(sqlite3_prepare_v2(raw, "UPDATE usezl SET kv003 = ?1 WHERE rowid = (SELECT min(rowid) FROM usezl)",
                                        -1, &s, nullptr),
                     raw, "prepare");
        sqlite3_bind_blob(s, 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        bench::check(sqlite3_step(s), raw, "update");
        sqlite3_finalize(s);
    });
    sqlite3_close(raw);
    return t;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(bench::offscreen(argc), argv);
    const QStringList args = QApplication::arguments();
    const int small = bench::intOption(args, "--small", 5);
    const int large = bench::intOption(args, "--large", 20);
    const int runs = bench::intOption(args, "--runs", 1);

    const bench::BenchFile file;
    const QString driveD = file.dir.path() + QStringLiteral("/d");
    QDir().mkpath(driveD);
    qputenv("MEMBERSTORE_DRIVE_D", QFile::encodeName(driveD));
    const QString smallFile = writePicture(driveD, small);
    const QString largeFile = writePicture(driveD, large);
    bench::MainWindow main;
    bench::settle();

    std::vector<Times> smalls, larges;
    for (int run = 0; run < runs; ++run) {
        smalls.push_back(timePicture(main, smallFile, file.passphrase));
        larges.push_back(timePicture(main, largeFile, file.passphrase));
    }
    auto med = [](const std::vector<Times>& v, double Times::*field) {
        std::vector<double> x;
        for (const Times& t : v)
            x.push_back(t.*field);
        return bench::median(x);
    };
    const double fileMb[] = {double(QFileInfo(smallFile).size()) / 1048576.0,
                             double(QFileInfo(largeFile).size()) / 1048576.0};
    std::printf("%-10s %10s %10s %10s %10s %14s\n", "picture", "preview", "store", "next start", "raw write",
                "store / raw");
    for (int i = 0; i < 2; ++i) {
        const std::vector<Times>& v = i == 0 ? smalls : larges;
        std::printf("%6.1f MB %8.0f ms %7.0f ms %7.0f ms %7.0f ms %14.1f\n", fileMb[i], med(v, &Times::preview),
                    med(v, &Times::store), med(v, &Times::load), med(v, &Times::raw),
                    med(v, &Times::store) / med(v, &Times::raw));
    }
    std::printf("large / small (%.1f times the bytes): preview %.1f, store %.1f, next start %.1f, raw write %.1f\n",
                fileMb[1] / fileMb[0], med(larges, &Times::preview) / med(smalls, &Times::preview),
                med(larges, &Times::store) / med(smalls, &Times::store),
                med(larges, &Times::load) / med(smalls, &Times::load),
                med(larges, &Times::raw) / med(smalls, &Times::raw));
    SetFileDialogHandler({});
    return 0;
}
