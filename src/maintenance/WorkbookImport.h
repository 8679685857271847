#pragma once

#include "store/dao/Value.h"
#include "workbook/PackedTexts.h"
#include "workbook/WorkbookCell.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ms {

namespace dao {
class Database;
}

// What the import window imports: members into kh00 (with their points rows in kh02), sales
// staff into xs00, goods into hw00.
enum class ImportMode { Members, Staff, Goods };

// The mode a menu item leaves in FormMode ("Hyzl", "Ywzl", "Spzl"); nothing for any other text.
std::optional<ImportMode> ImportModeOf(const QString& formMode);

// A row of the sheet that was not imported, and why ("编码已存在", "B列不能为空", ...).
struct ImportSkip
{
    int row = 0;
    QString reason;

    bool operator==(const ImportSkip&) const = default;
};

struct ImportResult
{
    int added = 0;
    std::vector<ImportSkip> skipped;  // in row order
};

// Test seam: runs after each row the import writes, with the number written so far; a throw
// there is a failure of the store midway. An empty function removes it.
void SetImportFaultHook(std::function<void(int rowsWritten)> hook);

// One import of a workbook, in two phases. Reading takes the active sheet from row 2 down to the
// row before the first one whose code (column A) is empty, and checks every value against its
// column's definition in the schema: no empty text where the table takes none, no text longer
// than its column, dates as yyyy-m-d, yyyy/m/d, yyyy.m.d or date cells (from the year 100 on,
// FirstDayOfTheImport), amounts as numbers. A row that fails is skipped and reported; nothing Null
// or guessed is stored. Writing adds the rows that passed in one transaction: a code already stored
// is skipped and reported, any other failure undoes the whole import.
class WorkbookImport
{
public:
    // A clerk's goods carry no price and no points: 0 for both, their cells unchecked.
    WorkbookImport(ImportMode mode, bool clerk = false);

    // The columns of the mode: 13 (A to M), 11 (A to K) or 9 (A to I).
    int columns() const;

    // Phase 1, with no database open. Raises the workbook error (3274) for a file that cannot be
    // read. between() runs about every tenth of a second while the work goes on (see
    // core/EventPump), so the windows can repaint; it must not throw.
    void read(const QString& path, const std::function<void()>& between = {});
    // The rows that passed the checks, and the ones that did not.
    int validRows() const { return int(passed_.size()); }
    const std::vector<ImportSkip>& refused() const { return refused_; }

    // Phase 2: raises (after everything was rolled back) on any failure but a stored code.
    // between() runs as in the reading, between two rows and while the commit waits for the disk;
    // it must hold the input (LongWork::heldTurn): the file is held meanwhile.
    ImportResult write(dao::Database& db, const std::function<void()>& between = {});

    // The closing message: " N 条记录成功导入！", then for skipped rows one line each (at most
    // 20) and the count of rows not imported.
    static QString resultText(const ImportResult& result);

private:
    // The row's values for the insert packed after what `packed` holds, or the reason it fails.
    std::optional<QString> check(const WorkbookRow& cells, std::u16string& packed) const;

    ImportMode mode_;
    bool clerk_;
    // Each row that passed, packed: a large sheet is held at little more than its characters.
    PackedTexts passed_;
    std::vector<ImportSkip> refused_;
};

}  // namespace ms
