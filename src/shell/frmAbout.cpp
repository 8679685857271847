/*
 * Shows the program's about box: a top-level window with a picture painted at run time, the
 * program's title and version, a fixed description and one OK button. The constructor builds the
 * widgets and their grid and makes OK both the default and the cancel button, so either key closes
 * the box. Form_Load fills in the caption and title and places the box against the screen. The OK
 * handler unloads the box and restores the menus by user level.
 */
#include "shell/frmAbout.h"

#include "platform/Events.h"
#include "platform/FormKeys.h"
#include "platform/MsgBox.h"
#include "platform/PlaceForm.h"
#include "shell/Moduqarnix.h"
#include "shell/frmSplash.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>

namespace ms {

namespace {

// The box's picture, drawn rather than shipped: a card with a member's silhouette.
QPixmap aboutPicture()
{
    QPixmap pixmap(64, 64);
    // The transparent fill leaves the pixmap's corners outside the rounded card showing the box's
    // own background.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient card(0, 0, 64, 64);
    card.setColorAt(0, QColor(0x2f, 0x6d, 0xb5));
    card.setColorAt(1, QColor(0x1b, 0x3f, 0x73));
    p.setBrush(card);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(2, 10, 60, 44), 6, 6);
    p.setBrush(QColor(0xf2, 0xf2, 0xf2));
    p.drawEllipse(QRectF(10, 18, 14, 14));
    // The head's centre is at x = 10 + 14/2 = 17, and the shoulders curve from (6,48) up over
    // control points at height 36 to (28,48), whose midpoint is also x 17. This keeps the
    // silhouette centred under the head and inside the card, which spans y 10 to 54.
    QPainterPath shoulders;
    shoulders.moveTo(6, 48);
    shoulders.cubicTo(6, 36, 28, 36, 28, 48);
    shoulders.closeSubpath();
    p.drawPath(shoulders);
    // Three bars stand to the right of the silhouette: a gold one 4 px high, then two light ones 3
    // px high, the last one shorter (16 px against 22).
    p.setBrush(QColor(0xf2, 0xc1, 0x4e));
    p.drawRect(QRectF(34, 22, 22, 4));
    p.setBrush(QColor(0xf2, 0xf2, 0xf2));
    p.drawRect(QRectF(34, 31, 22, 3));
    p.drawRect(QRectF(34, 39, 16, 3));
    return pixmap;
}

}  // namespace

frmAbout::frmAbout() : Form(QStringLiteral("frmAbout"), Frame::TopLevel)
{
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(aboutPicture());
    Image1->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont title = lblTitle->font();
    title.setPointSize(14);
    title.setBold(true);
    lblTitle->setFont(title);

    lblDescription = new QLabel(this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setWordWrap(true);
    lblDescription->setText(QStringLiteral("会员、商品、进销存和会员消费的管理。\n全部资料保存在一个加密的数据库文件中。"));

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setMinimumWidth(96);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 16, 16, 12);
    grid->setHorizontalSpacing(16);
    // The picture spans rows 0 and 1 beside the title and description. Row 2 is the one stretching
    // row, so extra height goes there and keeps the rule and the button at the bottom.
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
    // The version text follows the title directly; no separator is added here.
    lblTitle->setText(AppTitle() + AppVersionText());
    PlaceForm(this, Placement(PlaceRef::Screen, PlaceSize::Inner, 3));
    cmdOK->setFocus();
}

void frmAbout::cmdOK_Click()
{
    DoEvents();
    Unload();
    DoEvents();
    // Restores the menus after the box is unloaded, as the working windows' exit buttons do.
    Moduqarnix::MenuByLevel();
}

}  // namespace ms
