/*
 * Reads a record source into a shared snapshot of rows (Held) and fills the combo boxes and list
 * boxes bound to its fields. refresh reads only the bound fields; a binding that needs a field the
 * narrow read lacks reads every field again. After the window writes, refreshAfterWrite and
 * placeRow compare the source, its parameters and the source table's last row number, stamped at
 * the read, to decide whether the held rows still match the file. For a one-field read, placeRow
 * moves the one changed row in place instead of reading again.
 */
#include "forms/DataControl.h"

#include "core/FreedMemory.h"
#include "store/DbAccess.h"
#include "store/DbKey.h"
#include "store/dao/DaoError.h"
#include "store/dao/Database.h"
#include "store/dao/RowStore.h"
#include "store/dao/TextOrder.h"
#include "widgets/ComboBox.h"
#include "widgets/Focus.h"
#include "widgets/ListBox.h"

#include <QComboBox>

#include <numeric>

namespace ms {

// The rows of the last read, as the dynaset held them, and the rows the window's writes have put
// in place since: those are added after them, and the order of the rows then kept apart.
struct DataControl::Held
{
    QStringList names;
    int fields = 0;
    // Rows are stored row-major, so row r's field f is at r * fields + f. Values only grow: a
    // removed row stays here and only leaves order.
    dao::RowStore values;
    bool placed = false;
    std::vector<int> order;  // once placed: each row's place among the values

