#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

struct sqlite3;

namespace ms::dao {

// The one text order of the file ("ZH"): the Chinese (zh_CN, pinyin) collator without regard to
// case, and two texts are equal exactly when they are equal once the letters A-Z are folded to
// a-z (the case-blind rule of the file, the engine's NOCASE). It is a total order: texts the
// collator cannot tell apart are ordered by their folded UTF-16 code units. ORDER BY, Min/Max,
// range comparisons and the moves of a table recordset use it; equality, unique indexes, Seek,
// GROUP BY and DISTINCT use NOCASE, which agrees with it.
//
// Texts made of ASCII only (codes, most keys) are compared through a table of the collator's
// own weights; others through cached sort keys.
int ZhCompare(const char* a, int sizeA, const char* b, int sizeB);  // UTF-8
int ZhCompare(QStringView a, QStringView b);

// The sort key of a text: two keys compare as bytes (shorter first on a common start) exactly as
// ZhCompare compares their texts, so that the engine sorts by plain byte comparison.
QByteArray ZhSortKey(const QString& text);

// Registers, on a connection, the collation "ZH" and the function mszh(text), the sort key as a
// blob (Null for Null). Files of earlier builds declare their text columns with "ZH".
void RegisterZhCollation(sqlite3* db);

}  // namespace ms::dao
