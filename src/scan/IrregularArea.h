#pragma once

#include <QList>
#include <QString>

// The figures of one typed irregular-area line, as the list shows them.
struct IrregularFigures {
    QString area;  // m², two decimals
    QString money; // from the unrounded area
};

// Area = quantity × width × length / 10000 and money = area × price, each
// text read for its leading number (0 when there is none).
IrregularFigures IrregularAreaFigures(const QString& length, const QString& width,
                                      const QString& quantity, const QString& price);

// A named print size of Size.ini; the measures stay as typed.
struct StandardSize {
    QString name;
    QString length;
    QString width;
    friend bool operator==(const StandardSize&, const StandardSize&) = default;
};

QList<StandardSize> LoadStandardSizes(const QString& path);
// False when the file could not be written; `whyNot` then tells the operator why.
bool SaveStandardSizes(const QString& path, const QList<StandardSize>& sizes,
                       QString* whyNot = nullptr);
