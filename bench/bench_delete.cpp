// Deleting many records: 5,000 of 50,000 (and the same tenth of smaller indexes and of 200,000).
//  - RetirerFiches: the index, the events' links and the shown record renumbered in one pass.
//  - ListRowsAfterDeletion: the main window's row update that follows, on a list of as many
//    rows sorted by name, with the deleted records' rows selected: their rows dropped, every
//    other row renumbered, the selection and the top row kept.
//  - SuppFiches: the same with the real moves of every record file and turnover file into the
//    trash folder of a generated database folder (when the generator is built), against its
//    floor measured in the same run: every moved file renamed back with a plain rename(2), the
//    same number of renames between the same folders (x_floor: the moves' time over it).
#include "common/app.h"
#include "mainwindow/listview.h"
#include "store/evenements.h"
#include "store/load.h"
#include "store/suppfiche.h"

#include "gen/benchmain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QItemSelection>
#include <QScrollBar>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

#if __has_include("gen/gendb.h")
#include "gen/gendb.h"
#define QUELLORA_HAVE_GENDB 1
#endif

namespace {

// An index of n records with two persons each and one event per record (a third unlinked).
BaseDonnees MakeIndex(int n)
{
    BaseDonnees bd;
    bd.Fiches.reserve(n);
    for (int i = 0; i < n; ++i) {
        Fiche f;
        f.CP_NomFich = QStringLiteral("Client %1").arg(i);
        f.CPEtsNom = QLatin1Char('\t') + f.CP_NomFich;
        f.CPPersDateId = QStringLiteral("\t%1\t%2").arg(2 * i).arg(2 * i + 1);
        bd.Fiches.append(f);
        bd.TbEvntChM.append(false);
        bd.TbEvntDate.append(DateHeure(QDate(2024, 1, 1).addDays(i % 365), QTime(12, 0)));
        bd.TbEvntTxt.append(QStringLiteral("Relance"));
        bd.TbEvntNoF.append(i % 3 == 0 ? -1 : i);
    }
    bd.TabDateNaiss.resize(2 * n);
    bd.NoFiche = n / 2 + 1;
    return bd;
}

// Every tenth record, spread over the whole index.
QList<int> EveryTenth(int n)
{
    QList<int> l;
    for (int i = 5; i < n; i += 10)
        l.append(i);
    return l;
}

void BM_RetirerFiches(benchmark::State &state)
{
    const int n = int(state.range(0));
    const BaseDonnees model = MakeIndex(n);
    const QList<int> deleted = EveryTenth(n);
    for (auto _ : state) {
        state.PauseTiming();
        BaseDonnees bd = model;
        bd.Fiches.detach(); // the copy is paid for here, not in the timed part
        bd.TbEvntNoF.detach();
        bd.TbEvntTxt.detach();
        state.ResumeTiming();
        const Store::Renumerotation r(n, deleted);
        Store::RetirerFiches(bd, r);
        benchmark::DoNotOptimize(bd.Fiches.size());
    }
    state.counters["deleted"] = double(deleted.size());
}
BENCHMARK(BM_RetirerFiches)->Arg(1000)->Arg(10000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_ListRowsAfterDeletion(benchmark::State &state)
{
    const int n = int(state.range(0));
    QList<QStringList> rows;
    rows.reserve(n);
    for (int i = 0; i < n; ++i)
        rows.append({QStringLiteral("Cl"), QStringLiteral("3★"), QStringLiteral("Client %1").arg((i * 7919) % n),
                     QStringLiteral("75001"), QStringLiteral("Paris"), QStringLiteral("France"), QString(),
                     QString(), QStringLiteral("2024-03-05 10:11:12"), QString::number(i)});
    const QList<int> deleted = EveryTenth(n);
    FicheListView view;
    view.resize(620, 400);
    view.setHeadingIndex(Store::ColNomEts, Qt::AscendingOrder);
    for (auto _ : state) {
        state.PauseTiming();
        view.remplirListe(rows, -1);
        FicheListModel *model = view.ficheModel();
        QItemSelection sel;
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->recordNumber(r) % 10 == 5)
                sel.select(model->index(r, 0), model->index(r, FicheListModel::NbColonnes - 1));
        view.selectionModel()->select(sel, QItemSelectionModel::Select);
        view.verticalScrollBar()->setValue(n / 2);
        const Store::Renumerotation ren(n, deleted);
        state.ResumeTiming();
        view.retirerFiches(ren);
        benchmark::DoNotOptimize(view.ficheModel()->rowCount());
    }
    state.counters["deleted"] = double(deleted.size());
}
BENCHMARK(BM_ListRowsAfterDeletion)->Arg(1000)->Arg(10000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

#ifdef QUELLORA_HAVE_GENDB
// One run per size: the files really leave the folder, so the folder is generated afresh.
void BM_SuppFichesOnDisk(benchmark::State &state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir tmp;
        const QString db = tmp.path() + QStringLiteral("/db/");
        const GenDb::Stats st = GenDb::Generer(db, n);
        BaseDonnees bd;
        Store::LireTsFichs(bd, db);
        Store::LireEvnts(bd, db);
        theApp().DossBdD = db;
        QList<Store::DemandeSupp> demandes;
        for (int no : EveryTenth(int(bd.Fiches.size())))
            demandes.append({no, false});
        if (!st.ok || bd.Fiches.size() != n) {
            state.SkipWithError("generated folder unusable");
            break;
        }
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const Store::Renumerotation r = Store::SuppFiches(bd, theApp(), demandes);
        const auto t1 = std::chrono::steady_clock::now();
        state.PauseTiming();
        const QString corbeille = db + QStringLiteral("@@_FichsSupp/");
        const QStringList deplaces = QDir(corbeille).entryList(QDir::Files);
        QList<QByteArray> de, vers;
        for (const QString &nom : deplaces) {
            de << QFile::encodeName(corbeille + nom);
            vers << QFile::encodeName(db + (nom.contains(QStringLiteral("_$ ")) ? QStringLiteral("@@_ChiAff/") : QString())
                                      + nom);
        }
        const auto p0 = std::chrono::steady_clock::now();
        int echecs = 0;
        for (qsizetype i = 0; i < de.size(); ++i)
            echecs += std::rename(de.at(i).constData(), vers.at(i).constData()) != 0;
        const auto p1 = std::chrono::steady_clock::now();
        if (echecs > 0)
            state.SkipWithError("floor renames failed");
        const double suppMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
        const double plancherMs = std::chrono::duration<double, std::milli>(p1 - p0).count();
        state.counters["deleted"] = double(r.Supprimes().size());
        state.counters["moved"] = double(deplaces.size());
        state.counters["floor_ms"] = plancherMs;
        state.counters["x_floor"] = plancherMs > 0 ? suppMs / plancherMs : 0;
        theApp().DossBdD.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SuppFichesOnDisk)->Arg(10000)->Arg(50000)->Arg(200000)->Iterations(1)->Unit(benchmark::kMillisecond);
#endif

} // namespace

int main(int argc, char **argv)
{
    return benchmain::Run(argc, argv, benchmain::Kind::Gui);
}
