#include "store/htaccess.h"

#include "common/app.h"
#include "common/fileitems.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "common/safewriter.h"
#include "common/textclean.h"
#include "store/fiche.h"
#include "store/load.h"
#include "system/parts.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <utility>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <ctime>
#include <functional>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace HtAccess {

namespace {

const QString kSepMarques = QStringLiteral("    ");

// Runs travail(i) for every i in 0..n-1 on a few threads at once. Used for the disk flushes of a
// batch: each waits for the disk on its own, and the file system gathers them into few commits.
void EnParallele(int n, const std::function<void(int)> &travail)
{
    const int nbFils = std::min(n, 16);
    if (nbFils <= 1) {
        for (int i = 0; i < n; ++i)
            travail(i);
        return;
    }
    std::atomic<int> suivant{0};
    std::vector<std::thread> fils;
    fils.reserve(nbFils);
    for (int t = 0; t < nbFils; ++t)
        fils.emplace_back([&] {
            for (int i = suivant++; i < n; i = suivant++)
                travail(i);
        });
    for (std::thread &f : fils)
        f.join();
}

// What a batch stopped by a crash left beside the access files of folder: our temporary files
// (TempFiles), and the hidden copies of earlier versions of the program, "<access file>.~ql"
// and six letters or digits, which hold the id:code lists in a folder a web server may serve.
// Those carry no process number: only ours, a minute old at least, are taken.
void RetirerRestes(const QString &dossier)
{
    const int fd =
        ::open(QFile::encodeName(dossier).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    const int copie = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    DIR *dir = copie >= 0 ? ::fdopendir(copie) : nullptr;
    if (!dir && copie >= 0)
        ::close(copie);
    bool retire = false;
    const time_t maintenant = ::time(nullptr);
    while (dir) {
        const dirent *e = ::readdir(dir);
        if (!e)
            break;
        if (e->d_name[0] != '.' || (e->d_type != DT_REG && e->d_type != DT_UNKNOWN))
            continue;
        if (TempFiles::IsName(e->d_name)) {
            retire = TempFiles::RemoveIfAbandoned(fd, e->d_name) || retire;
            continue;
        }
        const QByteArrayView nom(e->d_name);
        const qsizetype ql = nom.lastIndexOf(QByteArrayView(".~ql"));
        if (!nom.startsWith(".ht") || ql < 3 || nom.size() != ql + 10)
            continue;
        const QByteArrayView six = nom.sliced(ql + 4);
        if (!std::all_of(six.begin(), six.end(),
                         [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }))
            continue;
        struct stat st
        {};
        if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
            && st.st_uid == ::geteuid() && maintenant - st.st_ctim.tv_sec > 60
            && ::unlinkat(fd, e->d_name, 0) == 0)
            retire = true;
    }
    if (dir)
        ::closedir(dir);
    if (retire)
        SafeWriter::SyncOpenFolder(fd);
    ::close(fd);
}

} // namespace

