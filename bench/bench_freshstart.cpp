// The program started in a fresh process on a generated folder of 50,000 or 200,000 records: from
// the moment the process is spawned until the list holds every record and the commands are
// allowed, set against its floor measured alternately in the same minutes (listing the folder
// and reading every file whole, one thread per core the process may run on, in this process).
//
// The fresh process is this program again, started with --demarrer: it builds the application,
// the main window and the other windows as main() does (dialogs and sounds silent), opens the
// main window, waits for the filled list and writes what it measured on its standard output:
// the clock when the list was filled, its resident memory before the start-up's first steps
// (which may start the load before the windows are built, as main() does) and
// once what the start-up handed to the disposal thread is freed, its peak, and the rows. It ends
// at once, without freeing anything.
//
// Counters (medians over the iterations, ranges beside them): ready_ms (spawn to filled list),
// floor_ms, x_floor (each iteration's ready over the floor measured just before it), B_per_record
// (resident memory the start-up added from its first steps, over the records: the windows' own,
// about 9 MB, included since the load starts before they are built), peak_B_per_record (its peak),
// stall_ms (the main thread's longest stall from the opening until the disposal thread is done),
// cpu_ms (the processor time the fresh process used until its list was filled, all its threads:
// on a busy machine it moves far less than the times do).
// QUELLORA_BENCH_AUTRE=<path of another build's bench_freshstart> starts that program too, in
// turn with this one, and gives its figures as other_* (a build before a change, run in the same
// minutes). QUELLORA_BENCH_DOSSIER=<folder> keeps the generated folders there between runs
// (benchfen::LieuPartage).
// Pin the whole run to some cores (taskset -c 4-7): the children inherit it, and the floor uses
// as many threads as the load.
#include "app/appshell.h"
#include "app/fenetres.h"
#include "app/winmaincommands.h"
#include "common/app.h"
#include "common/fncts.h"
#include "mainwindow/winmain.h"
#include "session/session.h"
#include "system/disposal.h"

#include "gen/attente.h"
#include "gen/benchmain.h"
#include "gen/mesures.h"
#include "gen/plancher.h"
#include "gen/programme.h"
#include "gen/silentui.h"
#include "gen/stallmeter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace {

constexpr qint64 kTimeoutMs = 300000;

qint64 MonoNs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// ---- the fresh process ------------------------------------------------------------------------

int g_dialogues = 0;

