#include "system/FrmJczl.h"

#include "core/EventPump.h"
#include "core/Events.h"
#include "core/RegularFile.h"
#include "core/RuntimeError.h"
#include "forms/DataControl.h"
#include "forms/DbErrorBox.h"
#include "forms/LoginState.h"
#include "store/DbAccess.h"
#include "store/SavedQuery.h"
#include "store/Schema.h"
#include "system/FrmPict.h"
#include "system/PictureDecoding.h"
#include "widgets/Controls.h"
#include "widgets/FileDialog.h"
#include "widgets/LongWork.h"
#include "widgets/MainWindowRef.h"
#include "widgets/MousePointer.h"
#include "widgets/MsgBox.h"
#include "widgets/PlaceForm.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include <cerrno>

namespace ms {

namespace {

constexpr qint64 kChunk = 4096;

void refuse(const QString& path)
{
    MsgBox(path + QStringLiteral("无 内 容 或 不 存 在 !"), mb::OkOnly);
}

// Every start reads the stored picture whole: a larger file is neither previewed nor stored.
bool tooLarge(qint64 bytes) { return bytes > LargestPictureBytes; }

void refuseAsTooLarge(const QString& path)
{
    MsgBox(path + QStringLiteral("超 过 %1 MB 不 能 存 入 !").arg(LargestPictureBytes >> 20), mb::OkOnly);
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
        EventPump pump([] { DoEvents(); });
        showPreview(FrmPict::BoundPicture(Data1, QStringLiteral("kv003"), pump));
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
    // Neither taken nor previewed, as a file that is no picture.
    if (const QFileInfo file(path); file.isFile() && tooLarge(file.size())) {
        refuseAsTooLarge(path);
        return;
    }
    QPixmap picture;
    {
        // A large picture takes a while to read: the window repaints meanwhile and takes no input.
        LongWork work(frameWidget());
        EventPump pump([&work] { work.turn(); });
        picture = QPixmap::fromImage(DecodePicture(path, pump));
        work.end();
    }
    if (picture.isNull()) {
        // Neither taken nor previewed: what was chosen before stays.
        refuse(path);
        return;
    }
    fileName_ = path;
    showPreview(picture);
}

bool FrmJczl::FileToFld(dao::Recordset& rs, int field, const QString& path, LongWork& work)
{
    // The box is the user's: the window takes its input again first.
    auto refuseFile = [&] {
        work.end();
        refuse(path);
        return false;
    };
    // Swapped for a named pipe or a device since it was chosen, it would keep the read waiting.
    QFile file;
    if (!OpenRegularFile(path, file)) {
        if (errno == ENOENT)
            throw RuntimeError(53, QStringLiteral("文件未找到"));
        if (errno == EISDIR || errno == EINVAL)
            return refuseFile();
        raisePathFileAccess();
    }
    const qint64 length = file.size();
    if (length == 0) {
        file.close();
        return refuseFile();
    }
    // Grown since it was chosen.
    if (tooLarge(length)) {
        file.close();
        work.end();
        refuseAsTooLarge(path);
        return false;
    }
    EventPump pump([&work] { work.heldTurn(); });
    const qint64 chunks = length / kChunk;
    const qint64 rest = length % kChunk;
    auto append = [&](qint64 size) {
        const QByteArray chunk = file.read(size);
        if (chunk.size() != size) {
            if (file.error() != QFileDevice::NoError)
                raisePathFileAccess();
            // Cut short while it was read: what was read is not the picture.
            throw RuntimeError(62, QStringLiteral("输入超出文件尾"));
        }
        rs.appendChunk(field, chunk);
        pump();
    };
    rs.setValue(field, dao::Value());
    for (qint64 i = 0; i < chunks; ++i)
        append(kChunk);
    if (rest > 0)
        append(rest);
    file.close();
    // The bytes as they will be stored, the file having perhaps changed since it was chosen.
    if (DecodePicture(rs.value(field).toBinary(), pump).isNull())
        return refuseFile();
    return true;
}

void FrmJczl::CmdOext_Click()
{
    // A large picture takes a while to store: the window repaints meanwhile and takes no input,
    // and the input of the other windows waits, as the file is held.
    LongWork work(frameWidget());
    EventPump pump([&work] { work.heldTurn(); });
    try {
        dao::Database db = OpenDb();
        dao::Recordset rs = db.openTable(QStringLiteral("usezl"));
        if (rs.recordCount() == 0) {
            rs.addNew();
        } else {
            // The row comes with the picture stored before.
            pump.runBeside([&rs] {
                rs.moveFirst();
                rs.edit();
            });
        }
        if (!fileName_.isEmpty() && FileToFld(rs, 3, fileName_, work))
            pump.runBeside([&rs] { rs.update(); });
        else
            rs.cancelUpdate();
        rs.close();
        db.close();
    } catch (const RuntimeError& e) {
        work.end();
        ShowDbError(e, DbErrorBox::B);
        return;
    }
    work.end();
    SetMainWindowPicture(preview_);
    DoEvents();
    DoEvents();
    Unload();
    DoEvents();
    Moduqarnix::MenuByLevel();
}

}  // namespace ms
