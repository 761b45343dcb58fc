// The record window plugged into the main window and the session: how a record is opened in
// it (WinMain.OuvrFiche), how it is let go, closed and brought to the front, and what it asks of
// the record list once it has stored a record.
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
#include "store/rows.h"
#include "windows/winchiaff.h"

#include <QLineEdit>
#include <QTableWidget>

namespace {

// The record's row rewritten from the index after a store, in place: a record without a row
// gets one at the end, selected alone and counted. The list is never rebuilt nor sorted again.
void ecrireLigne(WinMain &win, int row, int n)
{
    FicheListModel *model = win.ListboxFichCP->ficheModel();
    const BaseDonnees &bd = win.Bd();
    if (n < 0 || n >= bd.Fiches.size())
        return;
    const Fiche &f = bd.Fiches.at(n);
    const bool masq = theApp().MasqValNul;
    if (row >= 0 && row < model->rowCount()) {
        const Store::LigneModifiee m = Store::ModifLignCP(false, row, n, model->cell(row, Store::ColNoFiche), f,
                                                         win.AnneeCAlist(), masq);
        if (!m.rapport.isEmpty())
            Fncts::MsgBox(m.rapport);
        model->setRowFields(row, m.ligne);
        return;
    }
    const int nb = model->rowCount();
    const Store::LigneModifiee m = Store::ModifLignCP(true, nb, n, QStringView(), f, win.AnneeCAlist(), masq);
    const int ajoutee = model->appendRow(m.ligne);
    if (model->rowCount() != nb + 1) {
        Fncts::MsgBox(QStringLiteral("Error ! Please contact the authors, FermFiche\nThey should be equal :\n"
                                     "NoLignListCP + 1 = %1\nListboxFichCP.ListCount = %2")
                          .arg(nb + 1)
                          .arg(model->rowCount()));
    }
    win.ListboxFichCP->selectOnly(ajoutee);
    win.AffNbFiches(model->rowCount());
    // The commands that need a row become usable with the first one.
    if (nb == 0)
        win.EnableMenuBoutons(false);
}

} // namespace

void OuvrirFiche(WinMain &win, int row, int mode, int noFiche)
{
    BaseDonnees &bd = win.Bd();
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
        Fncts::MsgBox(QStringLiteral("Error ! Please contact the authors, OuvrFiche.\nTampNbre = %1").arg(mode));
    }
    // A caller that believed the window closed while it is open lets its record go as well.
    if (mode == 0 && fiche)
        mode = 2;

    const bool chiAff = win.TurnoverWindowOpen();
    if (mode == 0) {
        if (chiAff && win.Autres.stockerChiAff)
            win.Autres.stockerChiAff();
        bd.NoFiche = nouveau;
        WinFiche::Instance(); // its opening fills it from NoFiche
    } else if (!fiche->FermFiche(false)) {
        if (chiAff && win.Autres.stockerChiAff)
            win.Autres.stockerChiAff();
        bd.NoFiche = nouveau;
        fiche->InitFiche(true, mode == 1);
    }
    if (chiAff && win.Sess().Suivis.rafraichirChiAff)
        win.Sess().Suivis.rafraichirChiAff();

    // The row of the record shown is selected once this event has ended.
    win.Executor().Post(MakeRequest(ThrCode::SelectShownRow, row == -2 ? -1 : row));
}

void InstallerFenetreFiche(WinMain &win, Session &session)
{
    // The program's one menu bar, shown in the record window as in the main window: the same
    // items, shortcuts, enabling and Window-menu marks.
    WinFiche::Principale.barreMenus = [](QMainWindow &f) {
        if (AppShell *shell = AppShell::Existing())
            shell->MenuBar().InstallOn(&f);
    };
    WinFiche::Principale.selectionnerLigne = [&win](int noFiche) { return win.ChLignListBoxCP(noFiche, true); };
    WinFiche::Principale.ecrireLigne = [&win](int row, int n) { ecrireLigne(win, row, n); };
    WinFiche::Principale.avantPlan = [&win] {
        win.show();
        win.raise();
        win.activateWindow();
    };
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
        if (WinFiche *f = WinFiche::Existing()) {
            f->show();
            f->raise();
            f->activateWindow();
        }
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
