// The events window plugged into the main window and the session: what it asks of the main
// window (its "⧲" button, the enabling pass, the record list's selection, the record window, the
// quit timer) and what the main window and the session ask of it.
#include "windows/winevnts.h"

#include "app/appshell.h"
#include "mainwindow/listview.h"
#include "mainwindow/winmain.h"
#include "mainwindow/winmain_controls.h"
#include "session/session.h"

#include <QGuiApplication>

void InstallerWinEvnts(WinMain &win, Session &session)
{
    WinEvnts::Liens &l = WinEvnts::Lien;
    l.boutonOuvert = [&win](bool ouvert) { win.BevButtEvnt->SetValue(ouvert); };
    l.enableMenuBoutons = [&win] { win.EnableMenuBoutons(false); };
    l.ficheSelectionnee = [&win] {
        const int row = win.ListboxFichCP->listIndex();
        return row >= 0 ? win.ListboxFichCP->ficheModel()->recordNumber(row) : -1;
    };
    l.ouvrirFiche = [&win](int noFiche) { win.OuvrFiche(win.ChLignListBoxCP(noFiche, false), -1, noFiche); };
    l.afficherMain = [&win] {
        win.show();
        win.raise();
        win.activateWindow();
    };
    l.lancerQuit = [&win] { win.TimerQuit.start(); };
    l.fenetreCreee = [](WinEvnts *w) {
        if (AppShell *shell = AppShell::Existing())
            shell->EnregistrerFenetre(AppShell::Fenetre::Evnts, w,
                                      [w](Enabling::States &s) { s.evntCount = w->ListCount(); });
    };
    l.modifiersFinQuestion = [&win] {
        return Ui::ModifiersAtQuestionClose(win.ModifiersAtDialogClose);
    };

    auto devant = [] {
        WinEvnts &w = WinEvnts::Instance();
        w.show();
        w.raise();
        w.activateWindow();
    };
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
