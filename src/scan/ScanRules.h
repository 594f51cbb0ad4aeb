#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One keyword rule of ScandRule.ini: a file name holding the keyword is
// printed on the processing type.
struct ScanRule {
    QString keyword;
    QString type;
};

// A processing type with its price per square metre, as the price list gives it.
struct ScanType {
    QString name;
    QString price;
};

struct ScanTypeMatch {
    QString type;
    double price = 0.0;
};

// The quantity suffixes of the `flag` setting, split at ASCII and full-width
// commas; empty pieces are dropped and at most 20 are kept.
QStringList SplitSuffixList(const QString& flag);

// The most pieces a file or folder name may order, and the most a merged
// scan row holds: a longer run of digits in a name is a date or a serial
// number, not a quantity, and is capped here.
inline constexpr int kMostPieces = 999999;
// The pieces as a name gives them, within 0 and kMostPieces.
int PiecesWithinBounds(qint64 pieces);

// The number written right before the first listed suffix found in the file
// name (0 when no digits stand there, at most kMostPieces); 1 when
// recognition is off, the list is empty or no suffix occurs.
int QuantityFromName(const QString& fileName, bool quantityOn, const QStringList& suffixes);

// The first rule whose keyword occurs in the file name decides; its type must
// be in the caller's list, else nothing matches (later rules are not tried).
std::optional<ScanTypeMatch> MatchScanRule(const QString& fileName, bool typeOn,
                                           const QList<ScanRule>& rules,
                                           const QList<ScanType>& types);

// ScandRule.ini as rules, and back.
QList<ScanRule> LoadScanRules(const QString& path);
// False when the file could not be written; `whyNot` then tells the operator why.
bool SaveScanRules(const QString& path, const QList<ScanRule>& rules, QString* whyNot = nullptr);

// The recognition switches of Bak.ini [ScanSeting] as one scan reads them.
struct ScanRecognition {
    bool quantityOn = false; // blsum, and a non-empty flag
    bool typeOn = false;     // blpmj
    QStringList suffixes;
    QList<ScanRule> rules; // read once per scan
};
class DataFolderFiles;
ScanRecognition ReadScanRecognition(const DataFolderFiles& files);
