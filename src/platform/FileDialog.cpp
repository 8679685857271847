#include "platform/FileDialog.h"

#include "platform/DriveMap.h"

#include <QDir>
#include <QFileDialog>

namespace ms {

namespace {

FileDialogHandler& handler()
{
    static FileDialogHandler h;
    return h;
}

QString show(QWidget* parent, const FileDialogRequest& request)
{
    if (handler())
        return handler()(request);

    const QString folder =
        request.initialFolder.isEmpty() ? QDir::currentPath() : MapPath(request.initialFolder);
    QFileDialog dialog(parent, request.title, folder);
    // Qt's own dialog: the platform's ones may confirm replacing or refuse missing files.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(request.kind == FileDialogKind::Save ? QFileDialog::AcceptSave
                                                              : QFileDialog::AcceptOpen);
    const QStringList filters = QtNameFilters(request.filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

}  // namespace

QStringList QtNameFilters(const QString& filter)
{
    QStringList result;
    const QStringList parts = filter.split(u'|');
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QStringList patterns;
        if (i + 1 < parts.size())
            for (const QString& p : parts[i + 1].split(u';', Qt::SkipEmptyParts))
                if (!p.trimmed().isEmpty())
                    patterns << p.trimmed();
        if (description.isEmpty() && patterns.isEmpty())
            continue;
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        result << QStringLiteral("%1 (%2)").arg(description, patterns.join(u' '));
    }
    return result;
}

QString GetOpenFileName(QWidget* parent, const QString& filter, const QString& initialFolder,
                        const QString& title)
{
    return show(parent, {FileDialogKind::Open, filter, initialFolder, title});
}

QString GetSaveFileName(QWidget* parent, const QString& filter, const QString& initialFolder,
                        const QString& title)
{
    return show(parent, {FileDialogKind::Save, filter, initialFolder, title});
}

void SetFileDialogHandler(FileDialogHandler h) { handler() = std::move(h); }

}  // namespace ms
