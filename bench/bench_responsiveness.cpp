// What the user feels with a large database folder: the main window, started as the program
// starts it (application shell included) on a generated folder of 10,000 or 50,000 records.
//   BM_Startup: how long until the window is up (construction and the open sequence, which
//     hands the load to a worker), how long until the list holds every record and the commands
//     are allowed again, and the longest stall of the main thread in between; beside it the
//     longest stall of the idle window over half a second right after (idle_stall_ms: the
//     machine's own floor, what other programs and the scheduler cost in the same run).
//   BM_FilterEveryField: a list build with a search text in every field, started as the filter
//     button starts it; its duration and the longest stall of the main thread meanwhile.
//   BM_ReInitTout: the whole index and list emptied on the main thread, as the command
//     "Tout-Relancer" (a change of database folder) does before it loads again: how long the
//     main thread is held.
//   BM_HeadingClick: a click on a heading of the whole list (name, then turnover, each way
//     in turn): the longest stall of the main thread until the rows stand in the new order.
// A stall is measured by a precise 2 ms timer on the main thread: the largest gap between two
// of its ticks, less the interval. Above about 50 ms the user sees the window freeze.
// Dialogs and sounds go to silent stand-ins; what they were asked is counted (it should be 0).
#include "app/appshell.h"
#include "app/winmaincommands.h"
#include "common/app.h"
#include "common/fncts.h"
#include "common/prefs.h"
#include "gen/gendb.h"
#include "mainwindow/listview.h"
#include "mainwindow/searchcontrols.h"
#include "mainwindow/winmain.h"
#include "session/listmodel.h"
#include "session/threadrequests.h"

#include "gen/benchmain.h"
#include "gen/programme.h"
#include "gen/silentui.h"
#include "gen/stallmeter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr qint64 kTimeoutMs = 120000;

double Ms(qint64 ns)
{
    return double(ns) / 1e6;
}

// What the silent stand-ins for dialogs were asked; printed once, so a surprise is seen.
int g_dialogues = 0;

void InstallSilentUi()
{
    benchmain::InstallSilentUi(&g_dialogues, 2);
}

using benchfen::Dossier;
using benchfen::Lignes;
using benchfen::Programme;
using benchfen::Reinitialiser;
bool Attendre(WinMain &w, int rows)
{
    return benchfen::Attendre(w, rows, kTimeoutMs);
}

// A generated database folder and a configuration folder whose preferences file names it,
// made once per size and process.

Dossier &dossier(int n)
{
    return benchfen::DossierPartage(n);
}

// The main window with the application shell, as main() builds them.

void BM_Startup(benchmark::State &state)
{
    Dossier &d = dossier(int(state.range(0)));
    StallMeter meter;
    double shownSum = 0, readySum = 0, stallSum = 0, stallMax = 0, idleMax = 0;
    int rows = 0;
    g_dialogues = 0;
    for (auto _ : state) {
        Reinitialiser(d);
        Programme p;
        QElapsedTimer t;
        t.start();
        p.construire();
        p.win->Event_Open();
        const qint64 shown = t.nsecsElapsed();
        if (!p.win->isVisible())
            state.SkipWithError("window not shown by Event_Open");
        meter.start();
        if (!Attendre(*p.win, d.fiches)) {
            meter.stop();
            state.SkipWithError("list not filled in time");
            break;
        }
        const qint64 ready = t.nsecsElapsed();
        const double stall = meter.stop();
        rows = Lignes(*p.win);
        state.SetIterationTime(double(ready) / 1e9);
        idleMax = std::max(idleMax, meter.idleStall());
        shownSum += Ms(shown);
        readySum += Ms(ready);
        stallSum += stall;
        stallMax = std::max(stallMax, stall);
    }
    const double it = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["shown_ms"] = shownSum / it;
    state.counters["ready_ms"] = readySum / it;
    state.counters["stall_avg_ms"] = stallSum / it;
    state.counters["stall_max_ms"] = stallMax;
    state.counters["idle_stall_ms"] = idleMax;
    state.counters["rows"] = rows;
    state.counters["dialogs"] = g_dialogues;
}

