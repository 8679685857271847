#include "system/FrmJczl.h"

#include "core/Events.h"
#include "core/RuntimeError.h"
#include "forms/DataControl.h"
#include "forms/DbErrorBox.h"
#include "forms/LoginState.h"
#include "store/DbAccess.h"
#include "store/SavedQuery.h"
#include "system/FrmPict.h"
#include "widgets/Controls.h"
#include "widgets/FileDialog.h"
#include "widgets/MainWindowRef.h"
#include "widgets/MousePointer.h"
#include "widgets/MsgBox.h"
#include "widgets/PlaceForm.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>

namespace ms {

namespace {

constexpr qint64 kChunk = 4096;

void refuse(const QString& path)
{
    MsgBox(path + QStringLiteral("无 内 容 或 不 存 在 !"), mb::OkOnly);
}

// The file's bytes and its picture; false when it cannot be read, is empty or is no picture.
bool readPicture(const QString& path, QByteArray& bytes, QPixmap& picture)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return !bytes.isEmpty() && picture.loadFromData(bytes);
}

}  // namespace

FrmJczl::FrmJczl() : Form(QStringLiteral("FrmJczl"), Frame::TopLevel)
{
    setCaption(QStringLiteral("系统资料登录"));
    Data1 = new DataControl(QStringLiteral("Data1"), this);
    ImageXt = MakeControl<QLabel>(this, "ImageXt");
    ImageXt->setAlignment(Qt::AlignCenter);
    ImageXt->setFrameShape(QFrame::Box);
    CmdLoad = PlaceTwips(MakeButton(this, "CmdLoad", QStringLiteral("选择图片(&L)")), 1320, 4380, 1500, 450);
    CmdOext = PlaceTwips(MakeButton(this, "CmdOext", QStringLiteral("确定退出(&O)")), 3540, 4380, 1500, 450);
    PlaceTwips(ImageXt, 180, 180, 6000, 4000);
    setClientSizeTwips(6360, 5040);
    setTabOrder(CmdLoad, CmdOext);

    onClick(CmdLoad, [this] { CmdLoad_Click(); });
    onClick(CmdOext, [this] { CmdOext_Click(); });
}

void FrmJczl::Form_Load()
{
    DoEvents();
    Data1->setRecordSource(QStringLiteral("usezl"));
    PlaceForm(this, Placement(PlaceRef::Screen, PlaceSize::Inner, 4, PlaceDivision::RoundedThenInteger));
    fileFailureShown_ = true;
    guard([this] {
        Data1->refresh();
        showPreview(FrmPict::BoundPicture(Data1, 3));
        fileFailureShown_ = false;
    });
    SetPointer(Pointer::Arrow);
}

void FrmJczl::Form_Activate()
{
    try {
        OpenCleared({}, false).close();
        fileFailureShown_ = false;
    } catch (const RuntimeError&) {
        // One failure, one box: not again as the window becomes active after that box.
        if (fileFailureShown_)
            return;
        fileFailureShown_ = true;
        throw;
    }
}

void FrmJczl::showPreview(const QPixmap& picture)
{
    preview_ = picture;
    if (picture.isNull()) {
        ImageXt->clear();
        return;
    }
    ImageXt->setPixmap(picture.scaled(ImageXt->contentsRect().size(), Qt::KeepAspectRatio,
                                      Qt::SmoothTransformation));
}

void FrmJczl::CmdLoad_Click()
{
    const QString chosen =
        GetOpenFileName(this, QStringLiteral("图片文件(*.bmp,*.jpg)|*.jpg;*.bmp"));
    // Cancelling keeps the file name the dialog had.
    const QString path = chosen.isEmpty() ? fileName_ : chosen;
    if (path.isEmpty()) {
        showPreview(QPixmap());
        return;
    }
    QByteArray bytes;
    QPixmap picture;
    if (!readPicture(path, bytes, picture)) {
        // Neither taken nor previewed: what was chosen before stays.
        refuse(path);
        return;
    }
    fileName_ = path;
    showPreview(picture);
}

bool FrmJczl::FileToFld(dao::Recordset& rs, int field, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (file.exists())
            raisePathFileAccess();
        throw RuntimeError(53, QStringLiteral("文件未找到"));
    }
    const QByteArray bytes = file.readAll();
    file.close();
    if (bytes.isEmpty() || !QPixmap().loadFromData(bytes)) {
        refuse(path);
        return false;
    }
    const qint64 chunks = bytes.size() / kChunk;
    const qint64 rest = bytes.size() % kChunk;
    rs.setValue(field, dao::Value());
    for (qint64 i = 0; i < chunks; ++i)
        rs.appendChunk(field, bytes.mid(i * kChunk, kChunk));
    if (rest > 0)
        rs.appendChunk(field, bytes.mid(chunks * kChunk, rest));
    return true;
}

void FrmJczl::CmdOext_Click()
{
    try {
        dao::Database db = OpenDb();
        dao::Recordset rs = db.openTable(QStringLiteral("usezl"));
        if (rs.recordCount() == 0) {
            rs.addNew();
        } else {
            rs.moveFirst();
            rs.edit();
        }
        if (!fileName_.isEmpty() && FileToFld(rs, 3, fileName_))
            rs.update();
        else
            rs.cancelUpdate();
        rs.close();
        db.close();
    } catch (const RuntimeError& e) {
        ShowDbError(e, DbErrorBox::B);
        return;
    }
    SetMainWindowPicture(preview_);
    DoEvents();
    DoEvents();
    Unload();
    DoEvents();
    Moduqarnix::MenuByLevel();
}

}  // namespace ms
