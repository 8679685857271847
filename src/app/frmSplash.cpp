#include "app/frmSplash.h"

#include "app/frmLogin.h"
#include "core/Events.h"
#include "core/ProgramEnd.h"
#include "forms/DbErrorBox.h"
#include "store/DbAccess.h"
#include "store/SavedQuery.h"
#include "system/FrmKvyj.h"
#include "system/ProgramVersion.h"
#include "widgets/Controls.h"
#include "widgets/MsgBox.h"
#include "widgets/PlaceForm.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace ms {

frmSplash::frmSplash() : Form(QStringLiteral("frmSplash"), Frame::TopLevel)
{
    // No caption and no close box: a plain bordered panel.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFocusPolicy(Qt::StrongFocus);

    Frame1 = MakeControl<QFrame>(this, "Frame1");
    Frame1->setFrameShape(QFrame::Box);
    Frame1->setFrameShadow(QFrame::Sunken);

    lblProductName = MakeControl<QLabel>(Frame1, "lblProductName");
    lblProductName->setAlignment(Qt::AlignCenter);
    QFont title = lblProductName->font();
    title.setPointSize(26);
    title.setBold(true);
    lblProductName->setFont(title);

    lblVersion = MakeControl<QLabel>(Frame1, "lblVersion");
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont version = lblVersion->font();
    version.setPointSize(12);
    version.setBold(true);
    lblVersion->setFont(version);

    LblYhmc = MakeControl<QLabel>(Frame1, "LblYhmc");
    LblYhmc->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont shop = LblYhmc->font();
    shop.setPointSize(12);
    LblYhmc->setFont(shop);

    auto* inner = new QVBoxLayout(Frame1);
    inner->setContentsMargins(24, 24, 24, 24);
    inner->addStretch(2);
    inner->addWidget(lblProductName);
    inner->addSpacing(12);
    inner->addWidget(lblVersion);
    inner->addStretch(3);
    inner->addWidget(LblYhmc);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->addWidget(Frame1);

    setClientSizeTwips(7380, 4440);

    for (QWidget* w : {static_cast<QWidget*>(Frame1), static_cast<QWidget*>(lblProductName),
                       static_cast<QWidget*>(lblVersion), static_cast<QWidget*>(LblYhmc)})
        w->installEventFilter(this);
    onKeyPress(this, [this](int& keyAscii) { Form_KeyPress(keyAscii); });

    Timer1 = MakeTimer(this, "Timer1", 6000);
    on(Timer1, &QTimer::timeout, [this] { Timer1_Timer(); });
}

void frmSplash::Form_Load()
{
    Timer1->start();
    PlaceForm(this, Placement(PlaceRef::MainWindow, PlaceSize::Inner, 3));
    DoEvents();
    lblVersion->setText(AppVersionText());
    lblProductName->setText(AppTitle());
    ShowShop();
}

// The shop line. Reading the shop details never shows the common error box: a file or table
// that cannot be opened ends the program with its own message, anything else leaves the line
// as it is.
void frmSplash::ShowShop()
{
    dao::Database db;
    dao::Recordset rs;
    try {
        db = OpenDb();
        rs = db.openTable(QStringLiteral("uselz"));
    } catch (const RuntimeError&) {
        MsgBox(QStringLiteral("系统发生错误，请卸载后重新进行安装"), mb::Question, QString());
        EndProgram(1);
    }
    try {
        if (rs.recordCount() == 0 || rs.value(1).isNull()) {
            rs.close();
            db.close();
            LblYhmc->setText(QString());
            return;
        }
        rs.moveLast();
        rs.moveFirst();
        if (rs.recordCount() > 1) {
            rs.close();
            db.close();
            MsgBox(QStringLiteral("系统发生错误"), mb::Information, QString());
            EndProgram(1);
        }
        const dao::Value name = rs.value(0);
        LblYhmc->setText(QStringLiteral("使用单位：") + name.textOrEmpty());
        rs.close();
        db.close();
        DoEvents();
    } catch (const RuntimeError&) {
        // Ignored: the shop line stays as far as it got.
    }
}

void frmSplash::Form_Unload() { Timer1->stop(); }

bool frmSplash::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease
        && event->type() != QEvent::MouseButtonDblClick)
        return Form::eventFilter(watched, event);
    // The version label takes its clicks so that they do not reach the frame behind it.
    if (watched == lblVersion)
        return true;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->rect().contains(mouse->position().toPoint())) {
            if (watched == Frame1)
                guard([this] { Frame1_Click(); });
            else if (watched == lblProductName)
                guard([this] { lblProductName_Click(); });
            else if (watched == LblYhmc)
                guard([this] { LblYhmc_Click(); });
        }
    }
    return true;
}

void frmSplash::Timer1_Timer() { CloseSplash(); }

void frmSplash::Form_KeyPress(int& keyAscii) { CloseSplash(); }

void frmSplash::Frame1_Click() { CloseSplash(); }

void frmSplash::lblProductName_Click() { CloseSplash(); }

void frmSplash::LblYhmc_Click() { CloseSplash(); }

void frmSplash::CloseSplash()
{
    // The timer, a key and a click may come together; the first of them closes the splash.
    if (closing_)
        return;
    closing_ = true;
    Unload();
    DoEvents();
    SeekPass();
    DoEvents();
}

void frmSplash::SeekPass()
{
    bool anyUser = false;
    try {
        auto [db, rs] = OpenSavedQuery({.statement = QStringLiteral("select passuser from usepa"),
                                        .name = QStringLiteral("yhmc"),
                                        .eventsAfterClearing = false});
        anyUser = rs.recordCount() > 0;
        rs.close();
        db.close();
    } catch (const RuntimeError& e) {
        // Without the user table the run cannot go on: neither a login nor the first-run path
        // could open anything, and every menu is still off.
        ShowDbError(e, DbErrorBox::A);
        EndProgram(1);
    }
    if (!anyUser) {
        MsgBox(QStringLiteral("初次登录使用本系统，请先登录系统密码和用户基本情况，设\r\n\r\n"
                              "定完成后，退出系统，用设定好的用户名称和密码重新登录。\r\n\r\n"
                              "             否则，系统不能继续进行"),
               mb::Information, QString());
        Form::open<FrmKvyj>();
    } else {
        Form::open<frmLogin>();
    }
    DoEvents();
}

}  // namespace ms
