#include "store/suppfiche.h"

#include "common/app.h"
#include "common/dbnames.h"
#include "common/fileitems.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "store/rows.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace Store {

// ---- renumbering -------------------------------------------------------------------------------

Renumerotation::Renumerotation(int nbFiches, QList<int> supprimes)
{
    std::sort(supprimes.begin(), supprimes.end());
    supprimes.erase(std::unique(supprimes.begin(), supprimes.end()), supprimes.end());
    supprimes.removeIf([nbFiches](int n) { return n < 0 || n >= nbFiches; });
    m_supprimes = std::move(supprimes);

    m_nouveau.resize(std::max(nbFiches, 0));
    int avant = 0; // removed records below the current number
    qsizetype s = 0;
    for (int n = 0; n < nbFiches; ++n) {
        if (s < m_supprimes.size() && m_supprimes.at(s) == n) {
            m_nouveau[n] = -1;
            ++avant;
            ++s;
        } else {
            m_nouveau[n] = n - avant;
        }
    }
}

bool Renumerotation::Supprime(int ancien) const
{
    return ancien >= 0 && ancien < m_nouveau.size() && m_nouveau.at(ancien) < 0;
}

int Renumerotation::Nouveau(int ancien) const
{
    if (ancien < 0)
        return ancien;
    return ancien < m_nouveau.size() ? m_nouveau.at(ancien) : -1;
}

void RetirerFiches(BaseDonnees &bd, const Renumerotation &r)
{
    if (r.Supprimes().isEmpty())
        return;
    if (r.NbFichesAvant() != bd.Fiches.size()) {
        // A renumbering made for another state of the index would unlink the wrong records.
        Fncts::ErrorReport(QStringLiteral("RetirerFiches\nNbFichesAvant = %1\nFiches = %2")
                               .arg(r.NbFichesAvant()).arg(bd.Fiches.size()));
        return;
    }

    // Records: compact in place, keeping order.
    qsizetype w = 0;
    for (qsizetype i = 0; i < bd.Fiches.size(); ++i) {
        if (r.Supprime(int(i))) {
            // The record's birth-date slots stay in the store, counted as freed.
            bd.NbDateNaissSupp += NbItems(bd.Fiches.at(i).CPPersDateId);
            continue;
        }
        if (w != i)
            bd.Fiches[w] = std::move(bd.Fiches[i]);
        ++w;
    }
    bd.Fiches.resize(w);

    // Events: drop those linked to a removed record, renumber the other links.
    const qsizetype nbEv = bd.TbEvntNoF.size();
    if (bd.TbEvntChM.size() != nbEv || bd.TbEvntDate.size() != nbEv || bd.TbEvntTxt.size() != nbEv) {
        Fncts::ErrorReport(QStringLiteral("RetirerFiches\nTbEvntChM = %1, TbEvntDate = %2, "
                                          "TbEvntTxt = %3, TbEvntNoF = %4")
                               .arg(bd.TbEvntChM.size()).arg(bd.TbEvntDate.size())
                               .arg(bd.TbEvntTxt.size()).arg(nbEv));
    } else {
        w = 0;
        for (qsizetype e = 0; e < nbEv; ++e) {
            const int f = bd.TbEvntNoF.at(e);
            if (r.Supprime(f))
                continue;
            if (w != e) {
                bd.TbEvntChM[w] = bd.TbEvntChM.at(e);
                bd.TbEvntDate[w] = bd.TbEvntDate.at(e);
                bd.TbEvntTxt[w] = std::move(bd.TbEvntTxt[e]);
            }
            bd.TbEvntNoF[w] = r.Nouveau(f);
            ++w;
        }
        bd.TbEvntChM.resize(w);
        bd.TbEvntDate.resize(w);
        bd.TbEvntTxt.resize(w);
        bd.TbEvntNoF.resize(w);
    }

    // The shown record.
    if (bd.NoFiche >= 0)
        bd.NoFiche = r.Supprime(bd.NoFiche) ? -2 : r.Nouveau(bd.NoFiche);
}

