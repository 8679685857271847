/*
 * Derives a 32-byte key from a passphrase and a salt with PBKDF2-HMAC-SHA1 over 64000 iterations,
 * and keeps each result in a process-wide map guarded by one mutex. The map's key is the SHA-256
 * digest of the UTF-8 passphrase followed by the salt. The file also supplies cryptographic random
 * bytes and the wiping of buffers that held secrets.
 */
#include "store/dao/KeyDerivation.h"

#include "store/dao/DaoError.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <map>
#include <mutex>

namespace ms::dao {

namespace {

constexpr int kIterations = 64000;

std::mutex& cacheLock()
{
    static std::mutex m;
    return m;
}

// Keyed by a digest of the passphrase and the salt, never by the passphrase itself.
std::map<QByteArray, QByteArray>& cache()
{
    static std::map<QByteArray, QByteArray> c;
    return c;
}

}  // namespace

void Wipe(QByteArray& bytes)
{
    if (!bytes.isEmpty())
        OPENSSL_cleanse(bytes.data(), size_t(bytes.size()));
    bytes.clear();
}

QByteArray RandomBytes(int count)
{
    QByteArray out(count, Qt::Uninitialized);
    // RAND_bytes gives 1 on success, and any other result raises, so a caller never receives the
    // uninitialised buffer.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), count) != 1)
        Raise(err::ReservedError, QStringLiteral("无法取得随机数"));
    return out;
}

QByteArray DeriveRawKey(const QString& passphrase, const QByteArray& salt)
{
    QByteArray secret = passphrase.toUtf8();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestSize = 0;
    EVP_Digest(secret.constData(), size_t(secret.size()), digest, &digestSize, EVP_sha256(), nullptr);
    // The id is the digest followed by the salt: 32 bytes plus a 16-byte salt makes 48.
    const QByteArray id = QByteArray(reinterpret_cast<const char*>(digest), int(digestSize)) + salt;
    OPENSSL_cleanse(digest, sizeof digest);
    {
        std::lock_guard<std::mutex> lock(cacheLock());
        auto it = cache().find(id);
        if (it != cache().end()) {
            // The passphrase copy is cleared on the cached path too, before the stored key is
            // handed back.
            Wipe(secret);
            return it->second;
        }
    }
    QByteArray key(RawKeySize, Qt::Uninitialized);
    const int ok = PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                                     reinterpret_cast<const unsigned char*>(salt.constData()),
                                     int(salt.size()), kIterations, EVP_sha1(), RawKeySize,
                                     reinterpret_cast<unsigned char*>(key.data()));
    // The wipe comes before the result check, so a failed derivation also leaves no passphrase
    // bytes behind.
    Wipe(secret);
    if (ok != 1)
        Raise(err::ReservedError, QStringLiteral("密钥派生失败"));
    // The lock is not held during the slow derivation, so two threads may derive the same key at
    // once; the second simply stores an equal value.
    std::lock_guard<std::mutex> lock(cacheLock());
    // Past 64 entries the whole map is dropped rather than a single entry, so it never holds more
    // than 65 keys.
    if (cache().size() > 64)
        cache().clear();
    cache()[id] = key;
    return key;
}

}  // namespace ms::dao
