/*
 * Checks that work started in the background hands its results to the thread of its receiver, and
 * that destroying a task does not wait for work that is stuck. Both tests drive BackgroundTask
 * through start and the link it passes to the work.
 */
#include "store/BackgroundTask.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <future>

class BackgroundTaskTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void handsOverOnTheOwnersThread();
    void stopLeavesAStuckReadBehind();
};

void BackgroundTaskTest::handsOverOnTheOwnersThread() {
    QObject receiver;
    BackgroundTask task(&receiver);
    QList<int> got;
    QThread* seenOn = nullptr;
    task.start(
        [&](const BackgroundTask::Link& link) {
            for (int i = 0; i < 3 && !link.cancelled(); ++i)
                link.post([&got, &seenOn, i] {
                    got.append(i);
                    seenOn = QThread::currentThread();
                });
        },
        2);
    // The posted closures still need this thread's event loop after the work has ended, so the
    // count is polled below: 2 runs with 3 posts each give 6.
    QVERIFY(task.waitFor(10000));
    QVERIFY(!task.isRunning());
    QTRY_COMPARE(got.size(), 6);
    QCOMPARE(seenOn, receiver.thread());
}

void BackgroundTaskTest::stopLeavesAStuckReadBehind() {
    auto receiver = std::make_unique<QObject>();
    auto task = std::make_unique<BackgroundTask>(receiver.get());
    // Stands for a read on a share that stopped answering: it returns only
    // when the test lets it, long after the owner has gone on.
    std::promise<void> answer;
    std::shared_future<void> answered = answer.get_future().share();
    std::promise<void> ended;
    std::future<void> workEnded = ended.get_future();
    bool deliveredLate = false;
    task->start([&, answered](const BackgroundTask::Link& link) {
        answered.wait();
        link.post([&deliveredLate] { deliveredLate = true; });
        ended.set_value();
    });
    QVERIFY(task->isRunning());
    QElapsedTimer clock;
    clock.start();
    task.reset();
    receiver.reset();
    QVERIFY(clock.elapsed() < 5 * BackgroundTask::kGraceMilliseconds);

    answer.set_value();
    // The post comes before set_value, so after this wait it has been made, and the event loop run
    // below would deliver it if it were still accepted.
    workEnded.wait();
    QTest::qWait(50);
    QVERIFY(!deliveredLate);
}

QTEST_GUILESS_MAIN(BackgroundTaskTest)
#include "tst_backgroundtask.moc"
