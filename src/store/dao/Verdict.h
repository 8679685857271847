#pragma once

#include <QString>

#include <utility>

namespace ms::dao {

// The answer of a check of a file: sound, or what the check found first that the program would
// not have written there, in the words of `Findings.h` (where it is, by the names the file gives,
// and what is wrong there).
class Verdict
{
public:
    Verdict() = default;  // sound
    static Verdict refused(QString finding)
    {
        Verdict v;
        v.finding_ = std::move(finding);
        return v;
    }

    explicit operator bool() const { return finding_.isEmpty(); }
    const QString& finding() const { return finding_; }

private:
    QString finding_;
};

}  // namespace ms::dao
