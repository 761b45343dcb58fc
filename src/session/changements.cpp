// The changes the windows make to the shared data, each with its news (session.h): the data
// changes here and the signal that tells it leaves in the same call.
#include "session/session.h"

#include "common/app.h"
#include "store/chiafffich.h"

#include <utility>

using Quoi = Session::ChangementEvnts::Quoi;

void Session::ChoisirFicheMontree(int no)
{
    m_bd.NoFiche = no;
}

int Session::StockerFiche(const Store::ResultatFinFiche &r)
{
    // A negative n means the record was not applied; birthdays are told only when it was applied
    // and its birth dates changed.
    const int n = Store::AppliquerFinFiche(m_bd, r);
    if (n >= 0 && r.datesChanged)
        Q_EMIT evntsChanges({Quoi::DatesNaiss});
    return n;
}

Session::Ecriture Session::EnregistrerFiche(int no, const QString &nom, bool showMessages,
                                            const SafeWriter *writer)
{
    const Ecriture e = EcrireFiche(no, nom, showMessages, writer);
    // Told after every write attempt, whatever Ecriture the write returned.
    Q_EMIT ficheEnregistree(no);
    return e;
}

void Session::EnregistrerChiAff(int no, const QString &texte, const SafeWriter *writer)
{
    // A row outside the records is ignored: nothing is stored, written or told.
    if (no < 0 || no >= m_bd.Fiches.size())
        return;
    Fiche &f = m_bd.Fiches[no];
    f.setCP_ChiAff(texte);
    Store::EcrireFichChiAff(m_app, f, true, true, writer);
    Q_EMIT chiAffEnregistre(no);
}

void Session::ReecrireChiAff(int no, const SafeWriter *writer)
{
    if (no >= 0 && no < m_bd.Fiches.size())
        Store::EcrireFichChiAff(m_app, m_bd.Fiches[no], true, true, writer);
}

void Session::EnregistrerMarques(const Store::MarquesValidees &v, const QString &libelleBase)
{
    // Compared against the lists as held before they are replaced; assigning first would make the
    // texts always equal and nothing would be told or written.
    const bool changees =
        v.texte != Store::TexteListeMarques(m_bd.TabMarques, m_bd.TabMarqFich, libelleBase);
    m_bd.TabMarques = v.TabMarques;
    m_bd.TabMarqFich = v.TabMarqFich;
    if (changees)
        Q_EMIT marquesChangees();
    // A list whose last write failed is written again, changed or not.
    if (changees || m_bd.MarquesEcritureEchouee)
        Store::SauvListeMarques(m_bd, v.texte, m_app, true);
}

void Session::MarquerEvnt(int e, bool important)
{
    if (e < 0 || e >= m_bd.TbEvntChM.size())
        return;
    m_bd.TbEvntChM[e] = important;
    // Each single-event change carries its index, so ToutesLignes() is false and the events window
    // keeps its rows.
    Q_EMIT evntsChanges({Quoi::Marque, e});
}

void Session::EcrireTexteEvnt(int e, const QString &texte)
{
    if (e < 0 || e >= m_bd.TbEvntTxt.size())
        return;
    m_bd.TbEvntTxt[e] = texte;
    Q_EMIT evntsChanges({Quoi::Texte, e});
}

void Session::DaterEvnt(int e, const DateHeure &jour)
{
    if (e < 0 || e >= m_bd.TbEvntDate.size())
        return;
    m_bd.TbEvntDate[e] = jour;
    Q_EMIT evntsChanges({Quoi::Date, e});
}

Store::LignEvnt Session::AjouterEvnt(const DateHeure &jour, int noFiche, int noFormDate)
{
    const Store::LignEvnt l = Store::AjoutEvnt(m_bd, jour, noFiche, noFormDate);
    // The new event's number comes from the line the store made, the last of the lists.
    Q_EMIT evntsChanges({Quoi::Ajout, l.NoEvnt});
    return l;
}

Store::ResultatSuppEvnts Session::SupprimerEvnts(QList<Store::LignEvnt> &lignes,
                                                 QList<bool> &selection,
                                                 const Store::ChoixSuppEvnts &choix)
{
    const Store::ResultatSuppEvnts res = Store::AppliquerSuppEvnts(m_bd, lignes, selection, choix);
    // A deletion that removed nothing tells nobody.
    if (res.NbSupprimes > 0)
        Q_EMIT evntsChanges({Quoi::Retraits});
    return res;
}

void Session::MontrerApresRetrait(int no)
{
    // Only a NoFiche of -2 is replaced by no; any other shown record stays.
    if (m_bd.NoFiche == -2)
        m_bd.NoFiche = no;
    Q_EMIT fichesRetirees();
}

void Session::ChangerOrdreDates(int noFormDate)
{
    m_app.NoFormDate = noFormDate;
    Q_EMIT ordreDatesChange();
}

PrefsOk::PairesTypes Session::ChangerTypesFiche(const QStringList &types)
{
    // The old types come out as the new ones go in, so FaireRR_Types gets both lists and its pairs
    // are emitted and returned alike.
    const QStringList anciens = std::exchange(m_app.DiffTypes, types);
    const PrefsOk::PairesTypes paires = PrefsOk::FaireRR_Types(anciens, types);
    Q_EMIT typesFicheChanges(paires);
    return paires;
}

void Session::ChangerHelpTags(bool affiches)
{
    m_app.AffHelpTag = affiches;
    Q_EMIT helpTagsChange();
}

void Session::ListeEvntsRefaite()
{
    // ListeRefaite makes every follower make its event rows again.
    Q_EMIT evntsChanges({Quoi::ListeRefaite});
}
