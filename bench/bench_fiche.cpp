// The record window's main road on generated folders of 1,000 to 50,000 records: opening a
// record from the list (filling the window, finding and selecting its row) and closing it with
// one change (the store, the file written, the row rewritten in place). Both run whole on the
// main thread: each must stay well under 30 ms at 50,000 records.
#include "common/app.h"
#include "common/fncts.h"
#include "recordwindow/winfiche.h"
#include "session/listmodel.h"
#include "session/session.h"
#include "store/load.h"
#include "store/rows.h"
#include "windows/commandesprincipale.h"

#include "gen/benchmain.h"
#include "gen/donnees.h"
#include "gen/gendb.h"

#include <benchmark/benchmark.h>

#include <QLineEdit>

#include <map>
#include <memory>

namespace {

// The main window as the record window asks it: the record's row of the list model.
class LignesDuModele final : public PrincipaleAbsente
{
public:
    explicit LignesDuModele(const FicheListModel &m)
        : m_model(m)
    {}
    int SelectionnerLigne(int noFiche) override { return m_model.rowOfRecord(noFiche); }

private:
    const FicheListModel &m_model;
};

// One generated folder per size, loaded into a session, with a record list of every record
// (the list the main window shows), which follows the records the record window stores.
struct Banc
{
    explicit Banc(int n)
        : dossier(n)
    {
        App &app = theApp();
        app.Sfx = false;
        app.DossBdD = dossier.path;
        app.NoFormDate = 1;
        // The generator's record types.
        app.DiffTypes = {QStringLiteral("Cl"), QStringLiteral("Pr"), QStringLiteral("Dp"),
                         QStringLiteral("Fr"), QStringLiteral("Au")};
        session = std::make_unique<Session>(app);
        Store::LireTsFichs(benchfen::Donnees(*session), dossier.path);
        QList<QStringList> rows;
        const BaseDonnees &bd = session->Bd();
        rows.reserve(bd.Fiches.size());
        for (int i = 0; i < bd.Fiches.size(); ++i)
            rows.append(Store::LigneCP(bd.Fiches.at(i), i, 2024, true));
        model.setRows(rows);
        QObject::connect(
            &session->Avis(), &AvisSession::ficheEnregistree, session.get(), [this](int no) {
                const int row = model.rowOfRecord(no);
                const Store::LigneModifiee m =
                    Store::ModifLignCP(row < 0, row < 0 ? model.rowCount() : row, no,
                                       row < 0 ? QString() : model.cell(row, Store::ColNoFiche),
                                       session->Bd().Fiches.at(no), 2024, true);
                if (m.ajout)
                    model.appendRow(m.ligne);
                else
                    model.setRowFields(row, m.ligne);
            });
    }

    ~Banc() { CommandesPrincipale::Installer(nullptr); }

    GenDb::DossierTemp dossier;
    std::unique_ptr<Session> session;
    FicheListModel model;
    LignesDuModele principale{model};
};

Banc &banc(int n)
{
    static std::map<int, std::unique_ptr<Banc>> bancs;
    auto &b = bancs[n];
    if (!b) {
        if (WinFiche *w = WinFiche::Existing())
            delete w; // a window of another folder's session
        b = std::make_unique<Banc>(n);
    }
    CommandesPrincipale::Installer(&b->principale);
    return *b;
}

// The record to work on at an iteration: spread over the whole list.
int noFiche(const Banc &b, qint64 i)
{
    return int((i * 7919) % b.session->Bd().Fiches.size());
}

void BM_OuvrirFiche(benchmark::State &state)
{
    Banc &b = banc(int(state.range(0)));
    benchfen::Donnees(*b.session).NoFiche = 0;
    WinFiche &w = WinFiche::Instance(b.session->Liens());
    qint64 i = 0;
    for (auto _ : state) {
        const int no = noFiche(b, ++i);
        benchfen::Donnees(*b.session).NoFiche = no;
        w.InitFiche(true, false);
        // The selection of its row that follows the opening.
        benchmark::DoNotOptimize(b.model.rowOfRecord(no));
    }
}

void BM_FermerFicheAvecChangement(benchmark::State &state)
{
    Banc &b = banc(int(state.range(0)));
    benchfen::Donnees(*b.session).NoFiche = 0;
    WinFiche &w = WinFiche::Instance(b.session->Liens());
    qint64 i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int no = noFiche(b, ++i);
        benchfen::Donnees(*b.session).NoFiche = no;
        w.InitFiche(true, false);
        w.TextFieldCodeClient->setText(QStringLiteral("CL%1").arg(i));
        state.ResumeTiming();
        if (w.FermFiche(false))
            state.SkipWithError("the record window stayed on its record");
    }
}

BENCHMARK(BM_OuvrirFiche)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FermerFicheAvecChangement)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The correction notices of records saved in another date order are answered at once.
    return benchmain::Run(argc, argv, benchmain::Kind::Gui, [] {
        Fncts::UiHooks h;
        h.dialogBox = [](const Fncts::DialogRequest &) { return 1; };
        h.plainMessage = [](const QString &) {};
        h.beep = [] {};
        h.playSound = [](const QString &, bool) {};
        h.startSound = [](const QString &, std::function<void()> ended) { ended(); };
        Fncts::SetUiHooks(h);
    });
}
