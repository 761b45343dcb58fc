#include "store/load.h"

#include "common/dbnames.h"
#include "common/parts.h"
#include "store/evenements.h"
#include "store/fichefile.h"

#include <QDateTime>
#include <QFile>
#include <QSet>
#include <QStringDecoder>
#include <QTimeZone>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <vector>

namespace Store {
namespace {

// The folder is read through the system calls directly: a load of 50,000 records is mostly
// file-system work, and each file then costs one open relative to the open folder, one fstat
// (type, size and modification time at once), the reads to its end and one close. Listing uses the entry type readdir gives, so no
// file is stat'ed just to be listed.

constexpr qsizetype kFichsParLotMin = 500; // below this a thread costs more than it saves

// Turns every CR LF and lone LF into CR, in place (the text only shrinks).
void lignesEnCR(QString &s)
{
    if (!s.contains(u'\n'))
        return;
    QChar *d = s.data();
    const qsizetype n = s.size();
    qsizetype j = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = d[i];
        if (c == u'\r') {
            d[j++] = c;
            if (i + 1 < n && d[i + 1] == u'\n')
                ++i;
        } else if (c == u'\n') {
            d[j++] = QChar(u'\r');
        } else {
            d[j++] = c;
        }
    }
    s.truncate(j);
}

QString avecSlash(const QString &dossier)
{
    return dossier.endsWith(u'/') ? dossier : dossier + u'/';
}

// Local wall-clock time of a file time. The offset from UTC is constant between two transitions
// of the system's time zone, so it is looked up once per such span, not once per file (the C
// library's local-time conversion stats /etc/localtime at every call).
class HeureLocale
{
public:
    DateHeure convertir(qint64 secsUtc)
    {
        for (const Span &s : std::as_const(m_spans))
            if (secsUtc >= s.debut && secsUtc < s.fin)
                return depuisSecsLocales(secsUtc + s.decalage);
        const QDateTime utc = QDateTime::fromSecsSinceEpoch(secsUtc, QTimeZone::utc());
        Span s{secsUtc, secsUtc + 1, m_tz.offsetFromUtc(utc)};
        if (m_tz.hasTransitions()) {
            const QTimeZone::OffsetData avant = m_tz.previousTransition(utc.addSecs(1));
            const QTimeZone::OffsetData apres = m_tz.nextTransition(utc);
            s.debut = avant.atUtc.isValid() ? avant.atUtc.toSecsSinceEpoch()
                                            : std::numeric_limits<qint64>::min();
            s.fin = apres.atUtc.isValid() ? apres.atUtc.toSecsSinceEpoch()
                                          : std::numeric_limits<qint64>::max();
            m_spans.append(s);
        }
        return depuisSecsLocales(secsUtc + s.decalage);
    }

private:
    struct Span
    {
        qint64 debut, fin; // [debut, fin) in seconds since the epoch, UTC
        int decalage;      // seconds to add to UTC
    };
    static DateHeure depuisSecsLocales(qint64 secs)
    {
        qint64 jours = secs / 86400, reste = secs % 86400;
        if (reste < 0) {
            reste += 86400;
            --jours;
        }
        return DateHeure(QDate(1970, 1, 1).addDays(jours), QTime(0, 0).addSecs(int(reste)));
    }
    QTimeZone m_tz = QTimeZone::systemTimeZone();
    QList<Span> m_spans;
};

enum class Disparu { Non, Oui };

// Reads a whole regular file. Never blocks on a FIFO and never follows a symbolic link at the
// last step when noFollow is set. modif receives the file's modification time (local wall clock).
// The file is opened relative to the folder dirFd (AT_FDCWD for a path of its own), so the
// kernel does not walk the whole path again for each of thousands of files. r.texte and octets
// are buffers kept from one file to the next: a load allocates nothing per file to read it.
Disparu lireFichier(int dirFd, const QByteArray &chemin, TexteLu &r, DateHeure *modif,
                    HeureLocale *heure, bool noFollow, QByteArray &octets)
{
    r.etat = EtatLecture::Ok;
    r.texte.truncate(0);
    const int fd = ::openat(dirFd, chemin.constData(),
                            O_RDONLY | O_CLOEXEC | O_NONBLOCK | (noFollow ? O_NOFOLLOW : 0));
    if (fd < 0) {
        r.etat = EtatLecture::Illisible;
        return errno == ENOENT ? Disparu::Oui : Disparu::Non;
    }
    struct stat st{};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        if (modif && heure)
            *modif = heure->convertir(st.st_mtim.tv_sec);
        // One read normally does it; the loop carries on after a short read, and past the size
        // fstat gave when the file is growing.
        qsizetype lu = 0;
        if (octets.size() < qsizetype(st.st_size) + 1)
            octets.resize(qsizetype(st.st_size) + 1);
        for (;;) {
            if (lu == octets.size())
                octets.resize(octets.size() * 2);
            const ssize_t n = ::read(fd, octets.data() + lu, size_t(octets.size() - lu));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0)
                break;
            lu += n;
        }
        if (ok) {
            // UTF-8 never gives more UTF-16 units than it has bytes.
            QStringDecoder dec(QStringDecoder::Utf8);
            r.texte.resize(lu);
            const QChar *fin =
                dec.appendToBuffer(r.texte.data(), QByteArrayView(octets.constData(), lu));
            r.texte.truncate(fin - r.texte.constData());
            if (dec.hasError())
                r.etat = EtatLecture::Utf8Invalide;
        }
        if (octets.size() > (1 << 22)) { // a huge file does not keep its buffers for the others
            octets = QByteArray();
            r.texte.squeeze();
        }
    }
    if (::close(fd) != 0)
        ok = false;
    if (!ok) {
        r.texte.truncate(0);
        r.etat = EtatLecture::Illisible;
        return Disparu::Non;
    }
    lignesEnCR(r.texte);
    return Disparu::Non;
}

