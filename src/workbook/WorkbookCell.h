#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace ms {

// One cell of a workbook as the import takes it: its value turned into text, and what kind of
// value it was (a date cell and a text that looks like a date are not the same to the checks).
struct WorkbookCell
{
    enum class Kind { Empty, Text, Number, Date, Boolean, Error };

    Kind kind = Kind::Empty;
    QString text;  // numbers in general form, dates as yyyy-M-d; empty for Empty and Error

    bool operator==(const WorkbookCell&) const = default;
};

// Columns A, B, ... of one row; a row always holds as many cells as were asked for.
using WorkbookRow = std::vector<WorkbookCell>;

// Receives the rows of a sheet in ascending order (1 for the first row), only rows that hold
// something in the columns asked for; returns false to stop reading.
using WorkbookRowHandler = std::function<bool(int row, const WorkbookRow& cells)>;

// Runs now and then while a workbook is read, between rows and within long parts, so the windows
// can repaint; it must not throw.
using WorkbookPulse = std::function<void()>;

}  // namespace ms
