#pragma once

#include "forms/Form.h"

#include <QPixmap>

class QLabel;

namespace ms {

class DataControl;
class EventPump;

// The small window through which the main window takes the stored background picture when it
// loads: it reads the picture of the first row of usezl and shows it.
class FrmPict : public Form
{
    Q_OBJECT

public:
    FrmPict();

    DataControl* Data1;
    QLabel* Picture1;

    // The picture Picture1 shows; null when none is stored or the stored bytes do not decode.
    QPixmap picture() const { return picture_; }

    // The picture in a Long binary field of the first row of the data control's table, read as
    // DecodePicture reads it, `pump` giving the events their turns meanwhile; null when there is
    // no row, the field is Null, larger than the picture window stores (a hand edit, an earlier
    // build: never read whole) or its bytes are no picture. Raises the layer's error.
    static QPixmap BoundPicture(DataControl* data, const QString& field, EventPump& pump);

protected:
    void Form_Load() override;

private:
    QPixmap picture_;
};

}  // namespace ms
