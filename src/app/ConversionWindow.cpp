/*
 * Runs the start-up's data-file conversion, behind a progress window when the pending work is
 * large enough. convert asks wanted whether PendingUpgrade's work earns a window; if not,
 * UpgradeDb runs with none. Otherwise it shows the window and waits until it is exposed. It then
 * routes UpgradeDb's permille reports to setProgress, which moves the bar and paints at once while
 * input stays shut out. A guard clears the report callback when convert leaves, by return or by
 * exception.
 */
#include "app/ConversionWindow.h"

#include "system/ProgramIcon.h"
#include "widgets/Controls.h"
#include "widgets/MainWindowRef.h"
#include "widgets/MsgBox.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace ms {

ConversionWindow::ConversionWindow()
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("ConversionWindow"));
    setWindowTitle(AppTitle());
    setWindowIcon(ProgramIcon());
    auto* label = MakeControl<QLabel>(this, "LblConvert");
    label->setText(QStringLiteral("正在转换数据库文件，请稍候……"));
    label->setFont(SongFont(12));
    auto* why = MakeControl<QLabel>(this, "LblReason");
    why->setText(QStringLiteral("数据库文件是本系统以前的版本建立的，现在转换为新的格式，只需转换这一次。"));
    why->setFont(SongFont(9));
    bar_ = MakeControl<QProgressBar>(this, "PrgConvert");
    // Range matches the permille reports; the %p% format shows a percentage, so 500 reads 50%.
    bar_->setRange(0, 1000);
    bar_->setValue(0);
    bar_->setFormat(QStringLiteral("%p%"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);
    layout->addWidget(label);
    layout->addWidget(why);
    layout->addWidget(bar_);
    // Fixed at no less than 480 px wide and the layout's height, so the user cannot resize it.
    setFixedSize(std::max(480, sizeHint().width()), sizeHint().height());
    const QRect screen = ProgramScreen()->availableGeometry();
    move(screen.center() - rect().center());
}

void ConversionWindow::closeEvent(QCloseEvent* event)
{
    // The conversion cannot stop halfway; the window goes when it is done.
    event->ignore();
}

void ConversionWindow::setProgress(int permille)
{
    bar_->setValue(permille);
    // The conversion holds the event loop: paint now, take no input.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
}

void ConversionWindow::convert()
{
    if (!wanted(PendingUpgrade())) {
        UpgradeDb();
        return;
    }
    ConversionWindow window;
    window.show();
    // On the screen before the first row is written.
    QElapsedTimer shown;
    shown.start();
    // Waits in 20 ms slices for at most about a second; an unexposed window still proceeds after
    // that.
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && shown.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers, 20);
    window.repaint();
    // Declared after window, so it is destroyed first: the callback capturing window is cleared
    // before window goes, even if UpgradeDb throws.
    struct Reports
    {
        ~Reports() { SetUpgradeProgress({}); }
    } reports;
    SetUpgradeProgress([&window](int permille) { window.setProgress(permille); });
    UpgradeDb();
}

}  // namespace ms
