// Deleting many records: 5,000 of 50,000 (and the same tenth of smaller indexes and of 200,000).
//  - RetirerFiches: the index, the events' links and the shown record renumbered in one pass.
//  - ListRowsAfterDeletion: the main window's row update that follows, on a list of as many
//    rows sorted by name, with the deleted records' rows selected: their rows dropped, every
//    other row renumbered, the selection and the top row kept.
//  - SuppFiches: the same with the real moves of every record file and turnover file into the
//    trash folder of a generated database folder (when the generator is built), against its
//    floor measured in the same run: every moved file renamed back with a plain rename(2), the
//    same number of renames between the same folders (x_floor: the moves' time over it). Moves
//    and floor are measured alternately twice and the best of each is kept (see below).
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
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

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
        f.setCP_NomFich(QStringLiteral("Client %1").arg(i));
        f.setCPEtsNom(QLatin1Char('\t') + f.CP_NomFich().toString());
        f.setCPPersDateId(QStringLiteral("\t%1\t%2").arg(2 * i).arg(2 * i + 1));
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
BENCHMARK(BM_RetirerFiches)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond);

void BM_ListRowsAfterDeletion(benchmark::State &state)
{
    const int n = int(state.range(0));
    QList<QStringList> rows;
    rows.reserve(n);
    for (int i = 0; i < n; ++i)
        rows.append({QStringLiteral("Cl"), QStringLiteral("3★"),
                     QStringLiteral("Client %1").arg((i * 7919) % n), QStringLiteral("75001"),
                     QStringLiteral("Paris"), QStringLiteral("France"), QString(), QString(),
                     QStringLiteral("2024-03-05 10:11:12"), QString::number(i)});
    const QList<int> deleted = EveryTenth(n);
    FicheListView view;
    view.resize(620, 400);
    view.setHeadingIndex(Store::ColNomEts, Qt::AscendingOrder);
    for (auto _ : state) {
        state.PauseTiming();
        view.fillList(rows, -1);
        FicheListModel *model = view.ficheModel();
        QItemSelection sel;
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->recordNumber(r) % 10 == 5)
                sel.select(model->index(r, 0), model->index(r, FicheListModel::NbColonnes - 1));
        view.selectionModel()->select(sel, QItemSelectionModel::Select);
        view.verticalScrollBar()->setValue(n / 2);
        const Store::Renumerotation ren(n, deleted);
        state.ResumeTiming();
        view.removeRecords(ren);
        benchmark::DoNotOptimize(view.ficheModel()->rowCount());
    }
    state.counters["deleted"] = double(deleted.size());
}
BENCHMARK(BM_ListRowsAfterDeletion)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond);

#ifdef QUELLORA_HAVE_GENDB
// Where a file of the trash came from: "<name> <stamp>[ (k)].<ext>" back to "<name>.<ext>", in the
// database folder, or in its turnover folder for "<name>_$ ...".
QString Origine(const QString &db, const QString &nomCorbeille)
{
    static const QRegularExpression motif(QStringLiteral(
        "^(.*) \\d{4}-\\d\\d-\\d\\d \\d\\d'\\d\\d'\\d\\d(?: \\(\\d+\\))?(\\.[^.]*)$"));
    const QRegularExpressionMatch m = motif.match(nomCorbeille);
    if (!m.hasMatch())
        return {};
    const QString nom = m.captured(1) + m.captured(2);
    return db
           + (m.captured(1).endsWith(QStringLiteral("_$")) ? QStringLiteral("@@_ChiAff/")
                                                           : QString())
           + nom;
}

