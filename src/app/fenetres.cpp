#include "app/fenetres.h"

#include "app/appshell.h"
#include "app/fenetrefiche.h"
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
#include "ui/fenetre.h"
#include "ui/helptags.h"
#include "ui/uihelpers.h"
#include "ui/windowframe.h"
#include "windows/winchiaff.h"
#include "windows/winevnts.h"
#include "windows/winmarques.h"
#include "windows/winprefs.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>

#include <functional>

namespace {

// The context of one installer's connections to a window kind's notifier, made again at each
// installation: installing twice never connects twice, and the connections end with the main
// window.
QObject *ContexteAvis(WinMain &win, const QString &nom)
{
    delete win.findChild<QObject *>(nom, Qt::FindDirectChildrenOnly);
    auto *contexte = new QObject(&win);
    contexte->setObjectName(nom);
    return contexte;
}

// The main window's button of a window kind shows whether its window is open; its closing and
// its changes call for an enabling pass.
void BrancherBouton(WinMain &win, Ui::AvisFenetre &avis, const QString &nom, BevelButton *bouton)
{
    QObject *contexte = ContexteAvis(win, nom);
    QObject::connect(&avis, &Ui::AvisFenetre::ouverte, contexte, [&win, bouton](bool ouverte) {
        bouton->SetValue(ouverte);
        if (!ouverte)
            win.EnableMenuBoutons(false);
    });
    QObject::connect(&avis, &Ui::AvisFenetre::etatChange, contexte,
                     [&win] { win.EnableMenuBoutons(false); });
}

} // namespace

void InstallerFenetres(WinMain &win, Session &session)
{
    // One line per window, in the order of the Window menu; each installer below holds its
    // window's hooks, both ways.
    InstallerFenetreFiche(win, session);
    InstallerWinChiAff(win, session);
    InstallerWinEvnts(win, session);
    // The brand lists changed: the brand filter pop-up is rebuilt, "Toutes marques" selected.
    QObject::connect(&session, &Session::marquesChangees, &win, [&win] { win.FairePopMarques(QString()); });
    InstallerWinPrefs(win, session);
    win.Autres.aPropos = [&win] { WinInfos::Montrer(&win); };
    // A window closed while the program quits, before the quit sequence has run, starts it.
    Ui::FenetreBase::LancerQuit = [&win] { win.TimerQuit.start(); };
    // A second start on this copy's folder: the window the user works in comes forward, a modal
    // dialog before all (the windows under it cannot take the keyboard), restored when minimised.
    QObject::connect(&session, &Session::premierPlanDemande, &win, [&win] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w && AppShell::Existing())
            w = AppShell::Existing()->FenetreDevant();
        if (!w)
            w = &win;
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        Ui::BringToFront(*w);
    });

    HookCheck::Report(LiensManquants(win, session));
}

// ---- the record window ------------------------------------------------------------------------

