/*
 * Drills from a clicked totals row into its detail through the saved queries "000", "001" and
 * "002". run takes the row under the mouse, records its code and name, and opens the file with
 * "001" and "002" deleted. It can store "000" again, then stores "001" from "000" by code and
 * writes its positions into the range boxes. Last it stores "002" from the window's detail
 * statement, ordered by the current sort choice, and fills the detail grid. The sort options are
 * made on the first addKey or addDirection and share the target's grid, print button, kind, query
 * and fill. Any run-time failure goes to fail.
 */
#include "forms/query/DrillDown.h"

#include "core/Events.h"
#include "core/Values.h"
#include "forms/DbErrorBox.h"
#include "forms/Form.h"
#include "store/SavedQuery.h"
#include "widgets/FlexGrid.h"
#include "widgets/Focus.h"
#include "widgets/MousePointer.h"
#include "widgets/MsgBox.h"

#include <QAbstractButton>

namespace ms {

namespace {

const QString TotalsName = QStringLiteral("000");
const QString RowName = QStringLiteral("001");
const QString DetailName = QStringLiteral("002");

// The saved query is read whole and closed; with deleteEmpty an empty one goes from the file.
QueryResult readStored(dao::Database& db, const QString& name, const SavedQuery& query, bool deleteEmpty)
{
    // The result is taken before any deletion, so an empty query can be dropped without losing
    // what was read.
    dao::Recordset rs = StoreAndOpen(db, name, query.statement, query.values);
    QueryResult result = QueryResult::take(rs);
    if (result.isEmpty() && deleteEmpty)
        db.deleteQueryDef(name);
    return result;
}

}  // namespace

DrillDown::DrillDown(Form* window, Target target, SortFragments fragments)
    : QObject(window), window_(window), target_(std::move(target)), fragments_(std::move(fragments))
{
}

SortOptions* DrillDown::sort()
{
    // Made on first use with the target's parts, so every sort option added later shares one
    // SortOptions.
    if (!sort_)
        sort_ = new SortOptions(window_,
                                {.grid = target_.detail,
                                 .printButton = target_.printButton,
                                 .kind = target_.kind,
                                 .query = target_.detailQuery,
                                 .fill = target_.fill,
                                 .errorBox = target_.policy.errorBox,
                                 .nothingToList = [this] { return Text(target_.codeBox) != row_.code; }},
                                fragments_);
    return sort_;
}

SortPolicy DrillDown::detailPolicy(const QString& emptyMessage) const
{
    // A detail sort replaces only "002" and leaves print as it is, unlike run, which sets print by
    // the policy.
    return {.emptyGridOnceCleared = true,
            .emptyMessage = emptyMessage,
            .printAtStart = SortPolicy::Print::Untouched,
            .enablePrintAfterFill = false,
            .query = SortPolicy::Query::ReplaceOnly002,
            .hourglass = true};
}

void DrillDown::addKey(QRadioButton* option, const QString& key, const QString& emptyMessage)
{
    sort()->addKey(option, key, detailPolicy(emptyMessage));
}

void DrillDown::addDirection(QRadioButton* option, SortDirection direction, const QString& emptyMessage)
{
    sort()->addDirection(option, direction, detailPolicy(emptyMessage));
}

SortChoice DrillDown::choice() const
{
    const QString kind = target_.kind ? target_.kind() : QString();
    // Before any sort option exists, the choice has an empty key and ascends.
    if (!sort_)
        return {kind, QString(), SortDirection::Ascending, SortCaller::Search};
    return {kind, sort_->selectedKey(), sort_->selectedDirection(), SortCaller::Search};
}

void DrillDown::fail(const RuntimeError& e) const
{
    // The box first; the arrow only once it is answered.
    ShowDbError(e, target_.policy.errorBox);
    if (target_.policy.arrowAfterError)
        SetPointer(Pointer::Arrow);
}

void DrillDown::run()
{
    FlexGrid* totals = target_.totals->grid();
    // A grid holding only its header row has rows() equal to 1, so the click does nothing and
    // opens no file.
    if (totals->rows() <= 1)
        return;
    const int row = totals->mouseRow();
    // Row 0 is the header, and a mouse below the last row gives a row out of range; neither
    // drills.
    if (row < 1 || row >= totals->rows())
        return;
    totals->setRow(row);
    totals->setCol(1);
    // row_ changes before the file opens, so even a failed run has nothingToList compare against
    // the new code.
    row_ = {Trim(totals->textMatrix(row, 0)), Trim(totals->textMatrix(row, 1))};
    SetText(target_.codeBox, row_.code);
    SetText(target_.nameBox, row_.name);
    for (QWidget* w : target_.enableAtClick)
        w->setEnabled(true);
    if (target_.clearDetailAtClick)
        target_.detail->clear();

    const DrillDownPolicy& policy = target_.policy;
    QAbstractButton* print = target_.printButton;
    try {
        dao::Database db = OpenCleared({RowName, DetailName});
        if (print && target_.disablePrintAtStart)
            print->setEnabled(false);
        // The name is matched without regard to case; without storeTotalsAgain, a missing "000"
        // surfaces as the RuntimeError of the "001" read.
        if (target_.storeTotalsAgain && !db.queryDefNames().contains(TotalsName, Qt::CaseInsensitive)) {
            const SavedQuery search = target_.storeTotalsAgain();
            db.createQueryDef(TotalsName, search.statement, search.values);
        }

        // The one bound value is the code box's text, which now holds the trimmed code.
        const QueryResult sums = readStored(db, RowName, {target_.totalsStatement, {Text(target_.codeBox)}},
                                            policy.deleteEmpty);
        if (sums.isEmpty()) {
            // Each early exit closes the file before its message.
            db.close();
            MsgBox(policy.noTotalsMessage, mb::Information, QString());
            return;
        }
        DoEvents();
        for (const DrillDownRange& range : target_.ranges) {
            // position picks a column of "001"'s first row; every box in the range gets the same
            // formatted amount.
            const QString shown = Format(sums.value(0, range.position).toCurrency(), range.mask);
            for (QWidget* box : range.boxes)
                SetText(box, shown);
        }

        target_.detail->clear();
        const SortChoice now = choice();
        // Without sort options the fragment is empty and the detail statement carries no order.
        const QString orderBy = sort_ ? fragments_.orderBy(now) : QString();
        QueryResult detail = readStored(db, DetailName, target_.detailQuery(now, orderBy), policy.deleteEmpty);
        DoEvents();
        if (detail.isEmpty()) {
            db.close();
            MsgBox(policy.noDetailMessage, mb::Information, QString());
            return;
        }
        if (policy.hourglass)
            SetPointer(Pointer::Hourglass);
        if (print && policy.print == DrillDownPolicy::Print::EnableBeforeFill)
            print->setEnabled(true);
        // The count message comes after the hourglass and before the fill.
        if (policy.countMessage)
            MsgBox(policy.countMessage(detail.rowCount()), mb::Information, QString());
        target_.detail->fill(std::move(detail), target_.fill ? target_.fill() : FillOptions{});
        DoEvents();
        db.close();
        // The arrow comes back here only on success; after a failure fail decides by
        // arrowAfterError.
        if (policy.hourglass)
            SetPointer(Pointer::Arrow);
        if (print && policy.print == DrillDownPolicy::Print::EnableAndFocusAfterFill) {
            print->setEnabled(true);
            SetFocus(print);
        }
    } catch (const RuntimeError& e) {
        // A failure past the hourglass leaves it on when arrowAfterError is false.
        fail(e);
    }
}

}  // namespace ms
