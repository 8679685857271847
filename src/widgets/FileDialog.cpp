#include "widgets/FileDialog.h"

#include "core/Currency.h"
#include "core/DriveMap.h"
#include "core/Values.h"
#include "widgets/MainWindowRef.h"
#include "widgets/Twips.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <array>

namespace ms {

namespace {

FileDialogHandler& handler()
{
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
        result.append({description, patterns});
    }
    return result;
}

QString qtName(const NameFilter& f) { return QStringLiteral("%1 (%2)").arg(f.description, f.patterns.join(u' ')); }

// The extensions of a filter's patterns (".mdb" of "*.mdb"); none when a pattern lists every
// file ("*", "*.*").
QStringList extensionsOf(const NameFilter& f)
{
    QStringList result;
    for (const QString& pattern : f.patterns) {
        if (pattern == QLatin1String("*") || pattern == QLatin1String("*.*"))
            return {};
        const QString extension = pattern.mid(1);
        if (pattern.startsWith(QLatin1String("*.")) && extension.size() >= 2 && !extension.contains(u'*')
            && !extension.contains(u'?'))
            result << extension;
    }
    return result;
}

// A saved name ends in one of the selected filter's extensions, or it takes the first one, so
// that the open dialog under the same filter lists the file: "2026.12.15" is "2026.12.15.mdb",
// "X.MDB" stays. Blanks and dots at the end are dropped first ("backup." is "backup.mdb"); a
// leading dot begins a name, never an extension (".mdb" is ".mdb.mdb"). A folder is the
// dialog's to enter, never a name to write: it is given back as it came.
QString withExtension(const QString& path, const QString& filter, qsizetype selected)
{
    const QList<NameFilter> filters = nameFilters(filter);
    if (selected < 0 || selected >= filters.size())
        return path;
    const QStringList extensions = extensionsOf(filters[selected]);
    const qsizetype slash = path.lastIndexOf(u'/');
    QString name = path.mid(slash + 1);
    while (name.endsWith(u'.') || name.endsWith(u' '))
        name.chop(1);
    if (extensions.isEmpty() || name.isEmpty() || QFileInfo(path).isDir())
        return path;
    const QString folder = path.left(slash + 1);
    for (const QString& extension : extensions)
        if (name.size() > extension.size() && name.endsWith(extension, Qt::CaseInsensitive))
            return folder + name;
    return folder + name + extensions.constFirst();
}

// The columns of the dialog's detail list, as the file system model numbers them.
enum Column { NameColumn, SizeColumn, TypeColumn, DateColumn, ColumnCount };

// A size in hundredths of the unit of 2^shift bytes, to the nearest.
qint64 hundredths(qint64 bytes, int shift)
{
    const qint64 unit = qint64(1) << shift;
    return (bytes >> shift) * 100 + ((bytes & (unit - 1)) * 100 + unit / 2) / unit;
}

// Sizes as a shop reads them: whole KB, a part of one counted whole so that a file with anything
// in it never reads "0 KB"; from 1,024 KB on MB, from 1,024 MB on GB, both to the hundredth.
QString sizeText(qint64 bytes)
{
    const qint64 kilobytes = bytes / 1024 + (bytes % 1024 > 0 ? 1 : 0);
    if (kilobytes < 1024)
        return Format(Currency::fromInt(std::max<qint64>(kilobytes, 0)), u"#,##0") + QStringLiteral(" KB");
    const qint64 megabytes = hundredths(bytes, 20);
    if (megabytes < 1024 * 100)
        return Format(Currency::fromRaw(megabytes * 100), u"#,##0.00") + QStringLiteral(" MB");
    return Format(Currency::fromRaw(hundredths(bytes, 30) * 100), u"#,##0.00") + QStringLiteral(" GB");
}

// To the second: two backups made within one minute read apart.
QString timeText(const QDateTime& time)
{
    return Format(time.date(), u"yyyy-mm-dd") + QLatin1Char(' ') + time.time().toString(QStringLiteral("HH:mm:ss"));
}

// The room a size keeps clear on its right, before the type beside it: a character of the list.
int sizeGap(const QFontMetrics& metrics) { return metrics.horizontalAdvance(u'字'); }

// Draws the sizes, set to the right, clear of the type beside them; the row's background (a
// selection's colour) still runs through the gap.
class SizeCells : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const QWidget* widget = cell.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        const int gap = std::min(sizeGap(cell.fontMetrics), cell.rect.width());
        QStyleOptionViewItem strip = cell;
        strip.rect.setLeft(cell.rect.right() + 1 - gap);
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &strip, painter, widget);
        cell.rect.setRight(cell.rect.right() - gap);
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(sizeGap(option.fontMetrics), 0);
    }
};

