#pragma once

#include <QString>

// The database and its backups hold customers' phones and the operators'
// password hashes: on POSIX systems they and the folders the program makes
// for them are open to their owner only (0600 files, 0700 folders). Other
// systems keep their own rules.
namespace OwnerOnly {

// Creates every missing level of `folder`, each one for its owner only; the
// levels that existed keep their rights. False when it cannot be made.
bool makeFolder(const QString& folder);

// Creates the empty file `path` for its owner only. False when it exists
// already or cannot be created.
bool createFile(const QString& path);

// Takes the rights of group and others away from an existing file (one of
// another owner stays as it is: only its owner may change them).
void restrictFile(const QString& path);

} // namespace OwnerOnly
