/*
 * Wires radio buttons into two exclusive groups and turns each toggle-on into a sort run. selected
 * builds the SortChoice from the toggled option plus the other group's current state. It then
 * reads the window's kind under a BusyScope and calls run. run maps the option's SortPolicy onto a
 * Search and enables or disables the print button around RunSearch. The fragment table supplies
 * every ORDER BY text.
 */
#include "forms/query/SortOptions.h"

#include "forms/Form.h"
#include "widgets/BusyScope.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QRadioButton>

namespace ms {

SortOptions::SortOptions(Form* window, Target target, SortFragments fragments)
    : QObject(window), window_(window), target_(std::move(target)), fragments_(std::move(fragments)),
      keys_(new QButtonGroup(this)), directions_(new QButtonGroup(this))
{
    keys_->setExclusive(true);
    directions_->setExclusive(true);
}

void SortOptions::addKey(QRadioButton* option, const QString& key, SortPolicy policy)
{
    keys_->addButton(option);
    options_.push_back({option, key, SortDirection::Ascending, true, std::move(policy)});
    // An index rather than a pointer, because options_ may reallocate as later options are added.
    // The lambda looks the option up again at toggle time.
    const std::size_t index = options_.size() - 1;
    connect(option, &QAbstractButton::toggled, this, [this, index](bool on) {
        // toggled also fires for the option being unchecked; only the newly checked one runs.
        // Clicking the already checked option emits nothing.
        if (on)
            selected(options_[index]);
    });
}

void SortOptions::addDirection(QRadioButton* option, SortDirection direction, SortPolicy policy)
{
    directions_->addButton(option);
    options_.push_back({option, QString(), direction, false, std::move(policy)});
    const std::size_t index = options_.size() - 1;
    connect(option, &QAbstractButton::toggled, this, [this, index](bool on) {
        if (on)
            selected(options_[index]);
    });
}

void SortOptions::select(QRadioButton* option) { option->setChecked(true); }

void SortOptions::selectSilently(QRadioButton* option)
{
    // A counter, not a flag, so a nested silent select stays silent until the outermost one ends.
    // setChecked emits toggled synchronously, so selected sees silent_ > 0.
    ++silent_;
    option->setChecked(true);
    --silent_;
}

QString SortOptions::selectedKey() const
{
    for (const Option& o : options_)
        if (o.isKey && o.button->isChecked())
            return o.key;
    return QString();
}

SortDirection SortOptions::selectedDirection() const
{
    // Only the ascending option is consulted. Checked means ascending; unchecked means descending.
    // With no direction option at all the result is ascending.
    for (const Option& o : options_)
        if (!o.isKey && o.direction == SortDirection::Ascending)
            return o.button->isChecked() ? SortDirection::Ascending : SortDirection::Descending;
    return SortDirection::Ascending;
}

QString SortOptions::kindNow() const { return target_.kind ? target_.kind() : QString(); }

QString SortOptions::orderBy(SortCaller caller) const
{
    return fragments_.orderBy({kindNow(), selectedKey(), selectedDirection(), caller});
}

void SortOptions::selected(const Option& option)
{
    // window_ is a QPointer and becomes null once the window is destroyed.
    if (silent_ > 0 || !window_)
        return;
    SortChoice choice;
    if (option.isKey) {
        // The kind is left empty here and filled in later, inside the busy scope.
        choice = {QString(), option.key, selectedDirection(), SortCaller::KeyOption};
    } else {
        choice = {QString(), selectedKey(), option.direction, SortCaller::DirectionOption};
        if (choice.key.isEmpty() && option.policy.nothingWithoutKey)
            return;
    }
    const SortPolicy policy = option.policy;
    // The window stays still while the run pumps events: a second option click is refused.
    BusyScope busy(window_);
    Form::guard([&] {
        choice.kind = kindNow();
        run(choice, policy);
    });
}

void SortOptions::run(const SortChoice& choice, const SortPolicy& policy)
{
    if (observer_)
        observer_(choice);
    QAbstractButton* print = target_.printButton;
    if (print && policy.printAtStart != SortPolicy::Print::Untouched)
        print->setEnabled(policy.printAtStart == SortPolicy::Print::Enable);

    SavedQuery query = target_.query(choice, fragments_.orderBy(choice));
    // ReplaceOnly002 stores and deletes only "002". The default purges every saved query (empty
    // deleteOnly) and stores "000".
    if (policy.query == SortPolicy::Query::ReplaceOnly002) {
        query.name = QStringLiteral("002");
        query.deleteOnly = {QStringLiteral("002")};
    } else {
        query.name = QStringLiteral("000");
        query.deleteOnly.clear();
    }
    // Sort runs never show a count message, and they always restore the arrow after an error.
    const int found = RunSearch({.query = std::move(query),
                                 .grid = target_.grid,
                                 .emptyGridFirst = policy.emptyGridFirst,
                                 .emptyGridOnceCleared = policy.emptyGridOnceCleared,
                                 .nothingToList = target_.nothingToList,
                                 .emptyMessage = policy.emptyMessageNow ? policy.emptyMessageNow() : policy.emptyMessage,
                                 .emptyFocus = policy.emptyFocus,
                                 .emptySelection = policy.emptySelection,
                                 .hourglass = policy.hourglass,
                                 .arrowBeforeFill = policy.arrowBeforeFill,
                                 .fill = target_.fill ? target_.fill() : FillOptions{},
                                 .errorBox = target_.errorBox,
                                 .arrowAfterError = true});
    // Only a run that found rows enables printing; 0 (none) and -1 (failure) leave the button as
    // it was.
    if (found > 0 && print && policy.enablePrintAfterFill)
        print->setEnabled(true);
}

}  // namespace ms
