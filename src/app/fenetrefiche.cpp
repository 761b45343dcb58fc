// The main window's side of the record window: how a record is opened in it (WinMain.OuvrFiche,
// through CommandesFiche::Ouvrir).
#include "app/fenetrefiche.h"

#include "app/appshell.h"
#include "app/menubar.h"

#include "common/app.h"
#include "common/fncts.h"
#include "mainwindow/listview.h"
#include "mainwindow/winmain.h"
#include "mainwindow/winmain_controls.h"
#include "recordwindow/winfiche.h"
#include "session/autresfenetres.h"
#include "session/listmodel.h"
#include "session/session.h"

#include <QLineEdit>
#include <QTableWidget>

void OuvrirFiche(WinMain &win, int row, int mode, int noFiche)
{
    // Only while the commands are allowed: behind a box (the record window's own close question)
    // or a job, the record windows keep what they show.
    if (!Fncts::DrapMenu()) {
        Fncts::Beep();
        return;
    }
    const BaseDonnees &bd = win.Sess().Bd();
    if (row == -1 && noFiche == -1) {
        Fncts::Beep();
        return;
    }
    // The record to show: a new one, the number given, or the one the row links to.
    int nouveau = -1;
    if (row != -2) {
        nouveau = noFiche != -1 ? noFiche : win.ListboxFichCP->ficheModel()->recordNumber(row);
        if (nouveau < 0 || nouveau >= bd.Fiches.size()) {
            Fncts::Beep();
            return;
        }
    }

    Session &session = win.Sess();
    CommandesFiche &fiche = *session.Fenetres.fiche;
    CommandesChiAff &chiAff = *session.Fenetres.chiAff;
    const bool ouverte = fiche.Ouverte();
    if (mode == -1) {
        mode = ouverte ? 1 : 0;
    } else if (mode != 0 && mode != 2) {
        Fncts::MsgBox(
            QStringLiteral("Error ! Please contact the authors, OuvrFiche.\nTampNbre = %1")
                .arg(mode));
    }
    // A caller that believed the window closed while it is open lets its record go as well.
    if (mode == 0 && ouverte)
        mode = 2;

    // The open record window, then the open turnover window, show the record chosen: they
    // follow the choice (AvisSession::ficheMontree) in that order. The turnover window keeps
    // its table first.
    if (mode == 0) {
        if (chiAff.Ouverte())
            chiAff.Stocker();
        session.Donnees().ChoisirFicheMontree(nouveau);
        WinFiche::Instance(session.Liens()); // its opening fills it from NoFiche
    } else if (!(mode == 1 ? fiche.StockerAvantAvantPlan() : fiche.Stocker())) {
        if (chiAff.Ouverte())
            chiAff.Stocker();
        if (mode == 1)
            fiche.AvantPlan(); // it comes to the front with the record it then shows
        session.Donnees().ChoisirFicheMontree(nouveau);
    }

    // The row of the record shown is selected once this event has ended.
    win.Executor().Post(MakeRequest(ThrCode::SelectShownRow, row == -2 ? -1 : row));
}
