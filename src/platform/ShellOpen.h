#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace ms {

namespace err {
// The system found no program to open an address with.
inline constexpr int ShellOpenFailed = 5;
}  // namespace err

// The mailto: address as data: the whole text is the address, so "?", "&", "#" or a line break
// in it stays part of the address and cannot add a subject, a recipient or a header.
QUrl MailToUrl(const QString& address);

// Hands MailToUrl(address) to the system's mail program. Raises RuntimeError
// (err::ShellOpenFailed) when the system cannot open it; the description alone is meant to be
// shown.
void OpenMailTo(const QString& address);

// Test seam: while a handler is installed, every address goes to it instead of the system; it
// returns whether the "system" opened it. Passing an empty function restores the system.
using ShellOpenHandler = std::function<bool(const QUrl&)>;
void SetShellOpenHandler(ShellOpenHandler handler);

}  // namespace ms
