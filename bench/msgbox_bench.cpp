// Shows the message box a search without rows gives for a pasted name, at 1 000 to 2 000 000
// characters, and closes it as soon as it stands on the screen. Prints the time from the call to
// the box shown and answered, and its ratio to the box of 10 000 characters (about what a screen
// shows at once) in the same run. Target: no box slower than that one by more than the noise,
// whatever its length, and each well under a second.
// Usage: msgbox_bench [--runs N] [--largest CHARACTERS]

#include "BenchSupport.h"

#include "widgets/Fonts.h"
#include "widgets/FrameStyle.h"
#include "widgets/MsgBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

using namespace ms;

namespace {

// From the call to the box answered, pressed as soon as it is the modal window.
double showAndAnswer(const QString& text)
{
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && box->isVisible() && !box->buttons().isEmpty())
            box->buttons().first()->click();
    });
    poll.start(0);
    return bench::timeMs([&] { MsgBox(text, mb::Information, QString()); });
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(bench::offscreen(argc), argv);
    InstallFontSubstitutes();
    InstallFrameStyle();
    const int runs = int(bench::numberArgument(app.arguments(), "--runs", 5));
    const long long largest = bench::numberArgument(app.arguments(), "--largest", 2000000);

    const QString words = QStringLiteral(" 没有发生出商品的非销售出库行为");
    const QString name = QStringLiteral("农夫山泉饮用天然水大瓶装");
    auto timed = [&](const QString& text) {
        std::vector<double> times;
        for (int i = 0; i < runs; ++i)
            times.push_back(showAndAnswer(text));
        return bench::median(times);
    };
    const auto named = [&](long long count) { return name.repeated(int(count / name.size())) + words; };
    const double screenful = timed(named(10000));
    std::printf("%12s %10s %8s\n", "characters", "ms", "ratio");
    for (const long long count : {0LL, 1000LL, 10000LL, 100000LL, 530000LL, 2000000LL}) {
        if (count > largest)
            break;
        const QString text = named(count);
        const double ms = count == 10000 ? screenful : timed(text);
        std::printf("%12lld %10.1f %8.2f\n", static_cast<long long>(text.size()), ms, ms / screenful);
        std::fflush(stdout);
    }
    return 0;
}
