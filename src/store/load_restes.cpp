#include "store/load_p.h"

#include "common/dbnames.h"
#include "common/fileitems.h"
#include "common/safewriter.h"

#include <QFile>

#include <sys/stat.h>

#include <memory>

namespace Store::Chargement {
namespace {

// The name of a record's turnover file as the system has it (from the name its file was read
// under).
QByteArray nomChiAff(const Fiche &f)
{
    QByteArray n = QFile::encodeName(f.NomFichDisque().toString());
    n.chop(4);
    n.append(kSuffixeChiAff);
    return n;
}

// A turnover file without a record may be what a stop left in the middle of a rename
// (App::RenomFiche) or a deletion (SuppFichiersFiche): the table got its new name, or its name
// in the trash or a temporary one, beside the old one, and the record file moved or went, but
// the old name was not removed yet. It is then a second name of another turnover file whose
// record exists, of one of our temporary files, or of a file in the trash (or, on a file system
// without hard links, a copy of it with the same bytes and modification time): that name is
// removed, so it can never lend a table to a record later given its name. On a file system that
// ignores letter case, a table whose name differs from its record's only in letter case (a stop
// between the two renames of "acme" to "Acme") is the record's: it is read as such, whether the
// system gives both spellings one inode or, as exFAT through FUSE does, each one its own.
void rangerChiAff(BaseDonnees &bd, const QString &dossier, const DossOuvert &dosChiAff,
                  const QList<QByteArray> &orphelins, const QList<QByteArray> &tempsChiAff,
                  const QHash<QByteArrayView, qsizetype> &fichsChiAff)
{
    const int fdCA = dosChiAff.fd();
    std::unique_ptr<DossOuvert> corbeille; // opened once it is needed
    NomsSysteme nomsCorbeille;
    bool retire = false;
    TexteLu lu;
    QByteArray tampon;
    for (const QByteArray &o : orphelins) {
        struct stat so
        {};
        if (::fstatat(fdCA, o.constData(), &so, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(so.st_mode))
            continue;
        lireFichier(fdCA, o.constData(), lu, nullptr, nullptr, true, tampon);
        if (!lu.ok())
            continue;
        QStringView texte(lu.texte);
        while (texte.endsWith(u'\r'))
            texte.chop(1);

        // The other names it may have: a record's turnover file holding the same text...
        bool autreNom = false;
        for (qsizetype i = 0; i < bd.Fiches.size() && !autreNom; ++i) {
            const Fiche &f = bd.Fiches.at(i);
            if (f.ChiAffAutreFiche || f.CP_ChiAff().size() != texte.size() || f.CP_ChiAff() != texte
                || f.NomFichDisque().isEmpty())
                continue;
            const QByteArray n = nomChiAff(f);
            autreNom = n != o && fichsChiAff.contains(n)
                       && SameOrCopy(so, fdCA, o.constData(), fdCA, n.constData());
        }
        // ... a temporary name beside it...
        for (qsizetype k = 0; k < tempsChiAff.size() && !autreNom; ++k)
            autreNom = SameOrCopy(so, fdCA, o.constData(), fdCA, tempsChiAff.at(k).constData());
        // ... or its name in the trash, "<record name>_$ <date>[ (n)].txt".
        if (!autreNom) {
            if (!corbeille) {
                corbeille = std::make_unique<DossOuvert>(
                    QFile::encodeName(dossier + DbNames::DossFichsSupp), true);
                nomsCorbeille = fichiersReguliers(*corbeille);
            }
            const QByteArray debut = o.chopped(4) + ' ';
            for (qsizetype k = 0; k < nomsCorbeille.size() && !autreNom; ++k) {
                const QByteArrayView c = nomsCorbeille.vue(k);
                autreNom =
                    c.startsWith(debut) && c.endsWith(".txt")
                    && SameOrCopy(so, fdCA, o.constData(), corbeille->fd(), nomsCorbeille.nul(k));
            }
        }
        if (autreNom) {
            if (::unlinkat(fdCA, o.constData(), 0) == 0)
                retire = true;
            continue;
        }

        // A record of the same name in other letters, without a table of its own, whose table
        // name the folder finds as this very file.
        const QString nomFiche = QFile::decodeName(o.chopped(kSuffixeChiAff.size()));
        for (qsizetype i = 0; i < bd.Fiches.size(); ++i) {
            Fiche &f = bd.Fiches[i];
            if (f.ChiAffAutreFiche || !f.CP_ChiAff().isEmpty() || f.NomFichDisque().isEmpty()
                || f.CP_NomFich().size() != nomFiche.size()
                || f.CP_NomFich().compare(nomFiche, Qt::CaseInsensitive) != 0)
                continue;
            const QByteArray n = nomChiAff(f);
            struct stat sf
            {};
            if (fichsChiAff.contains(n)
                || ::fstatat(fdCA, n.constData(), &sf, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            // One file: the same inode, or, where each spelling has an inode of its own (exFAT
            // through FUSE), the one entry the folder lists under either spelling.
            if ((sf.st_dev == so.st_dev && sf.st_ino == so.st_ino)
                || Fncts::SameEntryByCase(dossier + DbNames::DossChiAff, QFile::decodeName(o),
                                          QFile::decodeName(n))) {
                f.setCP_ChiAff(texte.toString());
                f.ChiAffLu = true;
                break;
            }
        }
    }
    if (retire)
        SafeWriter::SyncOpenFolder(fdCA);
}

} // namespace

// What a stopped write left: turnover files under a second name, temporary files. The records
// already in the index before this load (the first base) have their tables too.
void rangerRestes(BaseDonnees &bd, qsizetype base, const QString &dossier, const DossOuvert &dos,
                  const NomsSysteme &bruts, const DossOuvert &dosChiAff, const NomsSysteme &chiAff,
                  const QHash<QByteArrayView, qsizetype> &fichsChiAff,
                  std::vector<quint8> &prisesChiAff)
{
    for (qsizetype i = 0; i < base; ++i) {
        const auto pris = fichsChiAff.constFind(nomChiAff(bd.Fiches.at(i)));
        if (pris != fichsChiAff.constEnd() && !bd.Fiches.at(i).NomFichDisque().isEmpty())
            prisesChiAff[std::size_t(*pris)] = 1;
    }
    QList<QByteArray> orphelins, tempsChiAff, tempsBdD;
    for (qsizetype i = 0; i < chiAff.size(); ++i) {
        const QByteArrayView v = chiAff.vue(i);
        if (v.startsWith('.') && TempFiles::IsName(v))
            tempsChiAff.append(v.toByteArray());
        else if (!prisesChiAff[std::size_t(i)] && v.size() > kSuffixeChiAff.size()
                 && v.endsWith(kSuffixeChiAff))
            orphelins.append(v.toByteArray());
    }
    if (!orphelins.isEmpty())
        rangerChiAff(bd, dossier, dosChiAff, orphelins, tempsChiAff, fichsChiAff);
    if (!tempsChiAff.isEmpty())
        TempFiles::RemoveAbandoned(dosChiAff.fd(), tempsChiAff);
    for (qsizetype i = 0; i < bruts.size(); ++i) {
        const QByteArrayView v = bruts.vue(i);
        if (v.startsWith('.') && TempFiles::IsName(v))
            tempsBdD.append(v.toByteArray());
    }
    if (!tempsBdD.isEmpty())
        TempFiles::RemoveAbandoned(dos.fd(), tempsBdD);
    // The list files' folder is written the same way.
    TempFiles::RemoveAbandoned(dossier + DbNames::DossParametres);
}

} // namespace Store::Chargement
