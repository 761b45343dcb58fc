// The writes made when the program quits, on generated folders of 1,000, 10,000, 50,000 and
// 200,000 records: the event list (changed, so it is written; and unchanged, only compared with
// the text read), the brands' access files (rewritten, then found unchanged) and the preferences
// file; and the three together, as the quit does.
// BM_QuitAcces is the quit's access-file step as the session makes it (second argument 0: nothing
// changed since the last rewrite; 1: one record's access code changed before each quit, so the
// files of its brands are rewritten), beside its floor measured alternately in the same run:
// each record's brands and id:code texts read once, every access file read whole and the files
// that change written durably (floor_ms; x_floor is the step over it); scans counts the times per
// quit the files were worked out from the records (0 when nothing changed).
// BM_SafeWrite sets the cost of the folder sync that follows every replace against the same write
// without it, on a file the size of the preferences file and one the size of a large event list.
#include "common/app.h"
#include "common/fileitems.h"
#include "common/prefs.h"
#include "gen/donnees.h"
#include "gen/gendb.h"
#include "session/session.h"
#include "store/evenements.h"
#include "store/htaccess.h"
#include "store/load.h"
#include "store/marques.h"

#include "gen/benchmain.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

struct Dossier : GenDb::DossierTemp
{
    using DossierTemp::DossierTemp;
    QTemporaryDir prefs;
    BaseDonnees bd;
    App app;
};

Dossier &dossier(int n)
{
    static std::map<int, std::unique_ptr<Dossier>> cache;
    auto &d = cache[n];
    if (!d) {
        d = std::make_unique<Dossier>(n);
        // The access files the generated brand list names exist, each with a three-line header
        // (the brand list only keeps paths of files that exist).
        const QString params = d->path + QStringLiteral("@@_Parametres/");
        for (const QString &sous :
             QDir(params).entryList({QStringLiteral("acces*")}, QDir::NoFilter))
            QDir().rmpath(params + sous);
        QFile liste(params + QStringLiteral("ListeMarques.txt"));
        if (liste.open(QIODevice::ReadOnly)) {
            for (const QByteArray &ligne : liste.readAll().split('\n')) {
                const qsizetype p = ligne.indexOf(" \t ");
                const QString f = p < 0 ? QString() : QString::fromUtf8(ligne.mid(p + 3)).trimmed();
                if (f.isEmpty())
                    continue;
                QDir().mkpath(QFileInfo(f).absolutePath());
                QFile out(f);
                if (out.open(QIODevice::WriteOnly))
                    out.write("AuthType Basic\r\nAuthName \"Espace marque\"\r\nAuthUserFile "
                              "/srv/.htpasswd\r\n");
            }
        }
        Store::LireTsFichs(d->bd, d->path);
        Store::LireMarques(d->bd, d->path);
        Store::LireEvnts(d->bd, d->path);
        int nbAcces = 0;
        for (const QString &f : std::as_const(d->bd.TabMarqFich))
            nbAcces += f.isEmpty() ? 0 : 1;
        if (nbAcces == 0)
            std::fprintf(stderr, "no access file in the brand list\n");
        d->app.DossBdD = d->path;
        d->app.DossierPref = d->prefs.path() + u'/';
        d->app.DateDuJour = QDateTime::currentDateTime();
        d->app.DiffTypes = {QStringLiteral("Cl"), QStringLiteral("Pr"), QStringLiteral("Dp"),
                            QStringLiteral("Fr"), QStringLiteral("Au")};
    }
    return *d;
}

PrefsWinMain fenetre(const App &app)
{
    PrefsWinMain pw;
    pw.Bounds = {20, 60, 860, 640};
    pw.ColumnWidths = QStringLiteral("30,30,245,60,163,60,70,70,30,0,0");
    pw.HeadingIndex = 2;
    for (const QString &t : app.DiffTypes)
        pw.TypeSegments.append({t, false});
    return pw;
}

// One event changes between two iterations, so the list is written every time.
void changerEvnt(BaseDonnees &bd, benchmark::State &state)
{
    if (bd.TbEvntTxt.isEmpty()) {
        state.SkipWithError("no events");
        return;
    }
    bd.TbEvntTxt[0] = QStringLiteral("Rappeler %1").arg(state.iterations());
}