void InstallerFenetreFiche(WinMain &win, Session &session)
{
    // The program's one menu bar, shown in the record window as in the main window: the same
    // items, shortcuts, enabling and Window-menu marks.
    WinFiche::Principale.barreMenus = [](QMainWindow &f) {
        if (AppShell *shell = AppShell::Existing())
            shell->MenuBar().InstallOn(&f);
    };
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
    WinFiche::Principale.selectionnerLigne = [&win](int noFiche) { return win.ChLignListBoxCP(noFiche, true); };
    // A stored record's row shows it again; a record the list did not show is appended.
    QObject::connect(&session, &Session::ficheEnregistree, &win, [&win](int no) {
        EcrireLigneFiche(win, win.ListboxFichCP->ficheModel()->rowOfRecord(no), no);
    });
    WinFiche::Principale.avantPlan = [&win] { Ui::BringToFront(win); };
    QObject *avis = ContexteAvis(win, QStringLiteral("AvisFiche"));
    QObject::connect(&WinFiche::Avis(), &Ui::AvisFenetre::ouverte, avis, [&win](bool ouverte) {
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
    });

    win.Autres.ouvrirFiche = [&win](int row, int mode, int noFiche) { OuvrirFiche(win, row, mode, noFiche); };
    win.Autres.stockerFiche = [] {
        WinFiche *f = WinFiche::Existing();
        return f && f->FermFiche(false);
    };
    win.Autres.fermerFiche = [] {
        if (WinFiche *f = WinFiche::Existing())
            f->close();
    };
    win.Autres.fermerFicheSansQuestion = [] {
        if (WinFiche *f = WinFiche::Existing())
            f->FermerSansQuestion();
    };
    win.Autres.avantPlanFiche = [] {
        if (WinFiche *f = WinFiche::Existing())
            Ui::BringToFront(*f);
    };

    Session::Suivi &s = session.Suivis;
    s.ficheOuverte = [] { return WinFiche::Existing() != nullptr; };
    s.nomSaisiFiche = []() -> QString {
        const WinFiche *f = WinFiche::Existing();
        if (!f || f->ListboxEts->rowCount() == 0 || !f->ListboxEts->item(0, 0))
            return {};
        return f->ListboxEts->item(0, 0)->text();
    };
    s.siteWebFiche = []() -> QString {
        const WinFiche *f = WinFiche::Existing();
        return f ? f->TextFieldSiteWeb->text() : QString();
    };
    s.remplirSiteWebFiche = [](const QString &t) {
        if (WinFiche *f = WinFiche::Existing())
            f->TextFieldSiteWeb->setText(t);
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
    WinChiAff::Liens &l = WinChiAff::Lien();
    BrancherBouton(win, WinChiAff::Avis(), QStringLiteral("AvisChiAff"), win.BevButtChiAff); // "€"
    l.ficheOuverte = [&win] { return win.BevButtEditFichCP->Value(); };
    l.montrerFiche = [&win] {
        if (win.BevButtEditFichCP->Value() && win.Autres.avantPlanFiche)
            win.Autres.avantPlanFiche();
        else
            win.OuvrFicheMontree();
    };
    l.montrerMain = [&win] { Ui::BringToFront(win); };
    l.creee = [](WinChiAff &w) {
        if (AppShell *shell = AppShell::Existing())
            shell->EnregistrerFenetre(AppShell::Fenetre::ChiAff, &w, [&w](Enabling::States &s) {
                s.chiAffCount = w.Modele().rowCount();
            });
    };

    win.Autres.ouvrirChiAff = [&win](int row, bool reload) {
        // With the record window open the turnover window shows that window's record, even one
        // not stored yet or left out of the list.
        if (!reload && win.BevButtEditFichCP->Value()) {
            WinChiAff::Montrer();
            return;
        }
        const int no = row >= 0 ? win.ListboxFichCP->ficheModel()->recordNumber(row) : -1;
        WinChiAff::OuvrChiAff(row, no, reload);
    };
    win.Autres.fermerChiAff = [] {
        if (WinChiAff *w = WinChiAff::Existing())
            w->close();
    };
    win.Autres.fermerChiAffSansQuestion = [] {
        if (WinChiAff *w = WinChiAff::Existing())
            w->FermerSansQuestion();
    };
    win.Autres.avantPlanChiAff = [] { WinChiAff::Montrer(); };
    win.Autres.stockerChiAff = [] {
        if (WinChiAff *w = WinChiAff::Existing())
            w->FermChiAff();
    };
    QObject::connect(&session, &Session::chiAffEnregistre, &win,
                     [&win](int noFiche) { MajLigneChiAff(win, noFiche); });
}

// ---- the events window ------------------------------------------------------------------------

void InstallerWinEvnts(WinMain &win, Session &session)
{
    WinEvnts::Liens &l = WinEvnts::Lien;
    BrancherBouton(win, WinEvnts::Avis(), QStringLiteral("AvisEvnts"), win.BevButtEvnt); // "⧲"
    l.ficheSelectionnee = [&win] {
        const int row = win.ListboxFichCP->listIndex();
        return row >= 0 ? win.ListboxFichCP->ficheModel()->recordNumber(row) : -1;
    };
    l.ouvrirFiche = [&win](int noFiche) { win.OuvrFiche(win.ChLignListBoxCP(noFiche, false), -1, noFiche); };
    l.afficherMain = [&win] { Ui::BringToFront(win); };
    l.fenetreCreee = [](WinEvnts *w) {
        if (AppShell *shell = AppShell::Existing())
            shell->EnregistrerFenetre(AppShell::Fenetre::Evnts, w,
                                      [w](Enabling::States &s) { s.evntCount = w->ListCount(); });
    };
    l.modifiersFinQuestion = [&win] {
        return Ui::ModifiersAtQuestionClose(win.ModifiersAtDialogClose);
    };

    auto devant = [] { Ui::BringToFront(WinEvnts::Instance()); };
    win.Autres.ouvrirEvnts = devant;
    win.Autres.avantPlanEvnts = devant;
    win.Autres.fermerEvnts = [] {
        if (WinEvnts *w = WinEvnts::Existing())
            w->close();
    };
    win.Autres.fermerEvntsSansQuestion = [] {
        if (WinEvnts *w = WinEvnts::Existing())
            w->FermerSansQuestion();
    };
}

// ---- the preferences window -------------------------------------------------------------------

void InstallerWinPrefs(WinMain &win, Session &session)
{
    WinPrefs::Liens &l = WinPrefs::Hooks();
    l.placeFenetreMain = [&win] { return win.geometry(); };
    l.ficheOuverte = [&win] { return win.RecordWindowOpen(); };
    l.stockerFiche = [&win] { return win.Autres.stockerFiche ? win.Autres.stockerFiche() : false; };
    l.tenirDossier = [&session](const QString &dossier) { return session.TenirDossierSuivant(dossier); };
    // New record types: the type filter is rebuilt, nothing selected (before the record
    // window's pop-up follows, connected when that window is made).
    QObject::connect(&session, &Session::typesFicheChanges, &win,
                     [&win] { win.BlocRecherche->FaireSegCtrlChType(QString()); });
    // The help-tag setting: every other open window shows or hides its help tags.
    QObject::connect(&session, &Session::helpTagsChange, &win, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && Ui::IsAppWindow(w) && !qobject_cast<WinPrefs *>(w))
                Ui::AffMasqHelpTag(w);
    });
    l.lancerTaches = [&win, &session](const PrefsOk::Taches &t) {
        // The record shown in the record window is left to it; -1 matches no record.
        const int noFiche = win.RecordWindowOpen() ? win.Bd().NoFiche : -1;
        if (!win.Executor().StartPrefsChange(t.ThrPt1, t.ThrPt2, noFiche)) {
            session.DatabaseFolderKept(); // the new folder's hold, when one was taken
            win.SetFilterButtonIdle();
            win.EnableMenuBoutons(false);
            return;
        }
        // Busy: the filter button reads "Arrêter" and stays usable to stop the change.
        win.BlocRecherche->setStopCaption(true);
        win.TextFieldCherch->setFocus();
        win.EnableMenuBoutons(true);
    };

    if (AppShell *shell = AppShell::Existing())
        shell->OuvrirPrefs = [&win] { WinPrefs::Montrer(&win); };
}

