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
#include "common/disposal.h"
#include "common/dbnames.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "mainwindow/listview.h"
#include "session/suppthread.h"
#include "session/winmain_textes.h"
#include "store/rows.h"
#include "store/suppfiche.h"

#include <QItemSelectionModel>
#include <QLabel>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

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

const QString kCtrlSupp = QStringLiteral("BevButtDelFichCP");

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
    // chose to delete are noted with their record numbers and selected again afterwards. A
    // store rewrites a row in place or appends one, so each row is found where it was; only a
    // row that moved all the same is looked for.
    FicheListModel *model = ListboxFichCP->ficheModel();
    const QList<int> lignes = ListboxFichCP->selectedRowNumbers();
    QList<int> nos;
    nos.reserve(lignes.size());
    for (int ligne : lignes)
        nos.append(model->recordNumber(ligne));

    // A new record (-1) is stored too: the refill would otherwise empty what the user typed. A
    // blank one is dropped without a question. The turnover window, open alone or beside the
    // record window, is refilled as well and stores its table likewise (it writes nothing for
    // a record not yet saved).
    if (fiche && Autres.stockerFiche && Autres.stockerFiche())
        return false; // the user went back to the record: nothing is deleted
    if (chiAff && Autres.stockerChiAff)
        Autres.stockerChiAff();

    QList<int> retrouvees;
    retrouvees.reserve(lignes.size());
    for (qsizetype k = 0; k < lignes.size(); ++k) {
        const int ligne = model->recordNumber(lignes.at(k)) == nos.at(k) ? lignes.at(k) : model->rowOfRecord(nos.at(k));
        if (ligne >= 0)
            retrouvees.append(ligne);
    }
    std::sort(retrouvees.begin(), retrouvees.end());
    // One range per run of consecutive rows: a selection of every row stays one range.
    QItemSelection selection;
    const int derniereCol = model->columnCount() - 1;
    for (qsizetype k = 0; k < retrouvees.size();) {
        qsizetype fin = k;
        while (fin + 1 < retrouvees.size() && retrouvees.at(fin + 1) <= retrouvees.at(fin) + 1)
            ++fin;
        selection.select(model->index(retrouvees.at(k), 0), model->index(retrouvees.at(fin), derniereCol));
        k = fin + 1;
    }
    ListboxFichCP->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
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
    const qsizetype taille = std::max<qsizetype>(Bd().Fiches.size(), ListboxFichCP->ficheModel()->rowCount());
    if (!partis.isEmpty() && taille >= SeuilFinSuppEnFond) {
        PreparerFinSuppression(partis);
        return;
    }
    const Store::Renumerotation ren = m_session->RetirerFiches(partis);
    int derniere = -1;
    if (!partis.isEmpty())
        derniere = int(ListboxFichCP->retirerFiches(ren).indexOf(-1));
    ApresRetrait(derniere, !partis.isEmpty());
}

// What the worker reads and what it makes. The snapshots share the index's and the list's data:
// nothing writes those meanwhile (the commands are off, and requests that would change the
// list wait for the walk held until the result is in place), so the worker's reads never make
// the main thread copy them. The mutex hands the whole over in each direction in a way
// ThreadSanitizer sees; the queued call that wakes the window carries no data. The mutex is
// not waited for: the worker has let it go before it wakes the window, and then only returns,
// so joining it costs nothing.
struct WinMain::FinSuppEnFond
{
    std::mutex m;
    std::thread worker;
    QList<int> partis;
    Store::ListesIndex index;
    QList<ListRow> lignes;
    Store::Renumerotation ren;
    Store::IndexRetire indexRetire;
    FicheListModel::LignesRetirees lignesRetirees;
    // The index's check over the new records, against the birth-date store as it was.
    qsizetype nbSlots = 0;
    int nbDateNaissSupp = 0;
    QStringList ctrl;
};

