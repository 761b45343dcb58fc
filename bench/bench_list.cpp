// Building the record list's rows from 1,000 to 50,000 records, as the list-building job asks
// for them (split into cells): with a search text in every field (the costly case: each record's
// searched text is built and searched), with a search text most records hold (every record
// searched and most of them given a row), with the cheap filters only, and with no filter (every
// record gets a row). The records come from a folder made by the generator and read by the
// program's own loader.
#include "gen/gendb.h"
#include "session/listthread.h"
#include "store/load.h"
#include "store/rows.h"

#include "gen/benchmain.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace {

const QList<Fiche> &Records(int n)
{
    static std::map<int, QList<Fiche>> cache;
    auto it = cache.find(n);
    if (it == cache.end()) {
        QTemporaryDir dir;
        GenDb::Generer(dir.path(), n);
        BaseDonnees bd;
        Store::LireTsFichs(bd, dir.path() + u'/');
        it = cache.emplace(n, bd.Fiches).first;
    }
    return it->second;
}

ListBuildOptions Options()
{
    ListBuildOptions o;
    o.anneeCA = 2024;
    o.masqValNul = true;
    o.enCellules = true;
    return o;
}

// With sortByName, the rows are then sorted by name as the job sorts them for a list sorted
// by that column: the job's whole work.
void Run(benchmark::State &state, const Recherche::Params &params, bool sortByName = false)
{
    const QList<Fiche> &fiches = Records(int(state.range(0)));
    const ListSortSpec byName{Store::ColNomEts, Qt::AscendingOrder,
                              QLocale(QLocale::French, QLocale::France)};
    qsizetype rows = 0;
    for (auto _ : state) {
        ListBuildResult r = ListeFiches::Construire(fiches, params, Options());
        if (sortByName)
            TrierLignes(r, byName);
        rows = r.sortedRows.size();
        benchmark::DoNotOptimize(rows);
        state.PauseTiming(); // the rows are freed by the list they go to, not by the job
        r = ListBuildResult();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
    state.SetItemsProcessed(state.iterations() * fiches.size());
}

// A whole word searched in every field: a word of the generated texts, so some records match.
void BM_ListBuild_TextAllFields(benchmark::State &state)
{
    Recherche::Params p;
    p.ThrPdT.fill(true);
    p.ThrPt2 = QStringLiteral(" paris ");
    Run(state, p);
}

// A word that occurs nowhere: every record's searched text is built and searched to its end.
void BM_ListBuild_TextAllFieldsNoMatch(benchmark::State &state)
{
    Recherche::Params p;
    p.ThrPdT.fill(true);
    p.ThrPt2 = QStringLiteral(" zzzqqq ");
    Run(state, p);
}

// The end of a word most records hold (the e-mail addresses' domain), searched in every field:
// nearly every record is searched and given a row.
void BM_ListBuild_TextAllFieldsBroad(benchmark::State &state)
{
    Recherche::Params p;
    p.ThrPdT.fill(true);
    p.ThrPt2 = QStringLiteral("exemple.fr ");
    Run(state, p);
}

void BM_ListBuild_TypeRankBrand(benchmark::State &state)
{
    Recherche::Params p;
    p.ThrPtT = {QStringLiteral("ClPr"), QStringLiteral("3★ 4★ 5★"), QStringLiteral("a")};
    Run(state, p);
}

void BM_ListBuild_NoFilter(benchmark::State &state)
{
    Run(state, Recherche::Params{});
}

// The job's whole work for a list sorted by name: every record, or the broad search above.
void BM_ListBuildSorted_NoFilter(benchmark::State &state)
{
    Run(state, Recherche::Params{}, true);
}

void BM_ListBuildSorted_TextAllFieldsBroad(benchmark::State &state)
{
    Recherche::Params p;
    p.ThrPdT.fill(true);
    p.ThrPt2 = QStringLiteral("exemple.fr ");
    Run(state, p, true);
}

} // namespace

BENCHMARK(BM_ListBuild_TextAllFields)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListBuild_TextAllFieldsNoMatch)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListBuild_TextAllFieldsBroad)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListBuild_TypeRankBrand)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListBuild_NoFilter)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListBuildSorted_NoFilter)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListBuildSorted_TextAllFieldsBroad)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return benchmain::Run(argc, argv, benchmain::Kind::Core);
}