int Demarrer(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication a(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quellora"));
    benchmain::InstallSilentUi(&g_dialogues, 2);
    Fncts::SetStartupDone(false);
    // The memory before the start-up's first steps, which may start the load (the windows built
    // meanwhile count in what the start-up adds).
    const qint64 avantKb = mesures::StatusKb("VmRSS:");
    auto *session = new Session(theApp());
    WinMain::Debut debut = WinMain::CommencerDemarrage(*session);
    auto *win = new WinMain(*session);
    win->QuitApplication = [] {};
    WinMainCommands commandes(*win);
    AppShell shell(commandes);
    BrancherShell(*win, shell);
    InstallerFenetres(*win, win->Sess());
    win->resize(win->TailleFenetrePour(WinMainLayout::DesignSize));
    StallMeter meter;
    meter.start();
    win->Event_Open(std::move(debut));
    const int attendues = qEnvironmentVariableIntValue("QUELLORA_BENCH_LIGNES");
    const bool ok = benchfen::Attendre(*win, attendues, kTimeoutMs);
    const qint64 fin = MonoNs();
    timespec cpu{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    // The memory once what the start-up handed to the disposal thread is freed, the window
    // answering meanwhile.
    benchfen::AttendreQue([] { return Disposal::Pending() == 0; }, 10000);
    const double stall = meter.stop();
    std::printf("ready_ns %lld rss_before_kb %lld rss_kb %lld hwm_kb %lld rows %d dialogs %d "
                "stall_us %lld ok %d cpu_us %lld\n",
                static_cast<long long>(fin), static_cast<long long>(avantKb),
                static_cast<long long>(mesures::StatusKb("VmRSS:")),
                static_cast<long long>(mesures::StatusKb("VmHWM:")), benchfen::Lignes(*win),
                g_dialogues, static_cast<long long>(stall * 1000), ok ? 1 : 0,
                static_cast<long long>(cpu.tv_sec) * 1000000 + cpu.tv_nsec / 1000);
    std::fflush(stdout);
    ::_exit(ok ? 0 : 1); // nothing freed: a program's end is not its start-up
}

// ---- the benchmark ----------------------------------------------------------------------------

struct Mesure
{
    double readyMs = -1;
    double octetsParFiche = 0;
    double picParFiche = 0;
    int lignes = 0;
    int dialogues = 0;
    double stallMs = 0;
    double cpuMs = -1; // unknown from a build that does not give it
};

// Spawns programme --demarrer with the folder's configuration and reads its line.
Mesure Lancer(const std::string &programme, const benchfen::Lieu &d)
{
    Mesure m;
    int tube[2];
    if (::pipe2(tube, O_CLOEXEC) != 0)
        return m;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, tube[1], STDOUT_FILENO);
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e)
        if (std::strncmp(*e, "XDG_CONFIG_HOME=", 16) != 0
            && std::strncmp(*e, "QUELLORA_BENCH_LIGNES=", 22) != 0)
            env.emplace_back(*e);
    env.push_back("XDG_CONFIG_HOME=" + d.config.toStdString());
    env.push_back("QUELLORA_BENCH_LIGNES=" + std::to_string(d.fiches));
    std::vector<char *> envp;
    for (std::string &s : env)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string arg1 = "--demarrer";
    std::string arg0 = programme;
    char *args[] = {arg0.data(), arg1.data(), nullptr};
    pid_t pid = 0;
    const qint64 t0 = MonoNs();
    const int rc = ::posix_spawn(&pid, programme.c_str(), &actions, nullptr, args, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(tube[1]);
    if (rc != 0) {
        ::close(tube[0]);
        return m;
    }
    std::string sortie;
    char buf[512];
    for (ssize_t n; (n = ::read(tube[0], buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        sortie.append(buf, std::size_t(n));
    }
    ::close(tube[0]);
    int statut = 0;
    ::waitpid(pid, &statut, 0);
    long long readyNs = 0, avantKb = 0, rssKb = 0, hwmKb = 0, stallUs = 0, cpuUs = -1;
    int lignes = 0, dialogues = 0, ok = 0;
    if (std::sscanf(sortie.c_str(),
                    "ready_ns %lld rss_before_kb %lld rss_kb %lld hwm_kb %lld rows %d dialogs %d "
                    "stall_us %lld ok %d cpu_us %lld",
                    &readyNs, &avantKb, &rssKb, &hwmKb, &lignes, &dialogues, &stallUs, &ok, &cpuUs)
            >= 8
        && ok) {
        m.stallMs = double(stallUs) / 1000;
        if (cpuUs >= 0)
            m.cpuMs = double(cpuUs) / 1000;
        m.readyMs = double(readyNs - t0) / 1e6;
        m.octetsParFiche = double(rssKb - avantKb) * 1024 / std::max(1, d.fiches);
        m.picParFiche = double(hwmKb - avantKb) * 1024 / std::max(1, d.fiches);
        m.lignes = lignes;
        m.dialogues = dialogues;
    }
    return m;
}

void Compter(benchmark::State &state, const std::string &prefixe, const std::vector<double> &v)
{
    if (v.empty())
        return;
    state.counters[prefixe] = mesures::Mediane(v);
    state.counters[prefixe + "_min"] = *std::min_element(v.begin(), v.end());
    state.counters[prefixe + "_max"] = *std::max_element(v.begin(), v.end());
}

void BM_FreshStart(benchmark::State &state)
{
    const benchfen::Lieu d = benchfen::LieuPartage(int(state.range(0)));
    const QList<QByteArray> chemins = plancher::Fichiers(d.path);
    std::vector<std::string> programmes = {QCoreApplication::applicationFilePath().toStdString()};
    if (const char *autre = std::getenv("QUELLORA_BENCH_AUTRE"); autre && *autre)
        programmes.emplace_back(autre);
    std::vector<double> plancher, pret[2], rapport[2], parFiche[2], pic[2], stall[2], cpu[2];
    int lignes = 0, dialogues = 0;
    qint64 tour = 0;
    plancher::UneFoisMs(d.path,
                        chemins); // the files in the page cache, as the runs below find them
    for (auto _ : state) {
        // This build and the other one in turn, each right after its own floor; which goes
        // first alternates from one iteration to the next.
        for (std::size_t j = 0; j < programmes.size(); ++j) {
            const std::size_t p = (j + std::size_t(tour)) % programmes.size();
            const double pl = plancher::UneFoisMs(d.path, chemins);
            const Mesure m = Lancer(programmes[p], d);
            if (m.readyMs < 0 || m.lignes != d.fiches) {
                state.SkipWithError("the fresh process did not fill the list");
                return;
            }
            plancher.push_back(pl);
            pret[p].push_back(m.readyMs);
            rapport[p].push_back(m.readyMs / pl);
            parFiche[p].push_back(m.octetsParFiche);
            pic[p].push_back(m.picParFiche);
            stall[p].push_back(m.stallMs);
            if (m.cpuMs >= 0)
                cpu[p].push_back(m.cpuMs);
            lignes = m.lignes;
            dialogues += m.dialogues;
            if (p == 0)
                state.SetIterationTime(m.readyMs / 1e3);
        }
        ++tour;
    }
    state.counters["threads"] = std::max(1, QThread::idealThreadCount());
    Compter(state, "floor_ms", plancher);
    const char *prefixes[] = {"", "other_"};
    for (std::size_t p = 0; p < programmes.size(); ++p) {
        Compter(state, std::string(prefixes[p]) + "ready_ms", pret[p]);
        Compter(state, std::string(prefixes[p]) + "x_floor", rapport[p]);
        state.counters[std::string(prefixes[p]) + "B_per_record"] = mesures::Mediane(parFiche[p]);
        state.counters[std::string(prefixes[p]) + "peak_B_per_record"] = mesures::Mediane(pic[p]);
        Compter(state, std::string(prefixes[p]) + "stall_ms", stall[p]);
        Compter(state, std::string(prefixes[p]) + "cpu_ms", cpu[p]);
    }
    state.counters["rows"] = lignes;
    state.counters["dialogs"] = dialogues;
}

BENCHMARK(BM_FreshStart)
    ->Arg(50000)
    ->Arg(200000)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--demarrer") == 0)
        return Demarrer(argc, argv);
    return benchmain::Run(argc, argv, benchmain::Kind::Core);
}
