/*
 * Finds and changes single keys in an INI-style text file. Every read or write loads all lines and
 * lets locate() find the section and key; a write then changes or adds lines and hands the whole
 * text to writeSettingsFile(). Other lines keep their text and order, but line ends become CR LF.
 * The Settings helpers add a default for absent numbers and a one-line form for text with line
 * breaks.
 */
#include "store/ProfileFile.h"

#include "store/SettingsFileWrite.h"
#include "store/TextCodec.h"
#include "store/TextNumber.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kLineBreakMarker = QStringLiteral("[回车]");

// Text after the closing bracket is ignored: "[ Page ] x" names the section "Page".
bool sectionHeader(const QString& line, QString* name) {
    const QString t = line.trimmed();
    if (t.size() < 2 || !t.startsWith(u'[') )
        return false;
    const qsizetype close = t.indexOf(u']');
    if (close < 0)
        return false;
    *name = t.mid(1, close - 1).trimmed();
    return true;
}

// Splits at the first '=', so "a=b=c" is key "a" with value "b=c". A line with nothing before the
// '=' is no key line.
bool keyLine(const QString& line, QString* key, QString* value) {
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return false;
    *key = line.left(eq).trimmed();
    if (value)
        *value = line.mid(eq + 1).trimmed();
    return !key->isEmpty();
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

struct Location {
    qsizetype sectionLine = -1; // line of the [section] header
    qsizetype keyLine = -1;     // line of the key, when present
    qsizetype lastEntry = -1;   // last non-blank line of the section
};

// Positions left at -1 mean not found. Names are compared without regard to case, and the first
// match wins for sections and keys alike.
Location locate(const QStringList& lines, const QString& section, const QString& key) {
    Location loc;
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString name;
        if (sectionHeader(lines[i], &name)) {
            // The next header ends the search, so a second section of the same name is never
            // looked at.
            if (inSection)
                break;
            if (sameName(name, section)) {
                inSection = true;
                loc.sectionLine = i;
                loc.lastEntry = i;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (!lines[i].trimmed().isEmpty())
            loc.lastEntry = i;
        QString k;
        if (loc.keyLine < 0 && keyLine(lines[i], &k, nullptr) && sameName(k, key))
            loc.keyLine = i;
    }
    return loc;
}

} // namespace

ProfileFile::ProfileFile(QString path) : m_path(std::move(path)) {}

bool ProfileFile::exists() const { return QFileInfo(m_path).isFile(); }

QStringList ProfileFile::readLines() const {
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = TextCodec::fromLocal8(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Must come after the CR LF replacement, or each CR LF would turn into two line breaks.
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString ProfileFile::readString(const QString& section, const QString& key,
                                const QString& defaultValue) const {
    const QStringList lines = readLines();
    const Location loc = locate(lines, section, key);
    if (loc.keyLine < 0)
        return defaultValue;
    QString k, value;
    keyLine(lines[loc.keyLine], &k, &value);
    return value;
}

int ProfileFile::readInt(const QString& section, const QString& key, int defaultValue) const {
    const QStringList lines = readLines();
    const Location loc = locate(lines, section, key);
    if (loc.keyLine < 0)
        return defaultValue;
    QString k, value;
    keyLine(lines[loc.keyLine], &k, &value);
    return TextNumber::leadingInt(value);
}

bool ProfileFile::writeString(const QString& section, const QString& key,
                              const QString& value) const {
    QStringList lines = readLines();
    const Location loc = locate(lines, section, key);
    QString clean = value;
    // A line break in the value would start a new line, which the next read could take for another
    // key or a header.
    clean.replace(u'\r', u' ').replace(u'\n', u' ');
    const QString entry = key + u'=' + clean;
    if (loc.keyLine >= 0) {
        lines[loc.keyLine] = entry;
    } else if (loc.sectionLine >= 0) {
        // Goes after the last non-blank line, so blank lines before the next section stay there:
        // with "[A]", "x=1", "", "[B]" the entry lands at index 2.
        lines.insert(loc.lastEntry + 1, entry);
    } else {
        // Sets a new section off with one blank line, unless the file is empty or already ends
        // with one.
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QString());
        lines.append(u'[' + section + u']');
        lines.append(entry);
    }
    QByteArray bytes;
    for (const QString& line : std::as_const(lines)) {
        bytes += TextCodec::toLocal8(line);
        bytes += "\r\n";
    }
    return writeSettingsFile(m_path, bytes, &m_writeError);
}

bool ProfileFile::writeInt(const QString& section, const QString& key, int value) const {
    return writeString(section, key, QString::number(value));
}

namespace Settings {

int readIntInitialisingAbsent(const ProfileFile& file, const QString& section, const QString& key) {
    const int value = file.readInt(section, key, kAbsentMarker);
    if (value != kAbsentMarker)
        return value;
    // The result is not checked: the caller gets 0 even when the write fails.
    file.writeString(section, key, QStringLiteral("0"));
    return 0;
}

QString encodeLineBreaks(const QString& text) {
    QString out = text;
    // The pair goes first, so that CR LF becomes one marker and not two.
    out.replace(QStringLiteral("\r\n"), kLineBreakMarker);
    out.replace(u'\n', kLineBreakMarker);
    out.replace(u'\r', kLineBreakMarker);
    return out;
}

QString decodeLineBreaks(const QString& stored) {
    QString out = stored;
    // Every marker comes back as CR LF, so a text encoded with bare LF returns with CR LF.
    out.replace(kLineBreakMarker, QStringLiteral("\r\n"));
    return out;
}

} // namespace Settings
