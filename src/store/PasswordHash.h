#pragma once

#include <QString>

// Operator passwords are stored only as Argon2id hashes (libsodium's
// crypto_pwhash_str). An empty stored value means the empty password.
namespace PasswordHash {

// The text to store for a password; the empty password is stored empty.
QString hash(const QString& password);

// True when the typed password matches the stored value.
bool verify(const QString& stored, const QString& typed);

// True when the stored value is a hash (or empty), false for legacy clear text.
bool isHashed(const QString& stored);

} // namespace PasswordHash
