// Deleting the records of the selected rows of the record list: one question per record, from
// the bottom row up, answered with the modifier keys held as the question is closed. The
// questions are the window's; what the answers do to the files and the index is the session's
// (Session::SortirFichiers, SortirLot, RetirerFiches).
//
// Each record the user confirms one by one leaves the database folder at once (its files moved
// into "@@_FichsSupp" or, with ⌥, deleted); the records confirmed together by "Supprimer tous"
// leave after the last question, through a job when they are many (suppthread.h). The record
// index, the events' links and the list's rows are then renumbered once, so deleting many
// records costs one pass; with a large index, that pass is prepared on a worker from snapshots
// and the window only puts its result in place. A record whose file could not be moved or
// deleted stays in the index and in the list.

#include "mainwindow/winmain.h"

#include "common/app.h"
#include "common/dbnames.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "mainwindow/listview.h"
#include "session/suppthread.h"
#include "session/winmain_textes.h"
#include "store/rows.h"
#include "store/suppfiche.h"

#include <QLabel>

namespace {

QString QuestionSupp(const QString &nomFich)
{
    using namespace Localisation;
    const QString t = Txt_SurEffFich();
    const QString s = Txt_ShiftAnnul();
    return Fncts::FracTexte(t, 1) + nomFich + Fncts::FracTexte(t, 2) + DbNames::DossFichsSupp
           + Fncts::FracTexte(t, 3) + QStringLiteral("\n \n") + Fncts::FracTexte(s, 1) + Btn_NePasSupp()
           + Fncts::FracTexte(s, 2);
}

} // namespace

void WinMain::SuppLignCP()
{
    using namespace Localisation;
    BaseDonnees &bd = Bd();
    // Requests of the workers that would change the list wait until the last question is
    // answered (and, for a job moving the files, until this function has returned).
    RequestExecutor::WalkGuard walk(Executor());
    FicheListModel *model = ListboxFichCP->ficheModel();
    if (ListboxFichCP->selectedRowNumbers().isEmpty()) {
        Fncts::Beep();
        return;
    }
    // The record and turnover windows are filled again from the index once the walk is over:
    // what they show goes into the index (and to disk) first, or the user's edits would be lost.
    if (!StockerFenetresAvantSupp())
        return;
    const QList<int> lignes = ListboxFichCP->selectedRowNumbers();

    int reponse = 2;        // 1 delete, 2 keep, 3 delete all, 4 keep all (⇧), 0 closed otherwise
    bool pourDeBon = false; // ⌥ held when the last question was answered
    QList<int> partis;       // record numbers whose record file left the folder
    SuppJobInput lot;        // the records confirmed together by "Supprimer tous"
    for (qsizetype k = lignes.size() - 1; k >= 0; --k) {
        const int ligne = lignes.at(k);
        const int no = model->recordNumber(ligne);
        if (no < 0 || no >= bd.Fiches.size()) {
            Fncts::ErrorReport(QStringLiteral("SuppLignCP\nRow = %1\nNoFiche = %2\nFinFiches = %3")
                                   .arg(ligne).arg(no).arg(bd.FinFiches()));
            continue;
        }
        const Fiche &f = bd.Fiches.at(no);
        if (reponse == 1 || reponse == 2) {
            Fncts::Beep();
            const QString explication = model->cell(ligne, Store::ColNomEts) + QLatin1Char(' ')
                                        + model->cell(ligne, Store::ColCodePost) + QLatin1Char(' ')
                                        + model->cell(ligne, Store::ColVille);
            reponse = Fncts::MyDialogBox(QuestionSupp(f.CP_NomFich), explication, Btn_Supp(), Btn_NePasSupp(),
                                         Btn_SuppTous(), 0);
            const Qt::KeyboardModifiers mods = ModifiersAtDialogClose ? ModifiersAtDialogClose() : Qt::NoModifier;
            pourDeBon = mods & Qt::AltModifier;
            if (reponse == 2 && (mods & Qt::ShiftModifier))
                reponse = 4;
        }
        if (reponse == 3) {
            // No more questions: the files of every remaining record are moved together below,
            // their names read from a shared copy of the index where they are moved.
            lot.nos.append(no);
            continue;
        }
        if (reponse != 1)
            continue;

        const Store::SortieFichier sortie = m_session->SortirFichiers(no, pourDeBon);
        if (sortie == Store::SortieFichier::DossierInaccessible)
            break; // told once; no further record can leave the folder
        if (sortie != Store::SortieFichier::Partie)
            continue; // the record stays, with its row
        partis.append(no);
    }
    lot.pourDeBon = pourDeBon;
    if (!lot.nos.isEmpty())
        lot.index = bd.Fiches;

    // Many files: a job moves them while the window stays responsive, with the commands off;
    // the records leave the index and the list when it is done (SuppFichiersFaits).
    if (m_session->SortirLot(lot, SeuilSuppEnFond, partis)) {
        LabelEtatListe->setText(WinMainTextes::SuppEnCours(0, m_session->DeplacementTotal()));
        m_suppProgres.start();
        EnableMenuBoutons(false);
        return;
    }
    FinirSuppression(partis);
}

