#pragma once

#include <QByteArray>
#include <QString>

namespace ms::dao {

// SQLCipher 3's derivation of the page key from a passphrase: PBKDF2-HMAC-SHA1 with 64 000
// iterations over the file's salt (its first 16 bytes), 32 bytes. Slow on purpose (about
// 70 ms), so each (passphrase, salt) is derived once per run and kept in memory only.
QByteArray DeriveRawKey(const QString& passphrase, const QByteArray& salt);

// Bytes from the system's cryptographic random source.
QByteArray RandomBytes(int count);

// Overwrites a buffer that held key material.
void Wipe(QByteArray& bytes);

inline constexpr int SaltSize = 16;
inline constexpr int RawKeySize = 32;

}  // namespace ms::dao
