// The events window with 50,000 records, 100,000 persons with birth dates and 10,000 events,
// main-thread time on the offscreen platform:
//  - Open: the window created and shown, its list built and sorted (on a worker) and scrolled to
//    today;
//  - Resort: the "Trier" button (the whole list sorted again by date through the model);
//  - Purge: Alt and Control on "-", 5,000 past events, "Supprimer tous" at the first question:
//    the walk, the event lists compacted and the list's rows put back in one step.
#include "common/app.h"
#include "common/fncts.h"
#include "session/session.h"
#include "windows/winevnts.h"

#include "gen/attente.h"
#include "gen/benchmain.h"
#include "gen/donnees.h"
#include "gen/gendb.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int kFiches = 50'000;
constexpr int kEvnts = 10'000;
constexpr qint64 kTimeoutMs = 300000;

// Half the events before today, half after; every record has two persons born on known days.
void Remplir(BaseDonnees &bd)
{
    bd = GenDb::IndexEvnts(kFiches, kEvnts, QDate::currentDate());
}

// The window opened, its rows in (a list this long is filled from a worker).
WinEvnts &Ouvrir()
{
    WinEvnts &w = WinEvnts::Instance(Session::Instance().Liens());
    benchfen::AttendreQue([&w] { return !w.ReconstructionEnCours(); }, kTimeoutMs);
    return w;
}

void Fermer()
{
    if (WinEvnts *w = WinEvnts::Existing())
        w->FermerSansQuestion();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_Open(benchmark::State &state)
{
    Remplir(benchfen::Donnees(Session::Instance()));
    for (auto _ : state) {
        WinEvnts &w = Ouvrir();
        state.counters["rows"] = double(w.ListCount());
        state.PauseTiming();
        Fermer();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

void BM_Resort(benchmark::State &state)
{
    Remplir(benchfen::Donnees(Session::Instance()));
    WinEvnts &w = Ouvrir();
    for (auto _ : state)
        w.PushButtTrier_Action();
    Fermer();
}
BENCHMARK(BM_Resort)->Unit(benchmark::kMillisecond);

void BM_Purge(benchmark::State &state)
{
    BaseDonnees modele;
    Remplir(modele);
    for (auto _ : state) {
        state.PauseTiming();
        benchfen::Donnees(Session::Instance()) = modele;
        WinEvnts &w = Ouvrir();
        state.ResumeTiming();
        w.BevButtDelEvnt_Action(Qt::AltModifier | Qt::ControlModifier);
        state.PauseTiming();
        state.counters["left"] = double(Session::Instance().Bd().TbEvntTxt.size());
        Fermer();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Purge)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return benchmain::Run(argc, argv, benchmain::Kind::Gui, [] {
        // The first question is answered "Supprimer tous"; no sound, no beep, no message.
        Fncts::UiHooks h;
        h.dialogBox = [](const Fncts::DialogRequest &) { return 3; };
        h.plainMessage = [](const QString &) {};
        h.beep = [] {};
        h.playSound = [](const QString &, bool) {};
        h.startSound = [](const QString &, std::function<void()> ended) { ended(); };
        Fncts::SetUiHooks(std::move(h));
        Fncts::SetStartupDone(true);
        theApp().Sfx = false;
    });
}