bool WinMain::StockerFenetresAvantSupp()
{
    const bool fiche = RecordWindowOpen();
    const bool chiAff = TurnoverWindowOpen();
    if (!fiche && !chiAff)
        return true;
    // Storing the record selects its row alone (and a new record's new row): the rows the user
    // chose to delete are noted with their record numbers and selected again afterwards.
    const QList<int> lignes = ListboxFichCP->selectedRowNumbers();
    const QList<int> nos = ListboxFichCP->recordsOfRows(lignes);

    // A new record (-1) is stored too: the refill would otherwise empty what the user typed. A
    // blank one is dropped without a question. The turnover window, open alone or beside the
    // record window, is refilled as well and stores its table likewise (it writes nothing for
    // a record not yet saved).
    if (fiche && Autres.stockerFiche && Autres.stockerFiche())
        return false; // the user went back to the record: nothing is deleted
    if (chiAff && Autres.stockerChiAff)
        Autres.stockerChiAff();
    ListboxFichCP->selectionnerDeNouveau(lignes, nos);
    return true;
}

void WinMain::SuppFichiersFaits(const SuppJobResult &res)
{
    m_suppProgres.stop();
    const QList<int> partis = m_session->FinDuDeplacement(res);
    FinirSuppression(partis);
    if (partis.isEmpty())
        AffNbFiches(ListboxFichCP->ficheModel()->rowCount()); // the progress text goes
}

void WinMain::FinirSuppression(const QList<int> &partis)
{
    // The session takes the records out of the index (with a large index on a worker, the
    // commands off meanwhile); the list follows, then the window shows the end.
    const bool retirees = !partis.isEmpty();
    const bool enFond = m_session->FinirSuppression(
        partis, *ListboxFichCP->ficheModel(), SeuilFinSuppEnFond, [this, retirees](Session::FinSuppression &f) {
            ApresRetrait(retirees ? ListboxFichCP->suivreRetrait(f.ren, f.lignesLues, f.lignes) : -1, retirees, f.ctrl);
        });
    if (enFond)
        EnableMenuBoutons(false);
}

void WinMain::ApresRetrait(int derniere, bool retirees, const std::optional<QStringList> &ctrl)
{
    if (retirees) {
        AffNbFiches(ListboxFichCP->ficheModel()->rowCount());
        if (EventsWindowOpen())
            FaireListeEvnts();
    }
    m_session->ControlerApresSuppression(ctrl);
    // That row (or the new last row) joins the selection; it becomes the shown record when the
    // shown one was deleted.
    const int no = ListboxFichCP->selectionnerApresRetrait(derniere);
    if (Bd().NoFiche == -2)
        Bd().NoFiche = no;
    if (RecordWindowOpen() && m_session->Suivis.rafraichirFiche)
        m_session->Suivis.rafraichirFiche();
    if (TurnoverWindowOpen() && m_session->Suivis.rafraichirChiAff)
        m_session->Suivis.rafraichirChiAff();
    if (retirees)
        EnableMenuBoutons(false);
}