    long long count() const
    {
        if (placed)
            return static_cast<long long>(order.size());
        return fields == 0 ? 0 : static_cast<long long>(values.size() / std::size_t(fields));
    }
    const dao::Value& value(long long row, int field) const
    {
        // Once placed, display row r reads value row order[r]: with order {0, 2, 1}, row 1 reads
        // value row 2.
        const std::size_t at = placed ? std::size_t(order[std::size_t(row)]) : std::size_t(row);
        return values.at(at * std::size_t(fields) + std::size_t(field));
    }
    QString text(long long row, int field) const { return value(row, field).textOrEmpty(); }
    // The field of that name, as the file compares names; -1 when there is none.
    int field(const QString& name) const
    {
        for (int f = 0; f < fields; ++f)
            if (names[f].compare(name, Qt::CaseInsensitive) == 0)
                return f;
        return -1;
    }
};

void DataControl::release(std::shared_ptr<Held> held)
{
    // Only the last owner frees the snapshot; a list's row reader captured at fill may still share
    // it. A large snapshot is moved into an empty lambda for DisposeLater, so it is freed when
    // that lambda is destroyed rather than here.
    if (!held || held.use_count() > 1)
        return;
    if (held->values.size() >= LargeRelease) {
        DisposeLater([rows = std::move(held)] {});
        ReturnFreedMemoryLater();
    }
}

DataControl::DataControl(const QString& objectName, QObject* parent) : QObject(parent)
{
    setObjectName(objectName);
}

DataControl::~DataControl() = default;

void DataControl::setRecordSource(const QString& source, const dao::Params& params)
{
    source_ = source;
    params_ = params;
}

void DataControl::refresh()
{
    QStringList fields;
    for (const Binding& b : bindings_)
        if ((b.combo || b.list) && !fields.contains(b.field, Qt::CaseInsensitive))
            fields << b.field;
    // The old snapshot is kept past read, which replaces held_, so it is let go through release
    // only after the bindings hold the new one.
    std::shared_ptr<Held> before = held_;
    read(fields);
    for (Binding& b : bindings_)
        fill(b);
    release(std::move(before));
    emit refreshed();
}

dao::Database DataControl::openFile() const
{
    return dao::Database::open(databaseName_.isEmpty() ? DbFilePath() : databaseName_, DatabaseKey());
}

void DataControl::read(const QStringList& fields)
{
    dao::Database db = openFile();
    dao::Recordset rows = fields.isEmpty() ? db.openRecordset(source_, params_) : db.openRecordset(source_, params_, fields);
    // The source table's last row number, stamped here, later tells whether anything else has
    // written to the table; it is 0 without a source table.
    const long long last = sourceTable_.isEmpty() ? 0 : db.lastRowNumber(sourceTable_);
    db.close();
    auto held = std::make_shared<Held>();
    held->fields = rows.fieldCount();
    for (int f = 0; f < held->fields; ++f)
        held->names << rows.fieldName(f);
    held->values = rows.takeRows();
    held_ = std::move(held);
    narrow_ = !fields.isEmpty();
    readSource_ = source_;
    readParams_ = params_;
    lastRowNumber_ = last;
}

long long DataControl::sourceTableEnd() const
{
    dao::Database db = openFile();
    const long long last = db.lastRowNumber(sourceTable_);
    db.close();
    return last;
}

void DataControl::refreshAfterWrite(const std::optional<QStringList>& written)
{
    // Reads again unless every test says the held rows still match. The written tables must be
    // known and must not include the source table, rows must be held, the source and parameters
    // must be unchanged since the read, and the table's end must still equal the stamp.
    if (!written || !held_ || sourceTable_.isEmpty() || written->contains(sourceTable_, Qt::CaseInsensitive)
        || source_ != readSource_ || params_ != readParams_ || sourceTableEnd() != lastRowNumber_)
        refresh();
}

bool DataControl::holds(const QString& field) const
{
    return held_ && held_->field(field) >= 0;
}

long long DataControl::recordCount() const { return held_ ? held_->count() : 0; }

int DataControl::fieldCount() const { return held_ ? held_->fields : 0; }

const dao::Value& DataControl::value(long long row, int field) const
{
    if (!held_ || row < 0 || row >= held_->count())
        dao::Raise(dao::err::NoCurrentRecord);
    if (field < 0 || field >= held_->fields)
        dao::Raise(dao::err::ItemNotFound, QString::number(field));
    return held_->value(row, field);
}

QStringList DataControl::fieldTexts(const QString& field)
{
    QStringList texts;
    if (!held_)
        return texts;
    // A narrow read that lacks the field reads every field again and lets the narrow snapshot go;
    // a field that is still missing raises item-not-found.
    if (narrow_ && !holds(field)) {
        std::shared_ptr<Held> before = held_;
        read({});
        release(std::move(before));
    }
    const int f = held_->field(field);
    if (f < 0)
        dao::Raise(dao::err::ItemNotFound, field);
    const long long n = held_->count();
    texts.reserve(qsizetype(n));
    for (long long r = 0; r < n; ++r)
        texts << held_->text(r, f);
    return texts;
}

dao::Value DataControl::firstRowBytes(const QString& field, long long mostBytes) const
{
    dao::Database db = openFile();
    const dao::Value v = db.firstRowBytes(source_, field, mostBytes);
    db.close();
    return v;
}

void DataControl::fill(Binding& b)
{
    if (!held_)
        return;
    if (b.combo) {
        const QStringList texts = fieldTexts(b.field);
        QComboBox* box = b.combo;
        // The combo is refilled with its signals blocked, and the text shown before is put back.
        // An editable box takes it as text; a fixed one selects the matching item, or none when
        // the text is empty or not found.
        const QString kept = box->currentText();
        const QSignalBlocker block(box);
        if (auto* own = qobject_cast<ComboBox*>(box)) {
            own->SetItems(texts);
        } else {
            box->clear();
            box->addItems(texts);
        }
        if (box->isEditable())
            SetText(box, kept);
        else
            box->setCurrentIndex(kept.isEmpty() ? -1 : box->findText(kept));
    }
    if (b.list) {
        if (narrow_ && !holds(b.field)) {
            std::shared_ptr<Held> before = held_;
            read({});
            release(std::move(before));
        }
        const int f = held_->field(b.field);
        if (f < 0)
            dao::Raise(dao::err::ItemNotFound, b.field);
        const QSignalBlocker block(b.list.data());
        // The row reader captures the snapshot itself, not held_. The list therefore keeps reading
        // those rows after held_ is replaced, and sees the moves moveRow makes to them in place.
        b.list->setRows(int(held_->count()), [held = held_, f](int row) { return held->text(row, f); });
    }
}

void DataControl::setListField(QComboBox* box, const QString& field)
{
    for (Binding& b : bindings_)
        if (b.combo == box) {
            b.field = field;
            fill(b);
            return;
        }
    bindings_.push_back({box, nullptr, field});
    fill(bindings_.back());
}

void DataControl::setListField(ListBox* list, const QString& field)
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

long long DataControl::placeOf(const dao::Value& text, bool afterEquals) const
{
    // Binary search over field 0 in display order; held_ must be set. With afterEquals false it
    // gives the first row not below text, with true the first row above it: rows "A", "B", "B",
    // "C" with "B" give 1 and 3.
    long long low = 0, high = held_->count();
    while (low < high) {
        const long long middle = low + (high - low) / 2;
        const int c = dao::CompareKeyValues(held_->value(middle, 0), text, true);
        if (c < 0 || (afterEquals && c == 0))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

void DataControl::placeRow(const RowChange& change)
{
    if (!held_ || sourceTable_.isEmpty() || held_->fields != 1 || source_ != readSource_ || params_ != readParams_) {
        refresh();
        return;
    }
    const long long last = sourceTableEnd();
    // The table must end where the stamp says, or one row further when a row was added: stamp 40
    // with an added row expects 41. Any other end means another write, so the rows are read again.
    if (last != lastRowNumber_ + (change.added ? 1 : 0)) {
        refresh();
        return;
    }
    lastRowNumber_ = last;
    if (!(change.was && change.is && *change.was == *change.is && !change.added))
        moveRow(change);
    for (Binding& b : bindings_) {
        if (b.list) {
            b.list->SetListIndex(-1);
            b.list->scrollToTop();
        }
        if (b.combo)
            fill(b);
    }
}

void DataControl::moveRow(const RowChange& change)
{
    // The order ties only texts equal but for the case of the letters A-Z (another width, accent
    // or kana is another text with its own place); those stand together in the order their rows
    // were written, which only the file knows. A row leaving is any of those that read exactly as
    // it did if they stand in one run (whichever goes, the list is the same), a row added goes
    // after them all, and another comes only among texts that read exactly as it does.
    long long from = -1;
    if (change.was) {
        const dao::Value was(*change.was);
        const auto reads = [&](long long r) {
            return !held_->value(r, 0).isNull() && held_->text(r, 0) == *change.was;
        };
        long long last = -1;
        for (long long r = placeOf(was, false), end = placeOf(was, true); r < end; ++r)
            if (reads(r)) {
                if (from < 0)
                    from = r;
                last = r;
            }
        // The matching rows must stand together. Old text "a" over "a", "A", "a" breaks the run at
        // row 1, and finding no such row also reads again.
        bool oneRun = from >= 0;
        for (long long r = from + 1; r < last && oneRun; ++r)
            oneRun = reads(r);
        if (!oneRun) {
            refresh();
            return;
        }
    }
    long long to = -1;
    if (change.is) {
        const dao::Value is(*change.is);
        const long long first = placeOf(is, false);
        to = placeOf(is, true);
        for (long long r = first; r < to && !change.added; ++r)
            if (r != from && held_->text(r, 0) != *change.is) {
                refresh();
                return;
            }
        // Removing the row at from first shifts later rows down: from 1 and to 4 insert at 3.
        if (from >= 0 && from < to)
            --to;
    }

    Held& held = *held_;
    // The first move sets the order to the identity over the rows read, before any row is taken
    // out.
    if (!held.placed) {
        held.order.resize(std::size_t(held.count()));
        std::iota(held.order.begin(), held.order.end(), 0);
        held.placed = true;
    }
    std::vector<ListBox*> lists;
    for (const Binding& b : bindings_)
        if (b.list)
            lists.push_back(b.list);
    if (from >= 0) {
        for (ListBox* list : lists)
            list->beginRemove(int(from));
        held.order.erase(held.order.begin() + std::ptrdiff_t(from));
        for (ListBox* list : lists)
            list->endRemove();
    }
    if (to >= 0) {
        for (ListBox* list : lists)
            list->beginInsert(int(to));
        // The new text goes to the end of values, and its index goes into order at to.
        held.values.append(dao::Value(*change.is));
        held.order.insert(held.order.begin() + std::ptrdiff_t(to), int(held.values.size() - 1));
        for (ListBox* list : lists)
            list->endInsert();
    }
}

}  // namespace ms
