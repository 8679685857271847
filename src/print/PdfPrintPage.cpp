#include "print/PdfPrintPage.h"

#include "core/Clock.h"
#include "core/OwnFiles.h"
#include "core/ReportFolder.h"
#include "core/RuntimeError.h"
#include "core/Values.h"
#include "widgets/MsgBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryFile>

#include <unistd.h>

namespace ms {

namespace {

// On disk and whole: the writer ends every complete file with the end marker, which a file cut
// short by a full disk lacks (the painter's end does not report a failed write).
bool writtenOut(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || ::fsync(f.handle()) != 0 || f.size() < 16)
        return false;
    f.seek(f.size() - 16);
    return f.read(16).contains("%%EOF");
}

}  // namespace

PdfPrintPage::PdfPrintPage(const QString& heading) : PrinterPage(PdfPrinter()), heading_(heading)
{
    printer().setDocName(heading);
    ReportFolder();
}

void PdfPrintPage::endDocument()
{
    // Written under a temporary name, which goes with the object unless the file is complete.
    QTemporaryFile file(ReportFolder() + u'/' + QString::fromUtf16(PrintTemporaryTemplate));
    if (!file.open())
        raisePathFileAccess();
    NoteOwnTemporary(file.fileName());
    file.close();
    printer().setOutputFileName(file.fileName());
    PrinterPage::endDocument();
    if (!writtenOut(file.fileName()))
        raisePathFileAccess();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);

    // Date and time in the name, and a number when two prints fall in one second: no print
    // overwrites another (the rename refuses a name that is taken).
    const QDateTime now = Now();
    const QString stamp = QLatin1Char(' ') + Format(now.date(), u"yyyy-m-d") + QLatin1Char(' ')
        + now.time().toString(QStringLiteral("HH-mm-ss"));
    for (int n = 1; n < 1000 && path_.isEmpty(); ++n) {
        const QString number = n == 1 ? QString() : QStringLiteral("(%1)").arg(n);
        const QString target = ReportFilePath(QString(), heading_, stamp + number + QStringLiteral(".pdf"));
        if (!QFileInfo::exists(target) && file.rename(target))
            path_ = target;
    }
    if (path_.isEmpty())
        raisePathFileAccess();
    file.setAutoRemove(false);

    MsgBox(QStringLiteral("没有找到打印机，打印内容已存放在") + QDir::toNativeSeparators(QFileInfo(path_).absoluteFilePath()),
           mb::Information, QString());
}

}  // namespace ms
