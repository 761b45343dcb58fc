// The user's other steps over a whole folder in the real program (main window, application shell
// and every window plugged in as main() does), on a generated folder of 200,000 records with the
// whole list shown, each step started as the user starts it:
//   BM_ToutSelectionner: Ctrl+A with the list in front (the Edit menu's item), every row selected.
//   BM_CopierEmails: "@" with every row selected; second argument 0 every address of a record,
//     1 with ⇧ (the first address only), 2 the first-address preference on and no ⇧.
//   BM_OuvrirApresToutSelectionner: "✍" with every row selected (the record window opened on
//     the first one).
//   BM_TaperRecherche: a word typed a letter at a time into the search field.
//   BM_TriColonne: a click on a heading of the whole list (second argument: its column), each
//     way in turn, until the rows stand in the new order.
//   BM_Colonnes: a column widened, then given back its width (the headings cannot be moved).
//   BM_MenuFenetre: the Window menu's "bring all to front" and "Quellora" items.
//   BM_OuvrirPrefs: the Preferences command until its window is shown (then cancelled).
//   BM_CreerHtAccess: the File menu's command that writes the brands' access files, every file
//     to be rewritten (its record lines were dropped before).
//   BM_RenommerType: a record type renamed at the preferences' OK, the job rewriting every record
//     of that type and the list rebuilt, until the commands are back.
//   BM_ToutRelancer: the database folder chosen again at the preferences' OK: the index and list
//     emptied and the folder loaded again, until the list is full.
//   BM_TaperLettre: a letter typed in the record list (type-to-find, the list sorted by name):
//     second argument the letter's code, "Z" (most rows walked) or "M".
//   BM_TrierEvnts: the events window's "Trier", its rows sorted again by date (the window opened
//     and filled outside the measure); second argument 0 the rows in order already, 1 an event
//     re-dated first (its row out of place).
//   BM_SuppEvnt: the events window's deletion of one selected event ("Supprimer" answered).
//   BM_AujDhuiEvnts: the events window's today button, the list scrolled to the today line.
// Each gives the step's duration (step_ms) and the main thread's processor time in it
// (step_cpu_ms), the main thread's longest stall from the step's start until its work has ended
// (stall_ms), the idle window's own longest stall over half a second right after
// (idle_stall_ms), and x_idle, the stall over it (medians; *_max the largest). Dialogs and
// sounds go to silent stand-ins; what they were asked is counted (it should be 0).
// QUELLORA_BENCH_DOSSIER keeps the folders between runs (benchfen::LieuPartage); the access
// files the brands name are made beside the folder's own by BM_CreerHtAccess, so the kept folder
// must be one this benchmark may write (generate one under /dev/shm, not a shared one).
#include "app/appshell.h"
#include "app/fenetres.h"
#include "app/winmaincommands.h"
#include "common/app.h"
#include "common/dbnames.h"
#include "common/fileitems.h"
#include "common/fncts.h"
#include "common/prefsok.h"
#include "mainwindow/listview.h"
#include "mainwindow/searchcontrols.h"
#include "mainwindow/winmain.h"
#include "recordwindow/winfiche.h"
#include "session/evntlistmodel.h"
#include "session/listmodel.h"
#include "session/session.h"
#include "store/evntsrows.h"
#include "store/fiche.h"
#include "store/load.h"
#include "store/marques.h"
#include "windows/commandesprincipale.h"
#include "windows/winevnts.h"
#include "windows/winprefs.h"

#include "gen/attente.h"
#include "gen/banc.h"
#include "gen/benchmain.h"
#include "gen/donnees.h"
#include "gen/mesures.h"
#include "gen/pas.h"
#include "gen/programme.h"
#include "gen/silentui.h"
#include "gen/stallmeter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr qint64 kTimeoutMs = 600000;

int g_dialogues = 0;

void InstallSilentUi()
{
    benchmain::InstallSilentUi(&g_dialogues, 1);
}

using benchfen::CpuMs;
using benchfen::Figures;