QStringList EcrireLot(const QList<Ecriture> &lot)
{
    const SafeWriter ecrivain;
    const int n = int(lot.size());
    QStringList raisons(n);
    // At most this many files are open at once (two descriptors each: the file and its folder).
    constexpr int kParTour = 128;
    for (int debut = 0; debut < n; debut += kParTour) {
        const int fin = std::min(n, debut + kParTour);
        std::vector<SafeWriter::Pending> attente(static_cast<size_t>(fin - debut));
        std::vector<char> manquant(static_cast<size_t>(fin - debut), 0);

        // 1. Every new content into a file of its target's folder that has no name yet, with
        // the permissions (and, where allowed, the owner) of the file it replaces, and synced.
        // The files are done in parallel, so the batch waits for the disk about once, not once
        // per file.
        EnParallele(fin - debut, [&](int k) {
            const Ecriture &e = lot.at(debut + k);
            SafeWriter::Pending &p = attente[size_t(k)];
            // Only an existing file is rewritten, never made: unnamed, the new one simply goes.
            if (ecrivain.Prepare(p, e.chemin, e.contenu, false) && !p.Existed()) {
                manquant[size_t(k)] = 1;
                p = SafeWriter::Pending();
            }
        });

        // 2. Folder by folder, in parallel: each new file takes its target's place, then the
        // folder is synced so that the new names survive a power cut. Replacing a file frees the
        // old one's blocks, which on a file system mounted with "discard" waits for the disk: one
        // more reason to do the folders side by side. A failed folder sync leaves each file whole
        // (old or new after a power cut), so it does not make the write fail.
        QStringList dossiers;
        QList<QList<int>> parDossier;
        for (int k = 0; k < fin - debut; ++k) {
            const SafeWriter::Pending &p = attente[size_t(k)];
            if (manquant[size_t(k)] || p.Error() != 0)
                continue;
            const qsizetype d = dossiers.indexOf(p.Folder());
            if (d < 0) {
                dossiers.append(p.Folder());
                parDossier.append(QList<int>{k});
            } else {
                parDossier[d].append(k);
            }
        }
        EnParallele(int(dossiers.size()), [&](int d) {
            bool remplace = false;
            for (const int k : parDossier.at(d))
                remplace = ecrivain.Replace(attente[size_t(k)]) || remplace;
            if (remplace)
                ecrivain.SyncFolder(dossiers.at(d));
        });

        for (int k = 0; k < fin - debut; ++k) {
            const SafeWriter::Pending &p = attente[size_t(k)];
            if (manquant[size_t(k)])
                raisons[debut + k] = qt_error_string(ENOENT);
            else if (p.Error() != 0)
                raisons[debut + k] = ecrivain.Reason(p);
        }
    }
    return raisons;
}

QStringList MarquesFiche(QStringView cpMarque)
{
    QStringList noms;
    for (QStringView n : cpMarque.split(kSepMarques))
        if (!n.isEmpty())
            noms.append(n.toString());
    return noms;
}

QHash<QString, QList<int>> FichesParMarque(const QList<Fiche> &fiches)
{
    // Side by side over contiguous runs of records, each with an index of its own, put together
    // in run order: every brand's records stay in record order, as one pass gives them.
    const qsizetype n = fiches.size();
    const int nbParts = Parts::Count(n, 5000);
    struct Part
    {
        QStringList cles;               // the case-folded brand names met, by their number
        std::vector<QList<int>> parCle; // the records of each, in record order
    };
    std::vector<Part> parts(static_cast<std::size_t>(nbParts));
    Parts::Run(nbParts, [&](int k) {
        Part &ici = parts[std::size_t(k)];
        QHash<QString, int> numeros;
        // Many records share the same brands text: each distinct text is cut into case-folded
        // names once, each name once, so a record is listed once per brand. The texts are looked
        // up where they lie (the records' blocks, the shared values' table), never copied: the
        // records are not changed while this runs.
        QHash<QStringView, QList<int>> parTexte;
        for (qsizetype no = Parts::Begin(n, nbParts, k); no < Parts::Begin(n, nbParts, k + 1);
             ++no) {
            const QStringView texte = fiches.at(no).CP_Marque();
            if (texte.isEmpty())
                continue;
            auto it = parTexte.constFind(texte);
            if (it == parTexte.constEnd()) {
                QList<int> nums;
                for (QStringView nom : texte.split(kSepMarques)) {
                    if (nom.isEmpty())
                        continue;
                    const QString cle = nom.toString().toCaseFolded();
                    auto c = numeros.constFind(cle);
                    if (c == numeros.constEnd()) {
                        c = numeros.insert(cle, int(ici.cles.size()));
                        ici.cles.append(cle);
                        ici.parCle.emplace_back();
                    }
                    if (!nums.contains(*c))
                        nums.append(*c);
                }
                it = parTexte.insert(texte, nums);
            }
            for (const int num : *it)
                ici.parCle[std::size_t(num)].append(int(no));
        }
    });
    QHash<QString, QList<int>> index;
    for (Part &p : parts) {
        for (qsizetype i = 0; i < p.cles.size(); ++i) {
            QList<int> &nos = index[p.cles.at(i)];
            if (nos.isEmpty())
                nos = std::move(p.parCle[std::size_t(i)]);
            else
                nos.append(p.parCle[std::size_t(i)]);
        }
    }
    return index;
}

