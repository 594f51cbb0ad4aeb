#pragma once

#include <QString>

// Why a settings file could not be written, as the operator is told: the
// file, the likely cause in Chinese (read-only, no such folder, disk full)
// and the system's own words.
QString settingsWriteFailure(const QString& path, const QString& systemText);
