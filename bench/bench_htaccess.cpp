// Rewriting the brands' access files as the quit does: 200 brands, each with its access file
// (a three-line header), over 50,000 records carrying one to three brands each. BM_HtAccessRewrite
// finds every file to rewrite (their record lines were dropped before each pass);
// BM_HtAccessUnchanged finds every file as it should be and writes none. The files that change
// are written as one batch (HtAccess::EcrireLot: one parallel flush, renames, one sync per
// folder); BM_HtAccessOneByOne writes the same 200 files one after another through the safe
// writer (each flushed and its folder synced before the next), the way they were written before,
// for comparison in the same run. Run with TMPDIR on the disk the database lives on: on a tmpfs
// no flush waits.
#include "common/app.h"
#include "common/fileitems.h"
#include "store/fiche.h"
#include "store/htaccess.h"
#include "store/marques.h"

#include "gen/benchmain.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include <unistd.h>

namespace {

const QByteArray kEntete =
    "AuthType Basic\r\nAuthName \"Espace marque\"\r\nAuthUserFile /srv/.htpasswd\r\n";

struct Jeu
{
    QTemporaryDir dir;
    BaseDonnees bd;
    App app;

    Jeu(int nbMarques, int nbFiches)
    {
        bd.TabMarques.append(Store::MarqueBase.toString());
        bd.TabMarqFich.append(QString());
        for (int m = 0; m < nbMarques; ++m) {
            // Names that are prefixes of each other ("Marque 1", "Marque 10", "Marque 100").
            bd.TabMarques.append(QStringLiteral("Marque %1").arg(m));
            const QString sous = dir.path() + QStringLiteral("/www/m%1").arg(m);
            QDir().mkpath(sous);
            bd.TabMarqFich.append(sous + QStringLiteral("/.htaccess"));
        }
        bd.Fiches.reserve(nbFiches);
        for (int r = 0; r < nbFiches; ++r) {
            Fiche f;
            f.setCP_NomFich(QStringLiteral("Fiche %1.txt").arg(r));
            QStringList noms{Store::MarqueBase.toString()};
            for (int k = 0; k <= r % 3; ++k)
                noms.append(QStringLiteral("Marque %1").arg((r * 7 + k * 61) % nbMarques));
            f.setCP_Marque(noms.join(Store::SepMarques));
            f.setCP_IdCodeAcces(QStringLiteral("client%1:code%2").arg(r).arg(r * 31 % 100000));
            bd.Fiches.append(f);
        }
        app.NbLignHtAcs = 3;
        remettreEntetes();
    }

    void remettreEntetes()
    {
        for (const QString &f : std::as_const(bd.TabMarqFich)) {
            if (f.isEmpty())
                continue;
            QFile out(f);
            // Flushed as well: a real access file was written long before the quit, and a
            // replaced file that still waits for the disk would charge its flush to the rename.
            if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)
                && out.write(kEntete) == kEntete.size())
                ::fdatasync(out.handle());
        }
    }
};

Jeu &jeu()
{
    static std::unique_ptr<Jeu> j;
    if (!j)
        j = std::make_unique<Jeu>(200, 50000);
    return *j;
}

void BM_HtAccessRewrite(benchmark::State &state)
{
    Jeu &j = jeu();
    for (auto _ : state) {
        state.PauseTiming();
        j.remettreEntetes();
        state.ResumeTiming();
        if (!HtAccess::CreerHtAccess(j.bd, j.app))
            state.SkipWithError("nothing written");
    }
}

void BM_HtAccessUnchanged(benchmark::State &state)
{
    Jeu &j = jeu();
    HtAccess::CreerHtAccess(j.bd, j.app);
    for (auto _ : state)
        if (HtAccess::CreerHtAccess(j.bd, j.app))
            state.SkipWithError("a file was written");
}

void BM_HtAccessOneByOne(benchmark::State &state)
{
    Jeu &j = jeu();
    const QByteArray contenu = kEntete + "client1:code31\r\n";
    const SafeWriter ecrivain;
    for (auto _ : state) {
        for (const QString &f : std::as_const(j.bd.TabMarqFich))
            if (!f.isEmpty() && !ecrivain.WriteWhole(f, contenu))
                state.SkipWithError("a file was not written");
    }
}

} // namespace

BENCHMARK(BM_HtAccessOneByOne)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HtAccessRewrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HtAccessUnchanged)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return benchmain::Run(argc, argv, benchmain::Kind::Core);
}
