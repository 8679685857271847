#pragma once

#include <QString>

namespace ms {

// The stored form of a user's password (usepa.passwods, 30 characters):
//   "P1" + base64(12-byte random salt) + base64(first 9 bytes of PBKDF2-HMAC-SHA256(password
//   as UTF-8, salt, 600 000 iterations)).
// The callers trim the typed text first; these functions take it as given.

// A new stored form with a fresh salt. Slow on purpose (a fraction of a second). Raises
// ms::RuntimeError when the system's random source or the derivation fails.
QString MakePasswordDigest(const QString& password);

// Whether the typed password matches the stored value: a stored digest is compared with the
// digest of the typed text under its salt; any other stored value (a row from an older file)
// with the typed text unchanged. Letter case counts. Compared in constant time.
bool PasswordMatches(const QString& stored, const QString& typed);

// Whether the stored value is in the digest form.
bool IsPasswordDigest(const QString& stored);

}  // namespace ms
