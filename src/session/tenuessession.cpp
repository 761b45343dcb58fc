// The user's and the database folder's holds, and the first run's folder (tenuessession.h).
#include "session/tenuessession.h"

#include "common/app.h"
#include "common/fileitems.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "session/avissession.h"
#include "session/userhold.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

TenuesSession::TenuesSession(App &app, AvisSession &avis)
    : m_app(app),
      m_avis(avis)
{}

TenuesSession::~TenuesSession() = default;

void TenuesSession::ChoisirDossierBdD(const ChoixDossier &choisirDossier)
{
    using namespace Localisation;
    Fncts::Beep();
    const int rep = Fncts::MyDialogBox(Txt_DabSelDossBdD(), QString(), Btn_CreerDoss(), Btn_Cont(),
                                       Btn_ChoisirDoss(), 0);
    if (rep == 1) {
        const QString parent = choisirDossier(m_app.DossBdD, Txt_SelectCrDossBdD());
        if (parent.isEmpty())
            return;
        const QString dossier = Fncts::ChildPath(parent, QStringLiteral("Quellora-BdC"));
        bool echec = false;
        if (QFileInfo(dossier).exists() || QFileInfo(dossier).isSymLink()) {
            // An existing folder of that name is not taken over: it may hold anything.
            echec = true;
        } else {
            QDir().mkdir(dossier);
            echec = !QFileInfo(dossier).isDir();
        }
        if (echec) {
            m_app.DossBdD.clear();
            Fncts::Beep();
            Fncts::MyDialogBox(Txt_ErrCreDoss(), QString(), Btn_Ok(), QString(), QString(), 1);
        } else {
            m_app.DossBdD = Fncts::AbsPath_f(dossier, true);
        }
    } else if (rep == 3) {
        const QString choisi = choisirDossier(m_app.DossBdD, Txt_SelectDossBdD());
        if (!choisi.isEmpty())
            m_app.DossBdD = Fncts::AbsPath_f(Fncts::MemeItem(choisi), true);
    }
}

FolderHold::Outcome TenuesSession::PrendreTenue(const QString &dossier,
                                                std::unique_ptr<FolderHold> &tenue)
{
    return FolderHold::take(dossier, tenue, [this] { return AmenerAuPremierPlan(); });
}

bool TenuesSession::AmenerAuPremierPlan()
{
    // The quit has begun once nothing can cancel it any more: while it may still ask whether to
    // quit, the user may stay, and this copy comes forward.
    if (Fncts::QuitDemande.load() || (m_app.DrapOkQuit && !m_app.QuitAnnulable))
        return false;
    Q_EMIT m_avis.premierPlanDemande();
    return true;
}

bool TenuesSession::RejoindreExemplaire()
{
    std::unique_ptr<UserHold> tenue;
    const UserHold::Outcome o = UserHold::take(tenue, [this] { return AmenerAuPremierPlan(); });
    m_exemplaire = std::move(tenue);
    return o == UserHold::Outcome::Raised;
}

TenuesSession::TenueDossier TenuesSession::TenirDossierBdD()
{
    const QString dossier = m_app.DossBdD;
    if (m_tenue && m_tenue->isFolder(dossier))
        return TenueDossier::Libre;
    std::unique_ptr<FolderHold> tenue;
    if (PrendreTenue(dossier, tenue) == FolderHold::Outcome::HeldElsewhere) {
        if (FolderHold::askHolderToRaise(dossier))
            return TenueDossier::AuPremierPlan;
        // The holder may have ended between the two steps: its hold went with it.
        if (PrendreTenue(dossier, tenue) == FolderHold::Outcome::HeldElsewhere)
            return TenueDossier::Refusee;
    }
    m_tenue = std::move(tenue);
    return TenueDossier::Libre;
}

QString TenuesSession::TexteDossierTenu(const QString &dossier)
{
    return Localisation::Txt_DossTenu().arg(QDir::toNativeSeparators(dossier));
}

bool TenuesSession::TenirDossierSuivant(const QString &dossier)
{
    m_tenueSuivante.reset();
    m_suivantePrise = false;
    if (m_tenue && m_tenue->isFolder(dossier)) {
        // The same folder under another name: this copy holds it already.
        m_tenueSuivante = m_tenue;
    } else {
        std::unique_ptr<FolderHold> tenue;
        if (PrendreTenue(dossier, tenue) == FolderHold::Outcome::HeldElsewhere) {
            Fncts::Beep();
            Fncts::MsgBox(TexteDossierTenu(dossier));
            return false;
        }
        m_tenueSuivante = std::move(tenue);
    }
    m_suivantePrise = true;
    return true;
}

void TenuesSession::DossierChange(const QString &dossier)
{
    if (m_suivantePrise) {
        m_tenue = std::exchange(m_tenueSuivante, {});
        m_suivantePrise = false;
        return;
    }
    // A change that took no hold first: the old folder is let go of all the same, and the new
    // one held when nobody else holds it.
    m_tenue.reset();
    std::unique_ptr<FolderHold> tenue;
    PrendreTenue(dossier, tenue);
    m_tenue = std::move(tenue);
}

void TenuesSession::DossierGarde()
{
    m_tenueSuivante.reset();
    m_suivantePrise = false;
}
