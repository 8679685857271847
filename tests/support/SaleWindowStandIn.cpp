/*
 * Stands in for the sale window FrmHwxs with two line edits holding a member's code and name.
 * CmdLxdl_Click disables the window and sets Moduqarnix::FormMode to "Hylx", then processes events
 * and opens FrmHylx. It copies the two texts into the log's CboHybm and TxtHymc through SetText,
 * then processes events again.
 */
#include "support/SaleWindowStandIn.h"

#include "members/FrmHylx.h"
#include "platform/ComboBox.h"
#include "platform/Events.h"
#include "platform/Focus.h"
#include "platform/TextBox.h"
#include "shell/Moduqarnix.h"

#include <QHBoxLayout>
#include <QLineEdit>

namespace ms::test {

SaleWindowStandIn::SaleWindowStandIn() : Form(QStringLiteral("FrmHwxs"), Frame::Child)
{
    setCaption(QStringLiteral("货物销售"));
    memberCode = new QLineEdit(this);
    memberName = new QLineEdit(this);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(memberCode);
    layout->addWidget(memberName);
    setClientSizeTwips(6000, 1000);
}

void SaleWindowStandIn::Form_Load() {}

void SaleWindowStandIn::CmdLxdl_Click()
{
    setEnabled(false);
    Moduqarnix::FormMode = QStringLiteral("Hylx");
    DoEvents();
    FrmHylx* log = Form::open<FrmHylx>();
    SetText(log->CboHybm, memberCode->text());
    SetText(log->TxtHymc, memberName->text());
    DoEvents();
}

}  // namespace ms::test
