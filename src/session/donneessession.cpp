// The changes made to the shared data, each with its news (avissession.h): the data changes
// here and the signal that tells it leaves in the same call.
#include "session/donneessession.h"

#include "common/app.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "session/avissession.h"
#include "session/sitesweb.h"
#include "session/winmain_textes.h"
#include "store/chiafffich.h"
#include "store/evenements.h"
#include "store/fichefile.h"
#include "store/fichestore.h"
#include "store/nomnumerote.h"

#include <utility>

using Quoi = AvisSession::ChangementEvnts::Quoi;

DonneesSession::DonneesSession(App &app, AvisSession &avis)
    : m_app(app),
      m_avis(avis)
{}

void DonneesSession::ChoisirFicheMontree(int no)
{
    m_bd.NoFiche = no;
    Q_EMIT m_avis.ficheMontree(no);
}

int DonneesSession::StockerFiche(const Store::ResultatFinFiche &r)
{
    const int n = Store::AppliquerFinFiche(m_bd, r);
    if (n >= 0 && r.datesChanged)
        Q_EMIT m_avis.evntsChanges({Quoi::DatesNaiss});
    return n;
}

DonneesSession::Ecriture DonneesSession::EnregistrerFiche(int no, const QString &nom,
                                                          bool showMessages,
                                                          const SafeWriter *writer)
{
    const Ecriture e = EcrireFiche(no, nom, showMessages, writer);
    Q_EMIT m_avis.ficheEnregistree(no);
    return e;
}

void DonneesSession::EnregistrerChiAff(int no, const QString &texte, const SafeWriter *writer)
{
    if (no < 0 || no >= m_bd.Fiches.size())
        return;
    Fiche &f = m_bd.Fiches[no];
    f.setCP_ChiAff(texte);
    Store::EcrireFichChiAff(m_app, f, true, true, writer);
    Q_EMIT m_avis.chiAffEnregistre(no);
}

void DonneesSession::ReecrireChiAff(int no, const SafeWriter *writer)
{
    if (no >= 0 && no < m_bd.Fiches.size())
        Store::EcrireFichChiAff(m_app, m_bd.Fiches[no], true, true, writer);
}

void DonneesSession::EnregistrerMarques(const Store::MarquesValidees &v, const QString &libelleBase)
{
    const bool changees =
        v.texte != Store::TexteListeMarques(m_bd.TabMarques, m_bd.TabMarqFich, libelleBase);
    m_bd.TabMarques = v.TabMarques;
    m_bd.TabMarqFich = v.TabMarqFich;
    if (changees)
        Q_EMIT m_avis.marquesChangees();
    // A list whose last write failed is written again, changed or not.
    if (changees || m_bd.MarquesEcritureEchouee)
        Store::SauvListeMarques(m_bd, v.texte, m_app, true);
}

void DonneesSession::MarquerEvnt(int e, bool important)
{
    if (e < 0 || e >= m_bd.TbEvntChM.size())
        return;
    m_bd.TbEvntChM[e] = important;
    Q_EMIT m_avis.evntsChanges({Quoi::Marque, e});
}

void DonneesSession::EcrireTexteEvnt(int e, const QString &texte)
{
    if (e < 0 || e >= m_bd.TbEvntTxt.size())
        return;
    m_bd.TbEvntTxt[e] = texte;
    Q_EMIT m_avis.evntsChanges({Quoi::Texte, e});
}

void DonneesSession::DaterEvnt(int e, const DateHeure &jour)
{
    if (e < 0 || e >= m_bd.TbEvntDate.size())
        return;
    m_bd.TbEvntDate[e] = jour;
    Q_EMIT m_avis.evntsChanges({Quoi::Date, e});
}

Store::LignEvnt DonneesSession::AjouterEvnt(const DateHeure &jour, int noFiche, int noFormDate)
{
    const Store::LignEvnt l = Store::AjoutEvnt(m_bd, jour, noFiche, noFormDate);
    Q_EMIT m_avis.evntsChanges({Quoi::Ajout, l.NoEvnt});
    return l;
}

Store::ResultatSuppEvnts DonneesSession::SupprimerEvnts(QList<Store::LignEvnt> &lignes,
                                                        QList<bool> &selection,
                                                        const Store::ChoixSuppEvnts &choix)
{
    const Store::ResultatSuppEvnts res = Store::AppliquerSuppEvnts(m_bd, lignes, selection, choix);
    if (res.NbSupprimes > 0)
        Q_EMIT m_avis.evntsChanges({Quoi::Retraits});
    return res;
}

void DonneesSession::MontrerApresRetrait(int no)
{
    if (m_bd.NoFiche == -2)
        m_bd.NoFiche = no;
    Q_EMIT m_avis.fichesRetirees();
}

void DonneesSession::ChangerOrdreDates(int noFormDate)
{
    m_app.NoFormDate = noFormDate;
    Q_EMIT m_avis.ordreDatesChange();
}

PrefsOk::PairesTypes DonneesSession::ChangerTypesFiche(const QStringList &types)
{
    const QStringList anciens = std::exchange(m_app.DiffTypes, types);
    const PrefsOk::PairesTypes paires = PrefsOk::FaireRR_Types(anciens, types);
    Q_EMIT m_avis.typesFicheChanges(paires);
    return paires;
}

