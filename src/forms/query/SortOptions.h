#pragma once

#include "forms/query/Search.h"
#include "forms/query/SortFragments.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QRadioButton;

namespace ms {

class Form;

// What one sort handler does around its query, as its Part lists it.
struct SortPolicy
{
    enum class Print { Untouched, Disable, Enable };
    enum class Query {
        PurgeAndStore000,  // every saved query deleted, "000" stored
        ReplaceOnly002,    // only "002" deleted and stored again (the drill-down's detail)
    };

    // The grid cut to its header row before the query (else kept until rows come).
    bool emptyGridFirst = false;
    // The grid cut to its header row once the file is open and the saved queries cleared.
    bool emptyGridOnceCleared = false;
    // No row found: the message (none when empty) and then the focus with its text selected.
    QString emptyMessage = {};
    // Where the message is made of the window as it stands at the run: used in place of
    // emptyMessage.
    std::function<QString()> emptyMessageNow = {};
    QWidget* emptyFocus = nullptr;
    Selection emptySelection = Selection::all();
    // The print button at the start of the run, and whether a fill enables it.
    Print printAtStart = Print::Untouched;
    bool enablePrintAfterFill = false;
    Query query = Query::PurgeAndStore000;
    // The hourglass over the fill; or the arrow set before it.
    bool hourglass = true;
    bool arrowBeforeFill = false;
    // A direction option with no key selected runs nothing (else the missing fragment is error 5).
    bool nothingWithoutKey = false;
};

// The sort options of a query window: a group of key options and a group of two direction options
// (升序, 降序), each exclusive, under the window's design names. Selecting an option runs its
// handler: a key handler orders by its own key in the selected direction (升序 when 升序 is
// selected, else 降序); a direction handler by its own direction and the first selected key in
// the window's order. A choice by the user, or by code of an option not yet selected (select()),
// runs the handler; selecting the selected option again runs nothing; code can also select
// without running anything (selectSilently()). The ORDER BY text comes only from the window's
// fragment table; the window's query function builds the statement around it, and the run
// follows the handler's policy through RunSearch. Each run holds the window (BusyScope).
class SortOptions : public QObject
{
    Q_OBJECT

public:
    struct Target
    {
        ResultGrid* grid = nullptr;
        QAbstractButton* printButton = nullptr;
        // The window's kind at the moment of the run (empty: the window has none).
        std::function<QString()> kind = {};
        // The window's statement for the choice, ending in the ORDER BY fragment.
        std::function<SavedQuery(const SortChoice& choice, const QString& orderBy)> query;
        // What the fill records and whether it ends in a totals row.
        std::function<FillOptions()> fill = {};
        DbErrorBox errorBox = DbErrorBox::A;
        // Whether there is nothing to list now: a run then ends as on an empty result without
        // asking the file (none: there always is).
        std::function<bool()> nothingToList = {};
    };

    SortOptions(Form* window, Target target, SortFragments fragments);

    // The options in the window's order; `key` names the key in the fragment table.
    void addKey(QRadioButton* option, const QString& key, SortPolicy policy = {});
    void addDirection(QRadioButton* option, SortDirection direction, SortPolicy policy = {});

    // Selects the option as code does: its handler runs when it was not selected.
    void select(QRadioButton* option);
    // Selects the option and runs nothing.
    void selectSilently(QRadioButton* option);

    // The first selected key in the window's order (empty with none) and the selected direction
    // (升序 if selected, else 降序).
    QString selectedKey() const;
    SortDirection selectedDirection() const;
    // The ORDER BY text of the selected options for a caller (the window's search).
    QString orderBy(SortCaller caller = SortCaller::Search) const;
    const SortFragments& fragments() const { return fragments_; }

    // Runs a handler's sort as the option would (the handlers call this; so may tests).
    void run(const SortChoice& choice, const SortPolicy& policy);

    // Test seam: hears every run with its choice before the query.
    void setRunObserver(std::function<void(const SortChoice&)> observer) { observer_ = std::move(observer); }

private:
    struct Option
    {
        QRadioButton* button;
        QString key;
        SortDirection direction;
        bool isKey;
        SortPolicy policy;
    };
    void selected(const Option& option);
    QString kindNow() const;

    QPointer<Form> window_;
    Target target_;
    SortFragments fragments_;
    QButtonGroup* keys_;
    QButtonGroup* directions_;
    std::vector<Option> options_;
    int silent_ = 0;
    std::function<void(const SortChoice&)> observer_;
};

}  // namespace ms
