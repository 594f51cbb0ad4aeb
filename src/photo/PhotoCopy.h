#pragma once

#include "photo/PhotoSelection.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// Copying the chosen photos into a folder for production, under names that
// carry the product and the quantity.
namespace PhotoCopy {

// "<base>/<y>-<m>-<d>选片/<h>-<m>-<s>", numbers without leading zeros.
QString defaultTargetFolder(const QDateTime& now, const QString& base);
// Where the default target folder starts: the home folder ("C:\" on Windows).
QString defaultTargetBase();

// "base(<category><business><quantity>张).ext". The texts come from the price
// list and the operator: separators and ".." in them are replaced, so the
// name always stays inside the target folder.
QString targetName(const QString& name, const QString& category, const QString& business,
                   const QString& quantity);

struct Outcome {
    int copied = 0;
    int alreadyPresent = 0; // never overwritten
    QStringList failed;     // shown names of photos that were not copied
    bool stopped = false;   // the operator stopped the copy
    int notCopied = 0;      // photos the stop left out
    bool allThere() const { return failed.isEmpty() && !stopped; }
};

// Creates the target folder with every missing level and copies each line's
// photo there without overwriting. Only regular files are read. `cancel`
// stops the copy between two pieces of a file: the files copied stay, the
// one being copied is removed. `progress` hears how many lines are done.
Outcome copyOut(const QString& targetFolder, const QList<PhotoLine>& lines,
                const std::atomic_bool* cancel = nullptr,
                const std::function<void(int)>& progress = {});

} // namespace PhotoCopy
