#pragma once

// The values a saved query was stored with, as the file keeps them (MSysQueries.params): a version
// byte, the count, then per value its kind and payload in the form of Qt's data stream (a text as
// UTF-16). The layer's own; not for the windows.

#include "store/dao/Value.h"

#include <QByteArray>

namespace ms::dao {

// How much of a value is read at a time where the values are judged without being made.
inline constexpr qint64 ParameterPieceBytes = 1 << 16;

// The stored bytes, wherever they lie, read a piece at a time.
class ParameterBytes
{
public:
    virtual ~ParameterBytes() = default;
    virtual qint64 size() const = 0;
    // The n bytes from `at` into `into`; false where they cannot be read.
    virtual bool read(char* into, qint64 n, qint64 at) = 0;
};

QByteArray EncodeQueryParameters(const Params& params);

// Reads them back as EncodeQueryParameters wrote them, and nothing else: the bytes may come from any
// file. At most `most` of them (the statement's parameters), each as the program's boxes give it;
// anything else raises 3343 before any value is used.
Params DecodeQueryParameters(const QByteArray& bytes, qsizetype most);

// The same rules over bytes too large to read whole, a piece at a time and no value made: how many
// values there are, or 3343.
qsizetype JudgeQueryParameters(ParameterBytes& bytes, qsizetype most);

}  // namespace ms::dao
