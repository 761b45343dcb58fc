// The events list with 50,000 records, 100,000 persons with birth dates and 10,000 events:
//  - BuildRows: every row built (events, today, one birthday per person) and sorted by date,
//    what the events window does when it opens;
//  - SortRows: sorting the built rows again by date (the sort button);
//  - PurgeRows: a purge of 5,000 past events answered "Supprimer tous" at the first question:
//    the walk, the four event lists and the rows compacted in one pass.
#include "store/evntsrows.h"

#include "gen/benchmain.h"
#include "gen/gendb.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kFiches = 50'000;
constexpr int kEvnts = 10'000;

const DateHeure kJour = DateHeure(QDate(2023, 6, 1), QTime(12, 0));

BaseDonnees MakeIndex()
{
    return GenDb::IndexEvnts(kFiches, kEvnts, kJour.date);
}

void BM_BuildRows(benchmark::State &state)
{
    const BaseDonnees bd = MakeIndex();
    for (auto _ : state) {
        Store::ListeLignEvnts l = Store::FaireLignesEvnts(bd, kJour, 1);
        Store::TrierLignesEvnts(l.Lignes, 1, true);
        benchmark::DoNotOptimize(l.Lignes.data());
        state.counters["rows"] = double(l.Lignes.size());
    }
}
BENCHMARK(BM_BuildRows)->Unit(benchmark::kMillisecond);

void BM_SortRows(benchmark::State &state)
{
    const BaseDonnees bd = MakeIndex();
    const QList<Store::LignEvnt> built = Store::FaireLignesEvnts(bd, kJour, 1).Lignes;
    for (auto _ : state) {
        state.PauseTiming();
        QList<Store::LignEvnt> l = built;
        l.detach();
        state.ResumeTiming();
        Store::TrierLignesEvnts(l, 1, true);
        benchmark::DoNotOptimize(l.data());
    }
}
BENCHMARK(BM_SortRows)->Unit(benchmark::kMillisecond);

void BM_PurgeRows(benchmark::State &state)
{
    const BaseDonnees bd0 = MakeIndex();
    QList<Store::LignEvnt> built = Store::FaireLignesEvnts(bd0, kJour, 1).Lignes;
    Store::TrierLignesEvnts(built, 1, true);
    for (auto _ : state) {
        state.PauseTiming();
        BaseDonnees bd = bd0;
        QList<Store::LignEvnt> l = built;
        l.detach();
        QList<bool> sel(l.size(), false);
        state.ResumeTiming();
        const Store::ResultatSuppEvnts r =
            Store::SuppEvnts(bd, l, sel, true, true, [](const Store::LignEvnt &) {
                return Store::ReponseSupp{3, false};
            });
        state.counters["removed"] = double(r.NbSupprimes);
        benchmark::DoNotOptimize(l.data());
    }
}
BENCHMARK(BM_PurgeRows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return benchmain::Run(argc, argv, benchmain::Kind::Core);
}
