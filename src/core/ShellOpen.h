#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace ms {

// The mailto: address as data: the whole text is the address, so "?", "&", "#" or a line break
// in it stays part of the address and cannot add a subject, a recipient or a header.
QUrl MailToUrl(const QString& address);

// Hands MailToUrl(address) to the system's mail program through the desktop's opener
// (xdg-open, the address one argument of its own). Returns whether the opener could be started;
// the windows do not look at it. A run-time failure while handing the address over raises
// RuntimeError, whose description alone is meant to be shown.
bool OpenMailTo(const QString& address);

// Test seam: while a handler is installed, every address goes to it instead of the system; it
// returns whether the "system" took it, or raises as a failed hand-over would. Passing an empty
// function restores the system.
using ShellOpenHandler = std::function<bool(const QUrl&)>;
void SetShellOpenHandler(ShellOpenHandler handler);

}  // namespace ms