// The folder is generated once per size. Its moves and their floor are measured alternately,
// twice, and the best of each is kept (a shared machine's disk makes single figures noisy):
//  - the moves: Store::SuppFiches whole on a fresh copy of the loaded index, the index's
//    renumbering included (index_ms: that renumbering alone, timed apart on another copy);
//  - the floor: every moved file renamed back to where it came from with a plain rename(2) and
//    absolute paths, the same number of renames between the same folders, which also puts the
//    folder back as it was for the next round.
// Before each of them the file system's pending writes are flushed, out of the timed part.
// The reported time is the best moves' time; x_floor is it over the best floor.
void BM_SuppFichesOnDisk(benchmark::State &state)
{
    const int n = int(state.range(0));
    QTemporaryDir tmp;
    const QString db = tmp.path() + QStringLiteral("/db/");
    const GenDb::Stats st = GenDb::Generer(db, n);
    BaseDonnees modele;
    Store::LireTsFichs(modele, db);
    Store::LireEvnts(modele, db);
    if (!st.ok || modele.Fiches.size() != n) {
        state.SkipWithError("generated folder unusable");
        return;
    }
    theApp().DossBdD = db;
    QList<Store::DemandeSupp> demandes;
    for (int no : EveryTenth(n))
        demandes.append({no, false});
    const auto copie = [&modele] {
        BaseDonnees bd = modele;
        bd.Fiches.detach(); // the copy is paid for here, not in the timed part
        bd.TbEvntChM.detach();
        bd.TbEvntDate.detach();
        bd.TbEvntTxt.detach();
        bd.TbEvntNoF.detach();
        return bd;
    };
    using Horloge = std::chrono::steady_clock;
    const auto ms = [](Horloge::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    const QString corbeille = db + QStringLiteral("@@_FichsSupp/");
    // Each timed step starts with nothing left to write back (the generated files, the previous
    // step's renames), so that neither pays for the other's writes.
    const auto ecrireTout = [&db] {
        const int fd =
            ::open(QFile::encodeName(db).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::syncfs(fd);
            ::close(fd);
        }
    };

    for (auto _ : state) {
        double suppMs = 1e300, plancherMs = 1e300, indexMs = 0;
        qsizetype supprimes = 0, deplaces = 0;
        for (int tour = 0; tour < 2; ++tour) {
            BaseDonnees bd = copie();
            ecrireTout();
            const auto t0 = Horloge::now();
            const Store::Renumerotation r = Store::SuppFiches(bd, theApp(), demandes);
            const auto t1 = Horloge::now();
            suppMs = std::min(suppMs, ms(t1 - t0));
            supprimes = r.Supprimes().size();

            BaseDonnees autre = copie();
            const auto i0 = Horloge::now();
            Store::RetirerFiches(autre, Store::Renumerotation(n, r.Supprimes()));
            indexMs = ms(Horloge::now() - i0);

            const QStringList noms = QDir(corbeille).entryList(QDir::Files);
            QList<QByteArray> de, vers;
            for (const QString &nom : noms) {
                de << QFile::encodeName(corbeille + nom);
                vers << QFile::encodeName(Origine(db, nom));
            }
            deplaces = noms.size();
            ecrireTout();
            const auto p0 = Horloge::now();
            int echecs = 0;
            for (qsizetype i = 0; i < de.size(); ++i)
                echecs += vers.at(i).isEmpty()
                          || std::rename(de.at(i).constData(), vers.at(i).constData()) != 0;
            const auto p1 = Horloge::now();
            plancherMs = std::min(plancherMs, ms(p1 - p0));
            if (echecs > 0 || supprimes != demandes.size()) {
                state.SkipWithError("moves or floor renames failed");
                break;
            }
        }
        state.SetIterationTime(suppMs / 1000);
        state.counters["deleted"] = double(supprimes);
        state.counters["moved"] = double(deplaces);
        state.counters["floor_ms"] = plancherMs;
        state.counters["index_ms"] = indexMs;
        state.counters["x_floor"] = plancherMs > 0 ? suppMs / plancherMs : 0;
    }
    theApp().DossBdD.clear();
}
BENCHMARK(BM_SuppFichesOnDisk)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(200000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
#endif

} // namespace

int main(int argc, char **argv)
{
    return benchmain::Run(argc, argv, benchmain::Kind::Gui);
}
