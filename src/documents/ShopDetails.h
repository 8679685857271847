#pragma once

#include "documents/MemberDocument.h"

#include <optional>

namespace ms {

namespace dao {
class Database;
}

// The shop's own details as the member documents print them: the one row of uselz, each of its
// six texts trimmed. The callers of the documents read them first and refuse to print without
// them.
class ShopDetails
{
public:
    // The row on an open file; none when the details were never entered.
    static std::optional<MemberDocument::Shop> read(dao::Database& db);
    // The refusal to print without them (information icon, empty title).
    static void showMissing();
};

}  // namespace ms
