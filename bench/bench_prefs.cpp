// A new date order applied to a generated folder of 10,000, 50,000 or 200,000 records, as the
// preferences window hands it to the preference-change job: the main window started as the
// program starts it, the task strings handed over, the job rewriting every record of the order
// most records have and the list rebuilt. Measured:
//   job_ms        from the hand-over until the list is back and commands are allowed again;
//   readwrite_ms  merely reading and writing the same files (the same writer, one thread), just
//                 before, as the yardstick: ratio = job_ms / readwrite_ms (aim: under 3);
//   rw_idle_stall_ms  the idle main thread's own longest stall while that reading and writing runs
//                 on another thread: what the disk's work alone does to a window that has nothing
//                 to do (on a virtual machine, the late wake-ups grow while the disk works);
//                 x_rw_idle = job_stall_max_ms / rw_idle_stall_ms;
//   stall_max_ms  the longest stall of the main thread during the whole job;
//   job_stall_max_ms  the longest among those before the converted records reach the index;
//   end_stall_max_ms  the longest from then on (the records put in, the list rebuilt), the one
//                 that brought them in included;
//   idle_stall_ms the idle window's own longest stall over half a second right after, and
//                 x_idle = stall_max_ms / idle_stall_ms;
//   idle_long_stall_ms  the idle window's own longest stall over as long as the first job took
//                 (at most 3 minutes), right after it: over a job of a minute, this machine's own
//                 late wake-ups count in its stalls as they do here; x_idle_long =
//                 stall_max_ms / idle_long_stall_ms;
//   busy_max_ms   the main thread's own processor time between two ticks of the meter, the longest
//                 during the whole job: the longest stall less the time it waited for a processor
//                 or slept past its timer.
// A stall is measured by a precise 2 ms timer on the main thread: the largest gap between two of
// its ticks, less the interval. Dialogs and sounds go to silent stand-ins; what they were asked
// is counted (it should be 0). The folder lies in the temporary folder: TMPDIR=/dev/shm leaves
// the disk's syncs out of both times (measured so, 50,000 records: job 5.7-7.4 s, ratio 1.2-1.6,
// longest stall 44 ms on a loaded 8-core machine; on the disk both times grow alike).
// QUELLORA_BENCH_DOSSIER keeps the folders between runs (benchfen::LieuPartage): each run moves
// the records of the order most of them have, so a kept folder serves again.
#include "app/appshell.h"
#include "app/fenetres.h"
#include "app/winmaincommands.h"
#include "common/app.h"
#include "common/fileitems.h"
#include "common/fncts.h"
#include "common/prefs.h"
#include "common/prefsok.h"
#include "gen/gendb.h"
#include "mainwindow/listview.h"
#include "mainwindow/winmain.h"
#include "session/listmodel.h"
#include "session/threadrequests.h"
#include "store/load.h"
#include "windows/commandesprincipale.h"
#include "windows/winprefs.h"

#include "gen/attente.h"
#include "gen/benchmain.h"
#include "gen/programme.h"
#include "gen/silentui.h"
#include "gen/stallmeter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <future>
#include <memory>

