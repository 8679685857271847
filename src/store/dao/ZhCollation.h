#pragma once

#include <QString>

struct sqlite3;

namespace ms::dao {

// The one text order of the file ("ZH"): the Chinese (zh_CN, pinyin) collator, with two texts
// equal exactly when they are equal without regard to letter case. It is a total order: texts
// that the collator cannot tell apart are ordered by their case-folded code units. Indexes,
// Seek, =, ORDER BY, GROUP BY and DISTINCT all use it.
//
// Texts made of ASCII only (codes, most keys) are compared through a table of the collator's
// own weights; others through cached sort keys.
int ZhCompare(const char* a, int sizeA, const char* b, int sizeB);  // UTF-8
int ZhCompare(const QString& a, const QString& b);

// Registers the collation under the name "ZH" on a connection. Part of the schema: every text
// column is declared with it.
void RegisterZhCollation(sqlite3* db);

}  // namespace ms::dao
