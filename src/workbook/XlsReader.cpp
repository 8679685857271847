#include "workbook/XlsReader.h"

#include "workbook/CompoundFile.h"
#include "workbook/PackedTexts.h"
#include "workbook/WorkbookError.h"
#include "workbook/WorkbookReader.h"
#include "workbook/WorkbookValues.h"

#include <QHash>
#include <QList>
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

// The bytes of a record and of the CONTINUE records after it, read in order from an offset. A
// count or a size runs on into the next record as it is; a string's characters, where a record
// ends within them, go on after an option byte of their own (compressed or UTF-16).
class PieceReader
{
public:
    PieceReader(const QList<QByteArrayView>& pieces, qsizetype at) : pieces_(pieces), at_(at)
    {
        if (pieces.isEmpty() || at < 0)
            damaged();
    }

    uint8_t byte()
    {
        nextPieceIfDone();
        return static_cast<uint8_t>(pieces_[piece_][at_++]);
    }
    uint16_t word()
    {
        const uint8_t low = byte();
        return uint16_t(low | (byte() << 8));
    }
    uint32_t dword()
    {
        const uint16_t low = word();
        return uint32_t(low) | (uint32_t(word()) << 16);
    }

    void skip(uint64_t bytes)
    {
        while (bytes > 0) {
            nextPieceIfDone();
            const uint64_t here = std::min<uint64_t>(bytes, uint64_t(pieces_[piece_].size() - at_));
            at_ += qsizetype(here);
            bytes -= here;
        }
    }

    // Nothing is left: this record is read to its end and no record follows.
    bool atEnd() const
    {
        for (qsizetype p = piece_, at = at_; p < pieces_.size(); ++p, at = 0)
            if (at < pieces_[p].size())
                return false;
        return true;
    }

    // A BIFF8 string from its option byte on, its characters stated by count: the run count and
    // the size of the phonetic data before the characters are read, and what they state after the
    // characters (the runs, the phonetic data) is left to the caller, in *trailing.
    QString unicodeChars(int count, uint64_t* trailing = nullptr)
    {
        const uint8_t options = byte();
        bool wide = options & 1;
        const uint16_t runs = (options & 8) ? word() : 0;
        const uint32_t phonetic = (options & 4) ? dword() : 0;
        QString text;
        text.reserve(count);
        while (text.size() < count) {
            if (at_ >= pieces_[piece_].size()) {
                if (piece_ + 1 >= pieces_.size())
                    damaged();
                ++piece_;
                at_ = 0;
                wide = byte() & 1;
                continue;
            }
            if (wide) {
                text += QChar(u16(pieces_[piece_], at_));
                at_ += 2;
            } else {
                text += QChar(static_cast<unsigned char>(pieces_[piece_][at_]));
                at_ += 1;
            }
        }
        if (trailing)
            *trailing = 4ull * runs + phonetic;
        return text;
    }

private:
    void nextPieceIfDone()
    {
        while (at_ >= pieces_[piece_].size()) {
            if (piece_ + 1 >= pieces_.size())
                damaged();
            ++piece_;
            at_ = 0;
        }
    }

    const QList<QByteArrayView>& pieces_;
    qsizetype piece_ = 0;
    qsizetype at_;
};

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
    if (at >= first.size())
        damaged();
    return PieceReader(pieces, at).unicodeChars(count);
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
    QList<QByteArrayView> strings;         // the shared string table: SST, then its CONTINUE records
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
            if (u32(r.data, 4) > WorkbookMaxSharedStrings)
                RaiseWorkbookError(WorkbookFault::PartTooLarge);
            g.strings << r.data;
            while (cursor.peekType() == RecContinue && cursor.next(r))
                g.strings << r.data;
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

