#include "widgets/MsgBox.h"

#include "core/DriveMap.h"
#include "widgets/MainWindowRef.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>

namespace ms {

namespace {

MsgBoxHandler& handler()
{
    static MsgBoxHandler h;
    return h;
}

QMessageBox::Icon iconOf(int style)
{
    switch (style & 0x70) {
    case 16: return QMessageBox::Critical;
    case mb::Question: return QMessageBox::Question;
    case mb::Exclamation: return QMessageBox::Warning;
    case mb::Information: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

}  // namespace

QString AppTitle() { return QStringLiteral("Korvan会员商店管理系统"); }

void SetMsgBoxHandler(MsgBoxHandler h) { handler() = std::move(h); }

int MsgBox(const QString& prompt, int style, std::optional<QString> title)
{
    MsgBoxCall call{prompt, style, title ? *title : AppTitle()};
    if (handler())
        return handler()(call);

    // Owned by the active window (else the main window), so that it stays above the program.
    QWidget* owner = QApplication::activeWindow() ? QApplication::activeWindow() : MainWindow();
    // A title and a close box, nothing to minimise or maximise.
    // The program names its folders by drive ("C:\kvdata\统计信息"): the box names them as they
    // are on this system.
    QMessageBox box(iconOf(style), call.title, ShowDrivePaths(call.prompt), QMessageBox::NoButton, owner,
                    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // An empty title stays empty: without this Qt would show the application's name.
    box.setWindowTitle(call.title.isEmpty() ? QStringLiteral(" ") : call.title);
    const int buttons = style & 0x0F;
    QPushButton* defaultButton = nullptr;
    switch (buttons) {
    case mb::OkCancel:
        defaultButton = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
        box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        break;
    case mb::YesNo:
        defaultButton = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
        box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
        break;
    default:
        defaultButton = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
        break;
    }
    box.setDefaultButton(defaultButton);
    box.exec();
    const auto role = box.buttonRole(box.clickedButton());
    switch (buttons) {
    case mb::OkCancel: return role == QMessageBox::AcceptRole ? mb::Ok : mb::Cancel;
    case mb::YesNo: return role == QMessageBox::YesRole ? mb::Yes : mb::No;
    default: return mb::Ok;
    }
}

}  // namespace ms
