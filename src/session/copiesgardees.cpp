#include "session/copiesgardees.h"

#include "common/app.h"
#include "common/dbnames.h"
#include "common/fileitems.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "common/safewriter.h"
#include "common/writesteps.h"
#include "session/donneessession.h"
#include "store/chiafffich.h"
#include "store/evenements.h"
#include "store/fiche.h"
#include "store/fichefile.h"
#include "store/fichestore.h"
#include "store/marques.h"
#include "store/nomnumerote.h"
#include "system/fdouvert.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace CopiesGardees {

namespace {

// The permission bits of the file at chemin, for its copy: never more than it has (and never
// its execute or special bits); 0600 when there is no such file.
int modeDe(const QString &chemin)
{
    struct stat st
    {};
    if (chemin.isEmpty() || ::stat(QFile::encodeName(chemin).constData(), &st) != 0
        || !S_ISREG(st.st_mode))
        return 0600;
    return int(st.st_mode & 0666);
}

// The name a record's copy bears: its file's name, or for a record never written the one its
// file would have, "Nouvelle Fiche" when its first line names nothing. A name with characters
// that USB sticks and Windows shares refuse takes the free numbered name made without them that
// a quit which cannot ask would store the record under, so that the copy can go back into such
// a folder as it is.
QString nomCopieFiche(const DonneesSession &d, int no)
{
    const Fiche &f = d.Bd().Fiches.at(no);
    if (!f.NomFichDisque().isEmpty())
        return f.NomFichEcriture();
    QString nom = Store::NomEnregistrement(f);
    if (Store::NomFicheRefuse(nom)) {
        nom = Localisation::Txt_NouvFiche();
    } else if (const QString portable = Store::NomPortable(nom); portable != nom) {
        const QString base =
            Store::NomFicheRefuse(portable) ? Localisation::Txt_NouvFiche() : portable;
        const QString libre = d.NomLibre(no, base);
        nom = libre.isEmpty() ? base : libre;
    }
    return nom + QStringLiteral(".txt");
}

// Makes the file nom of the open folder dossier, or, when that name is taken or refused, the
// first free numbered name made from it (and then from its portable form); the relative name
// written, or "".
QString creer(const SafeWriter &w, const FdOuvert &dossier, const QString &chemin,
              const QString &nom, const Copie &c, QString *raison)
{
    const QString base =
        nom.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive) ? nom.chopped(4) : nom;
    const QString ext = nom.right(nom.size() - base.size());
    QStringList essais{nom};
    for (const QString &b : {base, Store::NomPortable(base)})
        for (int n = 1; n <= 9; ++n)
            essais.append(Store::NomNumerote(b, n) + ext);
    essais.removeDuplicates(); // a name with nothing to drop is its own portable form
    for (const QString &essai : std::as_const(essais)) {
        if (!Fncts::IsPlainFileName(essai))
            continue;
        switch (w.CreateNewAt(dossier.fd(), chemin, essai, c.octets, mode_t(c.mode), raison)) {
        case SafeWriter::Creation::Created:
            return essai;
        case SafeWriter::Creation::Taken:
        case SafeWriter::Creation::Failed:
            break;
        }
    }
    return {};
}

QString raisonSysteme(int err)
{
    return qt_error_string(err);
}

// Opens the folder named nom in the open folder dans, made (readable by the user alone) when
// missing, following no link; -1 with errno set.
int ouvrirOuCreer(int dans, const QByteArray &nom, bool creer)
{
    for (int essai = 0; essai < 3; ++essai) {
        const int fd =
            ::openat(dans, nom.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0 || errno != ENOENT || !creer)
            return fd;
        if (::mkdirat(dans, nom.constData(), 0700) != 0 && errno != EEXIST)
            return -1;
    }
    return -1;
}

// Whether st describes the file or folder f, as made (its device and inode).
bool meme(const struct stat &st, const Faite &f)
{
    return quint64(st.st_dev) == f.dev && quint64(st.st_ino) == f.ino;
}

// The same for the open file fd.
bool meme(int fd, const Faite &f)
{
    struct stat st
    {};
    return ::fstat(fd, &st) == 0 && meme(st, f);
}

