/*
 * Hashes passwords with libsodium and checks typed ones against the stored text. An empty stored
 * value is settled before libsodium is needed.
 */
#include "store/PasswordHash.h"

#include "store/DbError.h"

#include <sodium.h>

#include <QByteArray>

namespace PasswordHash {
namespace {

void ensureSodium() {
    // Runs once per process. sodium_init() returns 1 when it was already initialised, so only a
    // negative result is a failure.
    static const int ready = sodium_init();
    if (ready < 0)
        throw DbError(QStringLiteral("密码模块初始化失败"));
}

} // namespace

QString hash(const QString& password) {
    if (password.isEmpty())
        return {};
    ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    // Receives a NUL-terminated ASCII string that carries the salt and cost settings; verify()
    // therefore needs nothing else, and hashing the same password twice gives different texts.
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw DbError(QStringLiteral("内存不足，无法保存密码"));
    return QString::fromLatin1(out);
}

bool isHashed(const QString& stored) {
    return stored.isEmpty() || stored.startsWith(QLatin1String("$argon2"));
}

bool verify(const QString& stored, const QString& typed) {
    if (stored.isEmpty())
        return typed.isEmpty();
    ensureSodium();
    const QByteArray typedUtf8 = typed.toUtf8();
    if (!isHashed(stored)) {
        // Clear text left by an old database until the upgrade hashes it.
        const QByteArray storedUtf8 = stored.toUtf8();
        // Sizes are compared first, because sodium_memcmp() reads the same number of bytes from
        // both sides.
        return storedUtf8.size() == typedUtf8.size() &&
               sodium_memcmp(storedUtf8.constData(), typedUtf8.constData(),
                             size_t(storedUtf8.size())) == 0;
    }
    const QByteArray hashText = stored.toLatin1();
    return crypto_pwhash_str_verify(hashText.constData(), typedUtf8.constData(),
                                    static_cast<unsigned long long>(typedUtf8.size())) == 0;
}

} // namespace PasswordHash
