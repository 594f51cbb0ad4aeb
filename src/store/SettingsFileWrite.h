#pragma once

#include <QByteArray>
#include <QString>

// Replaces a settings file with `bytes`, whole or not at all: it is written
// beside the file and renamed, so a failure half-way leaves the old file as
// it was. On failure `whyNot` tells the operator why: the file, the likely
// cause in Chinese (read-only, no such folder, disk full) and the system's
// own words.
bool writeSettingsFile(const QString& path, const QByteArray& bytes, QString* whyNot);