void DonneesSession::ChangerHelpTags(bool affiches)
{
    m_app.AffHelpTag = affiches;
    Q_EMIT m_avis.helpTagsChange();
}

void DonneesSession::ListeEvntsRefaite()
{
    Q_EMIT m_avis.evntsChanges({Quoi::ListeRefaite});
}

void DonneesSession::FinirEditionRapport()
{
    Q_EMIT m_avis.finEditionRapport();
}

void DonneesSession::FinirEditionEvnts()
{
    Q_EMIT m_avis.finEditionEvnts();
}

Store::Renumerotation DonneesSession::RetirerFiches(const QList<int> &partis)
{
    Store::Renumerotation ren(int(m_bd.Fiches.size()), partis);
    if (!partis.isEmpty()) {
        Store::RetirerFiches(m_bd, ren);
        Q_EMIT m_avis.evntsChanges({Quoi::FichesRetirees});
    }
    return ren;
}

bool DonneesSession::InstallerRetrait(Store::ListesIndex &lu, Store::IndexRetire &&prep,
                                      const Store::Renumerotation &ren)
{
    if (!Store::InstallerRetrait(m_bd, lu, std::move(prep), ren))
        return false;
    Q_EMIT m_avis.evntsChanges({Quoi::FichesRetirees});
    return true;
}

void DonneesSession::ReInitTout()
{
    m_bd.ReInitTout();
}

void DonneesSession::FusionnerSitesWeb(int start, const QString &text, SitesWeb::FenetreFiche &fen)
{
    SitesWeb::ImpSitesWeb(m_bd, start, text, fen, m_app);
}

// ---- the data's files -------------------------------------------------------------------------

void DonneesSession::SauvEvnts()
{
    Store::SauvEvnts(m_bd, m_app);
}

DonneesSession::Ecriture DonneesSession::EcrireSousNomLibre(int no, const QString &nom)
{
    // Nobody can be asked for another name: the first free numbered one that the folder takes,
    // made from the name without the characters some file systems refuse, else from "Nouvelle
    // Fiche". Each try makes a new file or nothing; a folder that takes no file at all fails
    // every try in the same way.
    const QString portable = Store::NomPortable(nom);
    QStringList bases;
    if (!Store::NomFicheRefuse(portable))
        bases.append(portable);
    bases.append(Localisation::Txt_NouvFiche());
    for (const QString &base : std::as_const(bases)) {
        const QString libre = NomLibre(no, base);
        if (libre.isEmpty() || Store::NomFicheRefuse(libre))
            continue;
        const Ecriture r = EcrireFiche(no, libre, false);
        if (r == Ecriture::NonEcrite)
            continue;
        Fncts::Console(Store::TexteNouvelleRenommee(libre, nom));
        m_app.FichesRenommees.append(nom + u'\t' + libre);
        return r;
    }
    return Ecriture::NonEcrite;
}

QStringList DonneesSession::SauverDonnees(bool showMessages)
{
    QStringList echecs;

    // Records whose last write failed are written again (records that could not be read never
    // are: their files stay as they are). The index is only read to find them: a job's snapshot
    // may share it (a change of database folder), and nothing else of it is copied.
    const QList<Fiche> &fiches = m_bd.Fiches;
    for (int no = 0; no < fiches.size(); ++no) {
        const Fiche &f = fiches.at(no);
        if (!f.EcritureEchouee || f.LectureEchouee)
            continue;
        // A record never written yet may have no record name in the index: it takes the one
        // the record window stored, and its file is made without replacing any other.
        const bool neuve = f.NomFichDisque().isEmpty();
        const QString nom = Store::NomEnregistrement(f);
        const bool libre =
            !neuve || (!Store::NomFicheRefuse(nom) && FichierNomPris(no, nom).isEmpty());
        Ecriture r = libre ? EcrireFiche(no, nom, showMessages) : Ecriture::NonEcrite;
        if (r == Ecriture::NonEcrite && neuve && !showMessages)
            r = EcrireSousNomLibre(no, nom);
        if (r == Ecriture::NonEcrite)
            echecs.append(WinMainTextes::NonSauveFiche(nom));
    }

    // Turnover files whose last write failed: the index holds the table the user left.
    for (qsizetype i = 0; i < fiches.size(); ++i) {
        if (!fiches.at(i).ChiAffEcritureEchouee)
            continue;
        const Store::EcritureChiAff e =
            Store::EcrireFichChiAff(m_app, m_bd.Fiches[i], showMessages, false);
        if (e.Resultat == Store::EcritChiAff::NonEcrit)
            echecs.append(WinMainTextes::NonSauveChiAff(e.NomFich));
    }

    // The brand list, when its last write failed (a brand added while the disk was full).
    if (Store::ResauverListeMarques(m_bd, m_app) == Store::SauvMarques::NotWritten)
        echecs.append(WinMainTextes::NonSauveMarques());

    if (Store::SauvEvnts(m_bd, m_app) == Store::SauvEvntsResult::NonEcrit)
        echecs.append(WinMainTextes::NonSauveEvnts());
    return echecs;
}
