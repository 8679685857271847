#include "system/FrmPict.h"

#include "core/Events.h"
#include "forms/DataControl.h"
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
    picture_ = BoundPicture(Data1, 3);
    Picture1->setPixmap(picture_);
    DoEvents();
}

QPixmap FrmPict::BoundPicture(DataControl* data, int field)
{
    if (data->recordCount() == 0)
        return QPixmap();
    const dao::Value v = data->value(0, field);
    if (v.isNull())
        return QPixmap();
    QPixmap picture;
    // Bytes that are no picture show nothing rather than stop the program.
    if (!picture.loadFromData(v.toBinary()))
        return QPixmap();
    return picture;
}

}  // namespace ms