// Runs step with the stall meter on, lets its posted work end (the rows, windows and jobs it
// started), then measures the idle window's own stall. The step's duration counts until its
// work has ended.
bool Mesurer(benchmark::State &state, WinMain &w, Figures &f, const std::function<void()> &step)
{
    StallMeter meter;
    QElapsedTimer t;
    meter.start();
    const double cpu0 = CpuMs();
    t.start();
    step();
    f.cpu.push_back(CpuMs() - cpu0);
    const bool ok = benchfen::Finir(w, kTimeoutMs);
    f.pas.push_back(double(t.nsecsElapsed()) / 1e6);
    f.stall.push_back(meter.stop());
    state.SetIterationTime(f.pas.back() / 1e3);
    f.idle.push_back(meter.idleStall());
    return ok;
}

// The program's step pas, measured as Mesurer does at each iteration; ok, when given, tells
// whether it did its work.
void Repeter(benchmark::State &state, const std::function<void(benchfen::Banc &)> &pas,
             const std::function<bool(benchfen::Banc &)> &ok = {})
{
    benchfen::Banc *b = benchfen::BancPret(state, kTimeoutMs);
    if (!b)
        return;
    WinMain &w = *b->programme.win;
    Figures f;
    g_dialogues = 0;
    for (auto _ : state) {
        if (!Mesurer(state, w, f, [&] { pas(*b); }) || (ok && !ok(*b))) {
            state.SkipWithError("step not done in time");
            break;
        }
    }
    f.Compter(state, g_dialogues);
}

FicheListView &Liste(WinMain &w)
{
    return *w.ListboxFichCP;
}

// Every row selected as Ctrl+A selects them, with the list in front.
void ToutSelectionner(benchfen::Banc &b)
{
    WinMain &w = *b.programme.win;
    Liste(w).setFocus();
    w.activateWindow();
    if (QAction *a = b.programme.shell->Item(QStringLiteral("EditSelectAll")))
        a->trigger();
}

bool ToutSelectionne(WinMain &w)
{
    return int(Liste(w).selectedRowNumbers().size()) == benchfen::Lignes(w);
}

void BM_ToutSelectionner(benchmark::State &state)
{
    benchfen::Banc *b = benchfen::BancPret(state, kTimeoutMs);
    if (!b)
        return;
    WinMain &w = *b->programme.win;
    Figures f;
    g_dialogues = 0;
    for (auto _ : state) {
        Liste(w).selectOnly(0);
        benchfen::Finir(w, kTimeoutMs);
        if (!Mesurer(state, w, f, [b] { ToutSelectionner(*b); }) || !ToutSelectionne(w)) {
            state.SkipWithError("rows not all selected");
            break;
        }
    }
    Liste(w).selectOnly(0);
    f.Compter(state, g_dialogues);
}

void BM_CopierEmails(benchmark::State &state)
{
    benchfen::Banc *b = benchfen::BancPret(state, kTimeoutMs);
    if (!b)
        return;
    WinMain &w = *b->programme.win;
    const int mode = int(state.range(1));
    const bool premiere = theApp().CopPremEmail;
    theApp().CopPremEmail = mode == 2;
    const Qt::KeyboardModifiers mods = mode == 1 ? Qt::ShiftModifier : Qt::NoModifier;
    ToutSelectionner(*b);
    benchfen::Finir(w, kTimeoutMs);
    Figures f;
    g_dialogues = 0;
    for (auto _ : state) {
        QApplication::clipboard()->clear();
        if (!Mesurer(state, w, f,
                     [&w, mods] {
                         w.BevButtCopiEmail_Action(mods);
                         while (w.Sess().Emails().CollecteEmailsEnCours())
                             QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                     })
            || QApplication::clipboard()->text().isEmpty()) {
            state.SkipWithError("work not over in time");
            break;
        }
    }
    theApp().CopPremEmail = premiere;
    Liste(w).selectOnly(0);
    f.Compter(state, g_dialogues);
}

