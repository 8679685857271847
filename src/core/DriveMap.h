#pragma once

#include <QString>

namespace ms {

// The program names its files by drive paths ("c:\kvdata\tolv6.mdb"). On this system the drives
// c: and d: are folders: MEMBERSTORE_DRIVE_C and MEMBERSTORE_DRIVE_D when set, otherwise
// $XDG_DATA_HOME/memberstore/c (created on demand) and the home folder.
QString DriveRoot(QChar drive);

// The local path of a drive path: "c:\kvdata\tolv6.mdb" -> "<root of c>/kvdata/tolv6.mdb".
// Backslashes become slashes; a path without a drive letter is returned with slashes only.
QString MapPath(const QString& drivePath);

// The program's own folders by drive path.
inline constexpr char16_t DataFolderDrivePath[] = u"c:\\kvdata";
inline constexpr char16_t ReportFolderDrivePath[] = u"c:\\kvdata\\统计信息";

// The text with every path on the program's drives ("存放在“C:\kvdata\统计信息中”") shown as the
// folder that drive stands for on this system, the rest of the text as it is. A drive path starts
// at "c:\" or "d:\" (either case) and runs at most to a blank, a quotation mark or a full-width
// punctuation mark. Where its last name runs on into the words after it ("统计信息中"), it ends
// with the longest part of that name that is one of the program's folders or a file or folder
// that exists, and a blank parts it from those words: "<root of c>/kvdata/统计信息 中".
QString ShowDrivePaths(const QString& text);

// Whether the folder that stands for the drive exists (a missing d:\ is a folder that does not).
bool DriveExists(QChar drive);

}  // namespace ms