namespace {

// A line compared and hashed with its letter case ignored, as its case-folded text would be,
// without making that text: each character (a surrogate pair as one) folded on the way.
struct SansCasse
{
    QStringView texte;
};

// The character of t at i (a surrogate pair as one), case-folded; i moves past it.
char32_t PlieSuivant(QStringView t, qsizetype &i)
{
    char32_t c = t[i++].unicode();
    if (QChar::isHighSurrogate(c) && i < t.size() && t[i].isLowSurrogate())
        c = QChar::surrogateToUcs4(char16_t(c), t[i++].unicode());
    return QChar::toCaseFolded(c);
}

size_t qHash(SansCasse s, size_t graine = 0) noexcept
{
    size_t h = graine ^ size_t(0xcbf29ce484222325ULL);
    for (qsizetype i = 0; i < s.texte.size();)
        h = (h ^ PlieSuivant(s.texte, i)) * size_t(0x100000001b3ULL);
    return h;
}

bool operator==(SansCasse a, SansCasse b) noexcept
{
    qsizetype i = 0, j = 0;
    while (i < a.texte.size() && j < b.texte.size())
        if (PlieSuivant(a.texte, i) != PlieSuivant(b.texte, j))
            return false;
    return i == a.texte.size() && j == b.texte.size();
}

} // namespace

std::optional<QString> NouveauTexte(QStringView ancien, const QList<QStringView> &idsCodes,
                                    int nbLignHtAcs)
{
    QList<QStringView> vieux;
    for (QStringView l : ancien.split(u'\r'))
        if (!l.isEmpty())
            vieux.append(l);
    QList<QStringView> nouveau = vieux.mid(0, std::max(nbLignHtAcs, 0));
    QSet<SansCasse> presents;
    presents.reserve(nouveau.size() + idsCodes.size());
    for (const QStringView l : std::as_const(nouveau))
        presents.insert({l});
    for (const QStringView v : idsCodes) {
        if (v.isEmpty() || v == u":")
            continue;
        const qsizetype avant = presents.size();
        presents.insert({v});
        if (presents.size() != avant)
            nouveau.append(v);
    }
    // A file this function wrote holds its lines in this very order: the common case is settled
    // without sorting; lines of another count always differ.
    if (vieux == nouveau)
        return std::nullopt;
    if (vieux.size() == nouveau.size()) {
        QList<QStringView> a = vieux, b = nouveau;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        if (a == b)
            return std::nullopt;
    }
    qsizetype taille = 1;
    for (const QStringView l : std::as_const(nouveau))
        taille += l.size() + 1;
    QString texte;
    texte.reserve(taille);
    for (const QStringView l : std::as_const(nouveau)) {
        texte += l;
        texte += u'\r';
    }
    if (nouveau.isEmpty())
        texte += u'\r';
    return texte;
}

std::optional<QString> NouveauTexte(QStringView ancien, const QStringList &idsCodes,
                                    int nbLignHtAcs)
{
    QList<QStringView> vues;
    vues.reserve(idsCodes.size());
    for (const QString &v : idsCodes)
        vues.append(v);
    return NouveauTexte(ancien, vues, nbLignHtAcs);
}

bool FichierAcces(const QString &path)
{
    if (!Fncts::PasNil_Existe_Alias(path, true))
        return false;
    const QFileInfo fi(path);
    return fi.isFile() && fi.fileName().startsWith(QLatin1String(".ht"));
}

bool AutreFichierChoisi(const QString &path)
{
    return !path.isEmpty() && Fncts::PasNil_Existe_Alias(path, true) && !FichierAcces(path);
}

QString MessageNonAcces(const QStringList &chemins)
{
    return Localisation::Txt_FichsNonAcces() + u'\n' + chemins.join(u'\n');
}

