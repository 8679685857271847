#include "system/FrmPict.h"

#include "core/EventPump.h"
#include "core/Events.h"
#include "forms/DataControl.h"
#include "store/Schema.h"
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
    EventPump pump([] { DoEvents(); });
    picture_ = BoundPicture(Data1, QStringLiteral("kv003"), pump);
    Picture1->setPixmap(picture_);
    DoEvents();
}

QPixmap FrmPict::BoundPicture(DataControl* data, const QString& field, EventPump& pump)
{
    // Every start reads it: a file holding a larger one still starts, in bounded memory.
    const dao::Value v = data->firstRowBytes(field, LargestPictureBytes);
    if (v.isNull())
        return QPixmap();
    // Bytes that are no picture show nothing rather than stop the program.
    return QPixmap::fromImage(DecodePicture(v.toBinary(), pump));
}

}  // namespace ms
