/*
 * Keeps a flat list of ORDER BY entries. add appends one entry, and key appends the ascending and
 * descending pair. find scans every entry for the one that best matches a choice. orderBy turns a
 * missing match into RuntimeError 5.
 */
#include "forms/query/SortFragments.h"

#include "core/RuntimeError.h"

namespace ms {

SortFragments& SortFragments::add(const QString& kind, const QString& key, SortDirection direction,
                                  const QString& fragment, std::optional<SortCaller> caller)
{
    entries_.push_back({kind, key, direction, caller, fragment});
    return *this;
}

SortFragments& SortFragments::key(const QString& key, const QString& ascending, const QString& descending,
                                  const QString& kind, std::optional<SortCaller> caller)
{
    add(kind, key, SortDirection::Ascending, ascending, caller);
    return add(kind, key, SortDirection::Descending, descending, caller);
}

const SortFragments::Entry* SortFragments::find(const SortChoice& choice) const
{
    // The most particular entry wins: own kind before every kind, own caller before every caller.
    const Entry* best = nullptr;
    int bestScore = -1;
    for (const Entry& e : entries_) {
        if (e.key != choice.key || e.direction != choice.direction)
            continue;
        // An empty kind or an absent caller acts as a wildcard; a set one must equal the choice's.
        if (!e.kind.isEmpty() && e.kind != choice.kind)
            continue;
        if (e.caller && *e.caller != choice.caller)
            continue;
        // Kind and caller both set scores 3, kind only 2, caller only 1, neither 0. The strict >
        // keeps the earliest of equally scored entries.
        const int score = (e.kind.isEmpty() ? 0 : 2) + (e.caller ? 1 : 0);
        if (score > bestScore) {
            best = &e;
            bestScore = score;
        }
    }
    return best;
}

bool SortFragments::has(const SortChoice& choice) const { return find(choice) != nullptr; }

QString SortFragments::orderBy(const SortChoice& choice) const
{
    if (const Entry* e = find(choice))
        return e->fragment;
    throw RuntimeError(5, QStringLiteral("无效的过程调用或参数"));
}

}  // namespace ms