QString MessageIlisible(const QString &chemin)
{
    return Localisation::Txt_AccesIllisible().arg(chemin);
}

namespace {
// Writes the batch and notes in c what was written and what failed.
void Ecrire(Compte &c, const QList<Ecriture> &lot)
{
    const QStringList raisons = EcrireLot(lot);
    for (qsizetype k = 0; k < lot.size(); ++k) {
        if (raisons.at(k).isEmpty())
            c.ecrit = true;
        else
            c.echecs.append({lot.at(k).chemin, raisons.at(k)});
    }
}
} // namespace

Entree Entree::De(const BaseDonnees &bd, const App &app)
{
    return {bd.Fiches, bd.TabMarques, bd.TabMarqFich, bd.MarquesIllisibles, app.NbLignHtAcs};
}

bool Entree::MemesDonnees(const Entree &o) const
{
    return fiches.isSharedWith(o.fiches) && tabMarques.isSharedWith(o.tabMarques)
           && tabMarqFich.isSharedWith(o.tabMarqFich) && marquesIllisibles == o.marquesIllisibles
           && nbLignHtAcs == o.nbLignHtAcs;
}

Compte Reecrire(const Entree &e)
{
    Compte c;
    if (e.tabMarques.size() != e.tabMarqFich.size()) {
        c.erreur = QStringLiteral("CreerHtAccess\nTabMarques = %1, TabMarqFich = %2")
                       .arg(e.tabMarques.size())
                       .arg(e.tabMarqFich.size());
        return c;
    }
    // 1. Which brands have an access file to work on, grouped by the file's real path: two brands
    // may name the same file, and the second one then works on what the first one will have
    // written, as if the files were written one after the other.
    struct Groupe
    {
        QString chemin;               // as the first of its brands names it
        QString reel;                 // the file itself, every link followed
        QList<qsizetype> rangs;       // its brands, in the list's order
        bool lu = true;               // false: its file could not be read, it is left as it is
        std::optional<QString> texte; // what it will hold (CR line ends), if that differs
    };
    QList<Groupe> groupes;
    QHash<QString, qsizetype> groupeParFichier;
    for (qsizetype i = 0; i < e.tabMarques.size(); ++i) {
        const QString &chemin = e.tabMarqFich.at(i);
        if (chemin.isEmpty() || !FichierAcces(chemin)) {
            // A missing file is no error (nothing is ever created here); a file that exists but
            // is not an access file is never rewritten, and the user is told why.
            if (AutreFichierChoisi(chemin) && !c.autres.contains(chemin))
                c.autres.append(chemin);
            continue;
        }
        // From a brand list that was not valid UTF-8, a name with an undecodable character is
        // not the brand's real name: no record would match it, and its file would lose every
        // line. The user was told at the load that the brand list could not be read.
        if (e.marquesIllisibles && e.tabMarques.at(i).contains(QChar::ReplacementCharacter))
            continue;
        const QString cle = QFileInfo(chemin).canonicalFilePath();
        const auto g = groupeParFichier.constFind(cle);
        if (g != groupeParFichier.constEnd()) {
            groupes[*g].rangs.append(i);
        } else {
            groupeParFichier.insert(cle, groupes.size());
            groupes.append({chemin, cle, {i}, true, std::nullopt});
        }
    }

    // 2. Each file's new text. The files are independent of each other, so they are worked out
    // side by side over the records grouped by brand once; the index is only read meanwhile.
    if (!groupes.isEmpty()) {
        const QHash<QString, QList<int>> parMarque = FichesParMarque(e.fiches);
        const qsizetype nbGroupes = groupes.size();
        const int nbParts = Parts::Count(nbGroupes, 8, Parts::Cores());
        Parts::Run(nbParts, [&](int k) {
            for (qsizetype gi = Parts::Begin(nbGroupes, nbParts, k);
                 gi < Parts::Begin(nbGroupes, nbParts, k + 1); ++gi) {
                Groupe &g = groupes[gi];
                const Store::TexteLu lu = Store::LireTxt(g.chemin);
                if (!lu.ok()) {
                    // Its header and its lines are not known: replacing it would lose them.
                    g.lu = false;
                    continue;
                }
                QString actuel = lu.texte;
                for (const qsizetype i : std::as_const(g.rangs)) {
                    // Views into the records' blocks, which e holds unchanged meanwhile.
                    QList<QStringView> ids;
                    const auto fiches = parMarque.constFind(e.tabMarques.at(i).toCaseFolded());
                    if (fiches != parMarque.constEnd()) {
                        ids.reserve(fiches->size());
                        for (const int no : *fiches)
                            ids.append(e.fiches.at(no).CP_IdCodeAcces());
                    }
                    if (std::optional<QString> texte = NouveauTexte(actuel, ids, e.nbLignHtAcs)) {
                        actuel = *texte;
                        g.texte = std::move(texte);
                    }
                }
            }
        });
    }

    // 3. What a batch stopped by a crash left beside the access files goes first, written or not
    // this time. Then the files that change, written as one batch.
    QStringList dossiers;
    for (const Groupe &g : std::as_const(groupes)) {
        const QString dossier = QFileInfo(g.reel).absolutePath();
        if (!dossiers.contains(dossier))
            dossiers.append(dossier);
    }
    for (const QString &dossier : std::as_const(dossiers))
        RetirerRestes(dossier);

    QList<Ecriture> lot;
    for (qsizetype gi = 0; gi < groupes.size(); ++gi) {
        const Groupe &g = groupes.at(gi);
        if (!g.lu) {
            c.illisibles.append(g.chemin);
            continue;
        }
        if (!g.texte)
            continue;
        // As every text file of the program: UTF-8, CR LF after every line. The lines were cut
        // at every line end, so each CR of the text ends one.
        QByteArray corps;
        if (g.texte->contains(u'\n')) {
            corps = Fncts::NormLineEnds(*g.texte, QStringLiteral("\r\n")).toUtf8();
            if (!corps.endsWith("\r\n"))
                corps += "\r\n";
        } else {
            corps = g.texte->toUtf8();
            corps.replace('\r', QByteArrayView("\r\n"));
        }
        lot.append({g.chemin, corps});
    }
    if (c.illisibles.isEmpty())
        Ecrire(c, lot);
    else
        c.aEcrire = std::move(lot);
    return c;
}

