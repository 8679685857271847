#include "workbook/XlsReader.h"

#include "workbook/CompoundFile.h"
#include "workbook/WorkbookError.h"
#include "workbook/WorkbookReader.h"
#include "workbook/WorkbookValues.h"

#include <QHash>
#include <QStringDecoder>
#include <QtEndian>

#include <freexl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <sys/mman.h>
#include <unistd.h>

namespace ms {

namespace {

[[noreturn]] void damaged() { RaiseWorkbookError(WorkbookFault::Damaged); }

enum : uint16_t {
    RecFormula = 0x0006,
    RecEof = 0x000A,
    RecDateMode = 0x0022,
    RecFilePass = 0x002F,
    RecContinue = 0x003C,
    RecWindow1 = 0x003D,
    RecCodePage = 0x0042,
    RecBoundSheet = 0x0085,
    RecMulRk = 0x00BD,
    RecSst = 0x00FC,
    RecLabelSst = 0x00FD,
    RecXf = 0x00E0,
    RecDimension = 0x0200,
    RecNumber = 0x0203,
    RecLabel = 0x0204,
    RecBoolErr = 0x0205,
    RecString = 0x0207,
    RecRk = 0x027E,
    RecFormat = 0x041E,
    RecBof = 0x0809,
};

// A record of the stream: its type and a view of its data, which stays in the stream.
struct Record
{
    uint16_t type = 0;
    QByteArrayView data;
};

uint16_t u16(QByteArrayView b, qsizetype at)
{
    if (at < 0 || at + 2 > b.size())
        damaged();
    return qFromLittleEndian<uint16_t>(b.constData() + at);
}

uint32_t u32(QByteArrayView b, qsizetype at)
{
    if (at < 0 || at + 4 > b.size())
        damaged();
    return qFromLittleEndian<uint32_t>(b.constData() + at);
}

uint8_t u8(QByteArrayView b, qsizetype at)
{
    if (at < 0 || at >= b.size())
        damaged();
    return static_cast<uint8_t>(b[at]);
}

double f64(QByteArrayView b, qsizetype at)
{
    if (at < 0 || at + 8 > b.size())
        damaged();
    double d;
    std::memcpy(&d, b.constData() + at, 8);
    return d;
}

double rkValue(uint32_t rk)
{
    double d;
    if (rk & 2) {
        d = double(int32_t(rk) >> 2);
    } else {
        const uint64_t bits = uint64_t(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&d, &bits, 8);
    }
    return (rk & 1) ? d / 100.0 : d;
}

// The records of a workbook stream, one after the other from an offset.
class RecordCursor
{
public:
    RecordCursor(const QByteArray& stream, qsizetype at) : stream_(stream), at_(at)
    {
        if (at < 0 || at > stream.size())
            damaged();
    }

    bool next(Record& r)
    {
        if (at_ + 4 > stream_.size())
            return false;
        r.type = u16(stream_, at_);
        const uint16_t size = u16(stream_, at_ + 2);
        if (at_ + 4 + size > stream_.size())
            damaged();
        r.data = QByteArrayView(stream_).sliced(at_ + 4, size);
        at_ += 4 + size;
        return true;
    }