void BM_OuvrirApresToutSelectionner(benchmark::State &state)
{
    benchfen::Banc *b = benchfen::BancPret(state, kTimeoutMs);
    if (!b)
        return;
    WinMain &w = *b->programme.win;
    Figures f;
    g_dialogues = 0;
    for (auto _ : state) {
        ToutSelectionner(*b);
        benchfen::Finir(w, kTimeoutMs);
        if (!Mesurer(state, w, f, [&w] { w.BevButtEditFichCP_Action(Qt::NoModifier); })
            || !WinFiche::Existing()) {
            state.SkipWithError("record window not opened");
            break;
        }
        w.Sess().Fenetres.fiche->Fermer();
        benchfen::Finir(w, kTimeoutMs);
    }
    Liste(w).selectOnly(0);
    f.Compter(state, g_dialogues);
}

void BM_TaperRecherche(benchmark::State &state)
{
    benchfen::Banc *b = benchfen::BancPret(state, kTimeoutMs);
    if (!b)
        return;
    WinMain &w = *b->programme.win;
    QLineEdit *champ = w.BlocRecherche->TextFieldCherch;
    const QString mot = QStringLiteral("dupont");
    Figures f;
    g_dialogues = 0;
    for (auto _ : state) {
        champ->clear();
        champ->setFocus();
        benchfen::Finir(w, kTimeoutMs);
        if (!Mesurer(state, w, f,
                     [&] {
                         for (const QChar c : mot) {
                             QKeyEvent appui(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                             QCoreApplication::sendEvent(champ, &appui);
                             QKeyEvent relache(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
                             QCoreApplication::sendEvent(champ, &relache);
                             QCoreApplication::processEvents();
                         }
                     })
            || champ->text() != mot) {
            state.SkipWithError("word not typed");
            break;
        }
    }
    champ->clear();
    f.Compter(state, g_dialogues);
}

void BM_TriColonne(benchmark::State &state)
{
    benchfen::Banc *b = benchfen::BancPret(state, kTimeoutMs);
    if (!b)
        return;
    WinMain &w = *b->programme.win;
    FicheListModel *model = Liste(w).ficheModel();
    QHeaderView *h = Liste(w).horizontalHeader();
    const int colonne = int(state.range(1));
    Liste(w).selectOnly(benchfen::Lignes(w) / 2);
    Figures f;
    g_dialogues = 0;
    int i = 0;
    for (auto _ : state) {
        const Qt::SortOrder ordre =
            h->sortIndicatorSection() == colonne && h->sortIndicatorOrder() == Qt::AscendingOrder
                ? Qt::DescendingOrder
                : Qt::AscendingOrder;
        ++i;
        if (!Mesurer(state, w, f, [&] {
                h->setSortIndicator(colonne, ordre);
                QElapsedTimer t;
                t.start();
                while (model->sortPending() && t.elapsed() < kTimeoutMs)
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            })) {
            state.SkipWithError("rows not sorted in time");
            break;
        }
    }
    // Back to the order the program started with.
    h->setSortIndicator(Store::ColNomEts, Qt::AscendingOrder);
    while (model->sortPending())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    f.Compter(state, g_dialogues);
}

void BM_Colonnes(benchmark::State &state)
{
    Repeter(state, [](benchfen::Banc &b) {
        QHeaderView *h = Liste(*b.programme.win).horizontalHeader();
        const int largeur = h->sectionSize(4);
        h->resizeSection(4, largeur + 40);
        QCoreApplication::processEvents();
        h->resizeSection(4, largeur);
    });
}

void BM_MenuFenetre(benchmark::State &state)
{
    Repeter(state, [](benchfen::Banc &b) {
        b.programme.shell->RunHandler(QStringLiteral("WinTteFenPplan"));
        QCoreApplication::processEvents();
        b.programme.shell->RunHandler(QStringLiteral("WinProgMenu"));
    });
}

void BM_OuvrirPrefs(benchmark::State &state)
{
    benchfen::Banc *b = benchfen::BancPret(state, kTimeoutMs);
    if (!b)
        return;
    WinMain &w = *b->programme.win;
    AppShell &shell = *b->programme.shell;
    Figures f;
    g_dialogues = 0;
    for (auto _ : state) {
        // The window is modal: once it is shown, the stall so far is the opening's, and Cancel
        // closes it.
        StallMeter meter;
        QElapsedTimer t;
        double stall = -1, ms = 0;
        QTimer guet;
        guet.setInterval(1);
        QObject::connect(&guet, &QTimer::timeout, [&] {
            auto *prefs = qobject_cast<WinPrefs *>(QApplication::activeModalWidget());
            if (!prefs || !prefs->isVisible() || stall >= 0)
                return;
            ms = double(t.nsecsElapsed()) / 1e6;
            stall = meter.stop();
            prefs->PushButtAnnuler->click();
        });
        guet.start();
        meter.start();
        const double cpu0 = CpuMs();
        t.start();
        shell.RunHandler(QStringLiteral("ApplePrefs"));
        f.cpu.push_back(CpuMs() - cpu0);
        guet.stop();
        benchfen::Finir(w, kTimeoutMs);
        if (stall < 0) {
            state.SkipWithError("preferences window not shown");
            break;
        }
        f.pas.push_back(ms);
        f.stall.push_back(stall);
        state.SetIterationTime(ms / 1e3);
        f.idle.push_back(meter.idleStall());
    }
    f.Compter(state, g_dialogues);
}

// The access files the brands name, each given a header of three lines and nothing else: the
// next rewrite finds every one to change.
int PreparerAcces(BaseDonnees &bd)
{
    // A path whose folder was missing at the load was not taken: the folders are made, and the
    // brand list read again.
    if (std::all_of(bd.TabMarqFich.cbegin(), bd.TabMarqFich.cend(),
                    [](const QString &c) { return c.isEmpty(); })) {
        const QString dossier = Fncts::ChildPath(theApp().DossBdD, DbNames::DossParametres);
        const Store::ListeMarques l = Store::LireTexteMarques(
            Store::LireTxt(Fncts::ChildPath(dossier, DbNames::FichMarques)).texte);
        for (const QString &c : l.chemins)
            if (!c.isEmpty())
                QDir().mkpath(QFileInfo(c).path());
        bd.TabMarques.clear();
        bd.TabMarqFich.clear();
        Store::LireMarques(bd, theApp().DossBdD);
    }
    int n = 0;
    for (const QString &chemin : bd.TabMarqFich) {
        if (chemin.isEmpty())
            continue;
        QDir().mkpath(QFileInfo(chemin).path());
        QFile out(chemin);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)
            && out.write("AuthType Basic\r\nAuthName \"Espace marque\"\r\nAuthUserFile "
                         "/srv/.htpasswd\r\n")
                   > 0)
            ++n;
    }
    return n;
}

