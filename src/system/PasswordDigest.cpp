/*
 * Makes and checks the stored password form described in the header. derive runs
 * PBKDF2-HMAC-SHA256 and keeps the first kHashBytes of the output. MakePasswordDigest packs
 * prefix, salt and hash as base64 text, and PasswordMatches unpacks them at fixed offsets.
 * IsPasswordDigest chooses which path PasswordMatches takes, so a stored value that fails its
 * shape test is compared as plain text.
 */
#include "system/PasswordDigest.h"

#include "store/dao/DaoError.h"
#include "store/dao/KeyDerivation.h"

#include <QByteArray>

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace ms {

namespace {

const QString kPrefix = QStringLiteral("P1");
// 12 salt bytes give exactly 16 base64 characters with no padding, because 12 is a multiple of 3;
// 9 hash bytes likewise give 12. The offsets in PasswordMatches rely on each pair agreeing.
constexpr int kSaltBytes = 12;
constexpr int kSaltChars = 16;
constexpr int kHashBytes = 9;
constexpr int kHashChars = 12;
constexpr int kIterations = 600000;
constexpr int kStoredLength = 2 + kSaltChars + kHashChars;  // 30, the width of passwods

// Only the 64 alphabet characters are accepted; '=' is excluded, which the padding-free lengths
// allow.
bool isBase64Char(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+'
        || u == '/';
}

QByteArray derive(const QString& password, const QByteArray& salt)
{
    QByteArray secret = password.toUtf8();
    QByteArray hash(kHashBytes, Qt::Uninitialized);
    const int ok = PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                                     reinterpret_cast<const unsigned char*>(salt.constData()),
                                     int(salt.size()), kIterations, EVP_sha256(), kHashBytes,
                                     reinterpret_cast<unsigned char*>(hash.data()));
    // The UTF-8 copy of the password is wiped before the result is checked, so a failed derivation
    // also leaves no copy behind.
    dao::Wipe(secret);
    if (ok != 1)
        throw RuntimeError(dao::err::ReservedError, QStringLiteral("密码摘要计算失败"));
    return hash;
}

bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    // The length of a stored value is no secret; its content is.
    if (a.size() != b.size())
        return false;
    // CRYPTO_memcmp takes the same time wherever the bytes first differ.
    return CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

}  // namespace

bool IsPasswordDigest(const QString& stored)
{
    // Both the length of 30 and the prefix must match before the characters are checked. For
    // example, a 29-character value starting with P1 is treated as plain text.
    if (stored.size() != kStoredLength || !stored.startsWith(kPrefix))
        return false;
    for (int i = kPrefix.size(); i < stored.size(); ++i)
        if (!isBase64Char(stored.at(i)))
            return false;
    return true;
}

QString MakePasswordDigest(const QString& password)
{
    const QByteArray salt = dao::RandomBytes(kSaltBytes);
    QByteArray hash = derive(password, salt);
    const QString stored = kPrefix + QString::fromLatin1(salt.toBase64())
        + QString::fromLatin1(hash.toBase64());
    // The raw hash is wiped once its base64 text is in the result.
    dao::Wipe(hash);
    return stored;
}

bool PasswordMatches(const QString& stored, const QString& typed)
{
    if (!IsPasswordDigest(stored))
        return sameBytes(stored.toUtf8(), typed.toUtf8());
    const QByteArray salt =
        QByteArray::fromBase64(stored.mid(kPrefix.size(), kSaltChars).toLatin1());
    const QByteArray expected =
        QByteArray::fromBase64(stored.mid(kPrefix.size() + kSaltChars, kHashChars).toLatin1());
    QByteArray hash = derive(typed, salt);
    const bool same = sameBytes(hash, expected);
    dao::Wipe(hash);
    return same;
}

}  // namespace ms