    uint16_t peekType() const { return at_ + 2 <= stream_.size() ? u16(stream_, at_) : 0; }

private:
    const QByteArray& stream_;
    qsizetype at_;
};

QString decodeBytes(QByteArrayView bytes, int codePage)
{
    const char* name = nullptr;
    switch (codePage) {
    case 936: name = "GBK"; break;
    case 950: name = "Big5"; break;
    case 932: name = "Shift_JIS"; break;
    case 1252: name = "windows-1252"; break;
    default: break;
    }
    if (name) {
        QStringDecoder decoder(name);
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    return QString::fromLatin1(bytes.data(), bytes.size());
}

// A string of BIFF8 (16-bit count, option byte, characters compressed to one byte or UTF-16)
// or BIFF5 (count, bytes of the code page), possibly continued in CONTINUE records, each of
// which begins with its own option byte in BIFF8.
QString readString(const QList<QByteArrayView>& pieces, qsizetype at, int countBytes, bool biff8, int codePage)
{
    if (pieces.isEmpty())
        damaged();
    const QByteArrayView first = pieces[0];
    const int count = countBytes == 1 ? u8(first, at) : u16(first, at);
    if (at + countBytes > first.size())
        damaged();
    at += countBytes;
    if (!biff8)
        return decodeBytes(first.sliced(at, std::min<qsizetype>(count, first.size() - at)), codePage);
    QString text;
    int piece = 0;
    bool wide = false;
    if (at >= first.size())
        damaged();
    const uint8_t options = static_cast<uint8_t>(first[at++]);
    wide = options & 1;
    if (options & 8)  // rich text: the run count precedes the characters
        at += 2;
    if (options & 4)  // phonetic data: its size precedes the characters
        at += 4;
    while (text.size() < count) {
        const QByteArrayView data = pieces[piece];
        if (at >= data.size()) {
            if (++piece >= pieces.size())
                damaged();
            at = 0;
            if (pieces[piece].isEmpty())
                damaged();
            wide = static_cast<uint8_t>(pieces[piece][0]) & 1;
            at = 1;
            continue;
        }
        if (wide) {
            text += QChar(u16(data, at));
            at += 2;
        } else {
            text += QChar(static_cast<unsigned char>(data[at]));
            at += 1;
        }
    }
    return text;
}

struct Sheet
{
    uint32_t offset = 0;
    int kind = 0;  // 0 worksheet
};

struct Globals
{
    bool biff8 = true;
    bool date1904 = false;
    int codePage = 1252;
    bool codePageStated = false;
    int activeTab = 0;
    std::vector<Sheet> sheets;
    std::vector<bool> dateXf;
    QByteArrayView bof;                    // the workbook's BOF record
    std::vector<QByteArrayView> strings;   // the shared string table: SST, then its CONTINUE records
};

// The longest record a version writes; freexl takes no longer one.
qsizetype maxRecord(bool biff8) { return biff8 ? 8224 : 2080; }

Globals readGlobals(const QByteArray& stream)
{
    Globals g;
    RecordCursor cursor(stream, 0);
    Record r;
    if (!cursor.next(r) || r.type != RecBof)
        RaiseWorkbookError(WorkbookFault::UnknownFormat);
    const uint16_t version = u16(r.data, 0);
    if (version != 0x0600 && version != 0x0500)
        RaiseWorkbookError(WorkbookFault::UnknownFormat);
    g.biff8 = version == 0x0600;
    g.bof = r.data;
    QHash<int, bool> customDate;
    std::vector<int> xfFormats;
    bool windowSeen = false;
    // The globals end with their EOF: a stream that ends first was cut short.
    for (;;) {
        if (!cursor.next(r))
            damaged();
        if (r.type == RecEof)
            break;
        switch (r.type) {
        case RecFilePass: RaiseWorkbookError(WorkbookFault::Encrypted);
        case RecDateMode: g.date1904 = u16(r.data, 0) == 1; break;
        case RecCodePage:
            g.codePage = u16(r.data, 0);
            g.codePageStated = true;
            break;
        case RecWindow1:
            if (!windowSeen)
                g.activeTab = u16(r.data, 10);
            windowSeen = true;
            break;
        case RecBoundSheet: {
            Sheet s;
            s.offset = u32(r.data, 0);
            s.kind = u8(r.data, 5);
            g.sheets.push_back(s);
            break;
        }
        case RecFormat:
        case 0x001E: {  // BIFF5's FORMAT
            const int id = u16(r.data, 0);
            QList<QByteArrayView> pieces{r.data};
            while (cursor.peekType() == RecContinue && cursor.next(r))
                pieces << r.data;
            customDate.insert(id, IsDateFormatCode(readString(pieces, 2, g.biff8 ? 2 : 1, g.biff8, g.codePage)));
            break;
        }
        case RecXf: xfFormats.push_back(u16(r.data, 2)); break;
        case RecSst:
            if (!g.strings.empty() || !g.biff8)
                break;
            // The stated count of distinct strings is what freexl sets aside room for.
            if (u32(r.data, 4) > WorkbookMaxSharedStrings)
                RaiseWorkbookError(WorkbookFault::PartTooLarge);
            g.strings.push_back(r.data);
            while (cursor.peekType() == RecContinue && cursor.next(r))
                g.strings.push_back(r.data);
            for (QByteArrayView piece : g.strings)
                if (piece.size() > maxRecord(true))
                    damaged();
            break;
        default: break;
        }
    }
    for (int id : xfFormats)
        g.dateXf.push_back(customDate.contains(id) ? customDate.value(id) : IsDateFormatId(id));
    return g;
}

using CellMap = std::map<std::pair<uint32_t, uint16_t>, WorkbookCell>;

// What this reader takes from the active sheet: the cells it reads itself, keyed by (row, column)
// from 0, and the text cells it leaves to freexl as the file has them.
struct SheetCells
{
    CellMap cells;
    QByteArrayView bof;
    std::vector<Record> texts;  // LABEL and LABELSST records
    uint32_t textRows = 0;      // the last row of a text cell, plus 1
    uint16_t textColumns = 0;
};

// A LABEL's text must lie within its record: freexl copies as many bytes as it states.
void checkLabel(const Record& r, const Globals& g)
{
    if (g.biff8)
        readString({r.data}, 6, 2, true, g.codePage);
    else if (8 + qsizetype(u16(r.data, 6)) > r.data.size())
        damaged();
}

SheetCells readSheetCells(const QByteArray& stream, const Globals& g, const Sheet& sheet, int columns,
                          const WorkbookPulse& pulse)
{
    SheetCells sheetCells;
    CellMap& cells = sheetCells.cells;
    RecordCursor cursor(stream, sheet.offset);
    Record r;
    if (!cursor.next(r) || r.type != RecBof)
        damaged();
    sheetCells.bof = r.data;
    auto numberCell = [&](uint16_t xf, double value) {
        return xf < g.dateXf.size() && g.dateXf[xf] ? SerialDateCell(value, g.date1904) : NumberCell(value);
    };
    auto put = [&](uint32_t row, uint16_t col, const WorkbookCell& cell) {
        if (col < columns)
            cells[{row, col}] = cell;
    };
    // Embedded charts bring BOF ... EOF blocks of their own into the sheet. The sheet ends with
    // its EOF: a stream that ends first was cut short.
    unsigned records = 0;
    for (int depth = 1; depth > 0;) {
        if (!cursor.next(r))
            damaged();
        if (++records % 16384 == 0 && pulse)
            pulse();
        if (r.type == RecBof) {
            ++depth;
            continue;
        }
        if (r.type == RecEof) {
            --depth;
            continue;
        }
        if (depth != 1)
            continue;
        switch (r.type) {
        case RecLabel:
        case RecLabelSst: {
            const uint16_t row = u16(r.data, 0);
            const uint16_t col = u16(r.data, 2);
            if (col >= columns)
                break;
            if (r.type == RecLabelSst ? r.data.size() < 10 : r.data.size() < 8)
                damaged();
            if (r.data.size() > maxRecord(g.biff8))
                damaged();
            if (r.type == RecLabel)
                checkLabel(r, g);
            sheetCells.texts.push_back(r);
            sheetCells.textRows = std::max<uint32_t>(sheetCells.textRows, row + 1u);
            sheetCells.textColumns = std::max<uint16_t>(sheetCells.textColumns, uint16_t(col + 1));
            break;
        }
        case RecNumber: put(u16(r.data, 0), u16(r.data, 2), numberCell(u16(r.data, 4), f64(r.data, 6))); break;
        case RecRk: put(u16(r.data, 0), u16(r.data, 2), numberCell(u16(r.data, 4), rkValue(u32(r.data, 6)))); break;
        case RecMulRk: {
            const uint16_t row = u16(r.data, 0);
            const uint16_t first = u16(r.data, 2);
            const int count = int((r.data.size() - 6) / 6);
            for (int i = 0; i < count; ++i)
                put(row, uint16_t(first + i), numberCell(u16(r.data, 4 + 6 * i), rkValue(u32(r.data, 6 + 6 * i))));
            break;
        }
        case RecBoolErr: {
            const uint8_t value = u8(r.data, 6);
            const bool error = u8(r.data, 7) != 0;
            put(u16(r.data, 0), u16(r.data, 2), error ? ErrorCell() : BooleanCell(value != 0));
            break;
        }
        case RecFormula: {
            const uint32_t row = u16(r.data, 0);
            const uint16_t col = u16(r.data, 2);
            const uint16_t xf = u16(r.data, 4);
            if (r.data.size() < 14)
                damaged();
            if (u16(r.data, 12) != 0xFFFF) {
                put(row, col, numberCell(xf, f64(r.data, 6)));
                break;
            }
            switch (static_cast<uint8_t>(r.data[6])) {
            case 0: {
                // The text result follows in a STRING record (shared and array formulas between).
                QList<QByteArrayView> pieces;
                while (cursor.next(r)) {
                    if (r.type == RecString) {
                        pieces << r.data;
                        while (cursor.peekType() == RecContinue && cursor.next(r))
                            pieces << r.data;
                        break;
                    }
                    if (r.type != 0x04BC && r.type != 0x0221 && r.type != 0x0236)  // SHRFMLA, ARRAY, TABLE
                        damaged();
                }
                put(row, col, TextCell(readString(pieces, 0, 2, g.biff8, g.codePage)));
                break;
            }
            case 1: put(row, col, BooleanCell(r.data[8] != 0)); break;
            case 2: put(row, col, ErrorCell()); break;
            default: put(row, col, WorkbookCell()); break;
            }
            break;
        }
        default: break;
        }
    }
    return sheetCells;
}

QByteArray le16(uint16_t v)
{
    QByteArray b(2, Qt::Uninitialized);
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray le32(uint32_t v)
{
    QByteArray b(4, Qt::Uninitialized);
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray record(uint16_t type, QByteArrayView data)
{
    return le16(type) + le16(uint16_t(data.size())) + data.toByteArray();
}

// The workbook freexl reads: the records it needs for the texts of the active sheet, as the file
// has them, around one sheet of this reader's making. Nothing else of the file reaches freexl, so
// what it spends is bounded by these records: no number for its day-by-day date count, no other
// sheet, a cell table no larger than the text cells, a container it reads as this reader does.
QByteArray textWorkbook(const Globals& g, const SheetCells& sheet)
{
    QByteArray book = record(RecBof, g.bof);
    if (g.codePageStated)
        book += record(RecCodePage, le16(uint16_t(g.codePage)));
    const qsizetype offsetAt = book.size() + 4;
    book += record(RecBoundSheet, le32(0) + QByteArray(2, '\0') + QByteArray(1, '\1')
                                      + (g.biff8 ? QByteArray(1, '\0') : QByteArray()) + QByteArray("S"));
    for (size_t i = 0; i < g.strings.size(); ++i)
        book += record(i == 0 ? RecSst : RecContinue, g.strings[i]);
    book += record(RecEof, {});
    qToLittleEndian(uint32_t(book.size()), book.data() + offsetAt);

    const uint32_t rows = std::max<uint32_t>(sheet.textRows, 1);
    const uint16_t columns = std::max<uint16_t>(sheet.textColumns, 1);
    book += record(RecBof, sheet.bof);
    if (g.biff8) {
        book += record(RecDimension, le32(0) + le32(rows) + le16(0) + le16(columns) + le16(0));
    } else {
        if (rows > 0xFFFF)
            damaged();
        book += record(RecDimension, le16(0) + le16(uint16_t(rows)) + le16(0) + le16(columns) + le16(0));
    }
    for (const Record& r : sheet.texts)
        book += record(r.type, r.data);
    book += record(RecEof, {});
    return book;
}

// freexl opens only by a path: its workbook goes to it in a file that lives in memory.
class MemoryFile
{
public:
    explicit MemoryFile(const QByteArray& bytes) : fd_(::memfd_create("workbook", MFD_CLOEXEC))
    {
        if (fd_ < 0)
            RaiseWorkbookError(WorkbookFault::Unreadable);
        for (qsizetype at = 0; at < bytes.size();) {
            const ssize_t n = ::write(fd_, bytes.constData() + at, size_t(bytes.size() - at));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                ::close(fd_);
                RaiseWorkbookError(WorkbookFault::Unreadable);
            }
            at += n;
        }
    }
    ~MemoryFile() { ::close(fd_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    QByteArray path() const { return "/proc/self/fd/" + QByteArray::number(fd_); }

private:
    int fd_;
};

struct FreeXl
{
    const void* handle = nullptr;
    ~FreeXl()
    {
        if (handle)
            freexl_close(handle);
    }
};

WorkbookCell freexlCell(const void* handle, uint32_t row, uint16_t col)
{
    FreeXL_CellValue v;
    if (freexl_get_cell_value(handle, row, col, &v) != FREEXL_OK)
        return ErrorCell();
    switch (v.type) {
    case FREEXL_CELL_INT: return NumberCell(v.value.int_value);
    case FREEXL_CELL_DOUBLE: return NumberCell(v.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: return TextCell(QString::fromUtf8(v.value.text_value));
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME: return IsoDateCell(QString::fromLatin1(v.value.text_value).replace(u' ', u'T'));
    case FREEXL_CELL_TIME: return TextCell(QString::fromLatin1(v.value.text_value));
    default: return WorkbookCell();
    }
}

}  // namespace

void XlsReader::read(const QString& path, int columns, const WorkbookRowHandler& handler,
                     const WorkbookPulse& pulse)
{
    QByteArray bytes = ReadWorkbookHead(path, WorkbookMaxFileBytes + 1);
    if (bytes.size() > WorkbookMaxFileBytes)
        RaiseWorkbookError(WorkbookFault::TooLarge);
    const CompoundFile compound(std::move(bytes));
    const QString streamName = compound.hasStream(QStringLiteral("Workbook")) ? QStringLiteral("Workbook")
                                                                               : QStringLiteral("Book");
    if (!compound.hasStream(streamName))
        RaiseWorkbookError(compound.hasStream(QStringLiteral("EncryptedPackage")) ? WorkbookFault::Encrypted
                                                                                 : WorkbookFault::UnknownFormat);
    const QByteArray stream = compound.stream(streamName);
    const Globals globals = readGlobals(stream);
    if (globals.activeTab < 0 || size_t(globals.activeTab) >= globals.sheets.size())
        RaiseWorkbookError(WorkbookFault::NoSheet);
    const Sheet& sheet = globals.sheets[size_t(globals.activeTab)];
    if (sheet.kind != 0)
        RaiseWorkbookError(WorkbookFault::NoSheet);
    if (pulse)
        pulse();
    const SheetCells sheetCells = readSheetCells(stream, globals, sheet, columns, pulse);
    const CellMap& own = sheetCells.cells;

    if (pulse)
        pulse();
    const MemoryFile texts(CompoundFile::holding(QStringLiteral("Workbook"), textWorkbook(globals, sheetCells)));
    FreeXl xl;
    if (freexl_open(texts.path().constData(), &xl.handle) != FREEXL_OK
        || freexl_select_active_worksheet(xl.handle, 0) != FREEXL_OK)
        damaged();
    if (pulse)
        pulse();
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(xl.handle, &rows, &cols) != FREEXL_OK)
        damaged();
    if (!own.empty())
        rows = std::max<unsigned int>(rows, own.rbegin()->first.first + 1);
    if (rows > unsigned(WorkbookMaxRows))
        RaiseWorkbookError(WorkbookFault::TooManyRows);

    WorkbookRow cells(static_cast<size_t>(columns));
    for (uint32_t row = 0; row < rows; ++row) {
        bool any = false;
        for (uint16_t col = 0; col < columns; ++col) {
            const auto it = own.find({row, col});
            WorkbookCell cell = it != own.end() ? it->second
                                : col < cols ? freexlCell(xl.handle, row, col)
                                             : WorkbookCell();
            any = any || cell.kind != WorkbookCell::Kind::Empty;
            cells[col] = std::move(cell);
        }
        if (any && !handler(int(row + 1), cells))
            return;
    }
}

}  // namespace ms
