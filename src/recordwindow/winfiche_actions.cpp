// The record's outside world: the mail program, the browser, the file manager, the clipboard.
// The texts come from the pure builders of ficheactions.h; this file reads the window's cells and
// the keys of the click, asks its questions and hands the results to the desktop.
#include "recordwindow/winfiche.h"

#include "common/app.h"
#include "common/fileitems.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "recordwindow/ficheactions.h"
#include "session/donneessession.h"
#include "ui/bureau.h"
#include "ui/uihelpers.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QSet>
#include <QTableWidget>

namespace {

QString Cellule(const QTableWidget *l, int row, int col)
{
    const QTableWidgetItem *it = l->item(row, col);
    return it ? it->text() : QString();
}

// The selected rows, in the order the list shows them (after the user's sorting), each as the
// text of its first nbCols cells.
QList<QStringList> LignesChoisies(const QTableWidget *l, int nbCols)
{
    QSet<int> choisies;
    for (const QModelIndex &i : l->selectionModel()->selectedIndexes())
        choisies.insert(i.row());
    QList<QStringList> lignes;
    const QHeaderView *v = l->verticalHeader();
    for (int visuel = 0; visuel < l->rowCount(); ++visuel) {
        const int row = v->logicalIndex(visuel);
        if (!choisies.contains(row))
            continue;
        QStringList cells;
        cells.reserve(nbCols);
        for (int c = 0; c < nbCols; ++c)
            cells.append(Cellule(l, row, c));
        lignes.append(cells);
    }
    return lignes;
}

} // namespace

void WinFiche::BevButtEnvEmail_Action(Qt::KeyboardModifiers)
{
    // Columns 1 first name, 2 last name, 5 e-mail address(es).
    QList<FicheActions::PersonneEmail> selection;
    for (const QStringList &cells : LignesChoisies(ListboxPers, 6))
        selection.append({cells.at(1), cells.at(2), cells.at(5)});
    const QString nomEts = ListboxEts->rowCount() > 0 ? Cellule(ListboxEts, 0, 0) : QString();

    const auto demander = [](const QString &cellule) {
        Fncts::Beep();
        const QString t = Localisation::Txt_EmailPasValide();
        return Fncts::MyDialogBox(Fncts::FracTexte(t, 1) + cellule + Fncts::FracTexte(t, 2),
                                  QString(), Localisation::Btn_Ok(), Localisation::Btn_Annuler());
    };
    const FicheActions::ResultatMailto r = FicheActions::ListeMailto(nomEts, selection, demander);
    if (!r.url.isEmpty())
        Bureau::OuvrirMailto(r.url);
    else if (r.bip)
        Fncts::Beep();
}

void WinFiche::BevButtSiteWeb_Action(Qt::KeyboardModifiers)
{
    for (const QString &u : FicheActions::UrlsSitesWeb(TextFieldSiteWeb->text()))
        Bureau::OuvrirUrl(QUrl(u, QUrl::TolerantMode));
}

void WinFiche::BevButtRevelFich_Action(Qt::KeyboardModifiers mods)
{
    // The record's file as the record index names it: a name being edited and not yet saved
    // does not count. A record never written has no file to show.
    const QString dossier = theApp().DossBdD;
    if (NoFiche < 0 || NoFiche >= Bd().Fiches.size()
        || !Fncts::PasNil_Existe_Alias(dossier, true)) {
        Fncts::Beep();
        return;
    }
    const Fiche &f = Bd().Fiches.at(NoFiche);
    const QString nom = f.NomFichEcriture();
    const QString chemin = Fncts::ChildPath(dossier, nom);
    if (!QFileInfo::exists(chemin)) {
        if (f.NomFichDisque().isEmpty()) { // its first write has not succeeded yet
            Fncts::Beep();
            return;
        }
        Fncts::MsgBox(QStringLiteral("Error ! Please contact the authors, BevButtRevelFich\n"
                                     "This item should exists !\nNom_f : '")
                      + nom + QStringLiteral("'\n'") + chemin + QStringLiteral("'"));
        return;
    }
    if (mods.testFlag(Qt::AltModifier))
        Bureau::OuvrirFichier(chemin);
    else
        Bureau::MontrerFichier(chemin);
}

void WinFiche::ActCopiEtsPers(bool ets, bool pers, bool tabule)
{
    const QList<QStringList> lignesEts = ets ? LignesChoisies(ListboxEts, 6) : QList<QStringList>();
    const QList<QStringList> lignesPers =
        pers ? LignesChoisies(ListboxPers, 7) : QList<QStringList>();
    const FicheActions::ResultatCopie r =
        FicheActions::TexteCopie({ets, pers, tabule}, lignesEts, lignesPers);
    // The establishments' sound first, then the persons', then the clipboard.
    if (ets) {
        if (r.bipsEts > 0)
            Fncts::Beep();
        else if (r.sonEts)
            Fncts::PlayT(QStringLiteral("Bip"), false);
    }
    if (pers) {
        if (r.bipsPers > 0)
            Fncts::Beep();
        else if (r.sonPers)
            Fncts::PlayT(QStringLiteral("Bip"), false);
    }
    if (!r.texte.isEmpty())
        Fncts::PressPapTxt(r.texte);
}

void WinFiche::BevButtCopiPers_Action(Qt::KeyboardModifiers mods)
{
    const FicheActions::ChoixCopie c = FicheActions::ChoixBoutonCopie(
        true, mods.testFlag(Qt::ControlModifier), mods.testFlag(Qt::AltModifier));
    ActCopiEtsPers(c.ets, c.pers, c.tabule);
}

void WinFiche::BevButtCopiEts_Action(Qt::KeyboardModifiers mods)
{
    const FicheActions::ChoixCopie c = FicheActions::ChoixBoutonCopie(
        false, mods.testFlag(Qt::ControlModifier), mods.testFlag(Qt::AltModifier));
    ActCopiEtsPers(c.ets, c.pers, c.tabule);
}

void WinFiche::BevButtCopiIdCode_Action(Qt::KeyboardModifiers)
{
    Fncts::PlayT(QStringLiteral("Bip"), false);
    Fncts::PressPapTxt(
        FicheActions::LigneAcces(TextFieldIdAcces->text(), TextFieldCodeAcces->text()));
}
