// Deleting records, once the user has answered the window's questions: their files leave the
// database folder (one by one, or together by a job when they are many: suppthread.h), then the
// records leave the index in one pass and the record list's rows follow; with a large index that
// pass is prepared on a worker from shared copies, and the main thread only puts it in place.

#include "session/suppressionsession.h"

#include "common/app.h"
#include "common/fncts.h"
#include "session/donneessession.h"
#include "session/suppthread.h"
#include "store/suppfiche.h"
#include "system/disposal.h"

#include <algorithm>
#include <utility>

namespace {

// The tag of the index check's messages after a deletion (the main window's "-" button).
const QString kCtrlSupp = QStringLiteral("BevButtDelFichCP");

} // namespace

SuppressionSession::SuppressionSession(App &app, DonneesSession &donnees, RequestExecutor &exec)
    : m_app(app),
      m_donnees(donnees),
      m_exec(exec)
{}

SuppressionSession::~SuppressionSession() = default;

bool SuppressionSession::ParcourirSuppression(const QList<int> &rows, const QList<int> &nos,
                                              const DemandeSupp &demander, int seuilEnFond,
                                              QList<int> &partis)
{
    int reponse = 2;        // 1 delete, 2 keep, 3 delete all, 4 keep all (⇧), 0 closed otherwise
    bool pourDeBon = false; // Alt or Ctrl held when the last question was answered
    SuppJobInput lot;       // the records confirmed together by "Supprimer tous"
    for (qsizetype k = std::min(rows.size(), nos.size()) - 1; k >= 0; --k) {
        const int no = nos.at(k);
        if (no < 0 || no >= m_donnees.Bd().Fiches.size()) {
            Fncts::ErrorReport(QStringLiteral("SuppLignCP\nRow = %1\nNoFiche = %2\nFinFiches = %3")
                                   .arg(rows.at(k))
                                   .arg(no)
                                   .arg(m_donnees.Bd().FinFiches()));
            continue;
        }
        if (reponse == 1 || reponse == 2) {
            const ReponseSupp r = demander(rows.at(k), m_donnees.Bd().Fiches.at(no));
            reponse = r.bouton;
            // Ctrl does what Alt does: desktops that move windows on Alt+click keep that click.
            pourDeBon = r.touches & (Qt::AltModifier | Qt::ControlModifier);
            if (reponse == 2 && (r.touches & Qt::ShiftModifier))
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
        const Store::SortieFichier sortie = SortirFichiers(no, pourDeBon);
        if (sortie == Store::SortieFichier::DossierInaccessible)
            break; // told once; no further record can leave the folder
        if (sortie == Store::SortieFichier::Partie)
            partis.append(no); // else the record stays, with its row
    }
    lot.pourDeBon = pourDeBon;
    if (!lot.nos.isEmpty())
        lot.index = m_donnees.Bd().Fiches;
    return SortirLot(lot, seuilEnFond, partis);
}

Store::SortieFichier SuppressionSession::SortirFichiers(int no, bool pourDeBon)
{
    const Store::SortieFichier sortie = Store::SuppFichiersFiche(
        m_app, m_donnees.Bd().Fiches.at(no), pourDeBon, DateHeure::Maintenant());
    if (sortie == Store::SortieFichier::Partie && m_app.Sfx)
        Fncts::PlayT(QStringLiteral("Whit"), false);
    return sortie;
}

bool SuppressionSession::SortirLot(SuppJobInput &lot, int seuilEnFond, QList<int> &partis)
{
    if (lot.nos.size() > seuilEnFond) {
        lot.settings = m_app;
        if (m_exec.StartFileRemoval(lot)) {
            m_suppPartis = partis;
            m_suppFaits = lot.faits;
            m_suppTotal = int(lot.nos.size());
            return true;
        }
    }
    if (!lot.nos.isEmpty()) {
        CompleterNomsFichiers(lot);
        const SuppJobResult r = DeplacerFichiers(m_app, lot);
        if (!r.partis.isEmpty() && m_app.Sfx)
            Fncts::PlayT(QStringLiteral("Whit"), false);
        partis += r.partis;
    }
    return false;
}

QList<int> SuppressionSession::FinDuDeplacement(const SuppJobResult &res)
{
    m_suppFaits.reset();
    m_suppTotal = 0;
    QList<int> partis = std::exchange(m_suppPartis, {});
    if (!res.partis.isEmpty() && m_app.Sfx)
        Fncts::PlayT(QStringLiteral("Whit"), false);
    partis += res.partis;
    return partis;
}

int SuppressionSession::DeplacementFaits() const
{
    return m_suppFaits ? m_suppFaits->load() : 0;
}

// ---- the end of a deletion -------------------------------------------------------------------

bool SuppressionSession::FinirSuppression(const QList<int> &partis, const FicheListModel &rows,
                                          int seuilEnFond,
                                          std::function<void(FinSuppression &)> fin)
{
    const qsizetype taille = std::max<qsizetype>(m_donnees.Bd().Fiches.size(), rows.rowCount());
    if (partis.isEmpty() || taille < seuilEnFond) {
        FinSuppression f;
        f.ren = m_donnees.RetirerFiches(partis);
        fin(f);
        return false;
    }
    m_finSuppWalk = std::make_unique<RequestExecutor::WalkGuard>(m_exec);
    Fncts::SetJobRunning(true);
    // Nothing prepared holds for the index as it is: the records leave it here, as for a small
    // deletion (which also reports an index that is not coherent). The copies let go of first,
    // so the index is not copied when it is written; they may be the last owners of lists
    // replaced meanwhile: freed away from here.
    auto iciMeme = [this, fin](FinSuppLue &l) {
        Disposal::Later(std::exchange(l.index, {}));
        FinSuppression f;
        f.ren = m_donnees.RetirerFiches(l.partis);
        Disposal::Later(std::exchange(l.lignes, {}));
        fin(f);
    };
    m_finSupp.start({
        .inputs = {partis, Store::ListesIndex::De(m_donnees.Bd()), rows.rowsSnapshot(),
                   m_donnees.Bd().TabDateNaiss.size(), m_donnees.Bd().NbDateNaissSupp},
        .work =
            [](const FinSuppLue &l, std::stop_token stop) {
                FinSuppPrete p;
                p.ren = Store::Renumerotation(int(l.index.Fiches.size()), l.partis);
                p.index = Store::PreparerRetrait(l.index, p.ren);
                if (stop.stop_requested())
                    return p;
                p.lignes = FicheListModel::prepareRemoval(l.lignes, p.ren);
                if (p.index.pret && !stop.stop_requested())
                    p.ctrl = Store::MessagesCtrlNbFiches(
                        p.index.listes.Fiches, l.nbSlots,
                        l.nbDateNaissSupp + p.index.personnesRetirees, kCtrlSupp);
                return p;
            },
        .unchanged = [this](const FinSuppLue &l) { return l.index.PartageAvec(m_donnees.Bd()); },
        .deliver =
            [this, fin, iciMeme](FinSuppLue &&l, FinSuppPrete &&p) {
                Fncts::SetJobRunning(false);
                // The worker's check holds for the index put in place when the birth-date store is
                // still as the worker saw it.
                const bool ctrlValable = m_donnees.Bd().TabDateNaiss.size() == l.nbSlots
                                         && m_donnees.Bd().NbDateNaissSupp == l.nbDateNaissSupp;
                if (m_donnees.InstallerRetrait(l.index, std::move(p.index), p.ren)) {
                    FinSuppression f{std::move(p.ren), std::exchange(l.lignes, {}),
                                     std::move(p.lignes), std::nullopt};
                    if (ctrlValable)
                        f.ctrl = std::move(p.ctrl);
                    fin(f);
                    // Rows prepared but not taken share the records' texts: freed away from here.
                    Disposal::Later(std::move(f.lignesLues));
                    Disposal::Later(std::move(f.lignes.rows));
                } else {
                    iciMeme(l); // nothing could be prepared (event lists of different lengths)
                }
                // The index prepared but not taken shares the records' texts too.
                Disposal::Later(std::exchange(p.index, {}));
                m_finSuppWalk.reset();
            },
        .stale =
            [this, iciMeme](FinSuppLue &&l) {
                Fncts::SetJobRunning(false);
                iciMeme(l);
                m_finSuppWalk.reset();
            },
    });
    return true;
}

void SuppressionSession::AbandonnerFinSuppression()
{
    m_finSuppWalk.reset();
    if (m_finSupp.running()) {
        m_finSupp.cancel();
        Fncts::SetJobRunning(false);
    }
}

void SuppressionSession::ControlerApresSuppression(const std::optional<QStringList> &ctrl)
{
    if (!ctrl) {
        Store::CtrlNbFiches(m_donnees.Bd(), kCtrlSupp, true);
        return;
    }
    for (const QString &m : *ctrl)
        Fncts::MsgBox(m);
}
