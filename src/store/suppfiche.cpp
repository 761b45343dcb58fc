#include "store/suppfiche.h"

#include "common/app.h"
#include "common/dbnames.h"
#include "common/fileitems.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "common/safewriter.h"
#include "common/writesteps.h"
#include "store/rows.h"
#include "system/disposal.h"

#include <QFile>
#include <QSet>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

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
                               .arg(r.NbFichesAvant())
                               .arg(bd.Fiches.size()));
        return;
    }

    // Records: compact in place, keeping order.
    qsizetype w = 0;
    for (qsizetype i = 0; i < bd.Fiches.size(); ++i) {
        if (r.Supprime(int(i))) {
            // The record's birth-date slots stay in the store, counted as freed.
            bd.NbDateNaissSupp += NbItems(bd.Fiches.at(i).CPPersDateId());
            continue;
        }
        if (w != i)
            bd.Fiches[w] = std::move(bd.Fiches[i]);
        ++w;
    }
    bd.Fiches.resize(w);

    // Events: drop those linked to a removed record, renumber the other links.
    const qsizetype nbEv = bd.TbEvntNoF.size();
    if (bd.TbEvntChM.size() != nbEv || bd.TbEvntDate.size() != nbEv
        || bd.TbEvntTxt.size() != nbEv) {
        Fncts::ErrorReport(QStringLiteral("RetirerFiches\nTbEvntChM = %1, TbEvntDate = %2, "
                                          "TbEvntTxt = %3, TbEvntNoF = %4")
                               .arg(bd.TbEvntChM.size())
                               .arg(bd.TbEvntDate.size())
                               .arg(bd.TbEvntTxt.size())
                               .arg(nbEv));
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

ListesIndex ListesIndex::De(const BaseDonnees &bd)
{
    return {bd.Fiches, bd.TbEvntChM, bd.TbEvntDate, bd.TbEvntTxt, bd.TbEvntNoF};
}

bool ListesIndex::PartageAvec(const BaseDonnees &bd) const
{
    return Fiches.isSharedWith(bd.Fiches) && TbEvntChM.isSharedWith(bd.TbEvntChM)
           && TbEvntDate.isSharedWith(bd.TbEvntDate) && TbEvntTxt.isSharedWith(bd.TbEvntTxt)
           && TbEvntNoF.isSharedWith(bd.TbEvntNoF);
}

IndexRetire PreparerRetrait(const ListesIndex &snapshot, const Renumerotation &r)
{
    IndexRetire res;
    const ListesIndex &s = snapshot;
    const qsizetype nbEv = s.TbEvntNoF.size();
    if (r.Supprimes().isEmpty() || r.NbFichesAvant() != s.Fiches.size()
        || s.TbEvntChM.size() != nbEv || s.TbEvntDate.size() != nbEv || s.TbEvntTxt.size() != nbEv)
        return res;

    // New lists made by appending what stays: a kept record is copied by sharing its texts, and
    // the snapshot (the index's own data) is never written.
    ListesIndex &n = res.listes;
    n.Fiches.reserve(s.Fiches.size() - r.Supprimes().size());
    for (qsizetype i = 0; i < s.Fiches.size(); ++i) {
        if (r.Supprime(int(i)))
            res.personnesRetirees += NbItems(s.Fiches.at(i).CPPersDateId());
        else
            n.Fiches.append(s.Fiches.at(i));
    }
    qsizetype garde = 0;
    for (qsizetype e = 0; e < nbEv; ++e)
        garde += !r.Supprime(s.TbEvntNoF.at(e));
    n.TbEvntChM.reserve(garde);
    n.TbEvntDate.reserve(garde);
    n.TbEvntTxt.reserve(garde);
    n.TbEvntNoF.reserve(garde);
    for (qsizetype e = 0; e < nbEv; ++e) {
        const int f = s.TbEvntNoF.at(e);
        if (r.Supprime(f))
            continue;
        n.TbEvntChM.append(s.TbEvntChM.at(e));
        n.TbEvntDate.append(s.TbEvntDate.at(e));
        n.TbEvntTxt.append(s.TbEvntTxt.at(e));
        n.TbEvntNoF.append(r.Nouveau(f));
    }
    res.pret = true;
    return res;
}

bool InstallerRetrait(BaseDonnees &bd, ListesIndex &snapshot, IndexRetire &&prep,
                      const Renumerotation &r)
{
    if (!prep.pret || r.NbFichesAvant() != bd.Fiches.size() || !snapshot.PartageAvec(bd))
        return false;
    // The snapshot lets go first, so that the old lists handed over are the hand-over's alone
    // and their records are freed on the disposal thread, not here.
    snapshot = {};
    ListesIndex &n = prep.listes;
    Disposal::Later(std::exchange(bd.Fiches, std::move(n.Fiches)));
    Disposal::Later(std::exchange(bd.TbEvntChM, std::move(n.TbEvntChM)));
    Disposal::Later(std::exchange(bd.TbEvntDate, std::move(n.TbEvntDate)));
    Disposal::Later(std::exchange(bd.TbEvntTxt, std::move(n.TbEvntTxt)));
    Disposal::Later(std::exchange(bd.TbEvntNoF, std::move(n.TbEvntNoF)));
    bd.NbDateNaissSupp += prep.personnesRetirees;
    if (bd.NoFiche >= 0)
        bd.NoFiche = r.Supprime(bd.NoFiche) ? -2 : r.Nouveau(bd.NoFiche);
    return true;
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

// ---- the folders of a run ---------------------------------------------------------------------

namespace {

int ouvrirDossier(const QString &dossier)
{
    // Only a handle for the *at calls: no need to be allowed to list the folder.
    return ::open(QFile::encodeName(dossier).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

} // namespace

namespace {

const SafeWriter &ecrivainStandard()
{
    static const SafeWriter standard;
    return standard;
}

} // namespace

DossiersSupp::DossiersSupp(const App &app, const SafeWriter *writer)
    : m_writer(writer ? writer : &ecrivainStandard()),
      m_bdd(app.DossBdD)
{
    if (!Fncts::PasNil_Existe_Alias(m_bdd, true) || !Fncts::DossPasPack_f(m_bdd))
        return;
    m_fdBdD = ouvrirDossier(m_bdd);
    if (m_fdBdD < 0)
        return;
    // Created on demand, also when the files are deleted for good; "" when it cannot be had.
    m_corbeille = app.VrifCreerSsDoss(DbNames::DossFichsSupp, true);
    if (!m_corbeille.isEmpty())
        m_fdCorbeille = ouvrirDossier(m_corbeille);
    // A copy into the trash on a file system without unnamed files is made under a temporary
    // name: what a stopped run left so is removed now.
    if (m_fdCorbeille >= 0)
        TempFiles::RemoveAbandoned(m_fdCorbeille);
    const QString dossCA = Fncts::ChildPath(m_bdd, DbNames::DossChiAff);
    if (Fncts::DossPasPack_f(dossCA)) {
        m_dossCA = dossCA;
        m_fdCA = ouvrirDossier(dossCA);
    }
}

DossiersSupp::~DossiersSupp()
{
    // The names the run gave first, then those it took away. A failed sync changes nothing of
    // what was done: only the durability of the names is then left to the system, as for a
    // write.
    const std::pair<Ou, bool> aSynchroniser[] = {
        {Ou::Corbeille, m_changeCorbeille}, {Ou::CA, m_changeCA}, {Ou::Bdd, m_changeBdd}};
    for (const auto &[ou, change] : aSynchroniser)
        if (change)
            m_writer->SyncFolder(cheminDe(ou));
    for (const int fd : {m_fdBdD, m_fdCA, m_fdCorbeille})
        if (fd >= 0)
            ::close(fd);
}

void DossiersSupp::noterChange(Ou ou) const
{
    (ou == Ou::Bdd ? m_changeBdd : ou == Ou::CA ? m_changeCA : m_changeCorbeille) = true;
}

int DossiersSupp::fdDe(Ou ou) const
{
    return ou == Ou::Bdd ? m_fdBdD : ou == Ou::CA ? m_fdCA : m_fdCorbeille;
}

const QString &DossiersSupp::cheminDe(Ou ou) const
{
    return ou == Ou::Bdd ? m_bdd : ou == Ou::CA ? m_dossCA : m_corbeille;
}

namespace {

// Whether the folder fd holds an entry of that name (a link not followed).
bool existeDans(int fd, const char *nom)
{
    struct stat st
    {};
    return ::fstatat(fd, nom, &st, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace

bool DossiersSupp::Existe(Ou ou, const QString &nom) const
{
    const int fd = fdDe(ou);
    return fd >= 0 && Fncts::IsPlainFileName(nom)
           && existeDans(fd, QFile::encodeName(nom).constData());
}

bool DossiersSupp::Traiter(Ou ou, const QString &nom, const QString &nomDest, bool pourDeBon) const
{
    return Tenter(ou, nom, nomDest, pourDeBon) == Issue::Fait;
}

DossiersSupp::Issue DossiersSupp::Tenter(Ou ou, const QString &nom, const QString &nomDest,
                                         bool pourDeBon) const
{
    const int fd = fdDe(ou);
    if (fd < 0 || !Fncts::IsPlainFileName(nom))
        return Issue::Absent; // such a name names nothing in the folder
    const QByteArray source = QFile::encodeName(nom);
    // After a failure, whether the file is there at all: a missing file is no failure of ours.
    const auto sinon = [&](Issue siPresent) {
        return existeDans(fd, source.constData()) ? siPresent : Issue::Absent;
    };
    const auto fait = [&] {
        noterChange(ou);
        if (!pourDeBon)
            noterChange(Ou::Corbeille);
        return Issue::Fait;
    };
    if (pourDeBon)
        return ::unlinkat(fd, source.constData(), 0) == 0 ? fait() : sinon(Issue::Echec);
    if (m_fdCorbeille < 0 || !Fncts::IsPlainFileName(nomDest))
        return sinon(Issue::Echec);
    if (::renameat2(fd, source.constData(), m_fdCorbeille, QFile::encodeName(nomDest).constData(),
                    RENAME_NOREPLACE)
        == 0)
        return fait();
    if (errno == EEXIST)
        return Issue::Pris; // a name in the trash is never replaced
    // ENOENT is a missing file, or a trash removed since the run began (the fallback below then
    // fails as well).
    if (!existeDans(fd, source.constData()))
        return Issue::Absent;
    // A file system without this kind of rename, a trash on another disk...: the file class
    // knows the other ways (link and unlink, copy), still never replacing a file.
    const bool deplace =
        QFile::rename(Fncts::ChildPath(cheminDe(ou), nom), Fncts::ChildPath(m_corbeille, nomDest));
    if (deplace) {
        // The file moved (a copy, maybe, left behind): both folders' names changed.
        noterChange(ou);
        noterChange(Ou::Corbeille);
    }
    return deplace && !Existe(ou, nom) && Existe(Ou::Corbeille, nomDest) ? Issue::Fait
                                                                         : Issue::Echec;
}

DossiersSupp::Issue DossiersSupp::Lier(Ou de, const QString &nom, Ou vers,
                                       const QString &nomDest) const
{
    const int fdDe_ = fdDe(de), fdVers = fdDe(vers);
    if (fdDe_ < 0 || !Fncts::IsPlainFileName(nom))
        return Issue::Absent;
    if (fdVers < 0 || !Fncts::IsPlainFileName(nomDest))
        return Issue::Echec;
    switch (
        m_writer->SecondName(fdDe_, QFile::encodeName(nom), fdVers, QFile::encodeName(nomDest))) {
    case 0:
        noterChange(vers);
        return Issue::Fait;
    case ENOENT:
        return existeDans(fdDe_, QFile::encodeName(nom).constData()) ? Issue::Echec : Issue::Absent;
    case EEXIST:
        return Issue::Pris;
    default:
        return Issue::Echec;
    }
}

bool DossiersSupp::Retirer(Ou ou, const QString &nom) const
{
    const int fd = fdDe(ou);
    if (fd < 0 || !Fncts::IsPlainFileName(nom)
        || ::unlinkat(fd, QFile::encodeName(nom).constData(), 0) != 0)
        return false;
    noterChange(ou);
    return true;
}

DateHeure DossiersSupp::Maintenant() const
{
    struct timespec ts
    {};
    if (::clock_gettime(CLOCK_REALTIME, &ts) != 0)
        return DateHeure::Maintenant();
    if (ts.tv_sec != m_seconde) {
        m_seconde = ts.tv_sec;
        m_maintenant = DateHeure::Maintenant();
    }
    return m_maintenant;
}

const QString &DossiersSupp::Tampon(const DateHeure &d) const
{
    if (m_tampon.isEmpty() || !(d == m_dateTampon)) {
        m_dateTampon = d;
        m_tampon = TamponSupp(d);
    }
    return m_tampon;
}

// ---- files ---------------------------------------------------------------------------------------

QString TamponSupp(const DateHeure &d)
{
    QString t = d.SqlDateTime();
    t.replace(u':', u'\'');
    return t;
}

namespace {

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

// Never taken for a success: the user learns which folder could not be reached.
SortieFichier DireInaccessible(const DossiersSupp &d, const Fiche &f, bool pourDeBon)
{
    DireEchec(pourDeBon, f.NomFichEcriture(), QStringLiteral("“") + d.Bdd() + QStringLiteral("”"));
    return SortieFichier::DossierInaccessible;
}

// " (2)", " (3)"... : the first suffix under which every wanted name is free in the trash.
QString SuffixeLibre(const DossiersSupp &d, const QStringList &noms)
{
    for (int k = 1; k < 10000; ++k) {
        const QString suffixe = k == 1 ? QString() : QStringLiteral(" (%1)").arg(k);
        const bool libre = std::none_of(noms.begin(), noms.end(), [&](const QString &nom) {
            const int point = int(nom.size()) - 4; // every name ends in its 4-character extension
            return d.Existe(DossiersSupp::Ou::Corbeille,
                            nom.left(point) + suffixe + nom.mid(point));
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

// The trash names follow one rule: "<name> <stamp>.txt" and "<name>_$ <stamp>.txt" with the first
// suffix (none, " (2)", " (3)"...) under which both names were free before either file moved.
// Looking both names up before every move would cost the trash two lookups per record; instead
// each file takes the name without a suffix straight away, and the search runs only when that
// name turns out to be taken, which ends in the same names.
SortieFichier SuppFichiersFiche(const DossiersSupp &d, const Fiche &f, bool pourDeBon,
                                const DateHeure &maintenant)
{
    using Ou = DossiersSupp::Ou;
    using Issue = DossiersSupp::Issue;
    if (!d.Joignable())
        return DireInaccessible(d, f, pourDeBon);
    const QString nomFich = f.NomFichEcriture();
    const QString nomCA = DbNames::NomFichChiAff(f.CP_NomFich().toString());
    // A turnover file that is another record's stays with that record.
    const bool avecCA = !f.ChiAffAutreFiche && d.AvecCA();

    const QString &tampon = d.Tampon(maintenant);
    // A record file read under another extension than ".txt" keeps its whole name before the
    // stamp, and takes no suffix: a taken name is a failed move.
    const bool extTxt = nomFich.endsWith(u".txt", Qt::CaseInsensitive);
    const QString destFich =
        extTxt ? InsererSuffixe(nomFich, u' ' + tampon) : nomFich + u' ' + tampon;
    const QString destCA = InsererSuffixe(nomCA, u' ' + tampon);

    // Without a trash the record file cannot leave: nothing is touched.
    if (!pourDeBon && !d.AvecCorbeille() && d.Existe(Ou::Bdd, nomFich)) {
        DireEchec(pourDeBon, nomFich);
        return SortieFichier::Echec;
    }

    // 1. The turnover file's second name: where it goes in the trash, or a temporary name.
    QString suffixe;
    QString secondNom;
    Issue ca = Issue::Absent;
    if (avecCA) {
        if (pourDeBon) {
            secondNom = QFile::decodeName(TempFiles::Name(QFile::encodeName(nomCA)));
            ca = d.Lier(Ou::CA, nomCA, Ou::CA, secondNom);
        } else {
            ca = d.Lier(Ou::CA, nomCA, Ou::Corbeille, destCA);
            if (ca == Issue::Pris) {
                // A record file that is still there takes the same suffix.
                const bool avecFich = extTxt && d.Existe(Ou::Bdd, nomFich);
                suffixe =
                    SuffixeLibre(d, avecFich ? QStringList{destFich, destCA} : QStringList{destCA});
                ca = d.Lier(Ou::CA, nomCA, Ou::Corbeille, InsererSuffixe(destCA, suffixe));
            }
            secondNom = InsererSuffixe(destCA, suffixe);
        }
        if (ca == Issue::Pris || ca == Issue::Echec) {
            // The record stays with its table.
            DireEchec(pourDeBon, nomCA);
            return SortieFichier::Echec;
        }
        if (ca == Issue::Fait)
            WriteSteps::Reached("table-linked");
    }
    const Ou ouSecond = pourDeBon ? Ou::CA : Ou::Corbeille;
    const auto defaire = [&] {
        if (ca == Issue::Fait)
            d.Retirer(ouSecond, secondNom);
    };

    // 2. The record file.
    Issue fich = d.Tenter(Ou::Bdd, nomFich, InsererSuffixe(destFich, suffixe), pourDeBon);
    if (fich == Issue::Pris && extTxt) {
        // Its stamped name is taken: both files under the first suffix free for both (the
        // turnover file's name in the trash, taken by itself, is passed over and then moved).
        const QString autre = SuffixeLibre(d, ca == Issue::Fait ? QStringList{destFich, destCA}
                                                                : QStringList{destFich});
        if (ca == Issue::Fait) {
            const QString nomSuffixe = InsererSuffixe(destCA, autre);
            if (d.Tenter(Ou::Corbeille, secondNom, nomSuffixe, false) != Issue::Fait) {
                defaire();
                DireEchec(pourDeBon, nomCA);
                return SortieFichier::Echec;
            }
            secondNom = nomSuffixe;
        }
        suffixe = autre;
        fich = d.Tenter(Ou::Bdd, nomFich, InsererSuffixe(destFich, suffixe), pourDeBon);
    }

    if (fich == Issue::Absent) {
        // A missing file may mean the whole folder went away since the run began (a disk
        // unplugged): that is told as such and ends the run, as when it was unreachable from the
        // start.
        if (!(Fncts::PasNil_Existe_Alias(d.Bdd(), true) && Fncts::DossPasPack_f(d.Bdd()))) {
            defaire();
            return DireInaccessible(d, f, pourDeBon);
        }
        // Nothing of this record is left in the folder. A record that was read from a file
        // should have one: tell the user that it could not be found.
        if (!f.NomFichDisque().isEmpty())
            DireEchec(pourDeBon, nomFich);
    } else if (fich != Issue::Fait) {
        defaire();
        DireEchec(pourDeBon, nomFich);
        return SortieFichier::Echec; // the record stays, and its turnover file with it
    }
    WriteSteps::Reached("record-out");

    // 3. The turnover file's own name, then its temporary one.
    if (ca == Issue::Fait) {
        if (!d.Retirer(Ou::CA, nomCA) && d.Existe(Ou::CA, nomCA))
            DireEchec(pourDeBon, nomCA);
        WriteSteps::Reached("table-out");
        if (pourDeBon)
            d.Retirer(Ou::CA, secondNom);
    }
    return SortieFichier::Partie;
}

SortieFichier SuppFichiersFiche(const App &app, const Fiche &f, bool pourDeBon,
                                const DateHeure &maintenant)
{
    return SuppFichiersFiche(DossiersSupp(app), f, pourDeBon, maintenant);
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
    // The folders are looked at once, when the first record is reached.
    std::optional<DossiersSupp> dossiers;
    for (const DemandeSupp &d : demandes) {
        if (d.noFiche < 0 || d.noFiche >= nb) {
            Fncts::ErrorReport(QStringLiteral("SuppFiches\nNoFiche = %1\nFinFiches = %2")
                                   .arg(d.noFiche)
                                   .arg(nb - 1));
            continue;
        }
        if (vues.contains(d.noFiche))
            continue;
        vues.insert(d.noFiche);
        const Fiche &f = bd.Fiches.at(d.noFiche);
        if (!dossiers)
            dossiers.emplace(app);
        const SortieFichier s =
            SuppFichiersFiche(*dossiers, f, d.pourDeBon, dossiers->Maintenant());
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
