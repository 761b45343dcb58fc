#include "session/suppthread.h"

#include "common/app.h"
#include "common/fncts.h"
#include "session/threadrequests.h"
#include "store/dates.h"
#include "store/suppfiche.h"

#include <optional>

Fiche NomsFichiers(const Fiche &f)
{
    Fiche n;
    n.setCP_NomFich(f.CP_NomFich());
    n.setNomFichDisque(f.NomFichDisque());
    // The turnover file its name leads to may be another record's: it must stay where it is.
    n.ChiAffAutreFiche = f.ChiAffAutreFiche;
    return n;
}

void CompleterNomsFichiers(SuppJobInput &in)
{
    in.fichiers.reserve(in.nos.size());
    for (qsizetype k = in.fichiers.size(); k < in.nos.size(); ++k) {
        const int no = in.nos.at(k);
        in.fichiers.append(no >= 0 && no < in.index.size() ? NomsFichiers(in.index.at(no))
                                                           : Fiche());
    }
    in.index = {};
}

SuppJobResult DeplacerFichiers(const App &app, const SuppJobInput &in,
                               const std::atomic<bool> *stop)
{
    SuppJobResult res;
    const qsizetype n = std::min(in.nos.size(), in.fichiers.size());
    // The folders are looked at once for the whole run, when its first record is reached.
    std::optional<Store::DossiersSupp> dossiers;
    for (qsizetype k = 0; k < n; ++k) {
        if (stop && stop->load())
            break;
        if (!dossiers)
            dossiers.emplace(app);
        const Store::SortieFichier sortie = Store::SuppFichiersFiche(
            *dossiers, in.fichiers.at(k), in.pourDeBon, dossiers->Maintenant());
        in.faits->store(int(k + 1));
        if (sortie == Store::SortieFichier::DossierInaccessible)
            break; // told once; no further record can leave the folder
        if (sortie == Store::SortieFichier::Partie)
            res.partis.append(in.nos.at(k));
    }
    return res;
}

ThrRequest RunSuppJob(SuppJobInput in, RequestChannel &ch)
{
    CompleterNomsFichiers(in);
    App app;
    static_cast<AppSettings &>(app) = in.settings;
    ThrRequest last;
    last.ThrNo = ThrCode::FilesRemoved;
    // The window going away stops the moves at the next record: the records whose files left
    // are simply not in the folder at the next load.
    last.payload = std::make_shared<SuppJobResult>(DeplacerFichiers(app, in, &ch.AbandonFlag()));
    return last;
}

// ---- on the main thread: starting the job, and its last request -------------------------

void RequestExecutor::ExecFilesRemoved(ThrRequest &req)
{
    Fncts::SetJobRunning(false);
    Q_EMIT jobEnded();
    // Escape while the files moved asked for nothing that can still be stopped.
    Fncts::ArretUrg = false;
    const SuppJobResult none;
    const auto *supp = req.Payload<std::shared_ptr<SuppJobResult>>();
    View().SuppFichiersFaits(supp && *supp ? **supp : none);
    View().EnableMenuBoutons(false);
}

bool RequestExecutor::StartFileRemoval(const SuppJobInput &in)
{
    return Start(JobKind::Supp,
                 [in](RequestChannel &ch) mutable { return RunSuppJob(std::move(in), ch); });
}