namespace {

constexpr qint64 kTimeoutMs = 600000;

double Ms(qint64 ns)
{
    return double(ns) / 1e6;
}

int g_dialogues = 0;

void InstallSilentUi()
{
    benchmain::InstallSilentUi(&g_dialogues, 2);
}

using benchfen::Dossier;
using benchfen::Lignes;
using benchfen::Programme;
bool Attendre(WinMain &w, int rows)
{
    return benchfen::Attendre(w, rows, kTimeoutMs);
}

// Reads and writes back, unchanged, the files of the records in date order `format`: the
// yardstick of the job's own reading and writing. Answers the time in ns.
qint64 LireEcrire(const QList<Fiche> &fiches, const QString &dossBdD, int format)
{
    const SafeWriter writer;
    QElapsedTimer t;
    t.start();
    for (const Fiche &f : fiches) {
        if (f.CP_NoFormDate != format || f.LectureEchouee)
            continue;
        const QString chemin = Fncts::ChildPath(dossBdD, f.NomFichEcriture());
        const Store::TexteLu lu = Store::LireTxt(chemin);
        QString texte = lu.texte;
        texte.replace(u'\r', QStringLiteral("\r\n"));
        writer.WriteWhole(chemin, texte.toUtf8());
    }
    return t.nsecsElapsed();
}

void BM_DateOrderRewrite(benchmark::State &state)
{
    const benchfen::Lieu d = benchfen::LieuPartage(int(state.range(0)));
    Programme p;
    if (!benchfen::Demarrer(p, d.config, d.fiches, kTimeoutMs,
                            [](WinMain &w) { InstallerWinPrefs(w, w.Sess()); })) {
        state.SkipWithError("list not filled in time");
        return;
    }
    WinMain &w = *p.win;
    StallMeter meter;
    double jobSum = 0, rwSum = 0, stallMax = 0, jobStallMax = 0, endStallMax = 0, idleMax = 0,
           idleLong = 0, busyMax = 0, rwIdleMax = 0;
    qint64 convertis = 0;
    g_dialogues = 0;
    for (auto _ : state) {
        // Each iteration moves the records of the order most of them have to another order.
        QMap<int, int> parOrdre;
        for (const Fiche &f : w.Bd().Fiches)
            ++parOrdre[f.CP_NoFormDate];
        int ancien = theApp().NoFormDate;
        for (auto it = parOrdre.cbegin(); it != parOrdre.cend(); ++it)
            if (it.value() > parOrdre.value(ancien))
                ancien = it.key();
        const int nouveau = ancien == 1 ? 2 : 1;
        convertis += parOrdre.value(ancien);
        // The first record the job converts: once the index shows it converted, the job's end
        // has begun.
        qsizetype premiere = -1;
        for (qsizetype i = 0; i < w.Bd().Fiches.size() && premiere < 0; ++i)
            if (w.Bd().Fiches.at(i).CP_NoFormDate == ancien && !w.Bd().Fiches.at(i).LectureEchouee)
                premiere = i;
        // The yardstick runs on a thread of its own while the main thread, idle, is metered, once
        // what the start or the previous job left to it is done.
        benchfen::Boucler(1000);
        StallProbe::instance().phase("reading and writing");
        meter.start();
        auto lecture =
            std::async(std::launch::async, [fiches = w.Bd().Fiches, doss = theApp().DossBdD,
                                            ancien] { return LireEcrire(fiches, doss, ancien); });
        benchfen::AttendreQue(
            [&lecture] {
                return lecture.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
            },
            kTimeoutMs, 5);
        rwIdleMax = std::max(rwIdleMax, meter.stop());
        const qint64 rw = lecture.get();

        theApp().NoFormDate = nouveau;
        const PrefsOk::Taches taches = PrefsOk::FaireTaches(false, QString(), ancien, nouveau, {});
        QElapsedTimer t;
        meter.start([&w, premiere, nouveau] {
            return premiere >= 0 && premiere < w.Bd().Fiches.size()
                   && w.Bd().Fiches.at(premiere).CP_NoFormDate == nouveau;
        });
        StallProbe::instance().phase("job");
        t.start();
        CommandesPrincipale::Installee().LancerTaches(taches);
        if (!Attendre(w, d.fiches)) {
            meter.stop();
            state.SkipWithError("job not over in time");
            break;
        }
        const qint64 job = t.nsecsElapsed();
        stallMax = std::max(stallMax, meter.stop());
        busyMax = std::max(busyMax, meter.busiest());
        jobStallMax = std::max(jobStallMax, meter.earlyStall());
        endStallMax = std::max(endStallMax, meter.lateStall());
        idleMax = std::max(idleMax, meter.idleStall());
        if (idleLong == 0)
            idleLong = meter.idleStall(std::min<qint64>(job / 1000000, 180000));
        state.SetIterationTime(double(job) / 1e9);
        jobSum += Ms(job);
        rwSum += Ms(rw);
    }
    const double it = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["job_ms"] = jobSum / it;
    state.counters["readwrite_ms"] = rwSum / it;
    state.counters["ratio"] = rwSum > 0 ? jobSum / rwSum : 0;
    state.counters["stall_max_ms"] = stallMax;
    state.counters["job_stall_max_ms"] = jobStallMax;
    state.counters["end_stall_max_ms"] = endStallMax;
    state.counters["idle_stall_ms"] = idleMax;
    state.counters["x_idle"] = stallMax / std::max(0.1, idleMax);
    state.counters["busy_max_ms"] = busyMax;
    state.counters["idle_long_stall_ms"] = idleLong;
    state.counters["x_idle_long"] = stallMax / std::max(0.1, idleLong);
    state.counters["rw_idle_stall_ms"] = rwIdleMax;
    state.counters["x_rw_idle"] = jobStallMax / std::max(0.1, rwIdleMax);
    state.counters["records_converted"] = double(convertis) / it;
    state.counters["dialogs"] = g_dialogues;
}

} // namespace

BENCHMARK(BM_DateOrderRewrite)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(200000)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return benchmain::Run(argc, argv, benchmain::Kind::Gui, [] {
        QCoreApplication::setApplicationName(QStringLiteral("Quellora"));
        InstallSilentUi();
    });
}
