#include "winmaincommands.h"

#include "appshell.h"

#include "common/fncts.h"
#include "mainwindow/listview.h"
#include "mainwindow/winmain.h"
#include "mainwindow/winmain_controls.h"
#include "recordwindow/winfiche.h"
#include "session/autresfenetres.h"
#include "session/session.h"
#include "windows/winchiaff.h"
#include "windows/winprefs.h"

QMainWindow *WinMainCommands::Window() const
{
    return &m_win;
}
QAction *WinMainCommands::ActionQuitter() const
{
    return m_win.ActionQuitter();
}

bool WinMainCommands::ProcessEnCours() const
{
    return m_win.ProcessEnCours();
}
int WinMainCommands::ListCount() const
{
    return m_win.ListboxFichCP->ficheModel()->rowCount();
}
int WinMainCommands::ListIndex() const
{
    return m_win.ListboxFichCP->listIndex();
}
const AutresFenetres &WinMainCommands::Fenetres() const
{
    return m_win.Sess().Fenetres;
}

void WinMainCommands::OuvrFiche(int row, int mode, int noFiche)
{
    m_win.OuvrFiche(row, mode, noFiche);
}
void WinMainCommands::OuvrChiAff(int row, bool reload)
{
    m_win.OuvrChiAff(row, reload);
}

void WinMainCommands::SuppLignCP()
{
    m_win.SuppLignCP();
}

void WinMainCommands::CreerHtAccess(std::function<void(bool ecrit)> fini)
{
    m_win.Sess().Sauvegardes().EcrireAccesMenu([this, fini = std::move(fini)](bool ecrit) {
        // The commands were off while a worker wrote the files.
        m_win.EnableMenuBoutons(false);
        if (fini)
            fini(ecrit);
    });
}

void WinMainCommands::LancerVerMaJ()
{
    m_win.LancerVerMaJ();
}
void WinMainCommands::MontrerPrefs()
{
    WinPrefs::Montrer(m_win.Sess().Liens(), &m_win);
}
void WinMainCommands::DemanderQuitter()
{
    m_win.DemanderQuitter();
}

void WinMainCommands::AvantPlanFiche()
{
    if (Fenetres().fiche->Ouverte())
        m_win.Sess().Fenetres.fiche->AvantPlan();
    else // only the turnover window is open: the record window opens on its record
        m_win.OuvrFicheMontree();
}

void WinMainCommands::AvantPlanChiAff()
{
    if (Fenetres().chiAff->Ouverte())
        m_win.Sess().Fenetres.chiAff->AvantPlan();
    else // only the record window is open: the turnover window opens on the record shown
        m_win.OuvrChiAffMontree();
}

void WinMainCommands::AvantPlanEvnts()
{
    CommandesEvnts &evnts = *m_win.Sess().Fenetres.evnts;
    if (evnts.Ouverte())
        evnts.AvantPlan();
    else
        evnts.Ouvrir();
}

void WinMainCommands::FinEditionFiche()
{
    WinFiche *f = WinFiche::Existing();
    // A report edit is ended from outside in one way only: the data object asks for it.
    if (f && f->RapportEnEdition())
        m_win.Sess().Donnees().FinirEditionRapport();
    else if (f)
        f->FinirEdition();
}
void WinMainCommands::FinEditionChiAff()
{
    if (WinChiAff *w = WinChiAff::Existing())
        w->ValiderEdition();
}
void WinMainCommands::FinEditionEvnts()
{
    m_win.Sess().Donnees().FinirEditionEvnts();
}

void BrancherShell(WinMain &win, AppShell &shell)
{
    QObject::connect(&win, &WinMain::commandsEnablingChanged, &shell, &AppShell::EnableMenuBoutons);
    // Return or Enter in the record list is the "Ouvrir" command.
    QObject::connect(win.ListboxFichCP, &FicheListView::openRequested, &shell,
                     [&shell] { shell.FichierOuvrFiche_Action(); });
}
