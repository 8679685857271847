/*
 * Builds the error so its description is both what() and a field, and gives one throwing helper
 * per runtime error number.
 */
#include "core/RuntimeError.h"

namespace ms {

RuntimeError::RuntimeError(int number, const QString& description)
    : std::runtime_error(description.toStdString()), number_(number), description_(description)
{
}

// Each description is the Chinese text the error box shows.
void raiseOverflow() { throw RuntimeError(err::Overflow, QStringLiteral("溢出")); }
void raiseDivisionByZero() { throw RuntimeError(err::DivisionByZero, QStringLiteral("除数为零")); }
void raiseTypeMismatch() { throw RuntimeError(err::TypeMismatch, QStringLiteral("类型不匹配")); }
void raisePathFileAccess() { throw RuntimeError(err::PathFileAccess, QStringLiteral("路径/文件访问错误")); }
void raisePrinterError() { throw RuntimeError(err::PrinterError, QStringLiteral("打印机错误")); }

}  // namespace ms
