#pragma once
// The body of every benchmark program's main(): the application object its code needs (a
// QApplication on the offscreen platform for the window benchmarks), then Google Benchmark.

#include <QApplication>
#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <functional>

namespace benchmain {

enum class Kind { Core, Gui };

// Runs the benchmarks named on the command line; `ready` runs once the application exists.
inline int Run(int argc, char **argv, Kind kind, const std::function<void()> &ready = {})
{
    if (kind == Kind::Gui && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication *app =
        kind == Kind::Gui ? new QApplication(argc, argv) : new QCoreApplication(argc, argv);
    if (ready)
        ready();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        delete app;
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete app;
    return 0;
}

} // namespace benchmain