void BM_CreerHtAccess(benchmark::State &state)
{
    benchfen::Banc *b = benchfen::BancPret(state, kTimeoutMs);
    if (!b)
        return;
    WinMain &w = *b->programme.win;
    AppShell &shell = *b->programme.shell;
    const int nbLignes = theApp().NbLignHtAcs;
    theApp().NbLignHtAcs = 3;
    Figures f;
    g_dialogues = 0;
    int fichiers = 0;
    for (auto _ : state) {
        fichiers = PreparerAcces(benchfen::Donnees(w.Sess()));
        if (!Mesurer(state, w, f,
                     [&] { shell.RunHandler(QStringLiteral("FichierCreerHtAccess")); })) {
            state.SkipWithError("work not over in time");
            break;
        }
    }
    theApp().NbLignHtAcs = nbLignes;
    f.Compter(state, g_dialogues);
    state.counters["files"] = fichiers;
}

// The type most records have renamed ("Cl" to "Cx") at the preferences' OK, and back at the next
// iteration.
void BM_RenommerType(benchmark::State &state)
{
    benchfen::Banc *b = benchfen::BancPret(state, kTimeoutMs);
    if (!b)
        return;
    WinMain &w = *b->programme.win;
    const int lignes = benchfen::Lignes(w);
    Figures f;
    g_dialogues = 0;
    for (auto _ : state) {
        const QStringList anciens = theApp().DiffTypes;
        QStringList nouveaux = anciens;
        nouveaux[0] =
            anciens.at(0) == QStringLiteral("Cl") ? QStringLiteral("Cx") : QStringLiteral("Cl");
        if (!Mesurer(state, w, f,
                     [&] {
                         const PrefsOk::PairesTypes paires =
                             w.Sess().Donnees().ChangerTypesFiche(nouveaux);
                         const int format = theApp().NoFormDate;
                         CommandesPrincipale::Installee().LancerTaches(
                             PrefsOk::FaireTaches(false, QString(), format, format, paires));
                     })
            || benchfen::Lignes(w) != lignes) {
            state.SkipWithError("job not over in time");
            break;
        }
    }
    f.Compter(state, g_dialogues);
}

