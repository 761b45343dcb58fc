/*
 * Wires the turnover window to the rest of the program both ways. Its hook set (WinChiAff::Lien())
 * gets lambdas that act on the main window and the shell. The main window's Autres and the
 * session's Suivis get lambdas that act on the turnover window. Each lambda holding win captures
 * it by reference, so it works only while that main window lives. Those acting on the turnover
 * window find it through WinChiAff::Existing() and do nothing when there is none.
 */
#include "app/winchiaff_liens.h"

#include "app/appshell.h"
#include "common/app.h"
#include "common/fncts.h"
#include "mainwindow/listview.h"
#include "mainwindow/winmain.h"
#include "mainwindow/winmain_controls.h"
#include "session/listmodel.h"
#include "session/session.h"
#include "store/chiaff.h"
#include "windows/winchiaff.h"

namespace {

// The record's row shows its new turnover totals, selected alone; a list sorted by one of the two
// turnover columns is sorted again, the row staying selected.
void MajLigneListe(WinMain &win, int noFiche)
{
    // A negative row means the record is not listed, so there is no row to update.
    const int row = win.ChLignListBoxCP(noFiche, true);
    if (row < 0)
        return;
    FicheListModel *model = win.ListboxFichCP->ficheModel();
    const Session &s = win.Sess();
    if (noFiche < 0 || noFiche >= s.Bd().Fiches.size())
        return;
    QStringList champs;
    // Every cell is copied so that setRowFields rewrites the row with only columns 6 and 7
    // changed.
    for (int c = 0; c < FicheListModel::NbChampsLigne; ++c)
        champs.append(model->cell(row, c));
    // The two-year totals come as one tab-separated text: "a TAB b" puts a in column 6 and b in
    // column 7; with no tab, value(1) leaves column 7 empty.
    const QStringList ca =
        Store::RetCAdeuxAns(s.Bd().Fiches.at(noFiche).CP_ChiAff(), win.AnneeCAlist(), theApp().MasqValNul).split(u'\t');
    champs[6] = ca.value(0);
    champs[7] = ca.value(1);
    model->setRowFields(row, champs);
    const int tri = win.ListboxFichCP->headingIndex();
    // Sorting again by the same heading and direction puts the changed row in place; the record
    // may move, so it is looked up and selected again.
    if (tri == 6 || tri == 7) {
        win.ListboxFichCP->setHeadingIndex(tri, win.ListboxFichCP->sortDirection());
        win.ChLignListBoxCP(noFiche, true);
    }
}

} // namespace

void InstallerWinChiAff(WinMain &win, Session &session)
{
    WinChiAff::Liens &l = WinChiAff::Lien();
    l.setBoutonChiAff = [&win](bool v) { win.BevButtChiAff->SetValue(v); };
    l.ficheOuverte = [&win] { return win.BevButtEditFichCP->Value(); };
    l.enableMenuBoutons = [&win] { win.EnableMenuBoutons(false); };
    l.majLigneListe = [&win](int noFiche) { MajLigneListe(win, noFiche); };
    l.montrerFiche = [&win] {
        if (win.BevButtEditFichCP->Value() && win.Autres.avantPlanFiche)
            win.Autres.avantPlanFiche();
        else
            win.OuvrFicheMontree();
    };
    l.montrerMain = [&win] {
        win.show();
        win.raise();
        win.activateWindow();
    };
    l.timerQuit = [&win] { win.TimerQuit.start(); };
    // The registered lambda reads the table's row count at each enabling pass, so the shell's
    // count follows the window's table.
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
        // Without a row, -1 is passed as the record number.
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
    session.Suivis.rafraichirChiAff = [] {
        if (WinChiAff *w = WinChiAff::Existing())
            w->FaireListeChiAff(true, false);
    };
}
