#pragma once

#include <QString>

#include <functional>

namespace ms {

// Where a copy can be made to fail in a test: while the bytes are copied (after each piece),
// before the copy of a restore is checked, before it is made over to this PC's key, before it is
// converted, before the copy takes its final name, before the key file beside a backup is written.
enum class CopyStep { Copy, Check, Convert, Rekey, Rename, KeyFile };
// Test seam: runs at each step; a throw there is the failure of that step. An empty function
// removes it. In a restore with turns, Check, Rekey and Convert come on the thread of the work
// beside the turns.
void SetCopyFaultHook(std::function<void(CopyStep)> hook);

// NotReadableWithKey: the file does not open with this PC's key nor with the key file beside it,
// though it could be a data file made with another key (on another PC, with another key file).
// LaterFormat: a data file that a later build of the program made.
// NoRoom: the data drive has room for the copy but not for its conversion or its re-key.
enum class RestoreResult { Restored, NotADataFile, NotReadableWithKey, LaterFormat, InUse, NoRoom };

// What a restore answers: how it ended and, where it did not take the file as a data file of this
// program (NotADataFile), what its check found first there, in the shop's words (a sentence ending
// with "。": the object, table, row and field as the file names them, and what is wrong).
struct RestoreAnswer
{
    RestoreResult result = RestoreResult::Restored;
    QString finding = {};
};

// The file work of the backup window. Copies never write the target in place: the bytes go to a
// temporary file in the target's folder, reach the disk, are measured, and the temporary file
// then takes the target's name, so a failure at any point leaves the target as it was. Failures
// raise RuntimeError with the platform's numbers: 53 file not found, 61 disk full, 70 no access,
// 75 path or file access error, 76 path not found.
class DataFileCopy
{
public:
    // Copies the data file to the backup path (an older backup there is replaced). With a key,
    // the key file beside the backup (keyFileOf) is written too, after the backup and in the same
    // way, so that the backup restores on another PC; a failure there raises saying that the
    // backup itself is made.
    static void backup(const QString& dataFile, const QString& target, const QString& key = QString());

    // The key file beside a backup (KeyFileBeside).
    static QString keyFileOf(const QString& backup);

    // Copies the chosen file over the data file. Only a regular file is read (a pipe or a device
    // raises 75 at once, never waited on). The copy is first checked to be a data file of this
    // program under the key, or else under the key in the key file beside the chosen file (its
    // schema wholly the program's own for its format, a format this build knows, sound pages);
    // otherwise nothing changes and NotADataFile, NotReadableWithKey or LaterFormat is the answer
    // (a drive too full even to look into the copy raises 61), NotADataFile with what the check
    // found first.
    // When the data drive has not the room that making the copy over to the key or converting it
    // to today's format takes (roomToFinish), nothing changes and NoRoom is the answer. A copy of
    // the key beside it is then made over to the key, one made by an earlier build converted, and
    // either checked again, so the data file is only ever replaced by a file in today's format
    // under this PC's key; a re-key or conversion that fails raises with nothing changed, a full
    // drive as 61. inUse() is asked again just before the data file is replaced, with no event
    // handled in between; InUse then, and nothing changes. A journal the replaced file left
    // behind goes with it. between() (the window's turn of its events) runs every tenth of a
    // second throughout: the work that cannot stop for it runs on a thread of its own meanwhile,
    // all but inUse() and the rename. The check reads no value larger than its field takes whole,
    // whatever the chosen file holds.
    static RestoreAnswer restore(const QString& chosen, const QString& dataFile, const QString& key,
                                 const std::function<void()>& between, const std::function<bool()>& inUse);

    // The room on the data drive, beyond a copy of that many bytes, that its re-key and its
    // conversion take while they run: the engine's journal of the pages they write, and what the
    // file grows by (bench/restore_space_bench measures both).
    static long long roomToFinish(long long copyBytes, bool convert, bool rekey);

    // Whether the file is a data file of this program that opens with the key and is sound.
    static bool isDataFile(const QString& path, const QString& key);

    // Removes from the data folder, the program's own, the temporary files of copies of any name
    // that an earlier run left when it was ended midway (a copy of this run, and every other file,
    // stays). A copy itself removes, before it starts, only what an earlier copy to its own target
    // left.
    static void removeLeftovers(const QString& folder);

    // Whether two paths name one file: the same file when both exist (links included), the same
    // absolute path when one does not.
    static bool sameFile(const QString& a, const QString& b);
};

}  // namespace ms
