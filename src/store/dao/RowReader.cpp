#include "store/dao/RowReader.h"

#include "store/dao/DaoError.h"
#include "store/dao/PreparedStatement.h"

#include <sqlite3.h>

#include <algorithm>

namespace ms::dao {

namespace {

// The rows over which a column must show that its texts repeat (one in eight at least).
constexpr long long Trial = 2048;
// Distinct texts kept per column: the goods and staff of a shop, not its members.
constexpr std::size_t Kept = 8192;
constexpr std::size_t KeptBytes = std::size_t(16) << 20;
// The rows read between two passes that put their ties in order: the rows it moves are still in
// the processor's cache.
constexpr int Stretch = 2048;

}  // namespace

RowReader::RowReader(const std::vector<ResultColumn>& columns, const QStringList& only, int rowNumbers,
                     const std::vector<OrderKey>& tieKeys)
    : firstNumber_(int(columns.size())), rowNumbers_(rowNumbers)
{
    auto take = [&](int i) {
        read_.push_back(columns[std::size_t(i)]);
        positions_.push_back(i);
    };
    if (only.isEmpty()) {
        for (int i = 0; i < int(columns.size()); ++i)
            take(i);
    } else {
        // In the statement's order, each field once: the dynaset looks fields up by name.
        for (const QString& name : only)
            if (std::none_of(columns.begin(), columns.end(),
                             [&](const ResultColumn& c) { return c.name.compare(name, Qt::CaseInsensitive) == 0; }))
                Raise(err::ItemNotFound, name);
        for (int i = 0; i < int(columns.size()); ++i)
            if (std::any_of(only.begin(), only.end(), [&](const QString& name) {
                    return columns[std::size_t(i)].name.compare(name, Qt::CaseInsensitive) == 0;
                }))
                take(i);
    }
    texts_.resize(read_.size());
    for (std::size_t k = 0; k < read_.size(); ++k)
        texts_[k].sharing = read_[k].typed && (read_[k].type == FieldType::Text || read_[k].type == FieldType::Memo);
    if (rowNumbers > 0 && !tieKeys.empty())
        ties_ = TieRuns(keysRead(tieKeys), rowNumbers);
}

std::vector<OrderKey> RowReader::keysRead(std::vector<OrderKey> keys) const
{
    for (OrderKey& key : keys)
        key.column = int(std::find(positions_.begin(), positions_.end(), key.column) - positions_.begin());
    return keys;
}

void RowReader::read(const PreparedStatement& q, RowStore& rows)
{
    for (std::size_t k = 0; k < read_.size(); ++k)
        rows.append(column(q, k));
    if (ties_.empty())
        return;
    for (int i = 0; i < rowNumbers_; ++i)
        ties_.addNumber(sqlite3_column_int64(q.handle(), firstNumber_ + i));
    if (++sinceOrdered_ == Stretch) {
        ties_.putInOrder(rows, read_.size(), false);
        sinceOrdered_ = 0;
    }
}

void RowReader::finish(RowStore& rows) { ties_.putInOrder(rows, read_.size(), true); }

Value RowReader::column(const PreparedStatement& q, std::size_t k)
{
    const ResultColumn& c = read_[k];
    const int i = positions_[k];
    Texts& s = texts_[k];
    if (!s.sharing)
        return q.column(i, c.type, c.typed);
    // No text for Null (or when the engine is out of memory): read as ever.
    sqlite3_stmt* stmt = q.handle();
    const char* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
    if (!p)
        return q.column(i, c.type, c.typed);
    const std::string_view text(p, std::size_t(sqlite3_column_bytes(stmt, i)));
    if (++s.reads == Trial && s.repeats < Trial / 8) {
        s = Texts();
        return Value(QString::fromUtf8(text.data(), qsizetype(text.size())));
    }
    const std::uint64_t hash = TextTable<QString>::hashOf(text);
    if (const QString* seen = s.seen.find(text, hash)) {
        ++s.repeats;
        return Value(*seen);
    }
    QString made = QString::fromUtf8(text.data(), qsizetype(text.size()));
    if (s.seen.size() < Kept && s.seen.bytes() < KeptBytes)
        s.seen.keep(text, hash, made);
    return Value(std::move(made));
}

}  // namespace ms::dao
