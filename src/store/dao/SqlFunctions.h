#pragma once

struct sqlite3;

namespace ms::dao {

// Registers the functions the translated statements call: like (the old engine's patterns),
// cmul, cdiv, cmulfloor, cdivfloor, cfloor and cint (exact Currency arithmetic on values scaled
// by 10 000), msformat (date masks), mslen (the characters of a text, which the checks of
// an earlier build's files count until the start-up converts them), msdate (whether the
// program reads a value as a stored date) and msutf8 (whether a text is whole UTF-8). Failures carry their number in the message as
// "ms:<number>:<description>", which the layer turns back into the error.
void RegisterSqlFunctions(sqlite3* db);

// Whether the bytes are UTF-8 as a string of whole characters writes it (msutf8).
bool IsWholeUtf8(const unsigned char* bytes, int size);

// Only the Currency functions (cmul, cdiv, cmulfloor, cdivfloor, cfloor, cint): for a connection
// that keeps the engine's own LIKE.
void RegisterCurrencyFunctions(sqlite3* db);

}  // namespace ms::dao
