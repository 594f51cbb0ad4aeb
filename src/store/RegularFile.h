#pragma once

#include <QString>

class QFile;

// Opens `path` for reading only when it names a regular file. A pipe or a
// device named like a photo is refused at once instead of blocking the
// thread that opens it.
bool openRegularFile(QFile& file, const QString& path);
