#pragma once

#include <QString>

class QFile;

namespace ms {

// Files the shop chooses in a dialog may be anything the file system holds. Opening a named pipe
// or a device for reading can wait for ever, so these look before they open and never block.

// True when the path names a regular file (a link is followed).
bool IsRegularFile(const QString& path);

// Opens a regular file for reading: without blocking, close-on-exec, and checked on the open
// descriptor itself, so a file swapped for a pipe between a look and the open is refused too.
// Returns the descriptor in blocking mode again, or -1 with errno set (EISDIR for a folder,
// EINVAL for anything else that is not a regular file).
int OpenRegularFile(const QString& path);
// The same, read through `file`, which closes it; false with errno set where it is not opened.
bool OpenRegularFile(const QString& path, QFile& file);

}  // namespace ms
