// Building the record list's rows from 1,000 to 50,000 records: with a search text in every
// field (the costly case: each record's searched text is built and searched), with the cheap
// filters only, and with no filter (every record gets a row). The records come from a folder
// made by the generator and read by the program's own loader.
#include "gen/gendb.h"
#include "mainwindow/listthread.h"
#include "store/load.h"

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
    return o;
}

void Run(benchmark::State &state, const Recherche::Params &params)
{
    const QList<Fiche> &fiches = Records(int(state.range(0)));
    qsizetype rows = 0;
    for (auto _ : state) {
        const ListBuildResult r = ListeFiches::Construire(fiches, params, Options());
        rows = r.rows.size();
        benchmark::DoNotOptimize(rows);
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

} // namespace

BENCHMARK(BM_ListBuild_TextAllFields)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListBuild_TextAllFieldsNoMatch)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListBuild_TypeRankBrand)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListBuild_NoFilter)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return benchmain::Run(argc, argv, benchmain::Kind::Core);
}
