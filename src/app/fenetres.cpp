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
#include "ui/fenetre.h"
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

namespace {

// The context of one installer's connections (to the session's signals, to a window kind's
// notifier), made again at each installation: installing twice never connects twice, and the
// connections end with the main window.
QObject *Contexte(WinMain &win, const QString &nom)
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
    QObject *contexte = Contexte(win, nom);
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
    // The windows' command interfaces first, then one line per window, in the order of the
    // Window menu; each installer below connects the main window to what its window tells.
    InstallerCommandesFenetres(win, session);
    InstallerFenetreFiche(win, session);
    InstallerWinChiAff(win, session);
    InstallerWinEvnts(win, session);
    QObject *suivi = Contexte(win, QStringLiteral("SuiviSession"));
    // The brand lists changed: the brand filter pop-up is rebuilt, "Toutes marques" selected.
    QObject::connect(&session.Avis(), &AvisSession::marquesChangees, suivi,
                     [&win] { win.FairePopMarques(QString()); });
    InstallerWinPrefs(win, session);
    // A window closed while the program quits, before the quit sequence has run, starts it.
    Ui::FenetreBase::LancerQuit = [&win] { win.TimerQuit.start(); };
    // A second start on this copy's folder: the window the user works in comes forward, a modal
    // dialog before all (the windows under it cannot take the keyboard).
    QObject::connect(&session.Avis(), &AvisSession::premierPlanDemande, suivi, [&win] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w && AppShell::Existing())
            w = AppShell::Existing()->FenetreDevant();
        if (!w)
            w = &win;
        Ui::BringToFront(*w);
    });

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
    QObject *avis = Contexte(win, QStringLiteral("AvisFiche"));
    QObject::connect(&WinFiche::Avis(), &Ui::AvisFenetre::ouverte, avis, [&win](bool ouverte) {
        win.BevButtEditFichCP->SetValue(ouverte);
        win.EnableMenuBoutons(false);
    });
    // Its changes of rows or of report editing call for a pass.
    QObject::connect(&WinFiche::Avis(), &Ui::AvisFenetre::etatChange, avis,
                     [&win] { win.EnableMenuBoutons(false); });
}

// ---- the turnover window ----------------------------------------------------------------------

void InstallerWinChiAff(WinMain &win, Session &session)
{
    InstallerCommandesFenetres(win, session);
    BrancherBouton(win, WinChiAff::Avis(), QStringLiteral("AvisChiAff"), win.BevButtChiAff); // "€"
}

// ---- the events window ------------------------------------------------------------------------

void InstallerWinEvnts(WinMain &win, Session &session)
{
    InstallerCommandesFenetres(win, session);
    BrancherBouton(win, WinEvnts::Avis(), QStringLiteral("AvisEvnts"), win.BevButtEvnt); // "⧲"
}

// ---- the preferences window -------------------------------------------------------------------

void InstallerWinPrefs(WinMain &win, Session &session)
{
    InstallerCommandesFenetres(win, session);
    QObject *suivi = Contexte(win, QStringLiteral("SuiviPrefs"));
    // New record types: the type filter is rebuilt, nothing selected (before the record
    // window's pop-up follows, connected when that window is made).
    QObject::connect(&session.Avis(), &AvisSession::typesFicheChanges, suivi,
                     [&win] { win.BlocRecherche->FaireSegCtrlChType(QString()); });
    // The help-tag setting: every other open window shows or hides its help tags.
    QObject::connect(&session.Avis(), &AvisSession::helpTagsChange, suivi, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && Ui::IsAppWindow(w) && !qobject_cast<WinPrefs *>(w))
                Ui::AffMasqHelpTag(w);
    });
}

// ---- the check ---------------------------------------------------------------------------------

namespace {

// Every interface of the other windows is listed below; one added to the session's registry
// changes its size.
static_assert(sizeof(AutresFenetres) == 5 * sizeof(void *),
              "an interface was added to AutresFenetres: list it");

} // namespace

QStringList LiensManquants(const WinMain &, const Session &session)
{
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
        HookCheck::Hook{"Ui::FenetreBase::LancerQuit", bool(Ui::FenetreBase::LancerQuit)},
    });
}