void BM_ToutRelancer(benchmark::State &state)
{
    int lignes = -1;
    Repeter(
        state,
        [&lignes](benchfen::Banc &b) {
            lignes = benchfen::Lignes(*b.programme.win);
            const int format = theApp().NoFormDate;
            CommandesPrincipale::Installee().LancerTaches(
                PrefsOk::FaireTaches(true, theApp().DossBdD, format, format, {}));
        },
        [&lignes](benchfen::Banc &b) {
            return benchfen::Attendre(*b.programme.win, lignes, kTimeoutMs);
        });
}

void BM_TaperLettre(benchmark::State &state)
{
    benchfen::Banc *b = benchfen::BancPret(state, kTimeoutMs);
    if (!b)
        return;
    WinMain &w = *b->programme.win;
    const QChar lettre(char16_t(state.range(1)));
    FicheListView &l = Liste(w);
    Figures f;
    g_dialogues = 0;
    int trouvee = -1;
    for (auto _ : state) {
        l.selectOnly(0);
        l.setFocus();
        benchfen::Finir(w, kTimeoutMs);
        if (!Mesurer(state, w, f, [&] {
                QKeyEvent appui(QEvent::KeyPress, 0, Qt::NoModifier, QString(lettre));
                QCoreApplication::sendEvent(&l, &appui);
                QKeyEvent relache(QEvent::KeyRelease, 0, Qt::NoModifier, QString(lettre));
                QCoreApplication::sendEvent(&l, &relache);
            })) {
            state.SkipWithError("work not over in time");
            break;
        }
        trouvee = l.listIndex();
    }
    l.selectOnly(0);
    f.Compter(state, g_dialogues);
    state.counters["row"] = trouvee;
}

// The events window opened and filled, outside the measure.
WinEvnts *EvntsOuverts(WinMain &w)
{
    if (!WinEvnts::Existing())
        w.Sess().Fenetres.evnts->Ouvrir();
    const auto rempli = [&w] {
        WinEvnts *e = WinEvnts::Existing();
        return e && e->ListCount() > 0 && !e->ReconstructionEnCours() && Fncts::DrapMenu()
               && w.Executor().Idle();
    };
    if (!benchfen::AttendreQue(rempli, kTimeoutMs))
        return nullptr;
    return benchfen::Finir(w, kTimeoutMs) ? WinEvnts::Existing() : nullptr;
}

void FermerEvnts(WinMain &w)
{
    if (WinEvnts *e = WinEvnts::Existing())
        e->FermerSansQuestion();
    benchfen::Finir(w, kTimeoutMs);
}

void EtapeEvnts(benchmark::State &state, const std::function<bool(WinEvnts &)> &avant,
                const std::function<void(WinEvnts &)> &pas)
{
    benchfen::Banc *b = benchfen::BancPret(state, kTimeoutMs);
    if (!b)
        return;
    WinMain &w = *b->programme.win;
    WinEvnts *e = EvntsOuverts(w);
    if (!e) {
        state.SkipWithError("events window not filled in time");
        return;
    }
    Figures f;
    g_dialogues = 0;
    for (auto _ : state) {
        if (avant && !avant(*e)) {
            state.SkipWithError("nothing to do the step on");
            break;
        }
        benchfen::Finir(w, kTimeoutMs);
        if (!Mesurer(state, w, f, [&] { pas(*e); })) {
            state.SkipWithError("work not over in time");
            break;
        }
    }
    state.counters["rows"] = e->ListCount();
    FermerEvnts(w);
    f.Compter(state, g_dialogues);
}

