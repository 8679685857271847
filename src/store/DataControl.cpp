/*
 * Holds a window's record source and reads it into rows that outlive the file's connection,
 * copying one field of those rows into each bound combo box or list. refresh gathers the distinct
 * bound fields, reads only those, refills every binding and emits refreshed. If a binding later
 * asks for a field the narrow read left out, fieldTexts reads the source whole again.
 */
#include "store/DataControl.h"

#include "platform/ComboBox.h"
#include "platform/ListBox.h"
#include "store/DbAccess.h"
#include "store/DbKey.h"
#include "store/dao/Database.h"

#include <QComboBox>
#include <QListWidget>

namespace ms {

DataControl::DataControl(const QString& objectName, QObject* parent) : QObject(parent)
{
    setObjectName(objectName);
}

void DataControl::setRecordSource(const QString& source, const dao::Params& params)
{
    source_ = source;
    params_ = params;
}

void DataControl::refresh()
{
    QStringList fields;
    // Fields are compared without regard to case, so "KHBM" and "khbm" bound to two widgets are
    // read once. A binding whose widget has been destroyed has a null pointer and adds no field.
    for (const Binding& b : bindings_)
        if ((b.combo || b.list) && !fields.contains(b.field, Qt::CaseInsensitive))
            fields << b.field;
    read(fields);
    for (Binding& b : bindings_)
        fill(b);
    emit refreshed();
}

void DataControl::read(const QStringList& fields)
{
    const QString path = databaseName_.isEmpty() ? DbFilePath() : databaseName_;
    dao::Database db = dao::Database::open(path, DatabaseKey());
    dao::Recordset rows = fields.isEmpty() ? db.openRecordset(source_, params_) : db.openRecordset(source_, params_, fields);
    db.close();
    // rows_ and narrow_ change only after the read has returned, so an error raised by the open or
    // the read leaves the earlier rows as they were.
    rows_ = std::move(rows);
    narrow_ = !fields.isEmpty();
}

bool DataControl::holds(const QString& field) const
{
    for (int f = 0; f < rows_.fieldCount(); ++f)
        if (rows_.fieldName(f).compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList DataControl::fieldTexts(const QString& field)
{
    QStringList texts;
    if (!rows_.isOpen())
        return texts;
    if (narrow_ && !holds(field))
        read({});
    if (rows_.recordCount() == 0)
        return texts;
    const int f = rows_.fieldIndex(field);
    for (rows_.moveFirst(); !rows_.eof(); rows_.moveNext()) {
        const dao::Value v = rows_.value(f);
        texts << (v.isNull() ? QString() : v.toText());
    }
    // The cursor is returned to the first row, so reading one field leaves the held rows where a
    // fresh read would.
    rows_.moveFirst();
    return texts;
}

void DataControl::fill(Binding& b)
{
    // Before the first refresh nothing is open, so a binding made then only records its field.
    if (!rows_.isOpen())
        return;
    const QStringList texts = fieldTexts(b.field);
    if (b.combo) {
        QComboBox* box = b.combo;
        const QString kept = box->currentText();
        // Blocking the signals keeps the window's change handlers from firing while the items are
        // replaced.
        const QSignalBlocker block(box);
        if (auto* own = qobject_cast<ComboBox*>(box)) {
            own->SetItems(texts);
        } else {
            box->clear();
            box->addItems(texts);
        }
        if (box->isEditable())
            box->setEditText(kept);
        else
            box->setCurrentIndex(kept.isEmpty() ? -1 : box->findText(kept));
    }
    if (b.list) {
        QListWidget* list = b.list;
        const QSignalBlocker block(list);
        SetListItems(list, texts);
    }
}

void DataControl::setListField(QComboBox* box, const QString& field)
{
    // Binding the same widget again replaces its field instead of adding a second binding, and
    // refills it at once.
    for (Binding& b : bindings_)
        if (b.combo == box) {
            b.field = field;
            fill(b);
            return;
        }
    bindings_.push_back({box, nullptr, field});
    fill(bindings_.back());
}

void DataControl::setListField(QListWidget* list, const QString& field)
{
    for (Binding& b : bindings_)
        if (b.list == list) {
            b.field = field;
            fill(b);
            return;
        }
    bindings_.push_back({nullptr, list, field});
    fill(bindings_.back());
}

}  // namespace ms
