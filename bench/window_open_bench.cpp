// Opens every window of the menus on a generated file (20 000 members, 5 000 goods, the order
// lines and 1 000 000 movements; query_bench --folder), from the menu item to the painted window,
// by turns (one opening of each window per round), and closes it again. Prints each window's
// median, fastest and slowest opening. Target: every window ≤ 100 ms.
// Usage: window_open_bench --folder DIR [--runs N] [--only ZldlFx,ZldlYs] [--shots DIR (a picture of each)]

#include "WindowBench.h"

#include "widgets/FileDialog.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>

#include <map>

using namespace ms;

namespace {

// The menu items that open a window, with the window's name.
const std::vector<std::pair<QString, QString>> Items = {
    {"ZldlKh", "FrmHyzl"},   {"ZldlLx", "FrmHylx"},   {"ZldlYw", "FrmXszl"},    {"ZldlHw", "FrmSpqk"},
    {"ZldlCg", "FrmHwdd"},   {"ZldlRk", "FrmHwrk"},   {"ZldlFx", "FrmSpck"},    {"ZldlYs", "FrmHwyd"},
    {"ZldlXs", "FrmHwxs"},   {"ZlfdHy", "FrmFdhy"},   {"ZlfdXf", "FrmFdxf"},    {"ZlfdZh", "FrmFdzj"},
    {"ZlfdSp", "FrmFdsp"},   {"ZlfdKc", "FrmFdkc"},   {"ZlfdJy", "FrmFdjy"},    {"ZlfdRk", "FrmFdcr"},
    {"ZlfdRc", "FrmFdrc"},   {"ZlfdFx", "FrmFdfx"},   {"ZlfdXs", "FrmFdxs"},    {"ZlfdSx", "FrmFdsx"},
    {"ZlfdYd", "FrmFddd"},   {"ZlfdSr", "FrmSrcx"},   {"ZlfdLx", "FrmFdlx"},    {"XtwhData", "Frmcopy"},
    {"XtwhQk", "FrmDele"},   {"XtwhPass", "Frmmmwh"}, {"XtwhHyzj", "FrmHyzj"},  {"XtwhHd", "FrmKhds"},
    {"XtwhSp", "FrmHwds"},   {"XtwhYh", "FrmYhzl"},   {"XtwhPi", "FrmJczl"},    {"XtsmYj", "FrmKvyj"},
    {"AboutKv", "frmAbout"},
};

double msOf(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// From the menu item to the painted window (a function of its own, for a profiler to single out).
[[gnu::noinline]] Form* openAndPaint(QAction* action, const QString& name)
{
    action->trigger();
    QApplication::processEvents();
    Form* f = Form::loadedForm(name);
    if (f) {
        f->frameWidget()->repaint();
        QApplication::processEvents();
    }
    return f;
}

}  // namespace

int main(int argc, char** argv)
{
    bench::WindowBenchApp app(argc, argv);
    const int runs = app.argument(QStringLiteral("--runs"), QStringLiteral("5")).toInt();
    const QStringList only = app.argument(QStringLiteral("--only")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QString shots = app.argument(QStringLiteral("--shots"));
    SetFileDialogHandler([](const FileDialogRequest&) { return QString(); });
    bench::MainWindow main;
    bench::settle();

    std::map<QString, std::vector<double>> times;
    for (int run = 0; run < runs; ++run) {
        for (const auto& [item, name] : Items) {
            if (!only.isEmpty() && !only.contains(item))
                continue;
            QAction* action = main.window->menuControl(item);
            if (!action || !action->isEnabled()) {
                std::printf("  %s: no enabled menu item\n", qPrintable(item));
                continue;
            }
            QElapsedTimer t;
            t.start();
            Form* f = openAndPaint(action, name);
            times[item].push_back(msOf(t));
            if (f && run == 0 && !shots.isEmpty())
                f->frameWidget()->grab().save(shots + QLatin1Char('/') + name + QStringLiteral(".png"));
            if (!f)
                std::printf("  %s: %s did not open\n", qPrintable(item), qPrintable(name));
            else
                f->Unload();
            // The help window or a message a window leaves open goes too.
            for (Form* other : Form::loadedForms())
                other->Unload();
            bench::settle();
        }
    }
    std::printf("opening each window from its menu item to the painted window, %d turns (ms):\n", runs);
    std::printf("  %-9s %-9s %7s %7s %7s\n", "item", "window", "median", "min", "max");
    for (const auto& [item, name] : Items) {
        auto it = times.find(item);
        if (it == times.end())
            continue;
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        std::printf("  %-9s %-9s %7.1f %7.1f %7.1f%s\n", qPrintable(item), qPrintable(name), bench::median(v), v.front(),
                    v.back(), bench::median(v) > 100 ? "   > 100 ms" : "");
    }
    return 0;
}
