#include "app/fenetres.h"

#include "app/appshell.h"
#include "app/fenetrefiche.h"
#include "app/fenetresreelles.h"
#include "app/menubar.h"
#include "app/wininfos.h"

#include "common/app.h"
#include "common/fncts.h"
#include "common/hookcheck.h"
#include "mainwindow/listview.h"
#include "mainwindow/searchcontrols.h"
#include "mainwindow/winmain.h"
#include "mainwindow/winmain_controls.h"
#include "recordwindow/winfiche.h"
#include "session/listmodel.h"
#include "session/session.h"
#include "store/chiaff.h"
#include "ui/helptags.h"
#include "ui/uihelpers.h"
#include "ui/windowframe.h"
#include "windows/commandesprincipale.h"
#include "windows/winchiaff.h"
#include "windows/winevnts.h"
#include "windows/winmarques.h"
#include "windows/winprefs.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>

#include <functional>

void InstallerFenetres(WinMain &win, Session &session)
{
    // The windows' command interfaces first, then one line per window, in the order of the
    // Window menu; each installer below holds its window's hooks.
    InstallerCommandesFenetres(win, session);
    InstallerFenetreFiche(win, session);
    InstallerWinChiAff(win, session);
    InstallerWinEvnts(win, session);
    WinMarques::FairePopMarques = [&win](const QString &marque) { win.FairePopMarques(marque); };
    InstallerWinPrefs(win, session);
    // A second start on this copy's folder: the window the user works in comes forward, a modal
    // dialog before all (the windows under it cannot take the keyboard), restored when minimised.
    session.Suivis.premierPlan = [&win] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w && AppShell::Existing())
            w = AppShell::Existing()->FenetreDevant();
        if (!w)
            w = &win;
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        Ui::BringToFront(*w);
    };

    HookCheck::Report(LiensManquants(win, session));
}

// ---- the record window ------------------------------------------------------------------------

void InstallerFenetreFiche(WinMain &win, Session &session)
{
    InstallerCommandesFenetres(win, session);
    // Once the start-up has ended (the list filled, commands allowed), the memory of the record
    // window's first opening is taken ahead; once in the process: later openings find the memory
    // an earlier window gave back.
    QObject::connect(&win, &WinMain::commandsEnablingChanged, &win, [] {
        static bool prise = false;
        if (!prise && Fncts::DrapMenu() && !WinFiche::Existing()) {
            prise = true;
            WinFiche::PreparerOuverture();
        }
    });
    WinFiche::Principale.ecrireLigne = [&win](int row, int n) { EcrireLigneFiche(win, row, n); };
    WinFiche::Principale.fenetreOuverte = [&win](bool ouverte) {
        WinFiche *f = WinFiche::Existing();
        if (ouverte && f && !f->property("quellora_enregistree").toBool()) {
            // What the enabling pass reads of the record window, and its changes of rows or of
            // report editing that call for a pass.
            f->setProperty("quellora_enregistree", true);
            if (AppShell *shell = AppShell::Existing())
                shell->EnregistrerFenetre(AppShell::Fenetre::Fiche, f, [f](Enabling::States &s) {
                    s.etsCount = f->ListboxEts->rowCount();
                    s.persCount = f->ListboxPers->rowCount();
                    s.nbRapports = int(f->RappVisDate.size());
                    s.editRapp = f->RapportEnEdition();
                });
            QObject::connect(f, &WinFiche::EtatEditionChange, &win, [&win] { win.EnableMenuBoutons(false); });
        }
        win.BevButtEditFichCP->SetValue(ouverte);
        win.EnableMenuBoutons(false);
    };
    // The turnover window's title follows the record's name once it is stored.
    WinFiche::Principale.titreChiAff = [](const QString &) {
        if (WinChiAff *c = WinChiAff::Existing())
            c->TitreFiche();
    };

    Session::Suivi &s = session.Suivis;
    s.finEditionRapport = [] {
        if (WinFiche *f = WinFiche::Existing(); f && f->BevButtEditRapp->isChecked())
            f->EditRapp(false);
    };
    s.rafraichirFiche = [] {
        if (WinFiche *f = WinFiche::Existing())
            f->InitFiche(true, false);
    };
}

// ---- the turnover window ----------------------------------------------------------------------

