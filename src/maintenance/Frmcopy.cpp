#include "maintenance/Frmcopy.h"

#include "core/DiskSpace.h"
#include "core/Events.h"
#include "core/FreedMemory.h"
#include "core/RegularFile.h"
#include "core/Values.h"
#include "forms/DbErrorBox.h"
#include "maintenance/DataFileCopy.h"
#include "store/DbAccess.h"
#include "store/DbKey.h"
#include "store/dao/Findings.h"
#include "widgets/Controls.h"
#include "widgets/FileDialog.h"
#include "widgets/Focus.h"
#include "widgets/MousePointer.h"
#include "widgets/MsgBox.h"
#include "widgets/PlaceForm.h"
#include "widgets/TextBox.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QRadioButton>

namespace ms {

namespace {

int g_waitMilliseconds = -1;
QString g_clipPath;

const char16_t kSameFile[] = u"所选文件就是系统数据文件，请另选文件。";
const char16_t kInUse[] = u"数据库正在使用中，请稍后再进行数据备份或恢复。";
const char16_t kNotDataFile[] = u"所选文件不是本系统的数据文件，不能恢复数据。";
const char16_t kLaterFormat[] = u"所选文件是本系统较新的版本建立的，这个版本的程序不能恢复它。";
const char16_t kTooSmall[] = u"目标磁盘太小，不能备份数据。";

void inform(const QString& text) { MsgBox(text, mb::Information, QString()); }
void inform(const char16_t* text) { inform(QString::fromUtf16(text)); }

// The refusal of a file that is no data file of this program, with what its check found first
// below it, so that the shop knows what to mend.
QString notADataFile(const QString& finding)
{
    return QString::fromUtf16(kNotDataFile) + QStringLiteral("\r\n\r\n发现的问题：") + finding;
}

// A good backup brought to a new PC does not open with that PC's own key: the shop is told which
// file on the old PC holds the key it was made with and where that file must stand for the restore
// to find it, or that the key file standing there is not that one. Never a key, and never to
// replace this PC's own key file (its data file would no longer open).
QString notReadableWithKey(const QString& chosen)
{
    QString text = QString::fromUtf16(kNotDataFile) + QStringLiteral("\r\n\r\n");
    if (DatabaseKeyFromEnvironment())
        return text + QStringLiteral("它也可能是用另一个密钥建立的。本机的密钥由环境变量 MEMBERSTORE_DB_KEY 给出。");
    const QString keyFile = DataFileCopy::keyFileOf(chosen);
    // A key file that stands there did not open the file: the restore tries it.
    if (IsRegularFile(keyFile))
        text += QStringLiteral("它旁边已有的密钥文件打不开它（那可能是本机的或另一台电脑的密钥文件）。如果它是在另一台"
                               "电脑上备份的数据，请用建立它时所用的密钥文件替换旁边的这个文件，文件名不变，再恢复数据。");
    else
        text += QStringLiteral("它也可能是用另一个密钥文件建立的（例如在另一台电脑上备份的数据）：请把建立它时所用的"
                               "密钥文件放在它的旁边，文件名是它的文件名加上“.key”，再恢复数据。");
    return text
        + QStringLiteral("\r\n\r\n在建立它的电脑上，密钥文件是 ~/.config/memberstore/dbkey（~ 是用户的主文件夹，.config "
                         "是隐藏文件夹；设置了 XDG_CONFIG_HOME 时是 $XDG_CONFIG_HOME/memberstore/dbkey）。"
                         "不要用它替换本机的密钥文件。\r\n\r\n密钥文件应为：")
        + QDir::toNativeSeparators(keyFile);
}

}  // namespace

Frmcopy::Frmcopy() : WorkingForm(QStringLiteral("Frmcopy"), Frame::TopLevel)
{
    setCaption(QStringLiteral("数据备份及数据恢复"));
    CmdPath = PlaceTwips(MakeButton(this, "CmdPath", QStringLiteral("文件名称路径")), 120, 120, 1455, 375);
    TxtPath = PlaceTwips(MakeTextBox(this, "TxtPath"), 1680, 120, 5055, 375);
    TxtPath->setReadOnly(true);
    Optsave = PlaceTwips(MakeControl<QRadioButton>(this, "Optsave", QStringLiteral("备份数据")), 2160, 600, 1335, 375);
    Optcove = PlaceTwips(MakeControl<QRadioButton>(this, "Optcove", QStringLiteral("恢复数据")), 4320, 600, 1335, 375);
    auto* modes = new QButtonGroup(this);
    modes->addButton(Optsave);
    modes->addButton(Optcove);
    Optsave->setChecked(true);
    Cmdcopy = PlaceTwips(MakeButton(this, "Cmdcopy", QStringLiteral("保存数据&B")), 720, 1200, 2535, 495);
    CmdExit = PlaceTwips(MakeButton(this, "CmdExit", QStringLiteral("退出&T")), 3960, 1080, 2535, 495);
    Aniplay = PlaceTwips(MakeControl<QLabel>(this, "Aniplay"), 480, 600, 6495, 1095);
    Aniplay->setAlignment(Qt::AlignCenter);
    Aniplay->raise();
    setClientSizeTwips(7110, 1800);

    setTabOrder(TxtPath, Cmdcopy);
    setTabOrder(Cmdcopy, CmdExit);
    setTabOrder(CmdExit, Optsave);
    setTabOrder(Optsave, Optcove);
    setTabOrder(Optcove, CmdPath);

    onClick(Optsave, [this] { Optsave_Click(); });
    onClick(Optcove, [this] { Optcove_Click(); });
    onClick(CmdPath, [this] { CmdPath_Click(); });
    onClick(Cmdcopy, [this] { Cmdcopy_Click(); });
    onClick(CmdExit, [this] { CmdExit_Click(); });
}

void Frmcopy::Form_Load()
{
    PlaceForm(this, Placement(PlaceRef::Screen, PlaceSize::Inner, 3));
    Aniplay->hide();
    SetPointer(Pointer::Arrow);
    TxtPath->clear();
    SetFocus(TxtPath);
}

QString Frmcopy::ClipPath()
{
    return g_clipPath.isEmpty() ? QStringLiteral(":/memberstore/working.avi") : g_clipPath;
}

void Frmcopy::SetWaitMilliseconds(int milliseconds) { g_waitMilliseconds = milliseconds; }

void Frmcopy::SetClipPath(const QString& path) { g_clipPath = path; }

void Frmcopy::Optsave_Click()
{
    TxtPath->clear();
    Cmdcopy->setText(QStringLiteral("数据备份"));
    SelectAll(TxtPath);
    SetFocus(TxtPath);
}

void Frmcopy::Optcove_Click()
{
    TxtPath->clear();
    Cmdcopy->setText(QStringLiteral("数据恢复"));
    SelectAll(TxtPath);
    SetFocus(TxtPath);
}

void Frmcopy::CmdPath_Click()
{
    try {
        const QString filter = QStringLiteral("数据库文件(*.mdb)|*.mdb");
        const QString chosen = Optsave->isChecked() ? GetSaveFileName(this, filter, QStringLiteral("d:\\"))
                                                    : GetOpenFileName(this, filter, QStringLiteral("d:\\"));
        // A cancelled dialog keeps the name it held.
        if (!chosen.isEmpty())
            dialogName_ = chosen;
        TxtPath->setText(Trim(dialogName_));
        SetFocus(Cmdcopy);
    } catch (const RuntimeError& e) {
        ShowDbError(e, DbErrorBox::C);
    }
}

void Frmcopy::setWorking(bool working)
{
    CmdPath->setEnabled(!working);
    Optsave->setEnabled(!working);
    Optcove->setEnabled(!working);
}

void Frmcopy::startClip()
{
    Aniplay->show();
    auto* movie = new QMovie(ClipPath(), QByteArray(), this);
    // A clip that cannot be read plays nothing; the copy goes on.
    if (!movie->isValid()) {
        delete movie;
        return;
    }
    movie_ = movie;
    connect(movie_, &QMovie::finished, movie_, &QMovie::start);
    Aniplay->setMovie(movie_);
    movie_->start();
}

void Frmcopy::closeClip()
{
    if (!movie_)
        return;
    movie_->stop();
    Aniplay->clear();
    delete movie_;
    movie_ = nullptr;
}

void Frmcopy::WaitMent(QPushButton* copy, QPushButton* exit, QLabel* player)
{
    copy->setEnabled(false);
    exit->setEnabled(false);
    WaitElapsed(std::chrono::milliseconds(g_waitMilliseconds >= 0 ? g_waitMilliseconds : 5000));
    if (player->movie() == movie_)
        closeClip();
    DoEvents();
    copy->setEnabled(true);
    exit->setEnabled(true);
}

bool Frmcopy::refuseWhenTooSmall(const QString& folder, long long length)
{
    const std::optional<long long> free = FreeSpace(folder);
    if (!free || length <= *free)
        return false;
    refuseTooSmall();
    return true;
}

void Frmcopy::refuseTooSmall()
{
    inform(kTooSmall);
    SelectAll(TxtPath);
    SetFocus(TxtPath);
}

void Frmcopy::Cmdcopy_Click()
{
    const QString dataFile = DbFilePath();
    if (!QFileInfo::exists(dataFile))
        return;
    const QString path = Trim(TxtPath->text());
    if (path.isEmpty()) {
        MsgBox(QStringLiteral("选择要备份或恢复的文件"), mb::OkOnly, QString());
        SetFocus(CmdPath);
        return;
    }
    const bool backupMode = Optsave->isChecked();
    try {
        if (DataFileCopy::sameFile(path, dataFile)
            || (backupMode && DataFileCopy::sameFile(path, dataFile + QStringLiteral("-journal")))) {
            inform(kSameFile);
            SetFocus(CmdPath);
            return;
        }
        if (OpenDbConnections() > 0) {
            inform(kInUse);
            return;
        }
        // Opened once and closed, a journal left by a broken write rolls back, so what is copied
        // is what was committed. A restore goes on over a file that does not open.
        try {
            OpenDb().close();
        } catch (const RuntimeError&) {
            if (backupMode)
                throw;
        }

        DoEvents();
        Cmdcopy->hide();
        DoEvents();
        CmdExit->hide();
        setWorking(true);
        if (backupMode)
            backup(path);
        else
            restore(path);
    } catch (const RuntimeError& e) {
        ShowDbError(e, DbErrorBox::C);
        DoEvents();
        closeClip();
        Aniplay->hide();
        DoEvents();
        Cmdcopy->setEnabled(true);
        CmdExit->setEnabled(true);
        Cmdcopy->show();
        CmdExit->show();
        setWorking(false);
        return;
    }
    DoEvents();
    closeClip();
    Aniplay->hide();
    DoEvents();
    Cmdcopy->show();
    DoEvents();
    CmdExit->show();
    DoEvents();
    setWorking(false);
}

void Frmcopy::backup(const QString& path)
{
    const QString dataFile = DbFilePath();
    if (!QFileInfo::exists(dataFile)) {
        inform(u"系统数据丢失，不能备份。");
        return;
    }
    if (refuseWhenTooSmall(QFileInfo(path).absolutePath(), QFileInfo(dataFile).size()))
        return;
    // Where the shop gives the key itself, it keeps the key itself.
    DataFileCopy::backup(dataFile, path, DatabaseKeyFromEnvironment() ? QString() : DatabaseKey());
    DoEvents();
    startClip();
    DoEvents();
    WaitMent(Cmdcopy, CmdExit, Aniplay);
    DoEvents();
    TxtPath->clear();
}

void Frmcopy::restore(const QString& path)
{
    const QString dataFile = DbFilePath();
    const QFileInfo chosen(path);
    if (!chosen.exists() || chosen.isDir())
        throw RuntimeError(53, QStringLiteral("文件未找到"));
    // A pipe or a device is never opened: its open or its reads could wait for ever.
    if (!IsRegularFile(path)) {
        inform(notADataFile(dao::found::notARegularFile()));
        return;
    }
    if (refuseWhenTooSmall(QFileInfo(dataFile).absolutePath(), chosen.size()))
        return;
    DoEvents();
    startClip();
    DoEvents();
    RestoreAnswer answer;
    try {
        answer = DataFileCopy::restore(path, dataFile, DatabaseKey(), [] { DoEvents(); },
                                       [] { return OpenDbConnections() > 0; });
    } catch (...) {
        ReturnFreedMemoryLater();
        throw;
    }
    // The check freed what its engine held (up to its bound), whatever the answer or the failure;
    // the window may stay open.
    ReturnFreedMemoryLater();
    const auto& [result, finding] = answer;
    if (result == RestoreResult::NotADataFile) {
        inform(notADataFile(finding));
        return;
    }
    if (result == RestoreResult::NotReadableWithKey) {
        inform(notReadableWithKey(path));
        return;
    }
    if (result == RestoreResult::NoRoom) {
        refuseTooSmall();
        return;
    }
    if (result == RestoreResult::LaterFormat) {
        inform(kLaterFormat);
        return;
    }
    if (result == RestoreResult::InUse) {
        inform(kInUse);
        return;
    }
    DoEvents();
    WaitMent(Cmdcopy, CmdExit, Aniplay);
    DoEvents();
    TxtPath->clear();
}

void Frmcopy::CmdExit_Click() { exitToMenus(); }

}  // namespace ms
