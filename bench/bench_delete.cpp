// Deleting many records: 5,000 of 50,000 (and the same tenth of smaller indexes).
//  - RetirerFiches: the index, the events' links and the shown record renumbered in one pass.
//  - SuppFiches: the same with the real moves of every record file and turnover file into the
//    trash folder of a generated database folder (when the generator is built).
#include "common/app.h"
#include "store/evenements.h"
#include "store/load.h"
#include "store/suppfiche.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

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
BENCHMARK(BM_RetirerFiches)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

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
        const Store::Renumerotation r = Store::SuppFiches(bd, theApp(), demandes);
        state.PauseTiming();
        state.counters["deleted"] = double(r.Supprimes().size());
        state.counters["moved"] =
            double(QDir(db + QStringLiteral("@@_FichsSupp")).entryList(QDir::Files).size());
        theApp().DossBdD.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SuppFichesOnDisk)->Arg(10000)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond);
#endif

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
