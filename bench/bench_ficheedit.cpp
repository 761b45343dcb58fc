// The record window's editing on a large record: 2,000 persons and 5,000 visit reports of
// about 200 characters each. Every step runs on the main thread as the user's click runs it; a
// step above 100 ms is a visible stall.
//   BM_RapportEditerEtValider: opens the report under a selection in the middle of the text, types
//     nothing, and commits it (sorting the reports and showing the whole text again).
//   BM_RapportAjouter: "+" with a date picked, then the commit of the new report.
//   BM_PersonnesTrierParDate: the persons list sorted by its birth-date heading.
//   BM_PersonneAjouter: "+" of the persons list (a row appended, its first cell edited).
//   BM_PersonneSupprimer: "-" on one selected person, confirmed.
// Dialogs and the date picker answer at once.
#include "common/app.h"
#include "common/fncts.h"
#include "recordwindow/winfiche.h"
#include "session/session.h"
#include "store/rapports.h"
#include "windows/wincalend.h"

#include "gen/benchmain.h"

#include <benchmark/benchmark.h>

#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTextCursor>

namespace {

constexpr int kPersonnes = 2000;
constexpr int kRapports = 5000;

void InstallSilentUi()
{
    Fncts::UiHooks h;
    h.dialogBox = [](const Fncts::DialogRequest &) { return 1; };
    h.plainMessage = [](const QString &) {};
    h.beep = [] {};
    h.playSound = [](const QString &, bool) {};
    Fncts::SetUiHooks(std::move(h));
    Fncts::SetStartupDone(true);
    WinCalend::Remplacant = [](const DateHeure &propose) {
        return std::optional<DateHeure>(propose);
    };
}

WinFiche &fenetre()
{
    WinFiche &w = WinFiche::Instance(Session::Instance().Liens());
    QTableWidget *l = w.ListboxPers;
    if (l->rowCount() != kPersonnes) {
        l->setRowCount(0);
        w.TpTabDateNaiss.clear();
        l->setRowCount(kPersonnes);
        for (int r = 0; r < kPersonnes; ++r) {
            const DateHeure d =
                r % 3 ? DateHeure(QDate(1950 + r % 50, 1 + r % 12, 1 + r % 28), QTime(12, 0))
                      : DateHeure();
            const QStringList cells = {QStringLiteral("Fonction"),
                                       QStringLiteral("Prénom %1").arg(r),
                                       QStringLiteral("Nom %1").arg(kPersonnes - r),
                                       QStringLiteral("01 23 45 67 89"),
                                       QStringLiteral("06 12 34 56 78"),
                                       QStringLiteral("p%1@exemple.fr").arg(r),
                                       Store::DateHeureToTxt(d, 1, 0),
                                       QString::number(r),
                                       QString::number(r),
                                       QString()};
            for (int c = 0; c < cells.size(); ++c)
                l->setItem(r, c, new QTableWidgetItem(cells.at(c)));
            w.TpTabDateNaiss.append(d);
        }
    }
    if (w.RappVisDate.size() != kRapports) {
        w.RappVisDate.clear();
        w.RappVisText.clear();
        for (int i = 0; i < kRapports; ++i) {
            w.RappVisDate.append(DateHeure(QDate(2024, 1, 1).addDays(-i), QTime(10, i % 60)));
            w.RappVisText.append(
                QStringLiteral("Visite %1 : le client souhaite un devis pour la saison "
                               "prochaine.\rRappeler en fin de mois, voir le stock et les "
                               "tarifs ; envoyer la documentation demandée par courrier.")
                    .arg(i));
        }
        w.AfficherTexteRapports(
            Store::CreerTxtRapp(w.RappVisDate, w.RappVisText, -2, kRapports - 1, 1, &w.NoRapp));
    }
    return w;
}

void BM_RapportEditerEtValider(benchmark::State &state)
{
    WinFiche &w = fenetre();
    for (auto _ : state) {
        QTextCursor c = w.TextAreaRappVis->textCursor();
        const int milieu = int(w.TexteRapports().size()) / 2;
        c.setPosition(milieu);
        c.setPosition(milieu + 3, QTextCursor::KeepAnchor);
        w.TextAreaRappVis->setTextCursor(c);
        w.ActEditRapp(false);
        w.ActEditRapp(true);
    }
    state.counters["reports"] = double(w.RappVisDate.size());
}
BENCHMARK(BM_RapportEditerEtValider)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_RapportAjouter(benchmark::State &state)
{
    WinFiche &w = fenetre();
    for (auto _ : state) {
        w.BevButtAddRapp_Action(Qt::NoModifier);
        w.ActEditRapp(true);
        state.PauseTiming();
        w.RappVisDate.removeAt(0); // the new report, the newest, went first
        w.RappVisText.removeAt(0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RapportAjouter)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PersonnesTrierParDate(benchmark::State &state)
{
    WinFiche &w = fenetre();
    for (auto _ : state)
        w.TrierListe(w.ListboxPers, 6);
}
BENCHMARK(BM_PersonnesTrierParDate)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PersonneAjouter(benchmark::State &state)
{
    WinFiche &w = fenetre();
    for (auto _ : state) {
        w.BevButtAddPers_Action(Qt::NoModifier);
        state.PauseTiming();
        w.FinirEdition();
        w.ListboxPers->removeRow(w.ListboxPers->rowCount() - 1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PersonneAjouter)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_PersonneSupprimer(benchmark::State &state)
{
    WinFiche &w = fenetre();
    for (auto _ : state) {
        state.PauseTiming();
        w.BevButtAddPers_Action(Qt::NoModifier);
        w.FinirEdition();
        w.ListboxPers->clearSelection();
        w.ListboxPers->selectRow(kPersonnes / 2);
        state.ResumeTiming();
        w.BevButtDelPers_Action(Qt::NoModifier);
    }
}
BENCHMARK(BM_PersonneSupprimer)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    return benchmain::Run(argc, argv, benchmain::Kind::Gui, InstallSilentUi);
}