// Second argument 0: the rows in order already; 1: the event row nearest to the middle of the
// list re-dated 400 days earlier first, as Alt and a click on its date do (its row stays where
// it was until the sort).
void BM_TrierEvnts(benchmark::State &state)
{
    const bool redater = state.range(1) == 1;
    EtapeEvnts(
        state,
        [redater](WinEvnts &e) {
            if (!redater)
                return true;
            EvntListModel &m = *e.Modele();
            // The event row nearest to the middle of the list.
            const int n = e.ListCount();
            for (int d = 0; d < n; ++d) {
                const int r = n / 2 + (d % 2 ? -(d + 1) / 2 : d / 2);
                if (r < 0 || r >= n)
                    continue;
                Store::LignEvnt l = m.ligne(r);
                if (l.NoEvnt < 0)
                    continue;
                const QDate jour = l.Jour.addDays(-400);
                const DateHeure dh =
                    DateHeure::FromParts(jour.year(), jour.month(), jour.day(), 12, 0, 0);
                Session::Instance().Donnees().DaterEvnt(l.NoEvnt, dh);
                l.DateTxt = Store::DateHeureToTxt(dh, theApp().NoFormDate, 0);
                l.Jour = jour;
                m.setLigne(r, l);
                return true;
            }
            return false;
        },
        [](WinEvnts &e) { e.PushButtTrier_Action(); });
}

void BM_AujDhuiEvnts(benchmark::State &state)
{
    EtapeEvnts(
        state,
        [](WinEvnts &e) {
            e.ListboxEvnt->scrollToTop();
            return true;
        },
        [](WinEvnts &e) { e.BevButtAujDhui_Action(Qt::NoModifier); });
}

// One event's row selected: the last event row of the list (events and birthdays follow each
// other by date, so it lies in the middle of the rows' walk).
void BM_SuppEvnt(benchmark::State &state)
{
    EtapeEvnts(
        state,
        [](WinEvnts &e) {
            const EvntListModel &m = *e.Modele();
            for (int r = e.ListCount() - 1; r >= 0; --r) {
                const int n = m.ligne(r).NoEvnt;
                if (n >= 0) {
                    e.ListboxEvnt->selectionModel()->select(m.index(r, 0),
                                                            QItemSelectionModel::ClearAndSelect
                                                                | QItemSelectionModel::Rows);
                    return true;
                }
            }
            return false;
        },
        [](WinEvnts &e) { e.BevButtDelEvnt_Action(Qt::NoModifier); });
}

} // namespace

#define ETAPE(nom, n)                                                                              \
    BENCHMARK(nom)->Arg(200000)->UseManualTime()->Iterations(n)->Unit(benchmark::kMillisecond)
ETAPE(BM_ToutSelectionner, 5);
BENCHMARK(BM_CopierEmails)
    ->Args({200000, 0})
    ->Args({200000, 1})
    ->Args({200000, 2})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
ETAPE(BM_OuvrirApresToutSelectionner, 5);
ETAPE(BM_TaperRecherche, 5);
BENCHMARK(BM_TriColonne)
    ->ArgsProduct({{200000}, {0, 1, 2, 3, 4, 5, 6, 7, 8}})
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
ETAPE(BM_Colonnes, 5);
ETAPE(BM_MenuFenetre, 5);
ETAPE(BM_OuvrirPrefs, 5);
ETAPE(BM_CreerHtAccess, 5);
ETAPE(BM_RenommerType, 2);
ETAPE(BM_ToutRelancer, 2);
BENCHMARK(BM_TaperLettre)
    ->Args({200000, 'Z'})
    ->Args({200000, 'M'})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrierEvnts)
    ->Args({200000, 0})
    ->Args({200000, 1})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
ETAPE(BM_SuppEvnt, 5);
ETAPE(BM_AujDhuiEvnts, 5);

int main(int argc, char **argv)
{
    return benchmain::Run(argc, argv, benchmain::Kind::Gui, [] {
        QCoreApplication::setApplicationName(QStringLiteral("Quellora"));
        InstallSilentUi();
    });
}
