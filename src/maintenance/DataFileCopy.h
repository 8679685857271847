#pragma once

#include <QString>

#include <functional>

namespace ms {

// Where a copy can be made to fail in a test: while the bytes are copied (after each piece),
// before the copy of a restore is checked, before it is converted, before the copy takes its
// final name.
enum class CopyStep { Copy, Check, Convert, Rename };
// Test seam: runs at each step; a throw there is the failure of that step. An empty function
// removes it.
void SetCopyFaultHook(std::function<void(CopyStep)> hook);

// NotReadableWithKey: the file does not open with this PC's key, though it could be a data file
// made with another key (on another PC, with another key file).
enum class RestoreResult { Restored, NotADataFile, NotReadableWithKey, InUse };

// The file work of the backup window. Copies never write the target in place: the bytes go to a
// temporary file in the target's folder, reach the disk, are measured, and the temporary file
// then takes the target's name, so a failure at any point leaves the target as it was. Failures
// raise RuntimeError with the platform's numbers: 53 file not found, 61 disk full, 70 no access,
// 75 path or file access error, 76 path not found.
class DataFileCopy
{
public:
    // Copies the data file to the backup path (an older backup there is replaced).
    static void backup(const QString& dataFile, const QString& target);

    // Copies the chosen file over the data file. Only a regular file is read (a pipe or a device
    // raises 75 at once, never waited on). The copy is first checked to be a data file of this
    // program under the key (every table of the schema with its columns, sound pages); otherwise
    // nothing changes and NotADataFile or NotReadableWithKey is the answer. A copy made by an
    // earlier build is then converted to today's format and checked again, so the data file is
    // only ever replaced by a file in today's format; a conversion that fails raises with
    // nothing changed. inUse() is asked again just before the data file is replaced, with no
    // event handled in between; InUse then, and nothing changes. A journal the replaced file left
    // behind goes with it. between() runs after each piece of the copy (the window handles its
    // events there).
    static RestoreResult restore(const QString& chosen, const QString& dataFile, const QString& key,
                                 const std::function<void()>& between, const std::function<bool()>& inUse);

    // Whether the file is a data file of this program that opens with the key and is sound.
    static bool isDataFile(const QString& path, const QString& key);

    // Removes from the folder the temporary files of copies that an earlier run left when it was
    // ended midway (a copy of this run, and every other file, stays).
    static void removeLeftovers(const QString& folder);

    // Whether two paths name one file: the same file when both exist (links included), the same
    // absolute path when one does not.
    static bool sameFile(const QString& a, const QString& b);
};

}  // namespace ms
