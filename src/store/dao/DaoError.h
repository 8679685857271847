#pragma once

#include "core/RuntimeError.h"

#include <QString>

namespace ms::dao {

// A refusal of the database layer: a number in the old engine's numbering and a description in
// the program's own words. Handlers catch ms::RuntimeError and show the common error box.
class DaoError : public RuntimeError
{
public:
    using RuntimeError::RuntimeError;
};

// The numbers the layer raises. Descriptions come from Raise() below.
namespace err {
inline constexpr int ReservedError = 3000;         // an engine failure without a number of its own
inline constexpr int InvalidArgument = 3001;
inline constexpr int TooManyTransactions = 3003;
inline constexpr int TableExists = 3010;
inline constexpr int ObjectNotFound = 3011;
inline constexpr int ObjectExists = 3012;
inline constexpr int NoCurrentIndex = 3019;
inline constexpr int UpdateWithoutEdit = 3020;
inline constexpr int NoCurrentRecord = 3021;
inline constexpr int DuplicateKey = 3022;
inline constexpr int FileNotFound = 3024;
inline constexpr int DiskFull = 3026;
inline constexpr int ReadOnly = 3027;
inline constexpr int WrongPassword = 3031;
inline constexpr int NoTransaction = 3034;
inline constexpr int DiskError = 3043;
inline constexpr int CannotOpen = 3051;
inline constexpr int NullInIndex = 3058;
inline constexpr int TooFewParameters = 3061;
inline constexpr int CannotExecuteSelect = 3065;
inline constexpr int SyntaxError = 3075;
inline constexpr int InputNotFound = 3078;
inline constexpr int AmbiguousField = 3079;
inline constexpr int UndefinedFunction = 3085;
inline constexpr int CircularReference = 3103;
inline constexpr int NotInAggregate = 3122;
inline constexpr int InvalidName = 3125;
inline constexpr int UnknownInsertField = 3127;
inline constexpr int InvalidStatement = 3129;
inline constexpr int TextTooLong = 3163;
inline constexpr int RecordDeleted = 3167;
inline constexpr int NoCipherEngine = 3170;
inline constexpr int DatabaseExists = 3204;
inline constexpr int Locked = 3218;
inline constexpr int InvalidOperation = 3219;
inline constexpr int NotForThisObject = 3251;
inline constexpr int InvalidFieldType = 3259;
inline constexpr int ItemNotFound = 3265;
inline constexpr int ZeroLengthText = 3315;
inline constexpr int NotADatabase = 3343;
inline constexpr int ValueCountMismatch = 3346;
inline constexpr int NumericOverflow = 3349;
inline constexpr int QueryTooComplex = 3360;
inline constexpr int TableMissing = 3376;
inline constexpr int ObjectClosed = 3420;
inline constexpr int TypeMismatchInExpression = 3464;
inline constexpr int NotAnIndex = 3800;
// Runtime numbers raised by values and statement functions, and by the engine out of memory.
inline constexpr int OutOfMemory = 7;
inline constexpr int InvalidPattern = 93;
inline constexpr int InvalidUseOfNull = 94;
}  // namespace err

// The description of a number; %1 and %2 in it are filled with the arguments.
QString Description(int number, const QString& arg1 = QString(), const QString& arg2 = QString());

[[noreturn]] void Raise(int number, const QString& arg1 = QString(), const QString& arg2 = QString());

}  // namespace ms::dao
