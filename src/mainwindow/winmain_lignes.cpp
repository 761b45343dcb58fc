// The record list's rows after a store: the main window follows the session's news of a stored
// record (ficheEnregistree) and of a stored turnover table (chiAffEnregistre), connected in its
// constructor, and rewrites that record's row from the index.
#include "mainwindow/winmain.h"

#include "common/app.h"
#include "common/fncts.h"
#include "mainwindow/listview.h"
#include "mainwindow/winmain_controls.h"
#include "session/listmodel.h"
#include "session/session.h"
#include "store/chiaff.h"
#include "store/rows.h"

void WinMain::EcrireLigneFiche(int no)
{
    FicheListModel *model = ListboxFichCP->ficheModel();
    const BaseDonnees &bd = Bd();
    if (no < 0 || no >= bd.Fiches.size())
        return;
    const Fiche &f = bd.Fiches.at(no);
    const bool masq = theApp().MasqValNul;
    const int row = model->rowOfRecord(no);
    if (row >= 0 && row < model->rowCount()) {
        const Store::LigneModifiee m = Store::ModifLignCP(
            false, row, no, model->cell(row, Store::ColNoFiche), f, AnneeCAlist(), masq);
        if (!m.rapport.isEmpty())
            Fncts::MsgBox(m.rapport);
        model->setRowFields(row, m.ligne);
        return;
    }
    const int nb = model->rowCount();
    const Store::LigneModifiee m =
        Store::ModifLignCP(true, nb, no, QStringView(), f, AnneeCAlist(), masq);
    const int ajoutee = model->appendRow(m.ligne);
    if (model->rowCount() != nb + 1) {
        Fncts::MsgBox(
            QStringLiteral("Error ! Please contact the authors, FermFiche\nThey should be equal :\n"
                           "NoLignListCP + 1 = %1\nListboxFichCP.ListCount = %2")
                .arg(nb + 1)
                .arg(model->rowCount()));
    }
    ListboxFichCP->selectOnly(ajoutee);
    AffNbFiches(model->rowCount());
    // The commands that need a row become usable with the first one.
    if (nb == 0)
        EnableMenuBoutons(false);
}

void WinMain::MajLigneChiAff(int noFiche)
{
    const BaseDonnees &bd = Bd();
    if (noFiche < 0 || noFiche >= bd.Fiches.size())
        return;
    const int row = ChLignListBoxCP(noFiche, true);
    if (row < 0)
        return;
    FicheListModel *model = ListboxFichCP->ficheModel();
    QStringList champs;
    for (int c = 0; c < FicheListModel::NbChampsLigne; ++c)
        champs.append(model->cell(row, c));
    const QStringList ca =
        Store::RetCAdeuxAns(bd.Fiches.at(noFiche).CP_ChiAff(), AnneeCAlist(), theApp().MasqValNul)
            .split(u'\t');
    champs[Store::ColCAN] = ca.value(0);
    champs[Store::ColCAN1] = ca.value(1);
    model->setRowFields(row, champs);
    const int tri = ListboxFichCP->headingIndex();
    if (tri == Store::ColCAN || tri == Store::ColCAN1) {
        ListboxFichCP->setHeadingIndex(tri, ListboxFichCP->sortDirection());
        ChLignListBoxCP(noFiche, true);
    }
}
