#pragma once

#include "forms/Form.h"

#include <QPixmap>

class QLabel;
class QPushButton;

namespace ms {

namespace dao {
class Recordset;
}
class DataControl;
class LongWork;

// Changing the background picture: previews the stored picture, lets the user choose a picture
// file and stores its bytes in usezl; the main window shows the previewed picture at once.
class FrmJczl : public Form
{
    Q_OBJECT

public:
    FrmJczl();

    DataControl* Data1;
    QLabel* ImageXt;
    QPushButton* CmdLoad;
    QPushButton* CmdOext;

    // The file chosen in the dialog (CmDilg's file name); empty until one is chosen.
    QString fileName() const { return fileName_; }
    // The picture ImageXt shows (null for none).
    QPixmap preview() const { return preview_; }

    void CmdLoad_Click();
    void CmdOext_Click();

    // Writes the file's bytes into the field of the record being added or edited, in chunks of
    // 4096 bytes read one at a time, the events taking their turns in `work` meanwhile. An empty
    // file, one larger than LargestPictureBytes or one that is no picture is refused with a message
    // (the work ended first): returns false, and the record is not to be updated. A file that
    // cannot be opened or read whole raises.
    bool FileToFld(dao::Recordset& rs, int field, const QString& path, LongWork& work);

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    void showPreview(const QPixmap& picture);

    QString fileName_;
    QPixmap preview_;
    // The file's failure has been shown and the file has not been reached since: the window
    // becoming active again does not show it once more.
    bool fileFailureShown_ = false;
};

}  // namespace ms