// A search text in every searched field, started as the filter button starts it from the whole
// list; args: the folder's size, then 0 for a word some records hold, 1 for a word none holds
// (every record's text searched to its end), 2 for the end of a word most records hold (the
// e-mail addresses' domain: nearly every record listed).
void BM_FilterEveryField(benchmark::State &state)
{
    Dossier &d = dossier(int(state.range(0)));
    const QString textes[] = {QStringLiteral("paris"), QStringLiteral("zzzqqq"),
                              QStringLiteral("*exemple.fr")};
    const QString texte = textes[state.range(1)];
    Programme p;
    if (!benchfen::Demarrer(p, d, kTimeoutMs)) {
        state.SkipWithError("list not filled in time");
        return;
    }
    WinMain &w = *p.win;
    SearchControls &bloc = *w.BlocRecherche;
    StallMeter meter;
    double stallSum = 0, stallMax = 0;
    int rows = 0;
    g_dialogues = 0;
    for (auto _ : state) {
        // Each build starts from the whole list, as a first filter after start-up does: the
        // list it empties first holds every record.
        if (Lignes(w) != d.fiches) {
            bloc.InitButtFiltr(true, false);
            bloc.ActButtFiltr();
            if (!Attendre(w, d.fiches)) {
                state.SkipWithError("whole list not rebuilt in time");
                break;
            }
        }
        bloc.TextFieldCherch->setText(texte);
        for (CheckBoxRech *b : bloc.ChBoxRech)
            b->setChecked(true);
        QElapsedTimer t;
        meter.start();
        t.start();
        bloc.ActButtFiltr();
        if (!Attendre(w, -1)) {
            meter.stop();
            state.SkipWithError("list build did not end in time");
            break;
        }
        const qint64 fini = t.nsecsElapsed();
        const double stall = meter.stop();
        rows = Lignes(w);
        state.SetIterationTime(double(fini) / 1e9);
        stallSum += stall;
        stallMax = std::max(stallMax, stall);
    }
    const double it = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["stall_avg_ms"] = stallSum / it;
    state.counters["stall_max_ms"] = stallMax;
    state.counters["rows"] = rows;
    state.counters["dialogs"] = g_dialogues;
}

// The main window's ReInitTout with the whole folder loaded and listed: the time it holds the
// main thread. The folder is loaded again (not timed) before each iteration.
void BM_ReInitTout(benchmark::State &state)
{
    Dossier &d = dossier(int(state.range(0)));
    Programme p;
    if (!benchfen::Demarrer(p, d, kTimeoutMs)) {
        state.SkipWithError("list not filled in time");
        return;
    }
    WinMain &w = *p.win;
    g_dialogues = 0;
    for (auto _ : state) {
        if (Lignes(w) != d.fiches) {
            w.Executor().StartLoad(ThrSuite::LaisserEvnts);
            if (!Attendre(w, d.fiches)) {
                state.SkipWithError("list not filled in time");
                break;
            }
        }
        QElapsedTimer t;
        t.start();
        w.ReInitTout();
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        // What the main thread gave away is freed meanwhile, as it would be while the load runs.
        QCoreApplication::processEvents();
    }
    state.counters["dialogs"] = g_dialogues;
}

// A click on a heading with the whole folder listed: the rows sorted again by another column or
// direction, the selection following them. Timed from the click until the rows are in place.
void BM_HeadingClick(benchmark::State &state)
{
    Dossier &d = dossier(int(state.range(0)));
    Programme p;
    if (!benchfen::Demarrer(p, d, kTimeoutMs)) {
        state.SkipWithError("list not filled in time");
        return;
    }
    WinMain &w = *p.win;
    FicheListModel *model = w.ListboxFichCP->ficheModel();
    w.ListboxFichCP->selectRow(d.fiches / 2);
    const std::pair<int, Qt::SortOrder> clics[] = {{Store::ColNomEts, Qt::DescendingOrder},
                                                   {Store::ColCAN, Qt::DescendingOrder},
                                                   {Store::ColCAN, Qt::AscendingOrder},
                                                   {Store::ColNomEts, Qt::AscendingOrder}};
    StallMeter meter;
    double stallSum = 0, stallMax = 0;
    int i = 0;
    g_dialogues = 0;
    for (auto _ : state) {
        const auto [colonne, ordre] = clics[i++ % 4];
        QElapsedTimer t;
        meter.start();
        t.start();
        w.ListboxFichCP->horizontalHeader()->setSortIndicator(colonne, ordre);
        while (model->sortPending() && t.elapsed() < kTimeoutMs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const qint64 fini = t.nsecsElapsed();
        const double stall = meter.stop();
        state.SetIterationTime(double(fini) / 1e9);
        stallSum += stall;
        stallMax = std::max(stallMax, stall);
    }
    const double it = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["stall_avg_ms"] = stallSum / it;
    state.counters["stall_max_ms"] = stallMax;
    state.counters["rows"] = Lignes(w);
    state.counters["dialogs"] = g_dialogues;
}

} // namespace

BENCHMARK(BM_Startup)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(200000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterEveryField)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({10000, 2})
    ->Args({50000, 0})
    ->Args({50000, 1})
    ->Args({50000, 2})
    ->Args({200000, 0})
    ->Args({200000, 2})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ReInitTout)
    ->Arg(50000)
    ->Arg(200000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadingClick)
    ->Arg(50000)
    ->Arg(200000)
    ->UseManualTime()
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return benchmain::Run(argc, argv, benchmain::Kind::Gui, InstallSilentUi);
}
