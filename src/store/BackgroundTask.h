#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

// Work on threads of their own that the owner can leave behind. A read that
// never returns (a pipe named like a photo, a share that stopped answering)
// must not hold the window: stopping waits a moment at most, and nothing the
// work still hands over afterwards reaches the receiver.
class BackgroundTask {
    struct State;

public:
    // What the work sees: whether it should stop, and the way to hand
    // something to the receiver's thread.
    class Link {
    public:
        bool cancelled() const;
        // The same, for walks that take the flag itself.
        const std::atomic_bool* cancelFlag() const;
        // Runs `deliver` on the receiver's thread, unless the task has been
        // stopped by the time it gets there.
        void post(std::function<void()> deliver) const;

    private:
        friend class BackgroundTask;
        explicit Link(std::shared_ptr<State> state) : m_state(std::move(state)) {}
        std::shared_ptr<State> m_state;
    };
    using Work = std::function<void(const Link&)>;

    // How long stop() lets running work come to its end before it goes on
    // without it.
    static constexpr int kGraceMilliseconds = 300;

    // `receiver` lives on the thread that owns the task and outlives it.
    explicit BackgroundTask(QObject* receiver);
    ~BackgroundTask();
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

    // Stops earlier work, then runs `work` on `threads` threads at once.
    void start(Work work, int threads = 1);
    // Asks the work to end; what it hands over still arrives.
    void cancel();
    // Cancels, waits the grace time at most, and leaves whatever still runs
    // behind: nothing it hands over arrives any more.
    void stop();
    // Waits at most `milliseconds` for every thread of the work to end.
    bool waitFor(int milliseconds);
    bool isRunning() const;

private:
    QObject* m_receiver;
    std::shared_ptr<State> m_state;
};
