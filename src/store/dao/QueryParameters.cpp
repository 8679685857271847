#include "store/dao/QueryParameters.h"

#include "core/Values.h"
#include "store/dao/DaoError.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>

namespace ms::dao {

QByteArray EncodeQueryParameters(const Params& params)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_6_4);
    s << quint8(1) << quint32(params.size());
    for (const Value& v : params) {
        s << quint8(v.kind());
        switch (v.kind()) {
        case Value::Kind::Null: break;
        case Value::Kind::Text: s << v.toText(); break;
        case Value::Kind::Currency: s << qint64(v.toCurrency().raw()); break;
        case Value::Kind::DateTime: s << qint64(v.datePart().toJulianDay()) << qint32(v.secondsOfDay()); break;
        case Value::Kind::Integer:
        case Value::Kind::Long: s << qint64(v.toLong()); break;
        case Value::Kind::Binary: s << v.toBinary(); break;
        }
    }
    return out;
}

namespace {

[[noreturn]] void refuse() { Raise(err::NotADatabase, QStringLiteral("MSysQueries")); }

class BytesInMemory final : public ParameterBytes
{
public:
    explicit BytesInMemory(const QByteArray& bytes) : bytes_(bytes) {}
    qint64 size() const override { return bytes_.size(); }
    bool read(char* into, qint64 n, qint64 at) override
    {
        std::memcpy(into, bytes_.constData() + at, size_t(n));
        return true;
    }

private:
    const QByteArray& bytes_;
};

// The bytes in their order, none read past their end.
class Cursor
{
public:
    explicit Cursor(ParameterBytes& bytes) : bytes_(bytes), size_(bytes.size()) {}

    qint64 left() const { return size_ - at_; }
    void take(void* into, qint64 n)
    {
        if (n > left() || !bytes_.read(static_cast<char*>(into), n, at_))
            refuse();
        at_ += n;
    }
    void skip(qint64 n)
    {
        if (n > left())
            refuse();
        at_ += n;
    }
    template <class T>
    T number()
    {
        unsigned char raw[sizeof(T)];
        take(raw, sizeof raw);
        return qFromBigEndian<T>(raw);
    }

private:
    ParameterBytes& bytes_;
    const qint64 size_;
    qint64 at_ = 0;
};

// How the stream declares a null text or bytes in place of their length.
constexpr quint32 NullLength = 0xFFFFFFFFu;

// A text as the stream writes it (its length in bytes, then UTF-16 big-endian), read a piece at a
// time: into the text itself where it is made, else into one piece's room. Half of a surrogate pair
// is no character: no box, workbook or file text gives one. A pair may straddle two pieces.
QString readText(Cursor& in, bool make)
{
    const quint32 bytes = in.number<quint32>();
    if (bytes == NullLength)
        return QString();
    if (bytes % 2 != 0 || qint64(bytes) > in.left())
        refuse();
    const qint64 units = bytes / 2;
    QString text = make ? QString(units, Qt::Uninitialized) : QString();
    std::vector<quint16> piece(make ? 0 : size_t(std::min(units, ParameterPieceBytes / 2)));
    bool high = false;  // the unit before is the first half of a pair
    for (qint64 done = 0; done < units;) {
        const qint64 n = std::min(units - done, ParameterPieceBytes / 2);
        quint16* at = make ? reinterpret_cast<quint16*>(text.data()) + done : piece.data();
        in.take(at, n * 2);
        qFromBigEndian<quint16>(at, n, at);
        for (qint64 i = 0; i < n; ++i) {
            if (high != QChar::isLowSurrogate(at[i]))
                refuse();
            high = QChar::isHighSurrogate(at[i]);
        }
        done += n;
    }
    if (high)
        refuse();
    return text;
}

// The one reading of the values: each value answers a parameter of the statement, so there are at
// most `most` of them; each takes a byte at least, and a text or bytes no more than are left, so a
// declared count or length is checked before anything is made of it. `out` takes the values where
// given; else they are only judged, and no more than a piece of them held at a time.
qsizetype readValues(ParameterBytes& bytes, qsizetype most, Params* out)
{
    Cursor in(bytes);
    const auto version = in.number<quint8>();
    const auto count = in.number<quint32>();
    if (version != 1 || qint64(count) > most || qint64(count) > in.left())
        refuse();
    if (out)
        out->reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        switch (Value::Kind(in.number<quint8>())) {
        case Value::Kind::Null:
            if (out)
                out->emplace_back();
            break;
        case Value::Kind::Text: {
            QString text = readText(in, out != nullptr);
            if (out)
                out->emplace_back(std::move(text));
            break;
        }
        case Value::Kind::Currency: {
            const auto raw = in.number<qint64>();
            if (out)
                out->emplace_back(Currency::fromRaw(raw));
            break;
        }
        case Value::Kind::DateTime: {
            const auto jd = in.number<qint64>();
            const auto secs = in.number<qint32>();
            // The encoder writes a day of the calendar and a second of that day; the program gives it
            // only days its date boxes take (those the clock gives, a few days on, are among them).
            const QDate day = QDate::fromJulianDay(jd);
            if (!day.isValid() || day < FirstDayOfTheDateBoxes || day > LastDayOfTheDateBoxes || secs < 0
                || secs >= 24 * 3600)
                refuse();
            if (out)
                out->push_back(Value::dateTime(day, secs));
            break;
        }
        case Value::Kind::Integer: {
            const auto v = in.number<qint64>();
            if (v < std::numeric_limits<std::int16_t>::min() || v > std::numeric_limits<std::int16_t>::max())
                refuse();
            if (out)
                out->push_back(Value::integer(int(v)));
            break;
        }
        case Value::Kind::Long: {
            const auto v = in.number<qint64>();
            if (out)
                out->emplace_back(static_cast<long long>(v));
            break;
        }
        case Value::Kind::Binary: {
            const quint32 length = in.number<quint32>();
            if (length == NullLength) {
                if (out)
                    out->emplace_back(QByteArray());
            } else if (!out) {
                in.skip(length);
            } else {
                if (qint64(length) > in.left())
                    refuse();
                QByteArray b(qsizetype(length), Qt::Uninitialized);
                in.take(b.data(), length);
                out->emplace_back(std::move(b));
            }
            break;
        }
        default: refuse();
        }
    }
    if (in.left() != 0)
        refuse();
    return count;
}

}  // namespace

Params DecodeQueryParameters(const QByteArray& bytes, qsizetype most)
{
    BytesInMemory whole(bytes);
    Params out;
    readValues(whole, most, &out);
    return out;
}

qsizetype JudgeQueryParameters(ParameterBytes& bytes, qsizetype most) { return readValues(bytes, most, nullptr); }

}  // namespace ms::dao
