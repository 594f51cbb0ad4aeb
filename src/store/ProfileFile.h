#pragma once

#include <QString>
#include <QStringList>

// An INI-style settings file (print.ini, Bak.ini), read and written key by
// key. Nothing is cached: every call reads the file as it is now, so a value
// saved by one screen is seen by the next reader.
class ProfileFile {
public:
    explicit ProfileFile(QString path);

    const QString& path() const { return m_path; }
    bool exists() const;

    // The stored value, or `defaultValue` when the key or the file is absent.
    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue = QString()) const;

    // The leading whole number of the stored value (0 when it is no number),
    // or `defaultValue` when the key or the file is absent.
    int readInt(const QString& section, const QString& key, int defaultValue) const;

    // Stores the value in place, or at the end of its section; creates the
    // section and the file when missing. The file is replaced whole or not at
    // all. Returns false when it could not be written; writeError() then
    // tells why.
    bool writeString(const QString& section, const QString& key, const QString& value) const;
    bool writeInt(const QString& section, const QString& key, int value) const;
    // Why the last write failed, for the operator; empty after a success.
    const QString& writeError() const { return m_writeError; }

private:
    QStringList readLines() const;
    QString m_path;
    mutable QString m_writeError;
};

namespace Settings {

// Several readers ask for an integer with 101, a value no key ever holds, to
// learn that the key is absent; they then write "0" and go on with 0.
constexpr int kAbsentMarker = 101;
int readIntInitialisingAbsent(const ProfileFile& file, const QString& section, const QString& key);

// A profile value cannot hold a line break; the one multi-line value stores
// each break as this marker.
QString encodeLineBreaks(const QString& text);
QString decodeLineBreaks(const QString& stored);

} // namespace Settings
