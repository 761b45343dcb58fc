// The record list with 1,000 to 50,000 rows: filling the model in one step, sorting it by a text
// column and by a turnover column, and the same fill through the view (selection of the shown
// record included). The end of a list build is measured in its two parts: what its worker does
// (sorting the rows it built as cells) and what is left to the main thread
// (installing the finished rows, BM_InstallFinishedList: the figure to keep well under 50 ms).
#include "mainwindow/listview.h"
#include "session/listmodel.h"
#include "session/listthread.h"

#include "gen/benchmain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QRandomGenerator>

namespace {

// Rows shaped like the list build's: mixed-case names, grouped turnover amounts, some hidden
// zeros (empty cells), a date, the record number.
QList<QStringList> MakeRows(int n)
{
    static const char *const kNames[] = {"Dupont",  "durand", "Éclat",   "Martin",
                                         "bernard", "Petit",  "Robert",  "richard",
                                         "Zoé",     "Àlpha",  "Lefèvre", "moreau"};
    static const char *const kTowns[] = {"Paris", "Lyon", "Marseille", "Lille", "Nantes", "Brest"};
    QRandomGenerator rng(20240305);
    QList<QStringList> rows;
    rows.reserve(n);
    const QLocale fr(QLocale::French);
    auto amount = [&] {
        const quint32 v = rng.bounded(5) == 0 ? 0 : rng.bounded(5000000u);
        return v == 0 ? QString() : fr.toString(v).replace(QChar(0x202F), QLatin1Char(' '));
    };
    for (int i = 0; i < n; ++i) {
        const QString name = QString::fromUtf8(kNames[rng.bounded(12)]) + QLatin1Char(' ')
                             + QString::number(rng.bounded(100000));
        rows.append({QStringLiteral("Cl"), QStringLiteral("%1★").arg(rng.bounded(1, 6)), name,
                     QString::number(rng.bounded(10000, 99999)),
                     QString::fromUtf8(kTowns[rng.bounded(6)]), QStringLiteral("France"), amount(),
                     amount(), QStringLiteral("2024-03-05 10:11:12"), QString::number(i)});
    }
    return rows;
}

void BM_FillModel(benchmark::State &state)
{
    const QList<QStringList> rows = MakeRows(int(state.range(0)));
    FicheListModel model;
    for (auto _ : state)
        model.setRows(rows);
    state.SetItemsProcessed(state.iterations() * rows.size());
}

// Sorting a filled list by one column (the fill is not timed).
void SortBy(benchmark::State &state, int column, Qt::SortOrder order)
{
    const QList<QStringList> rows = MakeRows(int(state.range(0)));
    FicheListModel model;
    for (auto _ : state) {
        state.PauseTiming();
        model.sort(-1);
        model.setRows(rows);
        state.ResumeTiming();
        model.sort(column, order);
    }
}

void BM_SortByName(benchmark::State &state)
{
    SortBy(state, Store::ColNomEts, Qt::AscendingOrder);
}
void BM_SortByTurnover(benchmark::State &state)
{
    SortBy(state, Store::ColCAN, Qt::DescendingOrder);
}

// The worker's part of the end of a list build: its rows (cells, in record-number order) sorted
// by name with a collator of its own.
void BM_SortInWorker(benchmark::State &state)
{
    const QList<QStringList> rows = MakeRows(int(state.range(0)));
    QList<ListRow> cells;
    for (const QStringList &r : rows)
        cells.append(ListRow::FromFields(r));
    FicheListModel model;
    model.sort(Store::ColNomEts, Qt::AscendingOrder);
    for (auto _ : state) {
        state.PauseTiming();
        ListBuildResult res;
        res.sortedRows = cells;
        res.sortedRows.detach();
        res.split = true;
        state.ResumeTiming();
        TrierLignes(res, model.sortSpec());
        benchmark::DoNotOptimize(res.sortedRows.size());
        state.PauseTiming(); // the rows are freed by the list they go to, not by the worker
        res = ListBuildResult();
        state.ResumeTiming();
    }
}

// Main-thread time to install a finished list: the rows the worker split and sorted by name
// put in with one model reset, and the shown record's row selected.
void BM_InstallFinishedList(benchmark::State &state)
{
    const int n = int(state.range(0));
    FicheListView view;
    view.resize(620, 400);
    view.setHeadingIndex(Store::ColNomEts, Qt::AscendingOrder);
    ListBuildResult built;
    for (const QStringList &r : MakeRows(n))
        built.sortedRows.append(ListRow::FromFields(r));
    built.split = true;
    TrierLignes(built, view.ficheModel()->sortSpec());
    for (auto _ : state) {
        state.PauseTiming();
        QList<ListRow> rows = built.sortedRows;
        rows.detach(); // the worker's rows are its own, not shared with a previous fill
        state.ResumeTiming();
        view.ficheModel()->setSortedRows(std::move(rows), built.sortColumn, built.sortOrder);
        view.selectOnly(view.ficheModel()->rowOfRecord(n / 2));
    }
}

// The same fill when the main thread splits and sorts the rows itself: the view filled, sorted
// by name, and the shown record's row selected.
void BM_FillViewSorted(benchmark::State &state)
{
    const QList<QStringList> rows = MakeRows(int(state.range(0)));
    FicheListView view;
    view.resize(620, 400);
    view.setHeadingIndex(Store::ColNomEts, Qt::AscendingOrder);
    for (auto _ : state)
        view.fillList(rows, int(rows.size() / 2));
}

} // namespace

BENCHMARK(BM_FillModel)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByName)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByTurnover)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillViewSorted)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortInWorker)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstallFinishedList)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return benchmain::Run(argc, argv, benchmain::Kind::Gui);
}
