// The end of a deletion of 5,000 records in the main window, on a generated folder of 50,000 or
// 200,000 records: the rows are selected and "Supprimer tous" answered, a job moves the files,
// then the records leave the index and the list. BM_DeletionEndStall measures the main thread's
// longest stall once the job's files are moved until the commands are allowed again
// (end_stall_*: the end of the deletion), and the whole stall from the moment the question is
// answered on (stall_*: the job's start, the greyed list's paint, the moves and the end), with
// the end prepared on a worker (second argument 1, as the program does) or done at once on the
// main thread (0, the way it was done before). idle_stall_ms: the longest stall of the idle
// window over half a second, right after (the machine's own floor). walk_ms: the questions' walk
// until the answer (one question, answered at once). own_max_ms: over the same time as stall_*,
// the main thread's longest own processor time between two ticks of the meter (what the stall
// would be with a processor always free: a busy machine moves it far less). peak_growth_mb: how
// far the resident memory rose above what it was before the deletion, at its peak. A third
// argument of 1 has the events window open throughout: its list is rebuilt at the end of the
// deletion, on a worker as the program does (2: on the main thread, the way it was done before).
// Dialogs go to a silent stand-in answering "Supprimer tous".
#include "app/appshell.h"
#include "app/fenetres.h"
#include "app/winmaincommands.h"
#include "common/app.h"
#include "common/fncts.h"
#include "common/prefs.h"
#include "gen/gendb.h"
#include "mainwindow/listview.h"
#include "mainwindow/winmain.h"
#include "session/listmodel.h"
#include "session/threadrequests.h"
#include "windows/winevnts.h"

#include "gen/benchmain.h"
#include "gen/programme.h"
#include "gen/silentui.h"
#include "gen/stallmeter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelection>
#include <QMenuBar>
#include <QTemporaryDir>

#include <climits>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace {

constexpr int kSupprimees = 5000;
constexpr qint64 kTimeoutMs = 300000;

int g_dialogues = 0;
std::function<void()> g_repondu; // the question answered: the whole stall is measured from there

void InstallSilentUi()
{
    benchmain::InstallSilentUi(&g_dialogues, 3, [] {
        if (g_repondu)
            g_repondu();
    });
}

using benchfen::Dossier;
using benchfen::Lignes;
using benchfen::Programme;
using benchfen::Reinitialiser;
bool Attendre(WinMain &w, int rows)
{
    return benchfen::Attendre(w, rows, kTimeoutMs);
}

// A generated folder and a configuration folder whose preferences file names it. Each
// iteration deletes records of it, so it is made afresh for every iteration.

// A field of /proc/self/status in MB (VmRSS: resident now, VmHWM: the peak since the last reset).
double StatusMb(const char *champ)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith(champ))
            return l.mid(int(qstrlen(champ)) + 1).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// Sets the resident peak back to the resident size now.
void ResetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

void BM_DeletionEndStall(benchmark::State &state)
{
    const int n = int(state.range(0));
    const bool enFond = state.range(1) != 0;
    const bool evnts = state.range(2) != 0;
    const int seuilEvnts = WinEvnts::SeuilEnFond;
    WinEvnts::SeuilEnFond = state.range(2) == 2 ? INT_MAX : seuilEvnts;
    StallMeter meter;
    double stallSum = 0, stallMax = 0, walkSum = 0, finSum = 0, finMax = 0, idleMax = 0, pic = 0,
           ownMax = 0;
    int restent = 0;
    g_dialogues = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Dossier d(n);
        Reinitialiser(d);
        Programme p;
        if (evnts) {
            p.construire([](WinMain &w) { InstallerWinEvnts(w, w.Sess()); });
            p.retirer = [] {
                if (WinEvnts *e = WinEvnts::Existing())
                    e->FermerSansQuestion();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            };
        } else {
            p.construire();
        }
        p.win->Event_Open();
        WinMain &w = *p.win;
        if (!Attendre(w, d.stats.fiches)) {
            state.SkipWithError("list not filled in time");
            break;
        }
        if (evnts) {
            w.Sess().Fenetres.evnts->Ouvrir();
            if (!WinEvnts::Existing() || !Attendre(w, d.stats.fiches)) {
                state.SkipWithError("events window not opened");
                break;
            }
        }
        if (!enFond)
            w.SeuilFinSuppEnFond = INT_MAX;
        WinEvnts::ModifiersAtDialogClose = [] { return Qt::NoModifier; };
        // kSupprimees rows spread over the whole list.
        FicheListModel *m = w.ListboxFichCP->ficheModel();
        const int pas = std::max(1, Lignes(w) / kSupprimees);
        QItemSelection sel;
        for (int r = pas / 2, k = 0; r < Lignes(w) && k < kSupprimees; r += pas, ++k)
            sel.select(m->index(r, 0), m->index(r, FicheListModel::NbColonnes - 1));
        w.ListboxFichCP->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
        QCoreApplication::processEvents();
        const int attendues = Lignes(w) - int(w.ListboxFichCP->selectedRowNumbers().size());
        state.ResumeTiming();

        ResetPeak();
        const double rssAvant = StatusMb("VmRSS:");
        QElapsedTimer t;
        qint64 walkNs = -1;
        // From the answer on: the meter starts as the question is answered; the end is from the
        // moment the job's last request has run (the progress hidden).
        g_repondu = [&] {
            walkNs = t.nsecsElapsed();
            meter.start([&w] { return !w.ProgressShown(); });
        };
        t.start();
        w.SuppLignCP();
        g_repondu = {};
        walkSum += double(walkNs < 0 ? t.nsecsElapsed() : walkNs) / 1e6;
        if (walkNs < 0) {
            state.SkipWithError("no question asked");
            break;
        }
        if (!Attendre(w, attendues)) {
            meter.stop();
            state.SkipWithError("deletion did not end in time");
            break;
        }
        const double stall = meter.stop();
        stallSum += stall;
        stallMax = std::max(stallMax, stall);
        ownMax = std::max(ownMax, meter.busiest());
        pic = std::max(pic, StatusMb("VmHWM:") - rssAvant);
        finSum += meter.lateStall();
        finMax = std::max(finMax, meter.lateStall());
        restent = Lignes(w);
        idleMax = std::max(idleMax, meter.idleStall());
        state.PauseTiming();
        // The windows and the folder go outside the timed part.
        if (p.retirer)
            std::exchange(p.retirer, {})();
        p.win.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    const double it = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    WinEvnts::SeuilEnFond = seuilEvnts;
    state.counters["end_stall_avg_ms"] = finSum / it;
    state.counters["end_stall_max_ms"] = finMax;
    state.counters["stall_avg_ms"] = stallSum / it;
    state.counters["stall_max_ms"] = stallMax;
    state.counters["own_max_ms"] = ownMax;
    state.counters["idle_stall_ms"] = idleMax;
    state.counters["peak_growth_mb"] = pic;
    state.counters["walk_ms"] = walkSum / it;
    state.counters["rows_left"] = restent;
    state.counters["dialogs"] = g_dialogues;
}

} // namespace

BENCHMARK(BM_DeletionEndStall)
    ->Args({50000, 0, 0})
    ->Args({50000, 1, 0})
    ->Args({200000, 0, 0})
    ->Args({200000, 1, 0})
    ->Args({200000, 1, 1})
    ->Args({200000, 1, 2})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return benchmain::Run(argc, argv, benchmain::Kind::Gui, InstallSilentUi);
}
