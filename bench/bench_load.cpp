// Loading a database folder of 1,000, 10,000, 50,000 and 200,000 generated records (each folder
// generated once per run), against the time merely to read the same files. BM_Load also measures,
// in the same run, its floor: listing the folder and reading every file whole with as many
// threads as the process may run on, nothing decoded; x_floor is the load's time over that floor. Memory: the peak resident size during one load over the size
// before it (the peak is reset through /proc/self/clear_refs), set against the folder's size, and
// what the index holds once loaded, per record (run one size alone for that figure: a first load in
// the process finds no memory freed by an earlier one to reuse).
#include "gen/gendb.h"
#include "store/load.h"

#include "gen/benchmain.h"
#include "gen/plancher.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Dossier : GenDb::DossierTemp
{
    using DossierTemp::DossierTemp;
    QStringList fichiers;      // every file the load reads: record files and turnover files
    QList<QByteArray> chemins; // the same, encoded for the system calls
    qint64 apparent = 0;       // sum of the files' sizes
    qint64 surDisque = 0;      // blocks taken, as du counts them
};

Dossier &dossier(int n)
{
    static std::map<int, std::unique_ptr<Dossier>> cache;
    auto &d = cache[n];
    if (!d) {
        d = std::make_unique<Dossier>(n);
        for (const QString &sous : {QString(), QStringLiteral("@@_ChiAff/")}) {
            QDirIterator it(d->path + sous, QDir::Files | QDir::NoSymLinks);
            while (it.hasNext()) {
                const QString f = it.next();
                if (sous.isEmpty() && !f.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
                    continue;
                d->fichiers << f;
                d->chemins << QFile::encodeName(f);
            }
        }
        // The whole folder, parameters included, for the size on disk.
        QDirIterator all(d->path, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (all.hasNext()) {
            struct stat st
            {};
            if (::stat(QFile::encodeName(all.next()).constData(), &st) == 0) {
                d->apparent += st.st_size;
                d->surDisque += qint64(st.st_blocks) * 512;
            }
        }
    }
    return *d;
}

qint64 statusKb(const char *key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string k = std::string(key) + ':';
    while (std::getline(in, line))
        if (line.compare(0, k.size(), k) == 0)
            return std::stoll(line.substr(k.size()));
    return -1;
}

void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

constexpr double kMo = 1024.0 * 1024.0;

using Horloge = std::chrono::steady_clock;

double msDepuis(Horloge::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Horloge::now() - t0).count();
}

// The load's floor, in ms (best of three): both folders listed, then every file read whole by
// one thread per core the process may run on, each over a contiguous run of the files.
double plancherMs(const Dossier &d)
{
    double meilleur = -1;
    for (int essai = 0; essai < 3; ++essai) {
        const double ms = plancher::UneFoisMs(d.path, d.chemins);
        meilleur = meilleur < 0 ? ms : std::min(meilleur, ms);
    }
    return meilleur;
}

void BM_Load(benchmark::State &state)
{
    Dossier &d = dossier(int(state.range(0)));

    // One measured load for the memory figures, before the timed ones.
    malloc_trim(0);
    resetPeak();
    const qint64 avantKb = statusKb("VmRSS");
    qint64 picKb = 0, gardeKb = 0;
    {
        BaseDonnees bd;
        Store::LireTsFichs(bd, d.path);
        picKb = statusKb("VmHWM") - avantKb;
        gardeKb = statusKb("VmRSS") - avantKb;
    }
    malloc_trim(0);

    const double plancher = plancherMs(d);
    double chargeMs = 0;
    int nbCharges = 0;
    for (auto _ : state) {
        std::optional<BaseDonnees> bd(std::in_place);
        const auto t0 = Horloge::now();
        const Store::FichsASignaler signales = Store::LireTsFichs(*bd, d.path);
        chargeMs += msDepuis(t0);
        ++nbCharges;
        benchmark::DoNotOptimize(signales);
        if (bd->Fiches.size() != d.stats.fiches)
            state.SkipWithError("wrong record count");
        state.PauseTiming();
        bd.reset();
        state.ResumeTiming();
    }
    state.counters["threads"] = std::max(1, QThread::idealThreadCount());
    state.counters["floor_ms"] = plancher;
    if (nbCharges > 0 && plancher > 0)
        state.counters["x_floor"] = chargeMs / nbCharges / plancher;
    state.counters["records"] = d.stats.fiches;
    state.counters["persons"] = d.stats.personnes;
    state.counters["folder_MB"] = double(d.apparent) / kMo;
    state.counters["folder_disk_MB"] = double(d.surDisque) / kMo;
    state.counters["peak_MB"] = double(picKb) * 1024 / kMo;
    state.counters["held_MB"] = double(gardeKb) * 1024 / kMo;
    state.counters["held_B_per_record"] =
        double(gardeKb) * 1024 / double(std::max(d.stats.fiches, 1));
    state.counters["peak_per_disk"] = double(picKb) * 1024 / double(d.surDisque);
    state.counters["peak_per_bytes"] = double(picKb) * 1024 / double(d.apparent);
}

// The same files read whole with the same file class, nothing decoded or parsed.
void BM_RawReadQFile(benchmark::State &state)
{
    Dossier &d = dossier(int(state.range(0)));
    for (auto _ : state) {
        qint64 total = 0;
        // Listing the folder is part of the work of any reader.
        QDirIterator it(d.path, QDir::Files | QDir::NoSymLinks);
        while (it.hasNext())
            benchmark::DoNotOptimize(it.next());
        for (const QString &f : std::as_const(d.fichiers)) {
            QFile file(f);
            if (file.open(QIODevice::ReadOnly))
                total += file.readAll().size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["files"] = double(d.fichiers.size());
}

// One thread: open, read and close through the system calls alone.
void BM_RawReadPosix(benchmark::State &state)
{
    Dossier &d = dossier(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(plancher::LirePlage(d.chemins, 0, d.chemins.size()));
}

BENCHMARK(BM_RawReadPosix)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawReadQFile)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Arg(1000)->Arg(10000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    const int rc = benchmain::Run(argc, argv, benchmain::Kind::Core);
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("process peak resident size (ru_maxrss): %.1f MB\n", double(ru.ru_maxrss) / 1024.0);
    return rc;
}
