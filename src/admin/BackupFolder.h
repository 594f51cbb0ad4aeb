#pragma once

#include <QString>

// The files of a backup folder, the same for a copy of the SQLite file and
// for a server's dump: a backup is written beside its name first and takes
// the name only once it has been checked, and never replaces an earlier one.
namespace BackupFolder {

// Creates `folder` (every missing level, for its owner only), removes the
// parts that writers gone since left there, and creates the empty part file
// in which the backup named `name` is written, readable by its owner only.
// Returns the part's path; throws DbError when the folder or the part cannot
// be made.
QString startPart(const QString& folder, const QString& name);

// Gives the finished part in `folder` the name `name`, or "<stem>_2.<ext>"
// and so on when that name is taken. Returns the backup's path; removes the
// part and throws DbError when no free name is left.
QString settle(const QString& part, const QString& folder, const QString& name);

} // namespace BackupFolder
