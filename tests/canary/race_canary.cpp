// The race canary of the ThreadSanitizer build: a job thread writes an int that a timer slot on
// the main thread reads, with nothing between them but Qt's event loop. That is a data race, and
// ThreadSanitizer must report it with the project's suppressions in force: CTest passes this
// program only when the report appears. Should a suppression ever hide races in code run from
// the event loop (as a `race:` line on a Qt library would), this test fails.

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {
int g_unguarded = 0; // written by the job, read by the slot: deliberately unsynchronised
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::atomic<bool> over{false};
    std::thread job([&over] {
        while (!over.load(std::memory_order_relaxed)) {
            g_unguarded = g_unguarded + 1;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });

    int seen = 0;
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &app, [&] {
        seen = g_unguarded;
        if (++ticks == 100)
            app.quit();
    });
    timer.start(2);
    app.exec();

    over = true;
    job.join();
    std::printf("race canary: the slot read %d, and ThreadSanitizer said nothing\n", seen);
    return 0;
}