void BM_SauvEvnts(benchmark::State &state)
{
    Dossier &d = dossier(int(state.range(0)));
    for (auto _ : state) {
        changerEvnt(d.bd, state);
        benchmark::DoNotOptimize(Store::SauvEvnts(d.bd, d.app));
    }
}

// Nothing changed: the save only compares the events' lines with the text read, as at every
// change of folder and every quit.
void BM_SauvEvntsInchange(benchmark::State &state)
{
    Dossier &d = dossier(int(state.range(0)));
    Store::SauvEvnts(d.bd, d.app); // the text read is the one the events give
    d.bd.TexteEvntsLu = Store::CreerTxtEvnts(d.bd);
    for (auto _ : state) {
        if (Store::SauvEvnts(d.bd, d.app) != Store::SauvEvntsResult::Inchange)
            state.SkipWithError("the events were written");
    }
}

void BM_CreerHtAccess(benchmark::State &state)
{
    Dossier &d = dossier(int(state.range(0)));
    for (auto _ : state) {
        // Every other pass finds the files to rewrite (their record lines were dropped).
        state.PauseTiming();
        for (const QString &f : std::as_const(d.bd.TabMarqFich))
            if (!f.isEmpty() && QFile::exists(f)) {
                QFile out(f);
                if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    out.write("AuthType Basic\r\n");
            }
        state.ResumeTiming();
        benchmark::DoNotOptimize(HtAccess::CreerHtAccess(d.bd, d.app));
    }
}

void BM_CreerHtAccessUnchanged(benchmark::State &state)
{
    Dossier &d = dossier(int(state.range(0)));
    HtAccess::CreerHtAccess(d.bd, d.app);
    for (auto _ : state)
        benchmark::DoNotOptimize(HtAccess::CreerHtAccess(d.bd, d.app));
}

// The least a rewrite that looks at every record does: each record's brands and id:code texts
// read once, every access file read whole, and the files that change (aEcrire) written durably
// with their present bytes, each beside itself (written, flushed, synced, renamed, the folder
// synced). In ms.
double PlancherAcces(const BaseDonnees &bd, const QStringList &aEcrire)
{
    QElapsedTimer t;
    t.start();
    qsizetype lus = 0;
    for (const Fiche &f : bd.Fiches) {
        const QStringView marques = f.CP_Marque(), idCode = f.CP_IdCodeAcces();
        lus += marques.size() + idCode.size();
        if (!marques.isEmpty())
            lus += marques.back().unicode();
        if (!idCode.isEmpty())
            lus += idCode.back().unicode();
    }
    for (const QString &f : bd.TabMarqFich)
        if (!f.isEmpty())
            lus += Store::LireTxt(f).texte.size();
    for (const QString &f : aEcrire) {
        QFile lu(f);
        if (lu.open(QIODevice::ReadOnly))
            SafeWriter().WriteWhole(QFileInfo(f).absolutePath() + QStringLiteral("/.ht.plancher"),
                                    lu.readAll());
    }
    benchmark::DoNotOptimize(lus);
    return double(t.nsecsElapsed()) / 1e6;
}

// The access files of the brands record no carries.
QStringList FichiersAcces(const BaseDonnees &bd, int no)
{
    QStringList fichiers;
    for (const QString &m : HtAccess::MarquesFiche(bd.Fiches.at(no).CP_Marque()))
        for (qsizetype k = 0; k < bd.TabMarques.size(); ++k)
            if (!bd.TabMarqFich.at(k).isEmpty()
                && bd.TabMarques.at(k).compare(m, Qt::CaseInsensitive) == 0
                && !fichiers.contains(bd.TabMarqFich.at(k)))
                fichiers.append(bd.TabMarqFich.at(k));
    return fichiers;
}

