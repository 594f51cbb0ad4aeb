// Times the thumbnail list on a folder: from choosing the folder to the first
// picture on screen and to the last, and the longest time the UI thread was
// kept from its event loop meanwhile.
//
//   bench_thumbnails FOLDER [RUNS]

#include "photo/ThumbnailList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

namespace {

// Times in milliseconds on one clock, started just before showFolder(), so they can be compared
// directly. A first of 0 means that no picture has been shown yet.
struct Run {
    double listed = 0; // showFolder() returned: names on screen
    double first = 0;
    double all = 0;
    double longestStall = 0;
    int count = 0;
};

Run timeOnce(ThumbnailList& list, const QString& folder) {
    Run run;
    QElapsedTimer clock;
    QEventLoop loop;
    double lastBeat = 0;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(1);
    // Each gap between two beats is a stretch without a turn of the event loop. The timer's own 1
    // ms interval is part of the gap, so even an idle loop shows gaps of about 1 ms.
    QObject::connect(&heartbeat, &QTimer::timeout, &loop, [&] {
        const double now = clock.nsecsElapsed() / 1e6;
        run.longestStall = qMax(run.longestStall, now - lastBeat);
        lastBeat = now;
    });
    const auto shown =
        QObject::connect(&list, &ThumbnailList::thumbnailsShownChanged, &loop, [&](int count) {
            if (run.first == 0 && count > 0)
                run.first = clock.nsecsElapsed() / 1e6;
        });
    const auto done = QObject::connect(&list, &ThumbnailList::allThumbnailsShown, &loop, [&] {
        run.all = clock.nsecsElapsed() / 1e6;
        loop.quit();
    });
    clock.start();
    list.showFolder(folder);
    run.listed = clock.nsecsElapsed() / 1e6;
    // showFolder() ran before the loop took its first turn, so its whole duration counts as the
    // first stall. Beats are measured from its end, or the first gap would count that time again.
    lastBeat = run.listed;
    run.longestStall = run.listed;
    heartbeat.start();
    loop.exec();
    heartbeat.stop();
    QObject::disconnect(shown);
    QObject::disconnect(done);
    run.count = list.thumbnailsShown();
    return run;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_thumbnails FOLDER [RUNS]\n");
        return 2;
    }
    // A RUNS that is not a number reads as 0, and then no run is made.
    const int runs = args.size() > 2 ? args.at(2).toInt() : 3;
    ThumbnailList list;
    list.resize(900, 700);
    list.show();
    for (int i = 0; i < runs; ++i) {
        const Run run = timeOnce(list, args.at(1));
        // Without thumbnails the time per photo is printed as 0.0 instead of dividing by zero.
        std::printf("run %d: %d thumbnails; names %.1f ms, first %.1f ms, all %.1f ms "
                    "(%.1f ms per photo); longest UI-thread stall %.1f ms\n",
                    i + 1, run.count, run.listed, run.first, run.all,
                    run.count ? run.all / run.count : 0.0, run.longestStall);
        std::fflush(stdout);
    }
    return 0;
}
