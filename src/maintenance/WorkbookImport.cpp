#include "maintenance/WorkbookImport.h"

#include "core/EventPump.h"
#include "core/RuntimeError.h"
#include "core/Values.h"
#include "forms/FileWork.h"
#include "store/Schema.h"
#include "store/dao/DaoError.h"
#include "store/dao/Database.h"
#include "store/dao/Transaction.h"
#include "workbook/WorkbookError.h"
#include "workbook/WorkbookReader.h"
#include "workbook/WorkbookValues.h"

#include <algorithm>

namespace ms {

namespace {

// How each mode lays its columns into its table.
struct Layout
{
    const char* table;
    int columns;
    std::vector<int> upperCase;  // columns (from 0) upper-cased
    std::vector<std::pair<int, const char*>> whenEmpty;  // columns whose empty text is stored as blanks
    const char* statement;
};

const Layout& layoutOf(ImportMode mode)
{
    static const Layout members{
        "kh00", 13, {2}, {{6, " "}, {9, " "}, {12, " "}},
        "INSERT INTO kh00(khbm,khmc,khjc,khxb,khbd,khsf,khdw,khdz,khdh,khma,khrh,khyz,khbc,khzt) "
        "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"};
    static const Layout staff{"xs00", 11, {2}, {{8, " "}, {10, " "}}, "INSERT INTO xs00 VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"};
    // The goods window stores an empty use as two blanks.
    static const Layout goods{"hw00", 9, {}, {{8, "  "}}, "INSERT INTO hw00 VALUES (?,?,?,?,?,?,?,?,?)"};
    switch (mode) {
    case ImportMode::Members: return members;
    case ImportMode::Staff: return staff;
    case ImportMode::Goods: return goods;
    }
    return members;
}

const dao::TableDef& tableOf(const Layout& layout)
{
    for (const dao::TableDef& t : SchemaTables())
        if (t.name == QLatin1String(layout.table))
            return t;
    throw RuntimeError(dao::err::InputNotFound, QString::fromLatin1(layout.table));
}

const dao::TableDef& tableOf(ImportMode mode)
{
    static const dao::TableDef* tables[3] = {&tableOf(layoutOf(ImportMode::Members)),
                                            &tableOf(layoutOf(ImportMode::Staff)),
                                            &tableOf(layoutOf(ImportMode::Goods))};
    return *tables[int(mode)];
}

bool contains(const std::vector<int>& list, int value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

QString blanksFor(const Layout& layout, int column)
{
    for (const auto& [c, blanks] : layout.whenEmpty)
        if (c == column)
            return QString::fromLatin1(blanks);
    return QString();
}

std::function<void(int)>& faultHook()
{
    static std::function<void(int)> h;
    return h;
}

// A date written yyyy-m-d, yyyy/m/d or yyyy.m.d; invalid when it is none, or a day before the
// import's first (a date cell gives none either).
QDate dateText(QStringView text)
{
    int parts[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    QChar separator;
    int part = 0;
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            if (++digits[part] > (part == 0 ? 4 : 2))
                return QDate();
            parts[part] = parts[part] * 10 + (c.unicode() - u'0');
        } else if ((c == u'-' || c == u'/' || c == u'.') && part < 2 && (part == 0 || c == separator)) {
            separator = c;
            ++part;
        } else {
            return QDate();
        }
    }
    if (part != 2 || digits[0] != 4 || digits[1] == 0 || digits[2] == 0)
        return QDate();
    const QDate date(parts[0], parts[1], parts[2]);
    return date >= FirstDayOfTheImport ? date : QDate();
}

// A row that passed, packed: its number in two units, then each value for the insert as one unit
// that tells its kind (below kDate, the length of a text), then its units: a text's characters,
// a date's day number in two, an amount's raw value in four.
enum : char16_t { kDate = 0x8000, kAmount = 0x8001 };
// A text is at most a cell's (or the blanks that stand for an empty one).
static_assert(WorkbookMaxCellChars < kDate);

void packUnits(std::u16string& packed, std::uint64_t value, int units)
{
    for (int i = 0; i < units; ++i)
        packed += char16_t(value >> (16 * i));
}

std::uint64_t unpackUnits(QStringView packed, qsizetype& at, int units)
{
    std::uint64_t value = 0;
    for (int i = 0; i < units; ++i)
        value |= std::uint64_t(packed[at++].unicode()) << (16 * i);
    return value;
}

void packText(std::u16string& packed, QStringView text)
{
    packed += char16_t(text.size());
    packed.append(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
}

void unpackRow(QStringView packed, int& number, dao::Params& values)
{
    qsizetype at = 0;
    number = int(std::int32_t(unpackUnits(packed, at, 2)));
    values.clear();
    while (at < packed.size()) {
        const char16_t kind = packed[at++].unicode();
        if (kind == kDate) {
            values.emplace_back(QDate::fromJulianDay(std::int32_t(unpackUnits(packed, at, 2))));
        } else if (kind == kAmount) {
            values.emplace_back(Currency::fromRaw(std::int64_t(unpackUnits(packed, at, 4))));
        } else {
            const qsizetype length = kind;
            values.emplace_back(packed.sliced(at, length).toString());
            at += length;
        }
    }
}

// Characters, a pair of surrogates counting as one.
int characters(const QString& text)
{
    return int(text.size() - std::count_if(text.begin(), text.end(), [](QChar c) { return c.isLowSurrogate(); }));
}

// The text without its leading and trailing blanks; the same text, unshared, when it has none.
QString trimmed(const QString& text)
{
    if (text.isEmpty() || (text.front() != u' ' && text.back() != u' '))
        return text;
    return Trim(text);
}

// A code as the windows look it up, typed: a tab or a line break at either end, which a cell may
// hold and no box takes, is no part of it, nor is a blank.
QString codeText(const QString& text) { return TrimWhiteSpace(text); }

}  // namespace

std::optional<ImportMode> ImportModeOf(const QString& formMode)
{
    if (formMode == u"Hyzl")
        return ImportMode::Members;
    if (formMode == u"Ywzl")
        return ImportMode::Staff;
    if (formMode == u"Spzl")
        return ImportMode::Goods;
    return std::nullopt;
}

void SetImportFaultHook(std::function<void(int rowsWritten)> hook) { faultHook() = std::move(hook); }

WorkbookImport::WorkbookImport(ImportMode mode, bool clerk) : mode_(mode), clerk_(clerk) {}

int WorkbookImport::columns() const { return layoutOf(mode_).columns; }

std::optional<QString> WorkbookImport::check(const WorkbookRow& cells, std::u16string& packed) const
{
    const Layout& layout = layoutOf(mode_);
    const dao::TableDef& table = tableOf(mode_);
    for (int i = 0; i < layout.columns; ++i) {
        const QString letter(QChar(u'A' + i));
        const dao::FieldDef& field = table.fields[i];
        const WorkbookCell& cell = cells[size_t(i)];
        if (field.type == dao::FieldType::Currency && clerk_ && mode_ == ImportMode::Goods) {
            packed += kAmount;
            packUnits(packed, 0, 4);
            continue;
        }
        // A half of a surrogate pair is no character: the store would keep it as "?".
        if (cell.kind == WorkbookCell::Kind::Error || cell.text.contains(QChar(u'\0'))
            || !QStringView(cell.text).isValidUtf16())
            return letter + QStringLiteral("列内容无法读取");
        QString text = i == 0 ? codeText(cell.text) : trimmed(cell.text);
        if (contains(layout.upperCase, i))
            text = UCase(text);
        if (text.isEmpty())
            text = blanksFor(layout, i);
        if (text.isEmpty())
            return letter + QStringLiteral("列不能为空");
        switch (field.type) {
        case dao::FieldType::Text:
        case dao::FieldType::Memo:
            if (field.size > 0 && characters(text) > field.size)
                return letter + QStringLiteral("列超过%1个字符").arg(field.size);
            packText(packed, text);
            break;
        case dao::FieldType::Date: {
            const QDate date = dateText(text);
            if (!date.isValid())
                return letter + QStringLiteral("列不是日期");
            packed += kDate;
            packUnits(packed, std::uint32_t(std::int32_t(date.toJulianDay())), 2);
            break;
        }
        case dao::FieldType::Currency:
            try {
                const Currency amount = CCur(text);
                packed += kAmount;
                packUnits(packed, std::uint64_t(amount.raw()), 4);
            } catch (const RuntimeError&) {
                return letter + QStringLiteral("列不是数字");
            }
            break;
        default: return letter + QStringLiteral("列内容无法读取");
        }
    }
    if (mode_ != ImportMode::Goods)
        packText(packed, u"1");
    return std::nullopt;
}

void WorkbookImport::read(const QString& path, const std::function<void()>& between)
{
    passed_.clear();
    refused_.clear();
    int expected = 2;
    EventPump pump(between);
    std::u16string packed;
    auto take = [&](int row, const WorkbookRow& cells) {
        if (row < 2)
            return true;
        // The first empty code ends the rows; a row missing from the sheet has an empty code.
        const WorkbookCell& code = cells[0];
        if (row != expected || (code.kind != WorkbookCell::Kind::Error && codeText(code.text).isEmpty()))
            return false;
        ++expected;
        packed.clear();
        packUnits(packed, std::uint32_t(row), 2);
        if (const std::optional<QString> reason = check(cells, packed))
            refused_.push_back({row, *reason});
        else
            passed_.add(packed);
        pump();
        return true;
    };
    WorkbookReader::readActiveSheet(path, columns(), take, [&pump] { pump(); });
}

ImportResult WorkbookImport::write(dao::Database& db, const std::function<void()>& between)
{
    const Layout& layout = layoutOf(mode_);
    const QString statement = QString::fromLatin1(layout.statement);
    ImportResult result;
    std::vector<ImportSkip> stored;
    dao::Transaction transaction(db);
    FileWork events(db, between);
    dao::Recordset points;
    if (mode_ == ImportMode::Members) {
        points = db.openTable(QStringLiteral("kh02"));
        points.setIndex(QStringLiteral("khbmi"));
    }
    int number = 0;
    dao::Params values;
    for (std::size_t i = 0; i < passed_.size(); ++i) {
        unpackRow(passed_[i], number, values);
        try {
            db.execute(statement, values, dao::ExecOption::FailOnError);
            ++result.added;
        } catch (const RuntimeError& e) {
            if (e.number() != dao::err::DuplicateKey)
                throw;
            stored.push_back({number, QStringLiteral("编码已存在")});
        }
        // The member's code is held now, added or already there: its points row, when missing.
        if (mode_ == ImportMode::Members) {
            const dao::Value& code = values[0];
            points.seek(QStringLiteral("="), {code});
            if (points.noMatch()) {
                points.addNew();
                points.setValue(0, code);
                points.setValue(1, Currency());
                points.update();
            }
        }
        if (faultHook())
            faultHook()(result.added + int(stored.size()));
        events.pump();
    }
    if (points.isOpen())
        points.close();
    // The commit writes out what the rows filled and waits for the disk, longer than a window may
    // go unpainted.
    events.commit(transaction);

    result.skipped = refused_;
    result.skipped.insert(result.skipped.end(), stored.begin(), stored.end());
    std::stable_sort(result.skipped.begin(), result.skipped.end(),
                     [](const ImportSkip& a, const ImportSkip& b) { return a.row < b.row; });
    return result;
}

QString WorkbookImport::resultText(const ImportResult& result)
{
    QString text = QStringLiteral(" %1 条记录成功导入！").arg(result.added);
    if (result.skipped.empty())
        return text;
    const size_t shown = std::min<size_t>(result.skipped.size(), 20);
    for (size_t i = 0; i < shown; ++i)
        text += QStringLiteral("\r\n第%1行：%2").arg(result.skipped[i].row).arg(result.skipped[i].reason);
    return text + QStringLiteral("\r\n……共%1行未导入").arg(result.skipped.size());
}

}  // namespace ms