namespace {

// The record's row shows its new turnover totals, selected alone; a list sorted by one of the two
// turnover columns is sorted again, the row staying selected.
void MajLigneChiAff(WinMain &win, int noFiche)
{
    const int row = win.ChLignListBoxCP(noFiche, true);
    if (row < 0)
        return;
    FicheListModel *model = win.ListboxFichCP->ficheModel();
    const Session &s = win.Sess();
    if (noFiche < 0 || noFiche >= s.Bd().Fiches.size())
        return;
    QStringList champs;
    for (int c = 0; c < FicheListModel::NbChampsLigne; ++c)
        champs.append(model->cell(row, c));
    const QStringList ca =
        Store::RetCAdeuxAns(s.Bd().Fiches.at(noFiche).CP_ChiAff(), win.AnneeCAlist(), theApp().MasqValNul).split(u'\t');
    champs[6] = ca.value(0);
    champs[7] = ca.value(1);
    model->setRowFields(row, champs);
    const int tri = win.ListboxFichCP->headingIndex();
    if (tri == 6 || tri == 7) {
        win.ListboxFichCP->setHeadingIndex(tri, win.ListboxFichCP->sortDirection());
        win.ChLignListBoxCP(noFiche, true);
    }
}

} // namespace

void InstallerWinChiAff(WinMain &win, Session &session)
{
    InstallerCommandesFenetres(win, session);
    WinChiAff::Liens &l = WinChiAff::Lien();
    l.setBoutonChiAff = [&win](bool v) { win.BevButtChiAff->SetValue(v); };
    l.enableMenuBoutons = [&win] { win.EnableMenuBoutons(false); };
    l.majLigneListe = [&win](int noFiche) { MajLigneChiAff(win, noFiche); };
    l.timerQuit = [&win] { win.TimerQuit.start(); };
    session.Suivis.rafraichirChiAff = [] {
        if (WinChiAff *w = WinChiAff::Existing())
            w->FaireListeChiAff(true, false);
    };
}

// ---- the events window ------------------------------------------------------------------------

void InstallerWinEvnts(WinMain &win, Session &session)
{
    InstallerCommandesFenetres(win, session);
    WinEvnts::Liens &l = WinEvnts::Lien;
    l.boutonOuvert = [&win](bool ouvert) { win.BevButtEvnt->SetValue(ouvert); };
    l.enableMenuBoutons = [&win] { win.EnableMenuBoutons(false); };
    l.lancerQuit = [&win] { win.TimerQuit.start(); };

    session.Suivis.finEditionEvnts = [&win] {
        if (WinEvnts *w = WinEvnts::Existing(); w && win.EventsWindowOpen())
            w->FinEdition();
    };
    // After a list build the list scrolls to today; within a deletion walk (records left the
    // index) it keeps the rows shown.
    session.Suivis.refaireListeEvnts = [&win, &session] {
        if (WinEvnts *w = WinEvnts::Existing(); w && win.EventsWindowOpen())
            w->FaireListeEvnts(!session.Executor().InWalk());
    };
}

// ---- the preferences window -------------------------------------------------------------------

void InstallerWinPrefs(WinMain &win, Session &session)
{
    InstallerCommandesFenetres(win, session);
    WinPrefs::Liens &l = WinPrefs::Hooks();
    l.finEditionRapport = [&session] {
        if (session.Suivis.finEditionRapport)
            session.Suivis.finEditionRapport();
    };
    // A new date order: the record window shows its dates again (its edits stay).
    l.rafraichirFiche = [] {
        if (WinFiche *f = WinFiche::Existing())
            f->ReafficherDates();
    };
    l.refaireListeEvnts = [&win, &session] {
        if (win.EventsWindowOpen() && session.Suivis.refaireListeEvnts)
            session.Suivis.refaireListeEvnts();
    };
    l.faireSegCtrlChType = [&win] { win.BlocRecherche->FaireSegCtrlChType(QString()); };
    l.typesFiche = [](const PrefsOk::PairesTypes &paires) {
        // The record shown keeps its type under its new name; the record index is left to the
        // record window, which stores the pop-up's type when it saves.
        WinFiche *f = WinFiche::Existing();
        if (!f || !f->PopMenuType)
            return;
        f->FairePopType(PrefsOk::TypeApresRenommage(f->PopMenuType->currentText(), paires));
    };
    l.helpTagsAutres = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && Ui::IsAppWindow(w) && !qobject_cast<WinPrefs *>(w))
                Ui::AffMasqHelpTag(w);
    };
    if (AppShell *shell = AppShell::Existing())
        shell->OuvrirPrefs = [&win] { WinPrefs::Montrer(&win); };
}

// ---- the check ---------------------------------------------------------------------------------

