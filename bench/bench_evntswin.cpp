// The events window in the real program (main window, application shell and every window plugged
// in as main() does) on a generated folder of 50,000 or 200,000 records (about 320,000 rows at
// 200,000: every contact person with a birth date has a birthday row):
//   BM_OuvrirEvnts: the main window's "⧲" opens the events window, until its rows are in and the
//     commands are allowed again (step_ms; call_ms: the call that opens it, the window made and
//     shown); its stall (stall_*_ms) also covers the event loop's next kApresMs, where the
//     paints that follow the rows fall (both windows', the main window's commands given back).
//     Then its close, until the window is gone and what it let go of is freed, and kApresMs more
//     (close_stall_*_ms). The opening's stall is also given in its two moments: until the rows
//     are in (open_stall_*_ms: the window made, shown and first painted, the commands greyed),
//     and from the stall that put them in (rows_stall_*_ms: the rows, their paint, the commands
//     given back).
//   BM_AjoutDepuisFiche: the record window's "⧲" with the events window closed: the window opens
//     and the event is added (the date picker answered at once), until its row is in and opened
//     for editing, and kApresMs more; the window is then closed outside the measure.
// Each gives the main thread's longest stall beside the idle window's own longest stall over half
// a second right after (idle_stall_ms), and x_idle, the stall over it (medians). Dialogs and
// sounds go to silent stand-ins; what they were asked is counted (it should be 0).
// QUELLORA_BENCH_DOSSIER keeps the folders between runs (benchfen::LieuPartage).
#include "common/app.h"
#include "common/fncts.h"
#include "mainwindow/winmain.h"
#include "system/disposal.h"
#include "windows/wincalend.h"
#include "windows/winevnts.h"

#include "gen/attente.h"
#include "gen/banc.h"
#include "gen/benchmain.h"
#include "gen/mesures.h"
#include "gen/programme.h"
#include "gen/silentui.h"
#include "gen/stallmeter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr qint64 kTimeoutMs = 300000;
// How long a stall keeps being measured once the step's end is seen: the paints and the work the
// step left posted run in the event loop's next turns.
constexpr qint64 kApresMs = 100;

int g_dialogues = 0;

// Runs the event loop until done answers true; false after the time-out.
bool Attendre(const std::function<bool()> &done)
{
    return benchfen::AttendreQue(done, kTimeoutMs);
}

// Runs the event loop for ms milliseconds.
void Prolonger(qint64 ms)
{
    benchfen::Boucler(ms);
}

bool Rempli(WinMain &w)
{
    WinEvnts *e = WinEvnts::Existing();
    return e && e->ListCount() > 0 && !e->ReconstructionEnCours() && Fncts::DrapMenu()
           && w.Executor().Idle();
}