// The shared string table, read here and not by freexl, which takes a string of no characters
// (what spreadsheet programs write for a text cell holding the empty text) for a crafted file.
// It ends with the count it states or with its records, between two strings.
PackedTexts sharedStrings(const Globals& g, const WorkbookPulse& pulse)
{
    PackedTexts strings;
    if (g.strings.isEmpty())
        return strings;
    const uint32_t count = u32(g.strings[0], 4);
    PieceReader in(g.strings, 8);
    for (uint32_t i = 0; i < count && !in.atEnd(); ++i) {
        uint64_t trailing = 0;
        strings.add(in.unicodeChars(in.word(), &trailing));
        in.skip(trailing);
        if (pulse && i % 16384 == 16383)
            pulse();
    }
    return strings;
}

using CellKey = std::pair<uint32_t, uint16_t>;
using CellMap = std::map<CellKey, WorkbookCell>;

// What this reader takes from the active sheet, keyed by (row, column) from 0: the cells it reads
// itself, those of the shared strings by the string's number (its text is made as its row is),
// and the text cells it leaves to freexl as the file has them.
struct SheetCells
{
    CellMap cells;
    std::map<CellKey, uint32_t> shared;  // LABELSST
    QByteArrayView bof;
    std::vector<Record> texts;  // LABEL records
    uint32_t textRows = 0;      // the last row of a LABEL, plus 1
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

SheetCells readSheetCells(const QByteArray& stream, const Globals& g, const PackedTexts& strings,
                          const Sheet& sheet, int columns, const WorkbookPulse& pulse)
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
            if (r.type == RecLabelSst) {
                const uint32_t index = u32(r.data, 6);
                if (index >= strings.size())
                    damaged();
                sheetCells.shared[{row, col}] = index;
                break;
            }
            // freexl takes an empty text for a crafted file, as in the string table.
            if (u16(r.data, 6) == 0) {
                put(row, col, WorkbookCell());
                break;
            }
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

// The workbook freexl reads: the records it needs for the LABEL texts of the active sheet, as the
// file has them, around one sheet of this reader's making. Nothing else of the file reaches freexl, so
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
    const PackedTexts strings = sharedStrings(globals, pulse);
    const SheetCells sheetCells = readSheetCells(stream, globals, strings, sheet, columns, pulse);
    const CellMap& own = sheetCells.cells;
    const auto& shared = sheetCells.shared;

    if (pulse)
        pulse();
    const MemoryFile texts(CompoundFile::holding(QStringLiteral("Workbook"), textWorkbook(globals, sheetCells)));
    FreeXl xl;
    if (freexl_open(texts.path().constData(), &xl.handle) != FREEXL_OK
        || freexl_select_active_worksheet(xl.handle, 0) != FREEXL_OK)
        damaged();
    if (pulse)
        pulse();
    unsigned int labelRows = 0;
    unsigned short labelColumns = 0;
    if (freexl_worksheet_dimensions(xl.handle, &labelRows, &labelColumns) != FREEXL_OK)
        damaged();
    unsigned int rows = labelRows;
    if (!own.empty())
        rows = std::max<unsigned int>(rows, own.rbegin()->first.first + 1);
    if (!shared.empty())
        rows = std::max<unsigned int>(rows, shared.rbegin()->first.first + 1);
    if (rows > unsigned(WorkbookMaxRows))
        RaiseWorkbookError(WorkbookFault::TooManyRows);

    WorkbookRow cells(static_cast<size_t>(columns));
    for (uint32_t row = 0; row < rows; ++row) {
        bool any = false;
        for (uint16_t col = 0; col < columns; ++col) {
            WorkbookCell cell;
            if (const auto it = own.find({row, col}); it != own.end())
                cell = it->second;
            else if (const auto text = shared.find({row, col}); text != shared.end())
                cell = TextCell(strings[text->second].toString());
            else if (row < labelRows && col < labelColumns)
                cell = freexlCell(xl.handle, row, col);
            any = any || cell.kind != WorkbookCell::Kind::Empty;
            cells[col] = std::move(cell);
        }
        if (any && !handler(int(row + 1), cells))
            return;
    }
}

}  // namespace ms
