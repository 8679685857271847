#include "store/dao/SqlFunctions.h"

#include "core/Currency.h"
#include "core/RuntimeError.h"
#include "core/Values.h"
#include "store/dao/LikePattern.h"
#include "store/dao/Value.h"

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <new>
#include <optional>

namespace ms::dao {

namespace {

void resultError(sqlite3_context* ctx, const RuntimeError& e)
{
    const QByteArray m = QStringLiteral("ms:%1:%2").arg(e.number()).arg(e.description()).toUtf8();
    sqlite3_result_error(ctx, m.constData(), int(m.size()));
}

// A Currency argument; false (and the result set) when it is Null or not a scaled integer.
bool currencyArg(sqlite3_context* ctx, sqlite3_value* v, Currency& out)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: sqlite3_result_null(ctx); return false;
    case SQLITE_INTEGER: out = Currency::fromRaw(sqlite3_value_int64(v)); return true;
    case SQLITE_FLOAT:  // an integer sum that left the 64-bit range
        resultError(ctx, RuntimeError(ms::err::Overflow, QStringLiteral("溢出")));
        return false;
    default:
        resultError(ctx, RuntimeError(ms::err::TypeMismatch, QStringLiteral("类型不匹配")));
        return false;
    }
}

template <typename F>
void binary(sqlite3_context* ctx, sqlite3_value** argv, F f)
{
    Currency a, b;
    if (!currencyArg(ctx, argv[0], a) || !currencyArg(ctx, argv[1], b))
        return;
    try {
        sqlite3_result_int64(ctx, f(a, b).raw());
    } catch (const RuntimeError& e) {
        resultError(ctx, e);
    }
}

void cmul(sqlite3_context* c, int, sqlite3_value** v) { binary(c, v, [](Currency a, Currency b) { return a * b; }); }
void cdiv(sqlite3_context* c, int, sqlite3_value** v) { binary(c, v, [](Currency a, Currency b) { return a / b; }); }
void cmulfloor(sqlite3_context* c, int, sqlite3_value** v) { binary(c, v, &Currency::mulFloorCents); }
void cdivfloor(sqlite3_context* c, int, sqlite3_value** v) { binary(c, v, &Currency::divFloorCents); }

void cfloor(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    Currency a;
    if (!currencyArg(ctx, argv[0], a))
        return;
    try {
        sqlite3_result_int64(ctx, a.floorCents().raw());
    } catch (const RuntimeError& e) {
        resultError(ctx, e);
    }
}

// Int of the old engine: down to the whole unit, toward minus infinity.
void cint(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    Currency a;
    if (!currencyArg(ctx, argv[0], a))
        return;
    std::int64_t q = a.raw() / Currency::Scale;
    if (a.raw() % Currency::Scale < 0)
        --q;
    sqlite3_result_int64(ctx, q * Currency::Scale);
}

void deleteLike(void* p) { delete static_cast<LikePattern*>(p); }

// like(pattern, text), as SQLite calls it for "text LIKE pattern". The compiled pattern is kept
// with the statement while its argument stays the same; a pattern handed to the engine is not
// touched again, as the engine may free it at once (out of memory).
void like(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    try {
        const char* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
        const int n = sqlite3_value_bytes(argv[1]);
        if (const auto* kept = static_cast<const LikePattern*>(sqlite3_get_auxdata(ctx, 0))) {
            sqlite3_result_int(ctx, kept->matches(t, n) ? 1 : 0);
            return;
        }
        const char* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        auto made = std::make_unique<LikePattern>(p, sqlite3_value_bytes(argv[0]));
        sqlite3_result_int(ctx, made->matches(t, n) ? 1 : 0);
        sqlite3_set_auxdata(ctx, 0, made.release(), &deleteLike);
    } catch (const RuntimeError& e) {
        resultError(ctx, e);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    }
}

// mslen(text): the characters (code points) of a text, NUL characters included.
void mslen(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* p = static_cast<const unsigned char*>(sqlite3_value_text(argv[0]));
    const int n = sqlite3_value_bytes(argv[0]);
    long long count = 0;
    for (int i = 0; i < n; ++i)
        count += (p[i] & 0xc0) != 0x80;
    sqlite3_result_int64(ctx, count);
}

// A stored date in an argument: none for a Null, false when the program does not read the value
// as one (a day of the calendar at a time of the day).
std::optional<bool> storedDate(sqlite3_value* v, QDate& date, int& secs)
{
    if (sqlite3_value_type(v) == SQLITE_NULL)
        return std::nullopt;
    const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return t && ParseStoredDate(t, sqlite3_value_bytes(v), date, secs);
}