Faite faite(const QString &chemin, const struct stat &st, const QByteArray *octets = nullptr)
{
    return {chemin, quint64(st.st_dev), quint64(st.st_ino),
            octets ? QCryptographicHash::hash(*octets, QCryptographicHash::Sha256) : QByteArray(),
            octets ? qint64(octets->size()) : -1};
}

// Whether the file nom of the open folder dans is still the file f, as made: not a link, the
// same inode, the same size, the same bytes. A file of another size is another file, whatever
// it holds, and is not read; the bytes of one of the same size are read a piece at a time, so
// that a copy written over meanwhile, however large it has grown, costs no more memory than a
// piece, and stops being read once it is past the size made.
bool fichierFait(int dans, const QByteArray &nom, const Faite &f)
{
    const FdOuvert fd(
        ::openat(dans, nom.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st
    {};
    if (!fd.ok() || ::fstat(fd.fd(), &st) != 0 || !S_ISREG(st.st_mode) || !meme(st, f)
        || qint64(st.st_size) != f.taille)
        return false;
    QCryptographicHash empreinte(QCryptographicHash::Sha256);
    QByteArray morceau(64 * 1024, Qt::Uninitialized);
    qint64 lu = 0;
    for (;;) {
        const ssize_t n = ::read(fd.fd(), morceau.data(), size_t(morceau.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        lu += n;
        if (lu > f.taille)
            return false; // grown since it was looked at
        empreinte.addData(QByteArrayView(morceau.constData(), n));
    }
    return lu == f.taille && empreinte.result() == f.empreinte;
}

// Makes the open folder fd readable and writable by the user alone; false with errno set. A
// folder opened only as a place (O_PATH: the user may not read it) is changed through its entry
// in /proc.
bool rendrePrive(int fd)
{
    if (::fchmod(fd, 0700) == 0)
        return true;
    if (errno != EBADF)
        return false;
    char proc[64];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    return ::chmod(proc, 0700) == 0;
}

// Opens the folder of lieu, each part of the path looked at as it is reached (so that nothing
// can be swapped for a link behind the check): a link is followed only when it belongs to the
// user or to the system (root); the program's own folders must belong to the user. With faire,
// a part that is missing is made, readable by the user alone, and a folder of the program's own
// that others may write is made the user's alone: once it is, no one else can put anything in
// it, nor swap what it holds. Only a folder reached by its own name is changed: one the user's
// link leads to is his (a folder he shares with his group, his data folder), and when others may
// write it, it takes nothing. Otherwise no folder (fd() -1), and raison says why.
FdOuvert ouvrirLieu(const Lieu &lieu, QString *raison, bool faire = true)
{
    struct Etape
    {
        QByteArray nom;
        bool propre;  // must be the user's own folder
        QString lien; // for such a folder reached through a link, that link's path
    };
    std::deque<Etape> reste;
    const auto devant = [&reste](const QByteArray &chemin, bool propreDernier,
                                 const QString &lien) {
        std::vector<Etape> e;
        for (const QByteArray &n : chemin.split('/'))
            if (!n.isEmpty())
                e.push_back({n, false, {}});
        if (e.empty())
            e.push_back({QByteArrayLiteral("."), false, {}});
        e.back().propre = propreDernier;
        e.back().lien = propreDernier ? lien : QString();
        reste.insert(reste.begin(), e.begin(), e.end());
    };
    for (qsizetype i = lieu.propres.size() - 1; i >= 0; --i)
        devant(QFile::encodeName(lieu.propres.at(i)), true, {});
    devant(QFile::encodeName(lieu.donnees), false, {});

    const uid_t moi = ::geteuid();
    const auto echec = [raison](const QString &r) {
        if (raison)
            *raison = r;
        return FdOuvert();
    };
    if (!QDir::isAbsolutePath(lieu.donnees))
        return echec(raisonSysteme(ENOENT));
    FdOuvert ici(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    QString chemin; // the path reached, for the messages
    int liens = 0;
    while (ici.fd() >= 0 && !reste.empty()) {
        const Etape e = reste.front();
        reste.pop_front();
        const QString nom = QFile::decodeName(e.nom);
        const QString suivant = chemin + u'/' + nom;
        struct stat st
        {};
        if (::fstatat(ici.fd(), e.nom.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISLNK(st.st_mode)) {
            if (st.st_uid != moi && st.st_uid != 0)
                return echec(Localisation::Txt_AutreProprietaire().arg(suivant));
            if (++liens > 40)
                return echec(raisonSysteme(ELOOP));
            QByteArray cible(PATH_MAX, '\0');
            const ssize_t n = ::readlinkat(ici.fd(), e.nom.constData(), cible.data(), PATH_MAX);
            if (n < 0)
                return echec(raisonSysteme(errno));
            cible.truncate(n);
            if (cible.startsWith('/')) {
                ici = FdOuvert(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
                chemin.clear();
            }
            devant(cible, e.propre, e.lien.isEmpty() ? suivant : e.lien);
            continue;
        }
        FdOuvert d(ouvrirOuCreer(ici.fd(), e.nom, faire));
        if (d.fd() < 0 && (errno == EACCES || errno == EPERM))
            d = FdOuvert(::openat(ici.fd(), e.nom.constData(),
                                  O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (d.fd() < 0 && errno == ELOOP && ++liens <= 40) {
            // Made a link since it was looked at: looked at again as one.
            reste.push_front(e);
            continue;
        }
        if (d.fd() < 0)
            return echec(raisonSysteme(errno));
        if (::fstat(d.fd(), &st) != 0)
            return echec(raisonSysteme(errno));
        if (e.propre && st.st_uid != moi)
            return echec(Localisation::Txt_AutreProprietaire().arg(suivant));
        if (e.propre && faire && (st.st_mode & 022) != 0) {
            if (!e.lien.isEmpty())
                return echec(Localisation::Txt_LienDossierOuvert().arg(e.lien));
            if (!rendrePrive(d.fd()))
                return echec(raisonSysteme(errno));
        }
        chemin = e.nom == "." ? chemin : e.nom == ".." ? chemin.section(u'/', 0, -2) : suivant;
        ici = std::move(d);
    }
    if (ici.fd() < 0)
        return echec(raisonSysteme(errno));
    return ici;
}

// Removes what g made in its folder of copies, found in the open folder parent: each file it
// made that is still the same file (the user may have put his own there meanwhile, under that
// name too), then the folders it made, which go only when nothing else is left in them. Every
// folder is opened without following a link and must be the one made.
void retirerFaites(int parent, const Gardees &g)
{
    if (g.faites.isEmpty() || !g.faites.at(0).chemin.isEmpty())
        return;
    const QByteArray nom = QFile::encodeName(g.nom);
    const FdOuvert dossier(
        ::openat(parent, nom.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dossier.ok() || !meme(dossier.fd(), g.faites.at(0)))
        return;
    // The folder made for the relative path sous, open; -1 when it is not there as made.
    const auto ouvrirFait = [&](const QString &sous) {
        for (const Faite &f : g.faites) {
            if (f.chemin != sous)
                continue;
            FdOuvert d(::openat(dossier.fd(), QFile::encodeName(sous).constData(),
                                O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            return d.ok() && meme(d.fd(), f) ? std::move(d) : FdOuvert();
        }
        return FdOuvert();
    };
    for (qsizetype i = g.faites.size() - 1; i >= 1; --i) {
        const Faite &f = g.faites.at(i);
        const QString sous = f.chemin.section(u'/', 0, -2);
        const QByteArray n = QFile::encodeName(f.chemin.section(u'/', -1));
        const FdOuvert d = sous.isEmpty() ? FdOuvert(::dup(dossier.fd())) : ouvrirFait(sous);
        if (!d.ok())
            continue;
        if (f.empreinte.isEmpty()) {
            const FdOuvert fait = ouvrirFait(f.chemin);
            if (fait.ok())
                ::unlinkat(d.fd(), n.constData(), AT_REMOVEDIR); // only when empty
        } else if (fichierFait(d.fd(), n, f)) {
            ::unlinkat(d.fd(), n.constData(), 0);
        }
    }
    struct stat st
    {};
    if (::fstatat(parent, nom.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
        && meme(st, g.faites.at(0)))
        ::unlinkat(parent, nom.constData(), AT_REMOVEDIR); // only when empty
}

} // namespace

QList<Copie> NonEcrits(const DonneesSession &donnees, const QString &dossBdD)
{
    const BaseDonnees &bd = donnees.Bd();
    const auto dansBase = [&dossBdD](const QString &relatif) {
        return dossBdD.isEmpty() ? QString() : QDir(dossBdD).filePath(relatif);
    };
    QList<Copie> copies;
    for (int no = 0; no < bd.Fiches.size(); ++no) {
        const Fiche &f = bd.Fiches.at(no);
        if (f.EcritureEchouee && !f.LectureEchouee) {
            const QString disque = f.NomFichDisque().toString();
            copies.append({nomCopieFiche(donnees, no),
                           OctetsTxt(Store::CreerTxtFiche(f, bd.TabDateNaiss)),
                           disque.isEmpty() ? 0600 : modeDe(dansBase(disque))});
        }
        const QString ca = Store::NomFichChiAffFiche(f);
        if (f.ChiAffEcritureEchouee && !ca.isEmpty() && !f.ChiAffLectureEchouee) {
            const QString chemin = QString(DbNames::DossChiAff) + u'/' + ca;
            copies.append({chemin, OctetsTxt(f.CP_ChiAff().toString()), modeDe(dansBase(chemin))});
        }
    }
    const QString parametres = QString(DbNames::DossParametres) + u'/';
    if (bd.MarquesEcritureEchouee) {
        const QString chemin = parametres + DbNames::FichMarques;
        copies.append({chemin,
                       OctetsTxt(Store::TexteListeMarques(bd.TabMarques, bd.TabMarqFich,
                                                          Localisation::Txt_MarqueBase())),
                       modeDe(dansBase(chemin))});
    }
    if (const std::optional<QString> evnts = Store::TexteEvntsNonEcrit(bd)) {
        const QString chemin = parametres + DbNames::FichEvnts;
        copies.append({chemin, OctetsTxt(*evnts), modeDe(dansBase(chemin))});
    }
    return copies;
}

Gardees Garder(const QList<Copie> &copies, const Lieu &lieu, const QDateTime &maintenant)
{
    Gardees g;
    if (copies.isEmpty() || lieu.donnees.isEmpty())
        return g;
    const QString base = lieu.Chemin();
    const auto nonGardee = [&g](const QString &texte) {
        Fncts::Console(texte);
        g.nonGardees.append(texte);
    };
    // A folder of its own, made here: no earlier copy is ever mixed in or replaced.
    const QString horodate = maintenant.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    QString raison;
    const FdOuvert parent = ouvrirLieu(lieu, &raison);
    FdOuvert dossier;
    QString chemin;
    for (int n = 0; parent.fd() >= 0 && n < Store::kNumeroMax && dossier.fd() < 0; ++n) {
        const QString nom = n == 0 ? horodate : Store::NomNumerote(horodate, n);
        const QByteArray n8 = QFile::encodeName(nom);
        if (::mkdirat(parent.fd(), n8.constData(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            raison = raisonSysteme(errno);
            break;
        }
        WriteSteps::Reached("copies-folder-made");
        // What stands under that name now, looked at once opened: the folder just made, or
        // what was put in its place, which takes nothing.
        dossier = FdOuvert(ouvrirOuCreer(parent.fd(), n8, false));
        struct stat st
        {};
        if (dossier.fd() < 0 || ::fstat(dossier.fd(), &st) != 0) {
            raison = raisonSysteme(errno);
            dossier = FdOuvert();
            break;
        }
        if (st.st_uid != ::geteuid()) {
            raison = Localisation::Txt_AutreProprietaire().arg(QDir(base).filePath(nom));
            dossier = FdOuvert();
            break;
        }
        chemin = QDir(base).filePath(nom) + u'/';
        g.nom = nom;
        g.faites.append(faite(QString(), st));
    }
    if (dossier.fd() < 0) {
        nonGardee(Localisation::Txt_DossNonCree().arg(base)
                  + (raison.isEmpty() ? QString() : u'\n' + raison));
        return g;
    }
    const SafeWriter w;
    int gardees = 0;
    for (const Copie &c : copies) {
        const QString sousDossier = c.chemin.section(u'/', 0, -2);
        const QString nom = c.chemin.section(u'/', -1);
        const QString ici = sousDossier.isEmpty() ? chemin : chemin + sousDossier + u'/';
        QString pourquoi;
        FdOuvert sous;
        const FdOuvert *dans = &dossier;
        if (!sousDossier.isEmpty()) {
            sous = FdOuvert(ouvrirOuCreer(dossier.fd(), QFile::encodeName(sousDossier), true));
            dans = &sous;
            struct stat st
            {};
            if (sous.fd() < 0 || ::fstat(sous.fd(), &st) != 0)
                pourquoi = raisonSysteme(errno);
            else if (std::none_of(g.faites.cbegin(), g.faites.cend(),
                                  [&](const Faite &f) { return f.chemin == sousDossier; }))
                g.faites.append(faite(sousDossier, st));
        }
        const QString cree = dans->fd() < 0 ? QString() : creer(w, *dans, ici, nom, c, &pourquoi);
        struct stat st
        {};
        if (cree.isEmpty()) {
            nonGardee(TexteFichNonEcrit(ici + nom, pourquoi));
        } else {
            ++gardees;
            if (::fstatat(dans->fd(), QFile::encodeName(cree).constData(), &st, AT_SYMLINK_NOFOLLOW)
                == 0)
                g.faites.append(
                    faite(sousDossier.isEmpty() ? cree : sousDossier + u'/' + cree, st, &c.octets));
        }
    }
    if (gardees == 0) {
        retirerFaites(parent.fd(), g);
        g.nom.clear();
        g.faites.clear();
        return g;
    }
    g.dossier = chemin;
    return g;
}

void Retirer(const Gardees &g, const Lieu &lieu)
{
    if (g.nom.isEmpty() || !Fncts::IsPlainFileName(g.nom))
        return;
    const FdOuvert parent = ouvrirLieu(lieu, nullptr);
    if (parent.fd() >= 0)
        retirerFaites(parent.fd(), g);
}

bool Retrouve(const QString &dossier)
{
    QString d = dossier;
    while (d.endsWith(u'/'))
        d.chop(1);
    const QString nom = d.section(u'/', -1);
    const QString place = d.section(u'/', 0, -2);
    if (!Fncts::IsPlainFileName(nom) || !QDir::isAbsolutePath(dossier))
        return false;
    // The place of the copies as the quit reached it: the program's own folders, below the data
    // folder, must still be the user's.
    Lieu lieu = LieuCopies();
    const QString propres = u'/' + lieu.propres.join(u'/');
    if (place.endsWith(propres))
        lieu.donnees = place.chopped(propres.size());
    else
        lieu = {place.isEmpty() ? QStringLiteral("/") : place, {}};
    const FdOuvert parent = ouvrirLieu(lieu, nullptr, false);
    if (!parent.ok())
        return false;
    const FdOuvert fd(::openat(parent.fd(), QFile::encodeName(nom).constData(),
                               O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st
    {};
    return fd.ok() && ::fstat(fd.fd(), &st) == 0 && st.st_uid == ::geteuid();
}

QString Lieu::Chemin() const
{
    QString c = donnees;
    for (const QString &p : propres)
        c = QDir(c).filePath(p);
    return c;
}

Lieu LieuCopies()
{
    Lieu l;
    l.donnees = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // A relative XDG_DATA_HOME would put the copies below whichever folder the program was
    // started from, where the next start from elsewhere would not find them.
    if (l.donnees.isEmpty() || QDir::isRelativePath(l.donnees))
        l.donnees = QDir::homePath() + QStringLiteral("/.local/share");
    if (!QCoreApplication::organizationName().isEmpty())
        l.propres.append(QCoreApplication::organizationName());
    l.propres.append(QCoreApplication::applicationName());
    l.propres.append(Localisation::Txt_DossCopies());
    return l;
}

QString Base()
{
    return LieuCopies().Chemin();
}

QStringList Fichiers(const QString &dossier)
{
    QStringList noms;
    QDirIterator it(dossier, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    const QDir d(dossier);
    while (it.hasNext())
        noms.append(d.relativeFilePath(it.next()));
    noms.sort();
    return noms;
}

} // namespace CopiesGardees