// Closes the events window and runs the event loop until it is gone and what it let go of is
// freed (the next step would otherwise share the allocator with the disposal thread).
bool Fermer()
{
    QPointer<WinEvnts> e = WinEvnts::Existing();
    if (e) {
        e->FermerSansQuestion();
        // Closed here, outside the program's event loop: the nested loops the waits run never
        // deliver the window's deferred deletion, as the program's own loop would.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return Attendre([&e] { return e.isNull() && Disposal::Pending() == 0; });
}

void Compter(benchmark::State &state, const char *nom, const std::vector<double> &v)
{
    if (v.empty())
        return;
    state.counters[std::string(nom) + "_med"] = mesures::Mediane(v);
    state.counters[std::string(nom) + "_max"] = *std::max_element(v.begin(), v.end());
}

void BM_OuvrirEvnts(benchmark::State &state)
{
    benchfen::Banc *b = benchfen::BancPret(state, kTimeoutMs);
    if (!b)
        return;
    WinMain &w = *b->programme.win;
    Fermer();
    // The main window's paints left from the start (its list's first paint with every row) are
    // the start's, not the first opening's.
    Prolonger(kApresMs);
    StallMeter meter;
    std::vector<double> pas, appel, stall, ouverture, lignesIn, fermeture, idle;
    g_dialogues = 0;
    int lignes = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        meter.start([] {
            const WinEvnts *e = WinEvnts::Existing();
            return e && e->ListCount() > 0;
        });
        t.start();
        w.Sess().Fenetres.evnts->Ouvrir();
        appel.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!Attendre([&w] { return Rempli(w); })) {
            meter.stop();
            state.SkipWithError("events window not filled in time");
            break;
        }
        pas.push_back(double(t.nsecsElapsed()) / 1e6);
        Prolonger(kApresMs);
        stall.push_back(meter.stop());
        ouverture.push_back(meter.earlyStall());
        lignesIn.push_back(meter.lateStall());
        state.SetIterationTime(pas.back() / 1e3);
        lignes = WinEvnts::Existing()->ListCount();
        idle.push_back(meter.idleStall());

        meter.start();
        if (!Fermer()) {
            meter.stop();
            state.SkipWithError("events window not closed in time");
            break;
        }
        Prolonger(kApresMs);
        fermeture.push_back(meter.stop());
    }
    Compter(state, "step_ms", pas);
    Compter(state, "call_ms", appel);
    Compter(state, "stall_ms", stall);
    Compter(state, "open_stall_ms", ouverture);
    Compter(state, "rows_stall_ms", lignesIn);
    Compter(state, "close_stall_ms", fermeture);
    Compter(state, "idle_stall_ms", idle);
    if (!stall.empty()) {
        state.counters["x_idle"] = mesures::Mediane(stall) / std::max(0.1, mesures::Mediane(idle));
        state.counters["x_idle_close"] =
            mesures::Mediane(fermeture) / std::max(0.1, mesures::Mediane(idle));
    }
    state.counters["rows"] = lignes;
    state.counters["dialogs"] = g_dialogues;
}

void BM_AjoutDepuisFiche(benchmark::State &state)
{
    benchfen::Banc *b = benchfen::BancPret(state, kTimeoutMs);
    if (!b)
        return;
    WinMain &w = *b->programme.win;
    Fermer();
    Prolonger(kApresMs);
    WinCalend::Remplacant = [](const DateHeure &) {
        return std::optional<DateHeure>(DateHeure::FromParts(2031, 5, 17));
    };
    StallMeter meter;
    std::vector<double> pas, stall, idle;
    g_dialogues = 0;
    for (auto _ : state) {
        const qsizetype avant = w.Bd().TbEvntTxt.size();
        QElapsedTimer t;
        meter.start();
        t.start();
        WinEvnts::Instance(w.Sess().Liens()).AjoutEvnt(-1, true);
        if (!Attendre([&w, avant] {
                return Rempli(w) && w.Bd().TbEvntTxt.size() == avant + 1
                       && WinEvnts::Existing()->ListboxEvnt->EnEdition();
            })) {
            meter.stop();
            state.SkipWithError("event not added in time");
            break;
        }
        pas.push_back(double(t.nsecsElapsed()) / 1e6);
        Prolonger(kApresMs);
        stall.push_back(meter.stop());
        state.SetIterationTime(pas.back() / 1e3);
        idle.push_back(meter.idleStall());
        if (!Fermer()) {
            state.SkipWithError("events window not closed in time");
            break;
        }
    }
    WinCalend::Remplacant = nullptr;
    Compter(state, "step_ms", pas);
    Compter(state, "stall_ms", stall);
    Compter(state, "idle_stall_ms", idle);
    if (!stall.empty())
        state.counters["x_idle"] = mesures::Mediane(stall) / std::max(0.1, mesures::Mediane(idle));
    state.counters["dialogs"] = g_dialogues;
}

} // namespace

BENCHMARK(BM_OuvrirEvnts)
    ->Arg(50000)
    ->Arg(200000)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AjoutDepuisFiche)
    ->Arg(200000)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return benchmain::Run(argc, argv, benchmain::Kind::Gui, [] {
        QCoreApplication::setApplicationName(QStringLiteral("Quellora"));
        benchmain::InstallSilentUi(&g_dialogues, 1);
    });
}