// msdate(value): 1 when the program reads the value as a stored date, 0 when not, Null for a Null.
void msdate(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    QDate date;
    int secs = 0;
    const std::optional<bool> read = storedDate(argv[0], date, secs);
    if (read)
        sqlite3_result_int(ctx, *read ? 1 : 0);
    else
        sqlite3_result_null(ctx);
}

// Whether the bytes are UTF-8 as a string of whole characters writes it: no overlong form, no
// surrogate, nothing above U+10FFFF, no sequence cut short.
bool wholeUtf8(const unsigned char* p, int n)
{
    for (int i = 0; i < n;) {
        const unsigned c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int more = 0;
        unsigned low = 0x80, high = 0xbf;  // the bounds of the second byte
        if (c >= 0xc2 && c <= 0xdf)
            more = 1;
        else if (c >= 0xe0 && c <= 0xef) {
            more = 2;
            low = c == 0xe0 ? 0xa0 : 0x80;
            high = c == 0xed ? 0x9f : 0xbf;
        } else if (c >= 0xf0 && c <= 0xf4) {
            more = 3;
            low = c == 0xf0 ? 0x90 : 0x80;
            high = c == 0xf4 ? 0x8f : 0xbf;
        } else {
            return false;
        }
        if (n - i <= more || p[i + 1] < low || p[i + 1] > high)
            return false;
        for (int k = 2; k <= more; ++k)
            if ((p[i + k] & 0xc0) != 0x80)
                return false;
        i += more + 1;
    }
    return true;
}

// msutf8(value): 1 when a text is whole UTF-8 (any other value passes), Null for a Null.
void msutf8(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL: sqlite3_result_null(ctx); return;
    case SQLITE_TEXT: {
        const auto* p = static_cast<const unsigned char*>(sqlite3_value_text(argv[0]));
        sqlite3_result_int(ctx, wholeUtf8(p, sqlite3_value_bytes(argv[0])) ? 1 : 0);
        return;
    }
    default: sqlite3_result_int(ctx, 1); return;
    }
}

// msformat(date, mask): yyyy yy mm m dd d hh h nn n ss s; any other character as it is.
void msformat(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    QDate date;
    int secs = 0;
    const std::optional<bool> read = storedDate(argv[0], date, secs);
    if (!read) {
        sqlite3_result_null(ctx);
        return;
    }
    if (!*read) {
        resultError(ctx, RuntimeError(ms::err::TypeMismatch, QStringLiteral("类型不匹配")));
        return;
    }
    const QString mask = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])),
                                           sqlite3_value_bytes(argv[1]));
    QString out;
    for (qsizetype i = 0; i < mask.size();) {
        const QChar c = mask[i].toLower();
        qsizetype run = 1;
        while (i + run < mask.size() && mask[i + run].toLower() == c)
            ++run;
        auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
        int value = -1;
        switch (c.unicode()) {
        case u'y':
            if (run >= 4) {
                out += Format(date, u"yyyy");
                i += 4;
            } else if (run >= 2) {
                out += two(date.year() % 100);
                i += 2;
            } else {
                out += mask[i++];
            }
            continue;
        case u'm': value = date.month(); break;
        case u'd': value = date.day(); break;
        case u'h': value = secs / 3600; break;
        case u'n': value = secs / 60 % 60; break;
        case u's': value = secs % 60; break;
        default:
            out += mask[i++];
            continue;
        }
        const qsizetype used = std::min<qsizetype>(run, 2);
        out += used == 2 ? two(value) : QString::number(value);
        i += used;
    }
    const QByteArray u = out.toUtf8();
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

}  // namespace

bool IsWholeUtf8(const unsigned char* bytes, int size) { return wholeUtf8(bytes, size); }

void RegisterSqlFunctions(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "like", 2, flags, nullptr, &like, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "msformat", 2, flags, nullptr, &msformat, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "mslen", 1, flags, nullptr, &mslen, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "msdate", 1, flags, nullptr, &msdate, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "msutf8", 1, flags, nullptr, &msutf8, nullptr, nullptr, nullptr);
    RegisterCurrencyFunctions(db);
}

void RegisterCurrencyFunctions(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "cmul", 2, flags, nullptr, &cmul, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "cdiv", 2, flags, nullptr, &cdiv, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "cmulfloor", 2, flags, nullptr, &cmulfloor, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "cdivfloor", 2, flags, nullptr, &cdivfloor, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "cfloor", 1, flags, nullptr, &cfloor, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "cint", 1, flags, nullptr, &cint, nullptr, nullptr, nullptr);
}

}  // namespace ms::dao
