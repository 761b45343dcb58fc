// The record window and the turnover window in the real program (main window, application shell
// and every window plugged in as main() does) on a generated folder of 50,000 or 200,000 records,
// each step started as the user's click on "✍" or "€" starts it, on a row spread over the list:
//   BM_OuvrirFiche: the record window opened on the selected row, until its row is selected and
//     the work has ended.
//   BM_FermerFicheModifiee: the record window, its customer code changed, closed by "✍": the
//     record stored, its file written, its row rewritten in place, the window gone. Its floor,
//     measured alternately in the same run: the durable write of the same bytes (the record's
//     text written through the safe writer into a scratch file of the same folder: written,
//     flushed, synced, renamed, the folder synced), floor_ms; x_floor is the close over it.
//   BM_OuvrirChiAff: the turnover window opened on the selected row.
// Each gives the step's duration (step_ms) and the main thread's processor time in it
// (step_cpu_ms: its own work, whatever the machine's other programs take), the main thread's
// longest stall (stall_*_ms: the step's own, the window shown included) beside the idle window's
// own longest stall over half a second right after (idle_stall_ms), and x_idle, the stall over
// it. Dialogs and sounds go to silent stand-ins; what they were asked is counted (it should be
// 0). QUELLORA_BENCH_DOSSIER keeps the folders between runs (benchfen::LieuPartage).
#include "app/appshell.h"
#include "app/fenetres.h"
#include "app/winmaincommands.h"
#include "common/app.h"
#include "common/fileitems.h"
#include "common/fncts.h"
#include "common/textclean.h"
#include "mainwindow/listview.h"
#include "mainwindow/winmain.h"
#include "recordwindow/winfiche.h"
#include "session/listmodel.h"
#include "store/fichefile.h"
#include "windows/winchiaff.h"

#include "gen/banc.h"
#include "gen/benchmain.h"
#include "gen/mesures.h"
#include "gen/pas.h"
#include "gen/programme.h"
#include "gen/silentui.h"
#include "gen/stallmeter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr qint64 kTimeoutMs = 300000;

int g_dialogues = 0;

void InstallSilentUi()
{
    benchmain::InstallSilentUi(&g_dialogues, 1);
}

// The row of iteration i: spread over the whole list.
int Ligne(WinMain &w, qint64 i)
{
    return int((i * 7919) % std::max(1, benchfen::Lignes(w)));
}

using benchfen::CpuMs;
using benchfen::Figures;

// Runs step with the stall meter on, then lets its posted work end; the step's own duration in
// ms goes to f.pas, the longest stall to f.stall.
bool Mesurer(WinMain &w, StallMeter &meter, Figures &f, const std::function<void()> &step)
{
    QElapsedTimer t;
    meter.start();
    const double cpu0 = CpuMs();
    t.start();
    step();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    f.cpu.push_back(CpuMs() - cpu0);
    const bool ok = benchfen::Finir(w, kTimeoutMs);
    f.stall.push_back(meter.stop());
    f.pas.push_back(ms);
    return ok;
}

// A window opened by its main-window button on a row spread over the list, then closed (not
// timed): the step is the button's click until the work it started has ended.
void OuvrirFenetre(benchmark::State &state, const std::function<void(WinMain &)> &bouton,
                   const std::function<bool()> &ouverte,
                   const std::function<void(WinMain &)> &fermer)
{
    benchfen::Banc *b = benchfen::BancPret(state, kTimeoutMs);
    if (!b)
        return;
    WinMain &w = *b->programme.win;
    StallMeter meter;
    Figures f;
    g_dialogues = 0;
    qint64 i = 0;
    for (auto _ : state) {
        w.ListboxFichCP->selectOnly(Ligne(w, ++i));
        benchfen::Finir(w, kTimeoutMs);
        if (!Mesurer(w, meter, f, [&] { bouton(w); }) || !ouverte()) {
            state.SkipWithError("window not opened");
            break;
        }
        state.SetIterationTime(f.pas.back() / 1e3);
        fermer(w);
        benchfen::Finir(w, kTimeoutMs);
        f.idle.push_back(meter.idleStall());
    }
    f.Compter(state, g_dialogues);
}

