#pragma once

#include "forms/WorkingForm.h"
#include "store/dao/Value.h"

#include <functional>
#include <vector>

namespace ms {

namespace dao {
class Database;
class Recordset;
}

// A record of a table found by the table's unique index: the key values in the index's column
// order.
struct RecordKey
{
    QString table;
    QString index;
    dao::Params values;
};

// What a write shows when the key is (or is not) on file, and where the focus goes then.
struct EntryNotice
{
    QString message;  // information icon, empty title
    QWidget* focus = nullptr;
};

// One input of an entry window and the column (by position) it shows and fills.
struct FieldBinding
{
    enum class Kind {
        Text,       // a text box or an editable combo: the trimmed text; a text of blanks only
                    // is the placeholder an input check put there and is stored as it stands
        UpperText,  // as Text, upper-cased (short names)
        Choice,     // a list-only combo: the chosen item's text
        Date,       // a date picker: the date at midnight
    };
    int column;
    QWidget* box;
    Kind kind = Kind::Text;
};

// The entry-window pattern on the working window: writes through the table's index and the
// field bindings of the inputs. The windows state only their fields, checks, messages and keys.
class EntryForm : public WorkingForm
{
    Q_OBJECT

protected:
    using WorkingForm::WorkingForm;

    // The writes of the pattern, each run after the window's own question and input check:
    // open the file, purge the saved queries, pump events and seek the key in its table.
    // - addRecord (Save): a key on file shows the notice and writes nothing; otherwise a new
    //   record is filled and written, and `alongside` writes the rows that belong with it in the
    //   same file: the record and those rows are stored together or not at all.
    // - changeRecord (Edit, Cancel/Restore): a key not on file shows the notice; otherwise the
    //   record is filled (never its key columns) and written.
    // - removeRecord (Delete): a key not on file shows the notice; otherwise the record goes.
    // True when the record was written. Failures raise (the handler reports them).
    using Fill = std::function<void(dao::Recordset&)>;
    static bool addRecord(const RecordKey& key, const EntryNotice& whenStored, const Fill& fill,
                          const std::function<void(dao::Database&)>& alongside = {});
    static bool changeRecord(const RecordKey& key, const EntryNotice& whenMissing, const Fill& fill);
    static bool removeRecord(const RecordKey& key, const EntryNotice& whenMissing);
    // The table opened with its index and the key sought; noMatch() tells whether it is on file.
    static dao::Recordset seekRecord(dao::Database& db, const RecordKey& key);

    // Delete refused while other rows refer to the record: `refused` runs in the file opened for
    // the write, before the seek (it may store its own saved query there), and returns true,
    // having said why, when the record must stay. Otherwise as removeRecord above.
    using Refusal = std::function<bool(dao::Database&)>;
    static bool removeRecord(const RecordKey& key, const EntryNotice& whenMissing, const Refusal& refused);

    // A record found by its key that the window does not own (an order line of the other kind):
    // Edit and Delete leave it as it is and show the notice. Otherwise as changeRecord and
    // removeRecord above.
    struct NotOwned
    {
        std::function<bool(const dao::Recordset&)> holds;
        EntryNotice notice;
    };
    static bool changeRecord(const RecordKey& key, const EntryNotice& whenMissing, const NotOwned& notOwned,
                             const Fill& fill);
    static bool removeRecord(const RecordKey& key, const EntryNotice& whenMissing, const Refusal& refused,
                             const NotOwned& notOwned);

    // Fills the inputs from the current record, dates written "yyyy-mm-dd" by the pickers.
    static void loadFields(const dao::Recordset& rs, const std::vector<FieldBinding>& fields);
    // Sets the record's columns from the inputs.
    static void storeFields(dao::Recordset& rs, const std::vector<FieldBinding>& fields);
};

}  // namespace ms