namespace {

// Every hook of these lists is one std::function: a hook added to one of them changes its size,
// and this check then asks for it to be listed below.
constexpr std::size_t kCrochet = sizeof(std::function<void()>);
static_assert(sizeof(Session::Suivi) == 6 * kCrochet, "a hook was added to Session::Suivi: list it");
static_assert(sizeof(WinFiche::LienPrincipale) == 3 * kCrochet, "a hook was added to WinFiche::LienPrincipale: list it");
static_assert(sizeof(WinChiAff::Liens) == 4 * kCrochet, "a hook was added to WinChiAff::Liens: list it");
static_assert(sizeof(WinEvnts::Liens) == 3 * kCrochet, "a hook was added to WinEvnts::Liens: list it");
static_assert(sizeof(WinPrefs::Liens) == 6 * kCrochet, "a hook was added to WinPrefs::Liens: list it");
// Every interface of the other windows is listed below; one added to the session's registry
// changes its size.
static_assert(sizeof(AutresFenetres) == 5 * sizeof(void *), "an interface was added to AutresFenetres: list it");

} // namespace

QStringList LiensManquants(const WinMain &, const Session &session)
{
#define QUELLORA_CROCHET(prefixe, objet, membre) HookCheck::Hook{prefixe #membre, bool((objet).membre)}
    const Session::Suivi &s = session.Suivis;
    const WinFiche::LienPrincipale &f = WinFiche::Principale;
    const WinChiAff::Liens &c = WinChiAff::Lien();
    const WinEvnts::Liens &e = WinEvnts::Lien;
    const WinPrefs::Liens &p = WinPrefs::Hooks();
    // An interface still at its default is one of a window never open that does nothing.
    const AutresFenetres defaut;
    const AutresFenetres &i = session.Fenetres;
    return HookCheck::Missing({
        HookCheck::Hook{"Session::Fenetres.fiche", i.fiche != defaut.fiche},
        HookCheck::Hook{"Session::Fenetres.saisieFiche", i.saisieFiche != defaut.saisieFiche},
        HookCheck::Hook{"Session::Fenetres.chiAff", i.chiAff != defaut.chiAff},
        HookCheck::Hook{"Session::Fenetres.evnts", i.evnts != defaut.evnts},
        HookCheck::Hook{"Session::Fenetres.infos", i.infos != defaut.infos},
        HookCheck::Hook{"CommandesPrincipale::Installee()", CommandesPrincipale::EstInstallee()},
        QUELLORA_CROCHET("Session::Suivis::", s, finEditionRapport),
        QUELLORA_CROCHET("Session::Suivis::", s, finEditionEvnts),
        QUELLORA_CROCHET("Session::Suivis::", s, refaireListeEvnts),
        QUELLORA_CROCHET("Session::Suivis::", s, rafraichirFiche),
        QUELLORA_CROCHET("Session::Suivis::", s, rafraichirChiAff),
        QUELLORA_CROCHET("Session::Suivis::", s, premierPlan),
        QUELLORA_CROCHET("WinFiche::Principale::", f, ecrireLigne),
        QUELLORA_CROCHET("WinFiche::Principale::", f, fenetreOuverte),
        QUELLORA_CROCHET("WinFiche::Principale::", f, titreChiAff),
        QUELLORA_CROCHET("WinChiAff::Liens::", c, setBoutonChiAff),
        QUELLORA_CROCHET("WinChiAff::Liens::", c, enableMenuBoutons),
        QUELLORA_CROCHET("WinChiAff::Liens::", c, majLigneListe),
        QUELLORA_CROCHET("WinChiAff::Liens::", c, timerQuit),
        QUELLORA_CROCHET("WinEvnts::Lien::", e, boutonOuvert),
        QUELLORA_CROCHET("WinEvnts::Lien::", e, enableMenuBoutons),
        QUELLORA_CROCHET("WinEvnts::Lien::", e, lancerQuit),
        QUELLORA_CROCHET("WinPrefs::Hooks()::", p, finEditionRapport),
        QUELLORA_CROCHET("WinPrefs::Hooks()::", p, rafraichirFiche),
        QUELLORA_CROCHET("WinPrefs::Hooks()::", p, refaireListeEvnts),
        QUELLORA_CROCHET("WinPrefs::Hooks()::", p, faireSegCtrlChType),
        QUELLORA_CROCHET("WinPrefs::Hooks()::", p, typesFiche),
        QUELLORA_CROCHET("WinPrefs::Hooks()::", p, helpTagsAutres),
        HookCheck::Hook{"WinMarques::FairePopMarques", bool(WinMarques::FairePopMarques)},
    });
#undef QUELLORA_CROCHET
}
