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
#include "session/listmodel.h"
#include "session/session.h"
#include "windows/winchiaff.h"

#include <QLineEdit>
#include <QTableWidget>

void OuvrirFiche(WinMain &win, int row, int mode, int noFiche)
{
    const BaseDonnees &bd = win.Bd();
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

    WinFiche *fiche = WinFiche::Existing();
    if (mode == -1) {
        mode = fiche ? 1 : 0;
    } else if (mode != 0 && mode != 2) {
        Fncts::MsgBox(
            QStringLiteral("Error ! Please contact the authors, OuvrFiche.\nTampNbre = %1")
                .arg(mode));
    }
    // A caller that believed the window closed while it is open lets its record go as well.
    if (mode == 0 && fiche)
        mode = 2;

    const bool chiAff = win.TurnoverWindowOpen();
    if (mode == 0) {
        if (chiAff)
            win.Sess().Fenetres.chiAff->Stocker();
        win.Sess().ChoisirFicheMontree(nouveau);
        WinFiche::Instance(); // its opening fills it from NoFiche
    } else if (!fiche->FermFiche(false)) {
        if (chiAff)
            win.Sess().Fenetres.chiAff->Stocker();
        win.Sess().ChoisirFicheMontree(nouveau);
        fiche->InitFiche(true, mode == 1);
    }
    // The turnover window follows the record shown.
    if (WinChiAff *w = WinChiAff::Existing(); chiAff && w)
        w->FaireListeChiAff(true, false);

    // The row of the record shown is selected once this event has ended.
    win.Executor().Post(MakeRequest(ThrCode::SelectShownRow, row == -2 ? -1 : row));
}