void BM_OuvrirFiche(benchmark::State &state)
{
    OuvrirFenetre(
        state, [](WinMain &w) { w.BevButtEditFichCP_Action(Qt::NoModifier); },
        [] { return WinFiche::Existing() != nullptr; },
        [](WinMain &w) { w.Sess().Fenetres.fiche->Fermer(); });
}

// The durable write of a record's bytes, as its close writes them, into a scratch file.
double PlancherEcriture(const BaseDonnees &bd, int no, const QString &dossier)
{
    QString texte = Fncts::NormLineEnds(Store::CreerTxtFiche(bd, no), QStringLiteral("\r\n"));
    if (!texte.endsWith(QStringLiteral("\r\n")))
        texte += QStringLiteral("\r\n");
    QElapsedTimer t;
    t.start();
    const QByteArray octets = texte.toUtf8();
    SafeWriter().WriteWhole(dossier + QStringLiteral("plancher.tmp"), octets);
    return double(t.nsecsElapsed()) / 1e6;
}

void BM_FermerFicheModifiee(benchmark::State &state)
{
    benchfen::Banc *b = benchfen::BancPret(state, kTimeoutMs);
    if (!b)
        return;
    WinMain &w = *b->programme.win;
    StallMeter meter;
    Figures f;
    g_dialogues = 0;
    qint64 i = 0;
    for (auto _ : state) {
        w.ListboxFichCP->selectOnly(Ligne(w, ++i));
        w.BevButtEditFichCP_Action(Qt::NoModifier);
        benchfen::Finir(w, kTimeoutMs);
        WinFiche *fiche = WinFiche::Existing();
        if (!fiche) {
            state.SkipWithError("record window not opened");
            break;
        }
        const int no = w.Bd().NoFiche;
        // A code the record does not hold yet, in a folder kept from an earlier run too (the same
        // code again would leave the record unchanged, and the close would write nothing).
        const QString avant = fiche->TextFieldCodeClient->text();
        QString code = QStringLiteral("CL%1-%2").arg(i).arg(avant.size());
        if (code == avant)
            code += u'b';
        fiche->TextFieldCodeClient->setText(code);
        // The floor first in odd iterations, last in even ones.
        if (i % 2)
            f.plancher.push_back(PlancherEcriture(w.Bd(), no, b->dossier.path));
        const DateHeure ecriteAvant = w.Bd().Fiches.at(no).CP_DateModif;
        if (!Mesurer(w, meter, f, [&w] { w.BevButtEditFichCP_Action(Qt::NoModifier); })
            || WinFiche::Existing()) {
            state.SkipWithError("record window not closed");
            break;
        }
        if (w.Bd().Fiches.at(no).CP_DateModif == ecriteAvant)
            std::fprintf(stderr, "record %d: not written?\n", no);
        if (i % 2 == 0)
            f.plancher.push_back(PlancherEcriture(w.Bd(), no, b->dossier.path));
        f.rapport.push_back(f.pas.back() / f.plancher.back());
        state.SetIterationTime(f.pas.back() / 1e3);
        f.idle.push_back(meter.idleStall());
    }
    QFile::remove(b->dossier.path + QStringLiteral("plancher.tmp"));
    f.Compter(state, g_dialogues);
}

void BM_OuvrirChiAff(benchmark::State &state)
{
    OuvrirFenetre(
        state, [](WinMain &w) { w.BevButtChiAff_Action(Qt::NoModifier); },
        [] { return WinChiAff::Existing() != nullptr; },
        [](WinMain &w) { w.Sess().Fenetres.chiAff->Fermer(); });
}

} // namespace

// One size after the other: the program is started once per size.
BENCHMARK(BM_OuvrirFiche)
    ->Arg(50000)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FermerFicheModifiee)
    ->Arg(50000)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OuvrirChiAff)
    ->Arg(50000)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OuvrirFiche)
    ->Arg(200000)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FermerFicheModifiee)
    ->Arg(200000)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OuvrirChiAff)
    ->Arg(200000)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return benchmain::Run(argc, argv, benchmain::Kind::Gui, InstallSilentUi);
}
