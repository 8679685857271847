/*
 * Builds the about box: the drawn program picture beside a bold 14-point title and a wrapped
 * description, then a sunken line and an OK button at the bottom right. The title and the window
 * caption are filled at load from the application title and the version text. OK unloads the box
 * and then restores the menus.
 */
#include "system/frmAbout.h"

#include "system/ProgramIcon.h"

#include "core/Events.h"
#include "forms/LoginState.h"
#include "system/ProgramVersion.h"
#include "widgets/Controls.h"
#include "widgets/FormKeys.h"
#include "widgets/MsgBox.h"
#include "widgets/PlaceForm.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace ms {


frmAbout::frmAbout() : Form(QStringLiteral("frmAbout"), Frame::TopLevel)
{
    Image1 = MakeControl<QLabel>(this, "Image1");
    Image1->setPixmap(ProgramPicture());
    Image1->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    lblTitle = MakeControl<QLabel>(this, "lblTitle");
    QFont title = lblTitle->font();
    title.setPointSize(14);
    title.setBold(true);
    lblTitle->setFont(title);

    lblDescription = MakeControl<QLabel>(this, "lblDescription");
    lblDescription->setWordWrap(true);
    lblDescription->setText(QStringLiteral("会员、商品、进销存和会员消费的管理。\n全部资料保存在一个加密的数据库文件中。"));

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    cmdOK = MakeButton(this, "cmdOK", QStringLiteral("确定"));
    cmdOK->setMinimumWidth(96);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 16, 16, 12);
    grid->setHorizontalSpacing(16);
    // The picture spans the title and description rows. Column 1 takes the spare width and the
    // empty row 2 the spare height, so the line and the button stay at the bottom.
    grid->addWidget(Image1, 0, 0, 2, 1);
    grid->addWidget(lblTitle, 0, 1);
    grid->addWidget(lblDescription, 1, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    grid->addWidget(line, 3, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    grid->addLayout(buttons, 4, 0, 1, 2);
    setClientSizeTwips(6720, 3000);

    FormKeys::of(this)->setDefaultButton(cmdOK);
    FormKeys::of(this)->setCancelButton(cmdOK);
    onClick(cmdOK, [this] { cmdOK_Click(); });
}

void frmAbout::Form_Load()
{
    setCaption(QStringLiteral("关于 ") + AppTitle());
    // No separator stands between the title and the version: version 6.1.0 shows as the title
    // followed directly by "6.10".
    lblTitle->setText(AppTitle() + AppVersionText());
    PlaceForm(this, Placement(PlaceRef::Screen, PlaceSize::Inner, 3));
    cmdOK->setFocus();
}

void frmAbout::cmdOK_Click()
{
    // Pending events run before and after Unload, so MenuByLevel is called only once the box is
    // gone.
    DoEvents();
    Unload();
    DoEvents();
    Moduqarnix::MenuByLevel();
}

}  // namespace ms
