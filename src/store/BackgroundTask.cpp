/*
 * Runs work on detached threads that share one State with the owner through shared pointers. start
 * makes a new State for each run; the threads count themselves out in it, and stop cancels, waits
 * briefly, marks it as left and lets go. Deliveries travel through the receiver's event loop and
 * are dropped once the State is marked.
 */
#include "store/BackgroundTask.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Held by the owner, by every thread and by every queued delivery, so a thread left behind still
// finds a valid mutex and flags after the BackgroundTask is gone.
struct BackgroundTask::State {
    QObject* receiver;
    std::atomic_bool cancel{false};
    std::mutex mutex;
    std::condition_variable ended;
    bool left = false; // guarded by mutex: the owner has gone on without the work
    int running = 0;   // guarded by mutex

    explicit State(QObject* r) : receiver(r) {}
    bool isLeft() {
        std::lock_guard lock(mutex);
        return left;
    }
};

bool BackgroundTask::Link::cancelled() const {
    return m_state->cancel.load();
}

const std::atomic_bool* BackgroundTask::Link::cancelFlag() const {
    return &m_state->cancel;
}

void BackgroundTask::Link::post(std::function<void()> deliver) const {
    // Under the lock: the owner marks the task left before its receiver can
    // go, so the receiver is there for as long as this call holds the lock.
    std::lock_guard lock(m_state->mutex);
    if (m_state->left)
        return;
    QMetaObject::invokeMethod(
        m_state->receiver,
        [state = m_state, deliver = std::move(deliver)] {
            // Asked again because stop() may have run while the call was queued. The lock is
            // released before deliver runs, so deliver may itself call stop() without a deadlock.
            if (!state->isLeft())
                deliver();
        },
        Qt::QueuedConnection);
}

BackgroundTask::BackgroundTask(QObject* receiver) : m_receiver(receiver) {}

BackgroundTask::~BackgroundTask() {
    stop();
}

void BackgroundTask::start(Work work, int threads) {
    stop();
    auto state = std::make_shared<State>(m_receiver);
    // Set before the first thread starts; otherwise a quick thread could bring the count to zero
    // while others are still to come.
    state->running = threads;
    m_state = state;
    for (int i = 0; i < threads; ++i) {
        std::thread([state, work] {
            work(Link(state));
            std::lock_guard lock(state->mutex);
            if (--state->running == 0)
                state->ended.notify_all();
        }).detach();
    }
}

void BackgroundTask::cancel() {
    if (m_state)
        m_state->cancel = true;
}

void BackgroundTask::stop() {
    if (!m_state)
        return;
    cancel();
    waitFor(kGraceMilliseconds);
    {
        std::lock_guard lock(m_state->mutex);
        m_state->left = true;
    }
    m_state.reset();
}

bool BackgroundTask::waitFor(int milliseconds) {
    if (!m_state)
        return true;
    std::unique_lock lock(m_state->mutex);
    return m_state->ended.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                   [this] { return m_state->running == 0; });
}

bool BackgroundTask::isRunning() const {
    if (!m_state)
        return false;
    std::lock_guard lock(m_state->mutex);
    return m_state->running > 0;
}
