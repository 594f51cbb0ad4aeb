#pragma once

#include "scan/AreaScan.h"
#include "store/BackgroundTask.h"

#include <QList>
#include <QObject>
#include <QString>

// One folder walk of the area scan on a thread of its own. The files are
// counted first, then measured in name order and handed over in batches, in
// the order they were made. A walk stuck on a file that never answers is left
// behind when the run goes away; nothing of it arrives afterwards.
class AreaScanRun : public QObject {
    Q_OBJECT
public:
    AreaScanRun(QString folder, bool subfolders, QObject* parent = nullptr);
    ~AreaScanRun() override;

    void start();
    // Asks the walk to stop; files measured so far have been or will be handed over.
    void cancel();
    bool isCancelled() const { return m_cancelled; }

Q_SIGNALS:
    void counted(int files);
    void scanned(const QList<ScannedFile>& batch);
    void finished();

private:
    static void walkFolder(AreaScanRun* run, const ScanFolderWalk& walk,
                           const BackgroundTask::Link& link);

    QString m_folder;
    bool m_subfolders;
    bool m_started = false;
    bool m_cancelled = false;
    BackgroundTask m_task{this};
};