void BM_QuitAcces(benchmark::State &state)
{
    Dossier &d = dossier(int(state.range(0)));
    const bool change = state.range(1) != 0;
    Session s(d.app);
    benchfen::Donnees(s) = d.bd;
    // The first quit after a load works the files out; the iterations are the quits after it.
    s.Sauvegardes().EcrireAcces(nullptr, true);
    // A record carrying a brand that has an access file: its access code changes.
    int no = 0;
    while (no < s.Bd().Fiches.size() && FichiersAcces(s.Bd(), no).isEmpty())
        ++no;
    if (no == s.Bd().Fiches.size()) {
        state.SkipWithError("no record carries a brand with an access file");
        return;
    }
    const QStringList aEcrire = change ? FichiersAcces(s.Bd(), no) : QStringList();
    const int scans0 = s.Sauvegardes().ReecrituresAcces();
    std::vector<double> plancher;
    double total = 0;
    qint64 i = 0;
    for (auto _ : state) {
        if (change)
            benchfen::Donnees(s).Fiches[no].setCP_IdCodeAcces(
                QStringLiteral("banc%1:%2").arg(i).arg(i * 7));
        // The floor first in odd iterations, last in even ones.
        if (i % 2)
            plancher.push_back(PlancherAcces(s.Bd(), aEcrire));
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(s.Sauvegardes().EcrireAcces(nullptr, true));
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (i % 2 == 0)
            plancher.push_back(PlancherAcces(s.Bd(), aEcrire));
        state.SetIterationTime(ms / 1e3);
        total += ms;
        ++i;
    }
    for (const QString &f : aEcrire)
        QFile::remove(QFileInfo(f).absolutePath() + QStringLiteral("/.ht.plancher"));
    std::sort(plancher.begin(), plancher.end());
    const double floor = plancher.empty() ? 0 : plancher[plancher.size() / 2];
    state.counters["floor_ms"] = floor;
    state.counters["x_floor"] = floor > 0 && i > 0 ? total / double(i) / floor : 0;
    state.counters["scans"] =
        i > 0 ? double(s.Sauvegardes().ReecrituresAcces() - scans0) / double(i) : 0;
    state.SetLabel(change ? "a record's access code changed" : "nothing changed");
}

void BM_PrefsSauver(benchmark::State &state)
{
    Dossier &d = dossier(int(state.range(0)));
    const PrefsWinMain pw = fenetre(d.app);
    for (auto _ : state)
        benchmark::DoNotOptimize(d.app.PrefsSauver(false, pw));
}

// What the quit sequence writes, in its order.
void BM_QuitWrites(benchmark::State &state)
{
    Dossier &d = dossier(int(state.range(0)));
    const PrefsWinMain pw = fenetre(d.app);
    for (auto _ : state) {
        changerEvnt(d.bd, state);
        benchmark::DoNotOptimize(Store::SauvEvnts(d.bd, d.app));
        benchmark::DoNotOptimize(HtAccess::CreerHtAccess(d.bd, d.app));
        benchmark::DoNotOptimize(d.app.PrefsSauver(false, pw));
    }
}

// The same writer with the folder sync left out.
class NoFolderSync : public SafeWriter
{
public:
    bool SyncFolder(const QString &) const override { return true; }
};

void BM_SafeWrite(benchmark::State &state)
{
    QTemporaryDir tmp;
    const QString path = tmp.path() + QStringLiteral("/f.txt");
    const QByteArray data(int(state.range(0)), 'x');
    const SafeWriter avec;
    const NoFolderSync sans;
    const SafeWriter &writer = state.range(1) ? avec : static_cast<const SafeWriter &>(sans);
    for (auto _ : state)
        if (!writer.WriteWhole(path, data))
            state.SkipWithError("write failed");
    state.SetLabel(state.range(1) ? "folder synced" : "no folder sync");
}

} // namespace

BENCHMARK(BM_SafeWrite)->ArgsProduct({{2000, 1000000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SauvEvnts)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SauvEvntsInchange)->Arg(1000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreerHtAccess)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreerHtAccessUnchanged)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond);
// A quit with nothing changed takes a fraction of a microsecond: a fixed count of quits keeps the
// floor, measured beside each, from taking the run's time.
BENCHMARK(BM_QuitAcces)
    ->ArgsProduct({{1000, 50000, 200000}, {0, 1}})
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrefsSauver)->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuitWrites)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return benchmain::Run(argc, argv, benchmain::Kind::Core);
}
