#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace ms {

enum class SortDirection { Ascending, Descending };

// Who asks for the order: the window's search, a key option or a direction option.
enum class SortCaller { Search, KeyOption, DirectionOption };

// What a sort run orders by: the window's kind at that moment (empty where it has none), the key,
// the direction, and who asked.
struct SortChoice
{
    QString kind;
    QString key;
    SortDirection direction = SortDirection::Ascending;
    SortCaller caller = SortCaller::Search;

    friend bool operator==(const SortChoice&, const SortChoice&) = default;
};

// The ORDER BY texts of one window, the only place they come from: one fragment per kind, key
// and direction, and where a window needs it per caller too. A fragment given for no caller
// serves every caller without one of its own; one given for no kind serves every kind.
//   SortFragments()
//       .key(u"OptRksj"_s, u" order by d.hwsj"_s, u" order by d.hwsj desc"_s)
//       .key(u"OptRksl"_s, u" order by d.rksl"_s, u" order by d.rksl desc"_s, u"购进"_s)
//       .key(u"OptRksl"_s, u" order by d.cksl"_s, u" order by d.cksl desc"_s, u"销售"_s);
class SortFragments
{
public:
    SortFragments& add(const QString& kind, const QString& key, SortDirection direction, const QString& fragment,
                       std::optional<SortCaller> caller = {});
    // Both directions of a key, for one kind (or every kind) and one caller (or every caller).
    SortFragments& key(const QString& key, const QString& ascending, const QString& descending,
                       const QString& kind = {}, std::optional<SortCaller> caller = {});

    // The fragment of the choice; raises RuntimeError 5 (invalid call) when the table has none,
    // so a missing entry is a failure of the run and never an unordered statement.
    QString orderBy(const SortChoice& choice) const;
    bool has(const SortChoice& choice) const;

private:
    struct Entry
    {
        QString kind;
        QString key;
        SortDirection direction;
        std::optional<SortCaller> caller;
        QString fragment;
    };
    const Entry* find(const SortChoice& choice) const;

    std::vector<Entry> entries_;
};

}  // namespace ms