// ---- the check ---------------------------------------------------------------------------------

namespace {

// Every hook of these lists is one std::function: a hook added to one of them changes its size,
// and this check then asks for it to be listed below.
constexpr std::size_t kCrochet = sizeof(std::function<void()>);
static_assert(sizeof(WinMain::Fenetres) == 15 * kCrochet, "a hook was added to WinMain::Fenetres: list it");
static_assert(sizeof(Session::Suivi) == 4 * kCrochet, "a hook was added to Session::Suivi: list it");
static_assert(sizeof(WinFiche::LienPrincipale) == 3 * kCrochet, "a hook was added to WinFiche::LienPrincipale: list it");
static_assert(sizeof(WinChiAff::Liens) == 4 * kCrochet, "a hook was added to WinChiAff::Liens: list it");
static_assert(sizeof(WinEvnts::Liens) == 5 * kCrochet, "a hook was added to WinEvnts::Liens: list it");
static_assert(sizeof(WinPrefs::Liens) == 5 * kCrochet, "a hook was added to WinPrefs::Liens: list it");

} // namespace

QStringList LiensManquants(const WinMain &win, const Session &session)
{
#define QUELLORA_CROCHET(prefixe, objet, membre) HookCheck::Hook{prefixe #membre, bool((objet).membre)}
    const WinMain::Fenetres &a = win.Autres;
    const Session::Suivi &s = session.Suivis;
    const WinFiche::LienPrincipale &f = WinFiche::Principale;
    const WinChiAff::Liens &c = WinChiAff::Lien();
    const WinEvnts::Liens &e = WinEvnts::Lien;
    const WinPrefs::Liens &p = WinPrefs::Hooks();
    return HookCheck::Missing({
        QUELLORA_CROCHET("WinMain::Autres::", a, ouvrirFiche),
        QUELLORA_CROCHET("WinMain::Autres::", a, ouvrirChiAff),
        QUELLORA_CROCHET("WinMain::Autres::", a, fermerFiche),
        QUELLORA_CROCHET("WinMain::Autres::", a, fermerChiAff),
        QUELLORA_CROCHET("WinMain::Autres::", a, fermerEvnts),
        QUELLORA_CROCHET("WinMain::Autres::", a, stockerFiche),
        QUELLORA_CROCHET("WinMain::Autres::", a, stockerChiAff),
        QUELLORA_CROCHET("WinMain::Autres::", a, fermerFicheSansQuestion),
        QUELLORA_CROCHET("WinMain::Autres::", a, fermerChiAffSansQuestion),
        QUELLORA_CROCHET("WinMain::Autres::", a, fermerEvntsSansQuestion),
        QUELLORA_CROCHET("WinMain::Autres::", a, avantPlanFiche),
        QUELLORA_CROCHET("WinMain::Autres::", a, avantPlanChiAff),
        QUELLORA_CROCHET("WinMain::Autres::", a, avantPlanEvnts),
        QUELLORA_CROCHET("WinMain::Autres::", a, ouvrirEvnts),
        QUELLORA_CROCHET("WinMain::Autres::", a, aPropos),
        QUELLORA_CROCHET("Session::Suivis::", s, ficheOuverte),
        QUELLORA_CROCHET("Session::Suivis::", s, nomSaisiFiche),
        QUELLORA_CROCHET("Session::Suivis::", s, siteWebFiche),
        QUELLORA_CROCHET("Session::Suivis::", s, remplirSiteWebFiche),
        QUELLORA_CROCHET("WinFiche::Principale::", f, barreMenus),
        QUELLORA_CROCHET("WinFiche::Principale::", f, selectionnerLigne),
        QUELLORA_CROCHET("WinFiche::Principale::", f, avantPlan),
        QUELLORA_CROCHET("WinChiAff::Liens::", c, ficheOuverte),
        QUELLORA_CROCHET("WinChiAff::Liens::", c, montrerFiche),
        QUELLORA_CROCHET("WinChiAff::Liens::", c, montrerMain),
        QUELLORA_CROCHET("WinChiAff::Liens::", c, creee),
        QUELLORA_CROCHET("WinEvnts::Lien::", e, ficheSelectionnee),
        QUELLORA_CROCHET("WinEvnts::Lien::", e, ouvrirFiche),
        QUELLORA_CROCHET("WinEvnts::Lien::", e, afficherMain),
        QUELLORA_CROCHET("WinEvnts::Lien::", e, fenetreCreee),
        QUELLORA_CROCHET("WinEvnts::Lien::", e, modifiersFinQuestion),
        QUELLORA_CROCHET("WinPrefs::Hooks()::", p, placeFenetreMain),
        QUELLORA_CROCHET("WinPrefs::Hooks()::", p, ficheOuverte),
        QUELLORA_CROCHET("WinPrefs::Hooks()::", p, stockerFiche),
        QUELLORA_CROCHET("WinPrefs::Hooks()::", p, tenirDossier),
        QUELLORA_CROCHET("WinPrefs::Hooks()::", p, lancerTaches),
        HookCheck::Hook{"Ui::FenetreBase::LancerQuit", bool(Ui::FenetreBase::LancerQuit)},
    });
#undef QUELLORA_CROCHET
}
