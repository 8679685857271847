#pragma once

#include <QString>

#include <stdexcept>

namespace ms {

// A failure a handler reports with the common error box: a number in the engine's or the
// runtime's numbering and a description in the program's own words.
class RuntimeError : public std::runtime_error
{
public:
    RuntimeError(int number, const QString& description);

    int number() const noexcept { return number_; }
    const QString& description() const noexcept { return description_; }

private:
    int number_;
    QString description_;
};

// Numbers of the runtime errors the platform raises (values, files, the printer).
namespace err {
inline constexpr int Overflow = 6;
inline constexpr int DivisionByZero = 11;
inline constexpr int TypeMismatch = 13;
inline constexpr int PathFileAccess = 75;
inline constexpr int PrinterError = 482;
}  // namespace err

[[noreturn]] void raiseOverflow();
[[noreturn]] void raiseDivisionByZero();
[[noreturn]] void raiseTypeMismatch();
[[noreturn]] void raisePathFileAccess();
[[noreturn]] void raisePrinterError();

}  // namespace ms
