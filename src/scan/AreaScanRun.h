#pragma once

#include "scan/AreaScan.h"

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>

class QThread;

// One folder walk of the area scan on a thread of its own. The files are
// counted first, then measured in name order and handed over in batches;
// signals reach receivers of other threads queued, in the order they were sent.
class AreaScanRun : public QObject {
    Q_OBJECT
public:
    AreaScanRun(QString folder, bool subfolders, QObject* parent = nullptr);
    // Cancels a walk still running and waits for its thread.
    ~AreaScanRun() override;

    void start();
    // Asks the walk to stop; files measured so far have been or will be handed over.
    void cancel();
    bool isCancelled() const { return m_cancel.load(); }

Q_SIGNALS:
    void counted(int files);
    void scanned(const QList<ScannedFile>& batch);
    void finished();

private:
    void run();

    QString m_folder;
    bool m_subfolders;
    std::atomic_bool m_cancel{false};
    QThread* m_thread = nullptr;
};
