/*
 * Reads a piece count and a processing type out of a file name, using suffixes and keyword rules
 * kept in the data folder. ReadScanRecognition gathers switches, suffixes and rules in one go; its
 * fields then fit as arguments of QuantityFromName and MatchScanRule, which touch no file
 * themselves. Rules are stored as records of two fields, keyword first and type second, and
 * loading and saving must keep that order.
 */
#include "scan/ScanRules.h"

#include "scan/ScanRuleSettings.h"
#include "store/DataStore.h"
#include "store/ListFile.h"
#include "store/TextNumber.h"

#include <algorithm>

namespace {
constexpr int kMaxSuffixes = 20;
}

QStringList SplitSuffixList(const QString& flag) {
    QStringList pieces;
    QString current;
    for (const QChar c : flag) {
        if (c == u',' || c == u'，') {
            if (!current.isEmpty())
                pieces.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // The last piece has no comma behind it to close it: "A,,B" yields A in the loop and B here.
    if (!current.isEmpty())
        pieces.append(current);
    return pieces.mid(0, kMaxSuffixes);
}

int PiecesWithinBounds(qint64 pieces) {
    // Clamped while still 64 bits wide, so the narrowing to int cannot overflow: 20240115 becomes
    // 999999.
    return int(std::clamp<qint64>(pieces, 0, kMostPieces));
}

int QuantityFromName(const QString& fileName, bool quantityOn, const QStringList& suffixes) {
    if (!quantityOn || suffixes.isEmpty())
        return 1;
    for (const QString& suffix : suffixes) {
        // The order of the list decides, not the position in the name: with the suffixes 张 and 份,
        // "2份3张" gives 3.
        const qsizetype at = fileName.indexOf(suffix);
        if (at < 0)
            continue;
        qsizetype start = at;
        while (start > 0 && fileName[start - 1] >= u'0' && fileName[start - 1] <= u'9')
            --start;
        // In "A12张.jpg" the suffix is at 3 and start walks back to 1, so "12" is read.
        return PiecesWithinBounds(TextNumber::leadingInt(fileName.mid(start, at - start)));
    }
    return 1;
}

std::optional<ScanTypeMatch> MatchScanRule(const QString& fileName, bool typeOn,
                                           const QList<ScanRule>& rules,
                                           const QList<ScanType>& types) {
    if (!typeOn)
        return std::nullopt;
    for (const ScanRule& rule : rules) {
        if (!fileName.contains(rule.keyword))
            continue;
        for (const ScanType& type : types) {
            if (type.name == rule.type)
                return ScanTypeMatch{type.name, TextNumber::leadingDouble(type.price)};
        }
        return std::nullopt;
    }
    return std::nullopt;
}

QList<ScanRule> LoadScanRules(const QString& path) {
    QList<ScanRule> rules;
    for (const QStringList& record : ListFile(path, 2).load())
        rules.append(ScanRule{record[0], record[1]});
    return rules;
}

bool SaveScanRules(const QString& path, const QList<ScanRule>& rules, QString* whyNot) {
    QList<QStringList> records;
    for (const ScanRule& r : rules)
        records.append({r.keyword, r.type});
    const ListFile file(path, 2);
    if (file.save(records))
        return true;
    if (whyNot)
        *whyNot = file.writeError();
    return false;
}

ScanRecognition ReadScanRecognition(const DataFolderFiles& files) {
    const ScanRuleSettings settings = ScanRuleSettingsFile::read(files);
    ScanRecognition r;
    r.suffixes = SplitSuffixList(settings.suffixes);
    r.quantityOn = settings.quantityOn && !r.suffixes.isEmpty();
    r.typeOn = settings.typeOn;
    // With the switch off the rules stay empty, which does no harm: MatchScanRule returns before
    // it looks at them.
    if (r.typeOn)
        r.rules = LoadScanRules(files.scanRuleFile());
    return r;
}
