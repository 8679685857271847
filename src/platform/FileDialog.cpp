/*
 * Shows open and save file dialogs described by a filter string of the form
 * "description|patterns|description|patterns", with the patterns split by ";". nameFilters parses
 * the string and qtName writes each pair as Qt's "description (patterns)". choose runs either the
 * handler set by SetFileDialogHandler or a Qt dialog, and reports which filter was picked. For a
 * save, show then adds that filter's extension to a name typed without one. The handler is a
 * function-local static shared by every call.
 */
#include "platform/FileDialog.h"

#include "platform/DriveMap.h"

#include <QDir>
#include <QFileDialog>

namespace ms {

namespace {

FileDialogHandler& handler()
{
    // Empty until SetFileDialogHandler sets it; while empty, the real dialog is shown.
    static FileDialogHandler h;
    return h;
}

struct NameFilter
{
    QString description;
    QStringList patterns;
};

QList<NameFilter> nameFilters(const QString& filter)
{
    QList<NameFilter> result;
    const QStringList parts = filter.split(u'|');
    // Even parts are descriptions, odd parts their patterns: "Databases|*.mdb;*.accdb|All|*" gives
    // two filters.
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QStringList patterns;
        if (i + 1 < parts.size())
            for (const QString& p : parts[i + 1].split(u';', Qt::SkipEmptyParts))
                if (!p.trimmed().isEmpty())
                    patterns << p.trimmed();
        // An empty pair, as from a trailing "|", is skipped.
        if (description.isEmpty() && patterns.isEmpty())
            continue;
        // A description without patterns matches every file.
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        result.append({description, patterns});
    }
    return result;
}

QString qtName(const NameFilter& f) { return QStringLiteral("%1 (%2)").arg(f.description, f.patterns.join(u' ')); }

// A name typed without an extension takes the one of the filter's first pattern ("*.mdb"), as
// the platform's own save dialogs did; a filter of every file ("*", "*.*") adds none.
QString withExtension(const QString& path, const QString& filter, qsizetype selected)
{
    const QList<NameFilter> filters = nameFilters(filter);
    // choose sets -1 when the dialog's filter matches none, and then nothing is added.
    if (selected < 0 || selected >= filters.size())
        return path;
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    const QString pattern = filters[selected].patterns.constFirst();
    // Example: "report" under "*.mdb" becomes "report.mdb"; "report.txt" keeps its name.
    if (name.isEmpty() || name.contains(u'.') || !pattern.startsWith(QLatin1String("*.")))
        return path;
    const QString extension = pattern.mid(1);
    // "*.*" gives ".*", which holds a wildcard, and "*." gives "." alone; neither is added.
    if (extension.size() < 2 || extension.contains(u'*') || extension.contains(u'?'))
        return path;
    return path + extension;
}

QString choose(QWidget* parent, const FileDialogRequest& request, qsizetype& selected)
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
    // AnyFile lets a name that does not exist yet be chosen, when opening too.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(request.kind == FileDialogKind::Save ? QFileDialog::AcceptSave
                                                              : QFileDialog::AcceptOpen);
    const QList<NameFilter> filters = nameFilters(request.filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(QtNameFilters(request.filter));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    // Without the filters' details the dialog names the selected one by its description alone.
    const QString current = dialog.selectedNameFilter();
    selected = -1;
    for (qsizetype i = 0; i < filters.size() && selected < 0; ++i)
        if (qtName(filters[i]) == current || filters[i].description == current)
            selected = i;
    return dialog.selectedFiles().constFirst();
}

QString show(QWidget* parent, const FileDialogRequest& request)
{
    qsizetype selected = 0;  // the dialog opens with the first filter
    const QString path = choose(parent, request, selected);
    // An open, or a cancelled dialog, returns the path untouched.
    if (path.isEmpty() || request.kind != FileDialogKind::Save)
        return path;
    return withExtension(path, request.filter, selected);
}

}  // namespace

QStringList QtNameFilters(const QString& filter)
{
    QStringList result;
    for (const NameFilter& f : nameFilters(filter))
        result << qtName(f);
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
