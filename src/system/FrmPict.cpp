#include "system/FrmPict.h"

#include "core/EventPump.h"
#include "core/Events.h"
#include "forms/DataControl.h"
#include "system/PictureDecoding.h"
#include "widgets/Controls.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ms {

FrmPict::FrmPict() : Form(QStringLiteral("FrmPict"), Frame::TopLevel)
{
    setCaption(QString());
    Data1 = new DataControl(QStringLiteral("Data1"), this);
    Picture1 = MakeControl<QLabel>(this, "Picture1");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Picture1);
}

void FrmPict::Form_Load()
{
    Data1->setRecordSource(QStringLiteral("usezl"));
    Data1->refresh();
    EventPump pump([] { DoEvents(); });
    picture_ = BoundPicture(Data1, 3, pump);
    Picture1->setPixmap(picture_);
    DoEvents();
}

QPixmap FrmPict::BoundPicture(DataControl* data, int field, EventPump& pump)
{
    if (data->recordCount() == 0)
        return QPixmap();
    const dao::Value v = data->value(0, field);
    if (v.isNull())
        return QPixmap();
    // Bytes that are no picture show nothing rather than stop the program.
    return QPixmap::fromImage(DecodePicture(v.toBinary(), pump));
}

}  // namespace ms