bool Signaler(Compte c, QStringList *nonEcrits,
              const std::function<bool(const QString &chemin)> &aSignaler)
{
    if (!c.erreur.isEmpty()) {
        Fncts::ErrorReport(c.erreur);
        return false;
    }
    for (const QString &chemin : std::as_const(c.illisibles)) {
        if (!aSignaler || aSignaler(chemin)) {
            Fncts::Beep();
            Fncts::MsgBox(MessageIlisible(chemin));
        }
    }
    if (!c.aEcrire.isEmpty())
        Ecrire(c, std::exchange(c.aEcrire, {}));
    for (const auto &[chemin, raison] : std::as_const(c.echecs)) {
        Fncts::BeepNbT(3);
        Fncts::MyDialogBox(TexteFichNonEcrit(chemin, raison), QString(), Localisation::Btn_Ok(),
                           QString(), QString(), 1);
        if (nonEcrits)
            nonEcrits->append(chemin);
    }
    QStringList autres = c.autres;
    if (aSignaler)
        autres.removeIf([&aSignaler](const QString &chemin) { return !aSignaler(chemin); });
    if (!autres.isEmpty()) {
        Fncts::Beep();
        Fncts::MsgBox(MessageNonAcces(autres));
    }
    return c.ecrit;
}

bool CreerHtAccess(const BaseDonnees &bd, const App &app, QStringList *nonEcrits,
                   const std::function<bool(const QString &chemin)> &aSignaler)
{
    return Signaler(Reecrire(Entree::De(bd, app)), nonEcrits, aSignaler);
}

} // namespace HtAccess