void RenumLignes(QList<QStringList> &lignes, const Renumerotation &r)
{
    if (r.Supprimes().isEmpty())
        return;
    lignes.removeIf([&r](const QStringList &l) {
        return l.size() > ColNoFiche && r.Supprime(LireNoFiche(l.at(ColNoFiche)));
    });
    for (QStringList &l : lignes) {
        if (l.size() > ColNoFiche)
            l[ColNoFiche] = TexteNoFiche(r.Nouveau(LireNoFiche(l.at(ColNoFiche))));
    }
}

// ---- files ---------------------------------------------------------------------------------------

QString TamponSupp(const DateHeure &d)
{
    QString t = d.SqlDateTime();
    t.replace(u':', u'\'');
    return t;
}

namespace {

// An item exists, a symbolic link included (a link is never followed here).
bool Existe(const QString &chemin)
{
    if (chemin.isEmpty())
        return false;
    const QFileInfo fi(chemin);
    return fi.exists() || fi.isSymLink();
}

// The path of a file of the folder, or "" when the name could lead out of it.
QString Enfant(const QString &dossier, const QString &nom)
{
    return Fncts::IsPlainFileName(nom) ? Fncts::ChildPath(dossier, nom) : QString();
}

// One beep and one message for a file that could not leave the folder; `dossier`, when given,
// names the folder that could not be reached, on a line of its own.
void DireEchec(bool pourDeBon, const QString &nomFich, const QString &dossier = {})
{
    Fncts::Beep();
    QString msg;
    if (pourDeBon) {
        const QString t = Localisation::Txt_PbEffFich();
        msg = Fncts::FracTexte(t, 1) + nomFich + Fncts::FracTexte(t, 2);
    } else {
        const QString t = Localisation::Txt_PbDeplFich();
        msg = Fncts::FracTexte(t, 1) + nomFich + Fncts::FracTexte(t, 2) + DbNames::DossFichsSupp
            + Fncts::FracTexte(t, 3);
    }
    if (!dossier.isEmpty())
        msg += u'\n' + dossier;
    Fncts::MyDialogBox(msg, QString(), Localisation::Btn_Ok(), QString(), QString(), 1);
}

// Deletes or moves one file; true when it has left its folder.
bool Traiter(const QString &source, const QString &dest, bool pourDeBon)
{
    if (pourDeBon)
        return QFile::remove(source) && !Existe(source);
    // QFile::rename refuses to replace an existing file.
    return !dest.isEmpty() && QFile::rename(source, dest) && !Existe(source) && Existe(dest);
}

// " (2)", " (3)"... : the first suffix under which every wanted name is free in the trash.
QString SuffixeLibre(const QString &corbeille, const QStringList &noms)
{
    for (int k = 1; k < 10000; ++k) {
        const QString suffixe = k == 1 ? QString() : QStringLiteral(" (%1)").arg(k);
        const bool libre = std::none_of(noms.begin(), noms.end(), [&](const QString &nom) {
            const int point = int(nom.size()) - 4; // every name ends in its 4-character extension
            return Existe(Enfant(corbeille, nom.left(point) + suffixe + nom.mid(point)));
        });
        if (libre)
            return suffixe;
    }
    return QString();
}

QString InsererSuffixe(const QString &nom, const QString &suffixe)
{
    return nom.left(nom.size() - 4) + suffixe + nom.right(4);
}

} // namespace

