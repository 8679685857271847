#pragma once

#include "core/RuntimeError.h"
#include "forms/query/Search.h"
#include "forms/query/SortOptions.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QAbstractButton;
class QRadioButton;

namespace ms {

class Form;

// Where a drill-down writes a position of the clicked row's totals ("001"): every box given,
// through the mask.
struct DrillDownRange
{
    int position = 0;
    std::vector<QWidget*> boxes;
    QString mask = QStringLiteral("###,###,##0.00");
};

// The totals row a drill-down lists the detail of: its code and name (columns 0 and 1, trimmed)
// as they were at the click.
struct DrillRow
{
    QString code;
    QString name;
};

// What a drill-down says and does at each of its outcomes.
struct DrillDownPolicy
{
    // "001" has no row (the clicked row is not in "000") and "002" has no row: the messages
    // (information icon, empty title). With deleteEmpty the empty query is deleted first.
    QString noTotalsMessage = QStringLiteral("没有符合查询条件的内容");
    QString noDetailMessage = QStringLiteral("没有符合查询条件的内容");
    bool deleteEmpty = false;
    // Rows found: the message before the fill (none when not given), the hourglass over it, the
    // print button enabled before the fill, or after it and then focused.
    std::function<QString(int count)> countMessage = {};
    bool hourglass = true;
    enum class Print { EnableBeforeFill, EnableAndFocusAfterFill };
    Print print = Print::EnableBeforeFill;
    // A run-time failure: the common box, then the arrow where asked.
    DbErrorBox errorBox = DbErrorBox::A;
    bool arrowAfterError = true;
};

// The drill-down of a totals window and the sort options of its detail, one component: a click
// on a data row of the totals grid (the row under the mouse; the header, no row or a grid of
// its header alone do nothing and open no file) writes the row's code and name, enables the
// sort frames, deletes only "001" and "002" (the search's "000" stays; a missing one is no
// failure), disables print, stores "001" = the row of "000" with that code and writes its
// positions into the range boxes, cuts the detail grid, stores "002" = the window's detail
// statement closed by the kind-and-order fragment of the sort options, fills it with its totals
// row and enables print. The detail sort options replace only "002", each with its own message
// on an empty result. What differs between windows is data:
//   drill_ = new DrillDown(this, {.totals = grid1, .detail = grid2, .codeBox = CboSpbm, ...},
//                          fragments);
//   drill_->addKey(OptRksj, u"OptRksj"_s, {});                 // silent on no rows
//   drill_->addKey(OptJbmc, u"OptJbmc"_s, u"没有符合查询条件的内容"_s);
class DrillDown : public QObject
{
    Q_OBJECT

public:
    struct Target
    {
        ResultGrid* totals = nullptr;
        ResultGrid* detail = nullptr;
        // The clicked row's column 0 and column 1, trimmed.
        QWidget* codeBox = nullptr;
        QWidget* nameBox = nullptr;
        // Enabled by the click (the sort frames).
        std::vector<QWidget*> enableAtClick = {};
        // The detail grid cut to its header row at the click, before the file is opened (else
        // once "001" has given the totals).
        bool clearDetailAtClick = false;
        QAbstractButton* printButton = nullptr;
        // The print button disabled once the saved queries are deleted.
        bool disablePrintAtStart = true;
        // "001": the clicked row of "000"; its one value is the code in the code box.
        QString totalsStatement = QStringLiteral("select * from 000 where hwbm=?");
        std::vector<DrillDownRange> ranges = {};
        // "000" missing at the click: with this, stored again from what it gives (the window's
        // kept search) and the drill-down goes on; without, a failure like any other.
        std::function<SavedQuery()> storeTotalsAgain = {};
        // The window's kind at the moment of a run (empty: it has none).
        std::function<QString()> kind = {};
        // "002": the window's detail statement for the choice, ending in the fragment given.
        std::function<SavedQuery(const SortChoice& choice, const QString& orderBy)> detailQuery;
        // What a fill of the detail records for its workbook.
        std::function<FillOptions()> fill = {};
        DrillDownPolicy policy = {};
    };

    DrillDown(Form* window, Target target, SortFragments fragments = {});

    // The detail sort options, in the window's order: each replaces only "002", cuts the detail
    // grid once the file is open, never touches print, and shows `emptyMessage` (none when
    // empty) when it finds nothing.
    void addKey(QRadioButton* option, const QString& key, const QString& emptyMessage);
    void addDirection(QRadioButton* option, SortDirection direction, const QString& emptyMessage);
    // Null until a sort option is added.
    SortOptions* sortOptions() const { return sort_; }

    // The click on the totals grid (the window's grid click handler calls it).
    void run();

    // The row of the last drill-down; the detail and the labels its fill records both come from
    // it. A detail sort lists nothing (the grid cut, the handler's no-row message) once the code
    // box no longer holds its code: another code typed into the box cannot list one goods item's
    // rows under another's name.
    const DrillRow& row() const { return row_; }
    // The window's reset: no row drilled into (a detail sort then runs over the emptied code).
    void forget() { row_ = {}; }

    // The choice a drill-down orders its detail by now: the selected key and direction.
    SortChoice choice() const;

private:
    SortOptions* sort();
    SortPolicy detailPolicy(const QString& emptyMessage) const;
    void fail(const RuntimeError& e) const;

    QPointer<Form> window_;
    Target target_;
    SortFragments fragments_;
    SortOptions* sort_ = nullptr;
    DrillRow row_;
};

}  // namespace ms