// A folder kept open for the files read in it; closed when it goes.
class DossOuvert
{
public:
    explicit DossOuvert(const QByteArray &chemin, bool noFollow)
        : m_fd(::open(chemin.constData(),
                      O_RDONLY | O_DIRECTORY | O_CLOEXEC | (noFollow ? O_NOFOLLOW : 0)))
    {
    }
    ~DossOuvert()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    DossOuvert(const DossOuvert &) = delete;
    DossOuvert &operator=(const DossOuvert &) = delete;
    int fd() const { return m_fd; }
    bool ok() const { return m_fd >= 0; }

private:
    int m_fd;
};

// The regular files directly inside an open folder (links and everything else passed over), in
// the order the folder lists them. A name that is not valid in the system's encoding (UTF-8) has
// no text that leads back to the file: it is left out and, when asked, handed back for the list of
// files that could not be read.
QStringList fichiersReguliers(const DossOuvert &dossier, QStringList *nomsIllisibles = nullptr)
{
    QStringList noms;
    if (!dossier.ok())
        return noms;
    // fdopendir takes the descriptor over; give it a copy so the folder stays open for reading.
    const int copie = ::fcntl(dossier.fd(), F_DUPFD_CLOEXEC, 0);
    DIR *dir = copie >= 0 ? ::fdopendir(copie) : nullptr;
    if (!dir) {
        if (copie >= 0)
            ::close(copie);
        return noms;
    }
    while (const dirent *e = ::readdir(dir)) {
        unsigned char type = e->d_type;
        if (type == DT_UNKNOWN) { // some file systems do not say: ask without following links
            struct stat st{};
            if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            type = S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (type != DT_REG)
            continue;
        QString nom = QFile::decodeName(e->d_name);
        if (QFile::encodeName(nom) != QByteArrayView(e->d_name)) {
            if (nomsIllisibles)
                nomsIllisibles->append(std::move(nom));
            continue;
        }
        noms.append(std::move(nom));
    }
    ::closedir(dir);
    return noms;
}

bool estFichFiche(const QString &nom)
{
    // ".txt" alone has no extension (its only dot is its first character). "..txt" and "...txt"
    // would give the records "." and "..", names no record may have: a path built from them
    // leaves the file's folder, so they are passed over like any file that is no record file.
    if (nom.size() <= 4 || !nom.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
        return false;
    const QStringView nomFiche = QStringView(nom).chopped(4);
    return nomFiche != u"." && nomFiche != u"..";
}

// Whether a record file's record name was taken by a record before it, letter case ignored.
enum class Doublon : quint8 {
    Non,
    Casse, // the same name in other letters ("ACME" after "Acme"): a turnover file of its own
    Exact, // the same name ("Acme" from "Acme.TXT" after "Acme.txt"): the same turnover file
};

// For each record file name, in the folder's order, whether its record name was taken before
// it, by an earlier file or by a record already in the index. Two hash lookups per file. Names
// are compared as an event names a record (NomLien: a TAB, CR or LF is a blank), so that no
// two records written back can be named alike in the event list.
QList<Doublon> doublons(const QList<Fiche> &deja, const QStringList &noms)
{
    QSet<QString> exacts, plies; // the record names taken, as they are and case-folded
    exacts.reserve(deja.size() + noms.size());
    plies.reserve(deja.size() + noms.size());
    const auto prendre = [&](const QString &nomFiche) {
        const qsizetype avant = plies.size();
        plies.insert(NomLien(nomFiche).toCaseFolded());
        if (plies.size() != avant) {
            exacts.insert(nomFiche);
            return Doublon::Non;
        }
        const qsizetype exactsAvant = exacts.size();
        exacts.insert(nomFiche);
        return exacts.size() == exactsAvant ? Doublon::Exact : Doublon::Casse;
    };
    for (const Fiche &f : deja)
        prendre(f.CP_NomFich);
    QList<Doublon> r;
    r.reserve(noms.size());
    for (const QString &nom : noms)
        r.append(prendre(nom.chopped(4)));
    return r;
}

} // namespace

TexteLu LireTxt(const QString &chemin)
{
    TexteLu r;
    QByteArray tampon;
    lireFichier(AT_FDCWD, QFile::encodeName(chemin), r, nullptr, nullptr, false, tampon);
    return r;
}

namespace {

// What every reader of one load shares, read-only.
struct Contexte
{
    const DossOuvert &dos;
    const DossOuvert &dosChiAff;
    const QSet<QString> &fichsChiAff;
    const QStringList &noms;
    const QList<Doublon> &doublons; // parallel to noms
};

// One contiguous run of the record files, read by one thread into its own slots of the index.
struct Lot
{
    qsizetype debut = 0, fin = 0;  // positions in the list of names
    QList<DateHeure> naiss;        // the run's birth-date slots; CPPersDateId counts from 0 here
    QStringList ilisibles;
    QStringList enDouble;
    QList<qsizetype> disparus;     // positions of files deleted while the folder was being read
};

void lireLot(const Contexte &ctx, Fiche *dest, Lot &lot)
{
    TexteLu lu, luCA;
    HeureLocale heure;
    QByteArray tampon;
    for (qsizetype i = lot.debut; i < lot.fin; ++i) {
        const QString &nom = ctx.noms.at(i);
        DateHeure modif;
        const Disparu disparu =
            lireFichier(ctx.dos.fd(), QFile::encodeName(nom), lu, &modif, &heure, true, tampon);
        if (disparu == Disparu::Oui) {
            lot.disparus.append(i);
            continue;
        }

        Fiche f = LireFiche(lu.texte, lot.naiss);
        f.CP_NomFich = nom.chopped(4);
        f.CP_DateModif = modif.isNull() ? DateHeure::Maintenant() : modif;
        f.NomFichDisque = nom;
        if (!lu.ok()) {
            f.LectureEchouee = true;
            lot.ilisibles.append(nom);
        }
        const Doublon doublon = ctx.doublons.at(i);
        if (doublon != Doublon::Non) {
            // Written back, it would be taken for the other record: renamed with it, linked
            // to its events, mixed with it by whoever opens the folder on a system that
            // ignores letter case.
            f.LectureEchouee = true;
            lot.enDouble.append(nom);
        }

        const QString nomChiAff = DbNames::NomFichChiAff(f.CP_NomFich);
        if (doublon == Doublon::Exact) {
            f.ChiAffAutreFiche = true;
            f.ChiAffLectureEchouee = true;
        } else if (ctx.fichsChiAff.contains(nomChiAff)) {
            lireFichier(ctx.dosChiAff.fd(), QFile::encodeName(nomChiAff), luCA, nullptr, nullptr,
                        true, tampon);
            QStringView ca(luCA.texte);
            while (ca.endsWith(u'\r'))
                ca.chop(1);
            f.CP_ChiAff = ca.toString();
            if (!luCA.ok()) {
                f.ChiAffLectureEchouee = true;
                lot.ilisibles.append(DbNames::DossChiAff + u'/' + nomChiAff);
            }
        }
        dest[i] = std::move(f);
    }
}

// The persons of a run were given slots counted from 0 in the run; in the index they come after
// the slots already there. Slots stay in record order, so the result is the one a single pass
// gives.
void decalerSlots(Fiche *fiches, qsizetype n, qsizetype decalage)
{
    if (decalage == 0)
        return;
    for (qsizetype i = 0; i < n; ++i) {
        QString &ids = fiches[i].CPPersDateId;
        if (ids.isEmpty())
            continue;
        QString neuf;
        neuf.reserve(ids.size() + 8 * NbItems(ids));
        qsizetype pos = 0;
        while (pos < ids.size()) {
            qsizetype fin = ids.indexOf(u'\t', pos + 1);
            if (fin < 0)
                fin = ids.size();
            neuf += u'\t';
            neuf += QString::number(ValEnt(QStringView(ids).sliced(pos + 1, fin - pos - 1)) + decalage);
            pos = fin;
        }
        ids = std::move(neuf);
    }
}

} // namespace

FichsASignaler LireTsFichs(BaseDonnees &bd, const QString &dossBdD)
{
    FichsASignaler signales;
    QStringList &ilisibles = signales.illisibles;
    const QString dossier = avecSlash(dossBdD);
    // The database folder itself may be reached through a link; its sub-folder may not.
    const DossOuvert dos(QFile::encodeName(dossier), false);
    if (!dos.ok()) {
        if (errno != ENOENT) // there, but not readable: say so rather than show an empty base
            ilisibles.append(dossier);
        return signales;
    }
    QStringList nomsIllisibles;
    QStringList noms = fichiersReguliers(dos, &nomsIllisibles);
    noms.removeIf([](const QString &n) { return !estFichFiche(n); });
    for (const QString &nom : std::as_const(nomsIllisibles))
        if (estFichFiche(nom))
            ilisibles.append(nom);
    const QList<Doublon> doubles = doublons(bd.Fiches, noms);

    // The turnover files, listed once, so each record costs one hash lookup, not a stat.
    const DossOuvert dosChiAff(QFile::encodeName(dossier + DbNames::DossChiAff), true);
    QSet<QString> fichsChiAff;
    {
        const QStringList l = fichiersReguliers(dosChiAff);
        fichsChiAff = QSet<QString>(l.begin(), l.end());
    }

    // A large folder is read by one thread per core the process may run on (not capped like the
    // work in memory), each over a contiguous run of names and into its own slots of the index, so
    // the record numbers follow the folder's order as in one pass. The time goes into system
    // calls and page faults, which run side by side.
    const qsizetype n = noms.size();
    const int nbLots = Parts::Count(n, kFichsParLotMin, Parts::Cores());
    std::vector<Lot> lots(std::size_t(nbLots), Lot{});
    for (int k = 0; k < nbLots; ++k) {
        lots[std::size_t(k)].debut = Parts::Begin(n, nbLots, k);
        lots[std::size_t(k)].fin = Parts::Begin(n, nbLots, k + 1);
    }
    const qsizetype base = bd.Fiches.size();
    bd.Fiches.resize(base + n);
    Fiche *dest = bd.Fiches.data() + base; // detached here, before any thread writes
    const Contexte ctx{dos, dosChiAff, fichsChiAff, noms, doubles};
    Parts::Run(nbLots, [&](int k) { lireLot(ctx, dest, lots[std::size_t(k)]); });

    QList<qsizetype> disparus;
    for (Lot &lot : lots) {
        decalerSlots(dest + lot.debut, lot.fin - lot.debut, bd.TabDateNaiss.size());
        bd.TabDateNaiss.append(std::move(lot.naiss));
        ilisibles.append(std::move(lot.ilisibles));
        signales.enDouble.append(std::move(lot.enDouble));
        disparus.append(lot.disparus);
    }
    // Files deleted during the load leave no record (rare: one linear pass when it happens).
    if (!disparus.isEmpty()) {
        QList<bool> garder(n, true);
        for (qsizetype i : std::as_const(disparus))
            garder[i] = false;
        qsizetype j = base;
        for (qsizetype i = 0; i < n; ++i)
            if (garder.at(i))
                bd.Fiches[j++] = std::move(bd.Fiches[base + i]);
        bd.Fiches.resize(j);
    }
    return signales;
}

namespace {
constexpr int kMaxLignes = 20; // lines a message names; the others are counted
} // namespace

QString TexteListe(const QString &intro, const QStringList &lignes, const QString &fin)
{
    if (lignes.isEmpty())
        return {};
    QString t = intro + u'\n';
    for (int i = 0; i < lignes.size() && i < kMaxLignes; ++i)
        t += lignes.at(i) + u'\n';
    if (lignes.size() > kMaxLignes)
        t += QStringLiteral("… et %1 autres\n").arg(lignes.size() - kMaxLignes);
    return t + fin;
}

QString TexteListeFichiers(const QString &intro, const QStringList &noms, const QString &fin)
{
    QStringList cites = noms;
    for (int i = 0; i < cites.size() && i < kMaxLignes; ++i)
        cites[i] = QStringLiteral("“") + cites.at(i) + QStringLiteral("”");
    return TexteListe(intro, cites, fin);
}

QString TexteFichsIlisibles(const QStringList &noms)
{
    return TexteListeFichiers(
        QStringLiteral("Ces fichiers n'ont pas pu être lus, ou ne sont pas en UTF-8 :"), noms,
        QStringLiteral("Leurs fiches restent dans la liste, mais elles ne seront jamais "
                       "réenregistrées, pour que ces fichiers ne soient pas abîmés."));
}

QString TexteFichsEnDouble(const QStringList &noms)
{
    return TexteListeFichiers(
        QStringLiteral("Ces fichiers portent le nom d'une autre fiche, aux majuscules, "
                       "minuscules et blancs près :"),
        noms,
        QStringLiteral("Leurs fiches restent dans la liste, mais elles ne seront jamais "
                       "réenregistrées, pour ne pas être confondues avec l'autre fiche. "
                       "Renommez ces fichiers pour pouvoir les modifier."));
}

QString TexteEvntsDateIllisible(const QStringList &evnts)
{
    return TexteListe(
        QStringLiteral("Dans “") + DbNames::DossParametres + u'/' + DbNames::FichEvnts
            + QStringLiteral("”, la date de ces événements n'a pas pu être lue :"),
        evnts,
        QStringLiteral("Ils sont datés d'aujourd'hui. Le fichier n'est réenregistré que si "
                       "vous modifiez les événements."));
}

QString TexteFichsASignaler(const FichsASignaler &f)
{
    QStringList parties;
    for (const QString &t : {TexteFichsIlisibles(f.illisibles), TexteFichsEnDouble(f.enDouble),
                             TexteEvntsDateIllisible(f.evntsDateIllisible)})
        if (!t.isEmpty())
            parties.append(t);
    return parties.join(QStringLiteral("\n\n"));
}

} // namespace Store