SortieFichier SuppFichiersFiche(const App &app, const Fiche &f, bool pourDeBon,
                                const DateHeure &maintenant)
{
    const QString nomFich = f.NomFichEcriture();
    const QString dossBdD = app.DossBdD;
    if (!Fncts::PasNil_Existe_Alias(dossBdD, true) || !Fncts::DossPasPack_f(dossBdD)) {
        // Never taken for a success: the user learns which folder could not be reached.
        DireEchec(pourDeBon, nomFich, QStringLiteral("“") + dossBdD + QStringLiteral("”"));
        return SortieFichier::DossierInaccessible;
    }

    // Created on demand, also when the files are deleted for good; "" when it cannot be had.
    const QString corbeille = app.VrifCreerSsDoss(DbNames::DossFichsSupp, true);

    const QString cheminFich = Enfant(dossBdD, nomFich);
    const bool fichExiste = Existe(cheminFich);
    const QString nomCA = DbNames::NomFichChiAff(f.CP_NomFich);
    const QString dossCA = Fncts::ChildPath(dossBdD, DbNames::DossChiAff);
    // A turnover file that is another record's stays with that record.
    const QString cheminCA = !f.ChiAffAutreFiche && Fncts::DossPasPack_f(dossCA) ? Enfant(dossCA, nomCA)
                                                                                 : QString();
    const bool caExiste = Existe(cheminCA);

    // Names in the trash: "<name> <stamp>.txt" and "<name>_$ <stamp>.txt", one stamp for both.
    const QString tampon = QLatin1Char(' ') + TamponSupp(maintenant);
    const bool extTxt = nomFich.endsWith(u".txt", Qt::CaseInsensitive);
    QString destFich = extTxt ? InsererSuffixe(nomFich, tampon) : nomFich + tampon;
    QString destCA = InsererSuffixe(nomCA, tampon);
    if (!pourDeBon && !corbeille.isEmpty()) {
        QStringList voulus;
        if (fichExiste && extTxt)
            voulus << destFich;
        if (caExiste)
            voulus << destCA;
        const QString suffixe = SuffixeLibre(corbeille, voulus);
        if (extTxt)
            destFich = InsererSuffixe(destFich, suffixe);
        destCA = InsererSuffixe(destCA, suffixe);
    }
    const auto dans = [&](const QString &nom) { return corbeille.isEmpty() ? QString() : Enfant(corbeille, nom); };

    if (!fichExiste) {
        // Nothing of this record is left in the folder. A record that was read from a file
        // should have one: tell the user that it could not be found.
        if (!f.NomFichDisque.isEmpty())
            DireEchec(pourDeBon, nomFich);
    } else if (!Traiter(cheminFich, dans(destFich), pourDeBon)) {
        DireEchec(pourDeBon, nomFich);
        return SortieFichier::Echec; // the record stays, and its turnover file with it
    }

    if (caExiste && !Traiter(cheminCA, dans(destCA), pourDeBon))
        DireEchec(pourDeBon, nomCA);
    return SortieFichier::Partie;
}

bool SuppFiche(BaseDonnees &bd, const App &app, int noFiche, bool pourDeBon)
{
    const Renumerotation r = SuppFiches(bd, app, {DemandeSupp{noFiche, pourDeBon}});
    return !r.Supprimes().isEmpty();
}

Renumerotation SuppFiches(BaseDonnees &bd, const App &app, const QList<DemandeSupp> &demandes)
{
    const int nb = int(bd.Fiches.size());
    QList<int> parties;
    QSet<int> vues;
    for (const DemandeSupp &d : demandes) {
        if (d.noFiche < 0 || d.noFiche >= nb) {
            Fncts::ErrorReport(QStringLiteral("SuppFiches\nNoFiche = %1\nFinFiches = %2")
                                   .arg(d.noFiche).arg(nb - 1));
            continue;
        }
        if (vues.contains(d.noFiche))
            continue;
        vues.insert(d.noFiche);
        const SortieFichier s =
            SuppFichiersFiche(app, bd.Fiches.at(d.noFiche), d.pourDeBon, DateHeure::Maintenant());
        if (s == SortieFichier::DossierInaccessible)
            break; // told once; the records not yet done stay
        if (s == SortieFichier::Partie)
            parties.append(d.noFiche);
    }
    Renumerotation r(nb, parties);
    RetirerFiches(bd, r);
    return r;
}

} // namespace Store
