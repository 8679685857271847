#pragma once

// The statements of the query windows, put to the program's file through the layer, to the same
// file on the raw C API (the layer's own SQL and values) and to a plain SQLite file holding the
// same rows with BINARY text and the same indexes (as written, and with the index use chosen by
// hand). bench/query_bench times them at a million movements; a test runs them on a small file
// and checks that every way gives the same rows.

#include <QString>
#include <QStringList>

#include <vector>

namespace ms::bench {

// How many rows of each kind the generator makes.
struct Sizes
{
    int goods;
    int members;
    int staff;
    int orderLines;
    int movements;
};

inline constexpr Sizes FullSizes{5000, 20000, 200, 50000, 1000000};
inline constexpr Sizes SmallSizes{120, 300, 12, 600, 6000};

// The three years the movements and orders fall in, and the year the statements select.
inline constexpr int FirstYear = 2022;
inline constexpr int SelectedYear = 2023;

// Fills the program's file (c:\kvdata\tolv6.mdb, made empty by CreateDb) through the layer,
// seeded, with goods, members, staff, order lines, movements of all kinds in date order and the
// stock balances they leave; no two keys differ only in letter case.
void GenerateProgramFile(const Sizes& sizes, unsigned seed = 20240607);

// Makes a plain SQLite file at plainPath (replacing one there) with the program file's tables,
// columns declared without collation, its rows, the same indexes, and the engine's statistics.
void MakePlainCopy(const QString& plainPath);

// The statements of the query windows as each opens or searches, or the other lists: the entry
// windows' lists and the query windows' orders by a text.
enum class Statements { QueryWindows, OtherWindows };

// What one statement gave.
struct Outcome
{
    QString name;
    double layerMs = 0;  // medians of the runs
    double rawMs = 0;
    double plainMs = 0;      // the plain file, the statement as written
    double bestMs = 0;       // the plain file, the faster of as written and the hand-chosen plans
    QString bestPlan;
    double textInSqlMs = 0;  // the raw engine, the layer's SQL with its text keys ordered in the SQL
                             // by the collator (as the layer wrote it before it ordered them in
                             // memory); 0 where the statement has none
    long long rows = 0;
    long long programPages = 0;  // pages a warmed run read from the program's file (the layer's SQL)
    long long plainPages = 0;    // and from the plain file (as written)
    bool equal = false;  // the same rows everywhere, the layer's in the window's order
    QString difference;  // what differed, when not equal
};

// Runs every statement (or those whose name contains `only`) `repeats` times each way, each way on
// one connection warmed by a first run, and compares the rows: the layer's with the raw engine's
// (the layer's SQL, and the plain statement on the program's file) and the plain file's as sets,
// and the layer's in the window's order, texts in the collator's order and rows tied on every key
// in the order of their first table's row numbers.
std::vector<Outcome> CompareStatements(const Sizes& sizes, const QString& plainPath, int repeats,
                                      const QString& only = QString(), Statements which = Statements::QueryWindows);

// The names of the statements, in the order they run.
QStringList StatementNames(const Sizes& sizes, Statements which);

// The layer's SQL and the engine's plans on the program's file and on the plain file.
QString ExplainStatements(const Sizes& sizes, const QString& plainPath, const QString& only, Statements which);

// What a page read costs: every page of hw01 read once on a fresh connection of each file (the
// file's pages in the system's cache), the program's decrypted.
struct PageCost
{
    long long pages = 0;
    double programMs = 0;
    double plainMs = 0;
};
PageCost MeasurePageCost(const QString& plainPath);

// The pages each statement read, and what reading them costs beside the plain file.
QString FormatPages(const std::vector<Outcome>& outcomes, const PageCost& cost);

// The table of times and ratios, one line per statement.
QString FormatOutcomes(const std::vector<Outcome>& outcomes);

}  // namespace ms::bench