// The list's texts in the program's own forms whatever the locale: the toolkit writes dates and
// sizes in the system's form and names types in English ("Folder") or in the words of the
// system's file types.
class FileListTexts : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || index.column() == NameColumn)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        const bool folder = files->isDir(source);
        switch (index.column()) {
        case SizeColumn: return folder ? QString() : sizeText(files->size(source));
        case TypeColumn: {
            if (folder)
                return QStringLiteral("文件夹");
            const QString suffix = files->fileInfo(source).suffix();
            return suffix.isEmpty() ? QStringLiteral("文件") : suffix.toUpper() + QStringLiteral(" 文件");
        }
        case DateColumn: return timeText(files->lastModified(source));
        default: return QIdentityProxyModel::data(index, role);
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const std::array<QString, ColumnCount> titles{QStringLiteral("名称"), QStringLiteral("大小"),
                                                             QStringLiteral("类型"), QStringLiteral("修改日期")};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
            return titles[size_t(section)];
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
};

// Holds the detail list's size, type and date columns wide enough for their texts (the longest
// size and date the list can show included) and gives the name the room left, again as the
// folder's files come in and when the dialog is resized. Nothing is left to scroll to: a name
// longer than the room (some fifty characters) gives up its middle, never the date beside it.
class ColumnFit : public QObject
{
public:
    explicit ColumnFit(QTreeView* view) : QObject(view), view_(view)
    {
        view_->setTextElideMode(Qt::ElideMiddle);
        view_->viewport()->installEventFilter(this);
        QAbstractItemModel* model = view_->model();
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(model, signal, this, &ColumnFit::later);
        connect(model, &QAbstractItemModel::layoutChanged, this, &ColumnFit::later);
        connect(model, &QAbstractItemModel::modelReset, this, &ColumnFit::later);
        connect(model, &QAbstractItemModel::dataChanged, this, &ColumnFit::later);
        view_->header()->setStretchLastSection(false);
        fit();
    }

    void fit()
    {
        pending_ = false;
        QHeaderView* header = view_->header();
        const QFontMetrics metrics(view_->font());
        // The item view's text margins either side, as it draws a cell.
        const int margins = 2 * (view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1);
        // The widest a size and a date are written: four digits and two decimals ("1,023.98 MB").
        const std::array<QStringList, ColumnCount> longest{
            QStringList(), QStringList{sizeText((1LL << 30) - (1LL << 14)), sizeText((1LL << 40) - (1LL << 24))},
            QStringList{QStringLiteral("MDB 文件")},
            QStringList{timeText(QDateTime(QDate(2000, 12, 28), QTime(20, 58, 58)))}};
        int used = 0;
        for (int column = SizeColumn; column < ColumnCount; ++column) {
            int text = 0;
            for (const QString& t : longest[size_t(column)])
                text = std::max(text, metrics.horizontalAdvance(t) + margins);
            if (column == SizeColumn)
                text += sizeGap(metrics);
            // A blank more: no text runs up to its column's edge.
            const int width = std::max({header->sectionSizeHint(column), contentWidth(column), text})
                + metrics.horizontalAdvance(u' ');
            header->resizeSection(column, width);
            used += width;
        }
        header->resizeSection(NameColumn, std::max(view_->viewport()->width() - used, header->sectionSizeHint(NameColumn)));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            later();
        return QObject::eventFilter(watched, event);
    }

private:
    // The widest text of the column among the rows the view holds (the tree view's own measure).
    int contentWidth(int column) const { return static_cast<const QAbstractItemView*>(view_)->sizeHintForColumn(column); }

    // Once for a burst of changes, after the view has laid out their rows.
    void later()
    {
        if (!pending_) {
            pending_ = true;
            QTimer::singleShot(0, this, &ColumnFit::fit);
        }
    }

    QTreeView* view_;
    bool pending_ = false;
};

// The dialog shows the detail list (the names with their sizes, types and dates) at a size that
// holds it whole, inside the screen with room for the window's frame.
void layOut(QFileDialog& dialog, QWidget* parent)
{
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setProxyModel(new FileListTexts(&dialog));
    QSize size = TwipsToPixels(14700, 8100);
    if (QScreen* screen = parent ? parent->screen() : ProgramScreen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(40, 80));
    dialog.resize(size);
    if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        view->setItemDelegateForColumn(SizeColumn, new SizeCells(view));
        new ColumnFit(view);
    }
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
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(request.kind == FileDialogKind::Save ? QFileDialog::AcceptSave
                                                              : QFileDialog::AcceptOpen);
    const QList<NameFilter> filters = nameFilters(request.filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(QtNameFilters(request.filter));
    layOut(dialog, parent);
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