void WinMain::PreparerFinSuppression(const QList<int> &partis)
{
    auto fs = std::make_shared<FinSuppEnFond>();
    {
        const std::lock_guard<std::mutex> l(fs->m);
        fs->partis = partis;
        fs->index = Store::ListesIndex::De(Bd());
        fs->lignes = ListboxFichCP->ficheModel()->rowsSnapshot();
        fs->nbSlots = Bd().TabDateNaiss.size();
        fs->nbDateNaissSupp = Bd().NbDateNaissSupp;
    }
    m_finSuppWalk = std::make_unique<RequestExecutor::WalkGuard>(Executor());
    m_finSupp = fs;
    Fncts::SetJobRunning(true);
    EnableMenuBoutons(false);

    // The window outlives the worker: its destructor joins it.
    FinSuppEnFond *p = fs.get();
    fs->worker = std::thread([p, fenetre = this] {
        {
            const std::lock_guard<std::mutex> l(p->m);
            p->ren = Store::Renumerotation(int(p->index.Fiches.size()), p->partis);
            p->indexRetire = Store::PreparerRetrait(p->index, p->ren);
            p->lignesRetirees = FicheListModel::preparerRetrait(p->lignes, p->ren);
            if (p->indexRetire.pret)
                p->ctrl = Store::MessagesCtrlNbFiches(p->indexRetire.listes.Fiches, p->nbSlots,
                                                      p->nbDateNaissSupp + p->indexRetire.personnesRetirees,
                                                      kCtrlSupp);
        }
        QMetaObject::invokeMethod(fenetre, "InstallerFinSuppression", Qt::QueuedConnection);
    });
}

void WinMain::AbandonnerFinSuppression()
{
    // The files have left; the records are simply not read at the next load.
    m_finSuppWalk.reset();
    if (const std::shared_ptr<FinSuppEnFond> fs = std::exchange(m_finSupp, {})) {
        fs->worker.join();
        Fncts::SetJobRunning(false);
    }
}

void WinMain::InstallerFinSuppression()
{
    const std::shared_ptr<FinSuppEnFond> fs = std::exchange(m_finSupp, {});
    if (!fs)
        return;
    fs->worker.join();
    std::unique_lock<std::mutex> l(fs->m);
    Fncts::SetJobRunning(false);
    int derniere = -1;
    // The worker's check holds for the index put in place when the birth-date store is still as
    // the worker saw it.
    const bool ctrlValable = Bd().TabDateNaiss.size() == fs->nbSlots && Bd().NbDateNaissSupp == fs->nbDateNaissSupp;
    std::optional<QStringList> ctrl;
    if (Store::InstallerRetrait(Bd(), fs->index, std::move(fs->indexRetire), fs->ren)) {
        if (ctrlValable)
            ctrl = std::move(fs->ctrl);
        if (ListboxFichCP->installerRetrait(fs->lignes, fs->lignesRetirees))
            derniere = int(fs->lignesRetirees.nouvelle.indexOf(-1));
        else // the rows changed meanwhile: they follow the index here
            derniere = int(ListboxFichCP->retirerFiches(fs->ren).indexOf(-1));
    } else {
        // The index changed meanwhile (or could not be prepared): the records leave it here, as
        // for a small deletion, which also reports an index that is not coherent.
        fs->index = {};
        const Store::Renumerotation ren = m_session->RetirerFiches(fs->partis);
        derniere = int(ListboxFichCP->retirerFiches(ren).indexOf(-1));
    }
    // What was prepared but not taken shares the records' texts: freed away from the window too.
    Disposal::Later(std::exchange(fs->indexRetire, {}));
    Disposal::Later(std::exchange(fs->lignes, {}));
    l.unlock();
    ApresRetrait(derniere, true, ctrl);
    m_finSuppWalk.reset();
}

void WinMain::ApresRetrait(int derniere, bool retirees, const std::optional<QStringList> &ctrl)
{
    FicheListModel *model = ListboxFichCP->ficheModel();
    BaseDonnees &bd = Bd();
    if (retirees) {
        AffNbFiches(model->rowCount());
        if (EventsWindowOpen())
            FaireListeEvnts();
    }
    if (ctrl) {
        for (const QString &m : *ctrl)
            Fncts::MsgBox(m);
    } else {
        Store::CtrlNbFiches(bd, kCtrlSupp, true);
    }

    // That row (or the new last row) joins the selection; it becomes the shown record when the
    // shown one was deleted.
    derniere = std::min(derniere, model->rowCount() - 1);
    if (derniere >= 0) {
        ListboxFichCP->selectionModel()->select(model->index(derniere, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
        if (bd.NoFiche == -2)
            bd.NoFiche = model->recordNumber(derniere);
    } else if (bd.NoFiche == -2) {
        bd.NoFiche = -1;
    }
    if (RecordWindowOpen() && m_session->Suivis.rafraichirFiche)
        m_session->Suivis.rafraichirFiche();
    if (TurnoverWindowOpen() && m_session->Suivis.rafraichirChiAff)
        m_session->Suivis.rafraichirChiAff();
    if (retirees)
        EnableMenuBoutons(false);
}
