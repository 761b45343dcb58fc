// The contacts import against the plain writing of as many record files: 10,000 contacts of one
// group become 10,000 records written into an empty folder (names checked, entries built,
// files written), compared with writing the same records' files directly. The counters give
// both times per record and the ratio (the import should stay within 3 times the writes).

#include "common/app.h"
#include "import/contactrecord.h"
#include "import/importthread.h"
#include "session/newrecords.h"
#include "session/threadrequests.h"
#include "store/fichefile.h"

#include "gen/benchmain.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

// Builds n contacts of varied text, accented and multi-line. First names repeat every 97 contacts
// and last names every 89, so names recur while the company name stays unique. The day stays
// within 1 to 28, so every generated date exists in every month.
QList<Contact> Contacts(int n)
{
    QList<Contact> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        Contact c;
        c.CompanyName = QStringLiteral("Société %1 des Établissements").arg(i);
        c.FirstName = QStringLiteral("Prénom%1").arg(i % 97);
        c.LastName = QStringLiteral("Nom%1").arg(i % 89);
        c.JobTitle = QStringLiteral("Gérant");
        c.Addresses = {ContactAddress{QStringLiteral("%1 rue Haute\nBâtiment B").arg(i),
                                      {},
                                      QStringLiteral("69001"),
                                      QStringLiteral("Lyon"),
                                      QStringLiteral("France")}};
        c.PhoneNumbers = {{QStringLiteral("Work"), QStringLiteral("04 72 00 00 00")},
                          {QStringLiteral("Mobile"), QStringLiteral("06 11 22 33 44")}};
        c.EmailAddresses = {QStringLiteral("contact%1@exemple.fr").arg(i)};
        // For i = 45: year 1960 + 5 = 1965, month 1 + 9 = 10, day 1 + 17 = 18, giving 1965-10-18.
        c.Birthday = QDate(1960 + i % 40, 1 + i % 12, 1 + i % 28);
        c.Note = QStringLiteral("Client depuis %1").arg(2000 + i % 25);
        out << c;
    }
    return out;
}

// Per-record nanoseconds of the last timed iteration of each benchmark. BM_EcrireFichiers reads
// g_import for the ratio, so the ratio appears only when BM_Import has already run in the same
// process.
double g_import = 0, g_ecriture = 0;

void BM_Import(benchmark::State &state)
{
    const int n = int(state.range(0));
    // The address book is built once, outside the timing, and every iteration imports the same
    // group from it.
    auto carnet = std::make_shared<MemoryAddressBook>(
        QList<ContactGroup>{ContactGroup{ImpFiches::kGroupe, Contacts(n)}});
    // A stop flag that is never set, so the import always runs to its end.
    const std::atomic<bool> jamais{false};
    for (auto _ : state) {
        // A fresh empty folder and the job's input are prepared untimed for each iteration.
        state.PauseTiming();
        QTemporaryDir dir;
        ImportJobInput in;
        in.typeRang = QStringLiteral("Cl\t--");
        in.carnet = carnet;
        in.settings.DossBdD = dir.path() + u'/';
        in.settings.Sfx = false;
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        // The callback answers every request the import makes with 1.
        ThrRequest r = ImpFiches::Importer(
            in, [](ThrRequest) { return 1; }, jamais);
        g_import = double(t.nsecsElapsed()) / n;
        benchmark::DoNotOptimize(r);
        state.PauseTiming();
        // The run is marked failed if the payload is missing, null, or holds a different number of
        // records than contacts.
        const auto *ajouts = r.Payload<std::shared_ptr<NouvellesFiches>>();
        if (!ajouts || !*ajouts || (*ajouts)->fiches.size() != n)
            state.SkipWithError("not every contact was imported");
        // The result is released and the folder removed untimed, so that cleanup is not counted in
        // the import's time.
        r = {};
        dir.remove();
        state.ResumeTiming();
    }
    state.counters["ns_par_fiche"] = g_import;
}

void BM_EcrireFichiers(benchmark::State &state)
{
    const int n = int(state.range(0));
    // The records and birth dates are built before timing, so only the file writes are measured.
    const QList<Contact> contacts = Contacts(n);
    QList<Fiche> fiches;
    QList<DateHeure> dates;
    for (int i = 0; i < n; ++i) {
        fiches << ImpFiches::FicheDeContact(contacts.at(i), contacts.at(i).CompanyName, {}, i);
        dates << ImpFiches::DateNaiss(contacts.at(i));
    }
    const App app;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString dossier = dir.path() + u'/';
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        for (const Fiche &f : std::as_const(fiches))
            app.SauvTxt(Store::CreerTxtFiche(f, dates), dossier,
                        f.CP_NomFich().toString() + QStringLiteral(".txt"), QString(), false,
                        false);
        g_ecriture = double(t.nsecsElapsed()) / n;
        state.PauseTiming();
        dir.remove();
        state.ResumeTiming();
    }
    state.counters["ns_par_fiche"] = g_ecriture;
    // For example, 300,000 ns per record imported over 100,000 ns per record written gives a ratio
    // of 3.
    if (g_import > 0 && g_ecriture > 0)
        state.counters["rapport_import_sur_ecriture"] = g_import / g_ecriture;
}

} // namespace

// A fixed 3 iterations, each importing all 10,000 contacts.
BENCHMARK(BM_Import)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EcrireFichiers)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    return benchmain::Run(argc, argv, benchmain::Kind::Core);
}
