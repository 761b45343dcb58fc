#include "store/load_p.h"

#include "common/dbnames.h"
#include "store/fichefile.h"
#include "system/anneau.h"
#include "system/heaps.h"
#include "system/lecture.h"
#include "system/parts.h"

#include <QDateTime>
#include <QFile>
#include <QStringDecoder>
#include <QTimeZone>

#include <dirent.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>
#include <optional>
#include <utility>

namespace Store::Chargement {
namespace {

// The folder is read through the system calls directly: a load of 50,000 records is mostly
// file-system work, and each file then costs one open relative to the open folder, one fstat
// (type, size and modification time at once), the reads to its end and one close; the opens,
// reads and closes of a batch of records are handed to the kernel together where it takes them
// (lireLot). Listing uses the entry type the folder gives, so no file is stat'ed just to be listed.

// Turns every CR LF and lone LF into CR in the n bytes at b, in place, before they are decoded;
// returns how many are left. CR and LF are ASCII: they are never part of a multi-byte sequence,
// and the UTF-8 decoder ends a broken sequence alike at any ASCII byte, so this gives what
// converting the decoded text would give, at a fraction of the cost (whole lines moved at once,
// a byte a character instead of two, and nothing to do for a file without LF).
qsizetype lignesEnCR(char *b, qsizetype n)
{
    const char *const fin = b + n;
    const char *s = b;
    char *d = b;
    while (const auto *lf = static_cast<const char *>(std::memchr(s, '\n', size_t(fin - s)))) {
        const qsizetype longueur = lf - s;
        const bool apresCR = longueur > 0 && lf[-1] == '\r'; // read before the move below
        if (d != s)
            std::memmove(d, s, size_t(longueur));
        d += longueur;
        if (!apresCR)
            *d++ = '\r';
        s = lf + 1;
    }
    if (d == s)
        return n;
    std::memmove(d, s, size_t(fin - s));
    return (d - b) + (fin - s);
}

} // namespace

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

namespace {

// The n bytes of a file read whole at octets, into r: their line ends made CR on the bytes
// (octets is changed), then decoded; r.etat tells whether they were valid UTF-8.
void decoder(char *octets, qsizetype n, TexteLu &r)
{
    n = lignesEnCR(octets, n);
    // UTF-8 never gives more UTF-16 units than it has bytes.
    QStringDecoder dec(QStringDecoder::Utf8);
    r.texte.resize(n);
    const QChar *fin = dec.appendToBuffer(r.texte.data(), QByteArrayView(octets, n));
    r.texte.truncate(fin - r.texte.constData());
    r.etat = dec.hasError() ? EtatLecture::Utf8Invalide : EtatLecture::Ok;
}

// A file that could not be opened, checked, read or closed.
void illisible(TexteLu &r)
{
    r.texte.truncate(0);
    r.etat = EtatLecture::Illisible;
}

// A reader's buffers after a huge file: not kept for the others.
void lacherSiEnorme(QByteArray &octets, TexteLu &r)
{
    if (octets.size() > (1 << 22)) {
        octets = QByteArray();
        r.texte.squeeze();
    }
}
} // namespace

// Reads a whole regular file. Never blocks on a FIFO and never follows a symbolic link at the
// last step when noFollow is set. modif receives the file's modification time (local wall clock).
// The file is opened relative to the folder dirFd (AT_FDCWD for a path of its own), so the
// kernel does not walk the whole path again for each of thousands of files. r.texte and octets
// are buffers kept from one file to the next: a load allocates nothing per file to read it.
Disparu lireFichier(int dirFd, const char *chemin, TexteLu &r, DateHeure *modif, HeureLocale *heure,
                    bool noFollow, QByteArray &octets)
{
    r.etat = EtatLecture::Ok;
    r.texte.truncate(0);
    const int fd =
        ::openat(dirFd, chemin, O_RDONLY | O_CLOEXEC | O_NONBLOCK | (noFollow ? O_NOFOLLOW : 0));
    if (fd < 0) {
        r.etat = EtatLecture::Illisible;
        return errno == ENOENT ? Disparu::Oui : Disparu::Non;
    }
    struct stat st
    {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        if (modif && heure)
            *modif = heure->convertir(st.st_mtim.tv_sec);
        qsizetype lu = 0;
        ok = Lecture::JusquAuBout(fd, qsizetype(st.st_size), octets, lu);
        if (ok)
            decoder(octets.data(), lu, r);
        lacherSiEnorme(octets, r);
    }
    if (::close(fd) != 0)
        ok = false;
    if (!ok)
        illisible(r);
    return Disparu::Non;
}

// Lists the folder with getdents64 straight into one buffer kept for the whole listing (readdir
// takes a lock per entry), each regular file's name copied once into the list.
NomsSysteme fichiersReguliers(const DossOuvert &dossier)
{
    NomsSysteme noms;
    if (!dossier.ok())
        return noms;
    // getdents64 reads from the descriptor's own position: a copy of the descriptor would share
    // it, so the folder is opened again, the open folder kept as it is for the files read in it.
    const int fd = ::openat(dossier.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return noms;
    // The folder's size is about the room its names take on most file systems (each entry
    // holds the name and a few bytes more): the names' block taken that large is never copied
    // as it grows. A size that says nothing only leaves the block to grow.
    struct stat st
    {};
    if (::fstat(fd, &st) == 0)
        noms.reserver(std::min<qsizetype>(st.st_size, qsizetype(16) << 20));
    constexpr std::size_t kTampon = std::size_t(64) << 10;
    const std::unique_ptr<char[]> tampon(new char[kTampon]);
    for (;;) {
        const ssize_t lus = ::getdents64(fd, tampon.get(), kTampon);
        if (lus < 0 && errno == EINTR)
            continue;
        if (lus <= 0)
            break;
        for (ssize_t o = 0; o < lus;) {
            const auto *e = reinterpret_cast<const struct dirent64 *>(tampon.get() + o);
            o += e->d_reclen;
            unsigned char type = e->d_type;
            if (type == DT_UNKNOWN) { // some file systems do not say: ask without following links
                struct stat st
                {};
                if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                type = S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
            }
            if (type == DT_REG)
                noms.ajouter(e->d_name, qsizetype(std::strlen(e->d_name)));
        }
    }
    ::close(fd);
    return noms;
}

namespace {

// The flags every file of the load is opened with: never blocking on a FIFO, never following a
// symbolic link at the last step.
constexpr int kOuverture = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW;

// Records whose files (the record files and their turnover files) are opened, read and closed
// together, a few system calls a batch instead of three a file (Anneau).
constexpr qsizetype kFichesParLot = 64;
constexpr unsigned kFichsParLot = 2 * kFichesParLot;
// A batch reads its files into one buffer of at most this many bytes; a file that does not fit
// (a huge file, or many large ones) is read on its own.
constexpr qsizetype kOctetsParLot = qsizetype(1) << 22;
// The room a turnover file is read into before it is checked (nearly every one is far smaller).
constexpr qsizetype kPlaceChiAff = 4096;
// Marks the token of a piece of advice given before a read (the read's token is the file's).
constexpr quint64 kConseil = quint64(1) << 32;

// How many records a reading thread's batch holds: a batch keeps its files open until its closes,
// two a record, and the batches of all the threads the reading may run take at most a quarter of
// the descriptors the process may have open (1,024 on many desktops), however many cores there are.
qsizetype fichesParLot()
{
    rlimit r{};
    qsizetype descripteurs = 1024;
    if (::getrlimit(RLIMIT_NOFILE, &r) == 0)
        descripteurs = r.rlim_cur == RLIM_INFINITY
                           ? std::numeric_limits<qsizetype>::max() / 2
                           : qsizetype(std::min<rlim_t>(r.rlim_cur, 1u << 30));
    return std::clamp<qsizetype>(descripteurs / 4 / Parts::Cores() / 2, 1, kFichesParLot);
}

// One file of a batch: what opening, checking, reading and closing it gave.
struct FichLot
{
    int ouverture = -1;      // its descriptor, or -errno of the open (-ENOENT: gone)
    bool aFermer = false;    // the descriptor is open, ours to close
    bool regulier = false;   // fstat gave a regular file: taille and modif are its
    bool avantVerif = false; // a turnover file read before it was checked by fstat
    int conseil = 0;         // what the advice asked before that read gave (-ESPIPE: a FIFO)
    qsizetype taille = 0;
    qint64 modif = 0;     // seconds since the epoch, UTC
    qsizetype debut = -1; // where its bytes are in the batch's buffer; -1 until read there
    qsizetype lu = -1;    // how many bytes, or below 0 for a read error
    int ferme = 0;        // what its close gave
};

// Checks open file fl by fstat: whether it is a regular file, and then its size and time.
bool verifier(FichLot &fl)
{
    struct stat st
    {};
    if (::fstat(fl.ouverture, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    fl.regulier = true;
    fl.taille = qsizetype(st.st_size);
    fl.modif = qint64(st.st_mtim.tv_sec);
    return true;
}

// The buffer a batch reads its files into: mapped apart from the heaps and given back whole when
// the reading ends, so the heaps the records' blocks fill are laid out as they would be without
// it. Its first size() bytes are kept when it grows.
class TamponLot
{
public:
    TamponLot() = default;
    TamponLot(const TamponLot &) = delete;
    TamponLot &operator=(const TamponLot &) = delete;
    ~TamponLot() { lacher(); }
    char *data() { return m_octets; }
    qsizetype size() const { return m_taille; }
    void resize(qsizetype n)
    {
        if (n > m_capacite) {
            const long page = ::sysconf(_SC_PAGESIZE);
            const qsizetype pas = page > 0 ? qsizetype(page) : 4096;
            const qsizetype capacite = (std::max(n, 2 * m_capacite) + pas - 1) / pas * pas;
            void *p = m_octets
                          ? ::mremap(m_octets, size_t(m_capacite), size_t(capacite), MREMAP_MAYMOVE)
                          : ::mmap(nullptr, size_t(capacite), PROT_READ | PROT_WRITE,
                                   MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p == MAP_FAILED)
                qBadAlloc();
            m_octets = static_cast<char *>(p);
            m_capacite = capacite;
        }
        m_taille = n;
    }
    void append(const char *octets, qsizetype n)
    {
        const qsizetype debut = m_taille;
        resize(debut + n);
        if (n > 0)
            std::memcpy(m_octets + debut, octets, size_t(n));
    }
    void lacher()
    {
        if (m_octets)
            ::munmap(m_octets, size_t(m_capacite));
        m_octets = nullptr;
        m_taille = m_capacite = 0;
    }

private:
    char *m_octets = nullptr;
    qsizetype m_taille = 0, m_capacite = 0;
};

// What one thread keeps from one file to the next.
struct Lecteur
{
    TexteLu lu, luCA;
    HeureLocale heure;
    QByteArray tampon, nomChiAffSys;
    TextesFiche textes; // the record's texts, made here, then put into it as one block
    quintptr tas = 0;   // the heap last asked to be backed by huge pages
    // A batch's turnover file names (each ended by a NUL), where each starts and its place in the
    // turnover folder's list (-1 for none), its files (record k, then its turnover file at
    // kFichesParLot + k) and the buffer they are read into. The ring is declared last: it goes
    // first, before the memory its operations were given.
    QByteArray nomsCA;
    std::array<qsizetype, kFichesParLot> debutNomCA{}, prisCA{};
    std::array<FichLot, kFichsParLot> fichs;
    TamponLot tamponLot;
    // A batch's opens, or its reads with a piece of advice before each turnover file's.
    std::optional<Anneau> anneau{std::in_place,
                                 kFichsParLot + kFichesParLot}; // none once descriptors ran short
};

// Appends to noms the name of the turnover file of the record file named nomSys, as the system
// has it (the record file's own bytes without ".txt", four ASCII characters, then the suffix),
// and a NUL; returns its place in the turnover folder's list, or -1 when there is none.
qsizetype chercherChiAff(const Contexte &ctx, QByteArrayView nomSys, QByteArray &noms)
{
    const qsizetype debut = noms.size();
    noms.append(nomSys.chopped(4));
    noms.append(kSuffixeChiAff);
    const auto pris = ctx.fichsChiAff.constFind(QByteArrayView(noms).sliced(debut));
    noms.append('\0');
    return pris == ctx.fichsChiAff.constEnd() ? -1 : *pris;
}

// Record file j of lot, record i of the index, into dest[i], from its text in l.lu and the time
// modif its file was changed (null when not known); lireCA() reads its turnover file's text into
// l.luCA when it has one and returns the file's place in the turnover folder's list, else -1.
// What the user is to be told goes to the run of files t.
template<typename LireCA>
void faireFiche(const Contexte &ctx, Fiche *dest, const Lot &lot, qsizetype j,
                const DateHeure &modif, Tranche &t, Lecteur &l, const LireCA &lireCA)
{
    const qsizetype i = lot.debut + j;
    const QString &nom = lot.noms.at(j);
    Fiche &f = dest[i];
    const qsizetype slotsAvant = t.naiss.size();
    LireFiche(l.textes, f, l.lu.texte, t.naiss, false);
    // Room for the persons' slot numbers, written once the runs before this one are counted.
    if (const qsizetype nbPers = t.naiss.size() - slotsAvant; nbPers > 0) {
        QString &ids = l.textes.ouvrir(Fiche::Texte::CPPersDateId);
        for (qsizetype k = 0; k < nbPers; ++k) {
            ids += u'\t';
            ids.resize(ids.size() + ctx.chiffresSlot, u'0');
        }
        l.textes.fermer(Fiche::Texte::CPPersDateId);
    }
    l.textes.set(Fiche::Texte::CP_NomFich, QStringView(nom).chopped(4));
    f.CP_DateModif = modif.isNull() ? DateHeure::Maintenant() : modif;
    l.textes.set(Fiche::Texte::NomFichDisque, nom);
    if (!l.lu.ok()) {
        f.LectureEchouee = true;
        t.ilisibles.append(nom);
    }
    const Doublon doublon = ctx.doublons[i];
    if (doublon != Doublon::Non) {
        // Written back, it would be taken for the other record: renamed with it, linked to its
        // events, mixed with it by whoever opens the folder on a system that ignores letter case.
        f.LectureEchouee = true;
        t.enDouble.append(nom);
    }

    if (doublon == Doublon::Exact) {
        f.ChiAffAutreFiche = true;
        f.ChiAffLectureEchouee = true;
    } else if (const qsizetype pris = lireCA(); pris >= 0) {
        ctx.prisesChiAff[pris] = 1;
        f.ChiAffLu = true;
        QStringView ca(l.luCA.texte);
        while (ca.endsWith(u'\r'))
            ca.chop(1);
        l.textes.set(Fiche::Texte::CP_ChiAff, ca);
        if (!l.luCA.ok()) {
            f.ChiAffLectureEchouee = true;
            t.ilisibles.append(DbNames::DossChiAff + u'/' + DbNames::NomFichChiAff(nom.chopped(4)));
        }
    }
    // The record's texts, its turnover text among them, become its one block.
    l.textes.appliquer(f);
    Heaps::AskHugePages(f.blocTextes(), l.tas);
}

// Reads record file j of lot, record i of the index, into dest[i], one system call at a time.
void lireFiche(const Contexte &ctx, Fiche *dest, const Lot &lot, qsizetype j, Tranche &t,
               Lecteur &l)
{
    const QByteArrayView nomSys = ctx.bruts.vue(lot.bruts.at(j));
    DateHeure modif;
    if (lireFichier(ctx.dos.fd(), nomSys.data(), l.lu, &modif, &l.heure, true, l.tampon)
        == Disparu::Oui) {
        t.disparus.append(lot.debut + j);
        return;
    }
    faireFiche(ctx, dest, lot, j, modif, t, l, [&] {
        l.nomChiAffSys.truncate(0);
        const qsizetype pris = chercherChiAff(ctx, nomSys, l.nomChiAffSys);
        if (pris >= 0)
            lireFichier(ctx.dosChiAff.fd(), l.nomChiAffSys.constData(), l.luCA, nullptr, nullptr,
                        true, l.tampon);
        return pris;
    });
}

// What file fl of a batch gave, into r as lireFichier gives it.
Disparu resultatLot(const FichLot &fl, TamponLot &tamponLot, TexteLu &r, DateHeure *modif,
                    HeureLocale *heure)
{
    if (fl.ouverture < 0) {
        illisible(r);
        return fl.ouverture == -ENOENT ? Disparu::Oui : Disparu::Non;
    }
    if (fl.regulier && modif && heure)
        *modif = heure->convertir(fl.modif);
    if (fl.regulier && fl.lu >= 0 && fl.ferme == 0)
        decoder(tamponLot.data() + fl.debut, fl.lu, r);
    else
        illisible(r);
    return Disparu::Non;
}

// Reads records [debut, fin) of the index, whose names are in lot and the runs after it, as
// lireFiche reads them one by one, through the ring: every file opened in one call, checked
// (fstat: type, size and modification time, one call a file), read in one call, the rare file a
// read leaves unfinished (a huge file, one that changes meanwhile) read on to its end on its own,
// then every file closed in one call; then the records are made in order. Returns false, having
// made no record, when the ring failed (the caller then reads them one by one).
bool lireLot(const Contexte &ctx, Fiche *dest, std::vector<Lot>::const_iterator lot,
             qsizetype debut, qsizetype fin, Tranche &t, Lecteur &l)
{
    const qsizetype n = fin - debut;
    Anneau &anneau = *l.anneau;
    const auto pourChaque = [&](const auto &faire) {
        auto x = lot;
        for (qsizetype k = 0; k < n; ++k) {
            while (debut + k - x->debut >= x->noms.size())
                ++x;
            faire(k, *x, debut + k - x->debut);
        }
    };
    const auto fichiers = [&](const auto &faire) {
        for (qsizetype k = 0; k < n; ++k)
            for (const qsizetype f : {k, kFichesParLot + k})
                faire(quint64(f), l.fichs[std::size_t(f)]);
    };

    // Opened.
    l.nomsCA.truncate(0);
    pourChaque([&](qsizetype k, const Lot &x, qsizetype j) {
        const qsizetype brut = x.bruts.at(j);
        l.fichs[std::size_t(k)] = FichLot{};
        l.fichs[std::size_t(kFichesParLot + k)] = FichLot{};
        anneau.ouvrir(ctx.dos.fd(), ctx.bruts.nul(brut), kOuverture, quint64(k));
        l.prisCA[std::size_t(k)] = -1;
        if (ctx.doublons[debut + k] != Doublon::Exact) {
            l.debutNomCA[std::size_t(k)] = l.nomsCA.size();
            l.prisCA[std::size_t(k)] = chercherChiAff(ctx, ctx.bruts.vue(brut), l.nomsCA);
        }
    });
    for (qsizetype k = 0; k < n; ++k) // the names are all made: they stay where they are now
        if (l.prisCA[std::size_t(k)] >= 0)
            anneau.ouvrir(ctx.dosChiAff.fd(), l.nomsCA.constData() + l.debutNomCA[std::size_t(k)],
                          kOuverture, quint64(kFichesParLot + k));
    bool trop = false; // the process has run out of descriptors
    bool bon = anneau.soumettre([&](quint64 f, int res) {
        l.fichs[std::size_t(f)].ouverture = res;
        l.fichs[std::size_t(f)].aFermer = res >= 0;
        trop = trop || res == -EMFILE || res == -ENFILE;
    });
    // Descriptors run short (the process's other work, or a limit lower than the batches
    // foresaw): this thread goes on one file at a time, as the files were always read, and gives
    // its ring back below.
    if (trop)
        bon = false;

    // Checked, and read. A record file is checked by fstat first (its type, its size and its
    // modification time). A turnover file, whose time is not kept, is read into a room of
    // kPlaceChiAff bytes first and checked by fstat only when that read does not tell: the ring
    // gives it a piece of advice before, which a FIFO refuses (the read, linked to it, is then
    // not done: nothing is taken from another program's FIFO), a folder's read fails, and a read
    // that gives less than its room, but not nothing, is the whole of a regular file. A system
    // call less for most turnover files: about a microsecond each on this virtual machine.
    if (bon) {
        qsizetype total = 0;
        fichiers([&](quint64 f, FichLot &fl) {
            if (!fl.aFermer)
                return;
            if (f >= quint64(kFichesParLot) && kPlaceChiAff < kOctetsParLot - total) {
                fl.avantVerif = true;
                fl.debut = total;
                total += kPlaceChiAff;
                return;
            }
            if (!verifier(fl))
                return;
            if (fl.taille < kOctetsParLot - total) {
                fl.debut = total;
                total += fl.taille + 1;
            }
        });
        if (l.tamponLot.size() < total)
            l.tamponLot.resize(total);
        fichiers([&](quint64 f, FichLot &fl) {
            if (fl.avantVerif) {
                anneau.conseiller(fl.ouverture, f | kConseil);
                anneau.lier();
                anneau.lire(fl.ouverture, l.tamponLot.data() + fl.debut, unsigned(kPlaceChiAff), f);
            } else if (fl.regulier && fl.debut >= 0)
                anneau.lire(fl.ouverture, l.tamponLot.data() + fl.debut, unsigned(fl.taille + 1),
                            f);
        });
        bon = anneau.soumettre([&](quint64 f, int res) {
            if (f & kConseil)
                l.fichs[std::size_t(f & ~kConseil)].conseil = res;
            else
                l.fichs[std::size_t(f)].lu = res;
        });
    }

    // The turnover files read before they were checked. A FIFO is left unread; one whose read
    // gave nothing or filled its room is checked now, as the others were before their read (a
    // regular one that filled its room is read on below from where that read ended), and one
    // whose advice failed otherwise (not seen) is checked and read on its own. A read that
    // failed leaves the file unread, as the check did for anything but a regular file.
    if (bon) {
        fichiers([&](quint64, FichLot &fl) {
            if (!std::exchange(fl.avantVerif, false) || fl.conseil == -ESPIPE)
                return;
            if (fl.conseil < 0)
                fl.debut = -1;
            else if (fl.lu < 0)
                return;
            else if (fl.lu > 0 && fl.lu < kPlaceChiAff) {
                fl.regulier = true;
                fl.taille = fl.lu;
                return;
            }
            verifier(fl);
        });
    }

    // What a read left unfinished, read on to its end as lireFichier does: a file larger than
    // the room left, one shorter than its size, one growing. Its bytes go after the others.
    if (bon) {
        fichiers([&](quint64, FichLot &fl) {
            if (!fl.regulier)
                return;
            qsizetype lu = 0;
            if (fl.debut >= 0) {
                if (fl.lu < 0 || fl.lu == 0 || (fl.lu < fl.taille + 1 && fl.lu >= fl.taille))
                    return;
                lu = fl.lu;
                l.tampon.resize(std::max(l.tampon.size(), std::max(fl.taille, lu) + 1));
                std::memcpy(l.tampon.data(), l.tamponLot.data() + fl.debut, size_t(lu));
            }
            if (!Lecture::JusquAuBout(fl.ouverture, fl.taille, l.tampon, lu)) {
                fl.lu = -1;
                return;
            }
            fl.debut = l.tamponLot.size();
            fl.lu = lu;
            l.tamponLot.append(l.tampon.constData(), lu);
        });
    }

    // Closed.
    if (!bon) {
        fichiers([&](quint64, FichLot &fl) {
            if (fl.aFermer)
                ::close(fl.ouverture);
        });
        if (trop) // every operation has given its result: none is under way
            l.anneau.reset();
        return false;
    }
    fichiers([&](quint64 f, FichLot &fl) {
        if (fl.aFermer)
            anneau.fermer(fl.ouverture, f);
    });
    // A close without a result may have been done: its descriptor is not closed again (its
    // number may be another thread's file by now).
    if (!anneau.soumettre([&](quint64 f, int res) {
            l.fichs[std::size_t(f)].ferme = res;
            l.fichs[std::size_t(f)].aFermer = false;
        }))
        return false;

    // The records, in order.
    pourChaque([&](qsizetype k, const Lot &x, qsizetype j) {
        DateHeure modif;
        if (resultatLot(l.fichs[std::size_t(k)], l.tamponLot, l.lu, &modif, &l.heure)
            == Disparu::Oui) {
            t.disparus.append(debut + k);
            return;
        }
        faireFiche(ctx, dest, x, j, modif, t, l, [&] {
            const qsizetype pris = l.prisCA[std::size_t(k)];
            if (pris >= 0)
                resultatLot(l.fichs[std::size_t(kFichesParLot + k)], l.tamponLot, l.luCA, nullptr,
                            nullptr);
            return pris;
        });
    });
    // A huge file leaves no huge buffers behind.
    if (l.tamponLot.size() > kOctetsParLot) {
        l.tamponLot.lacher();
        l.lu.texte.squeeze();
        l.luCA.texte.squeeze();
    }
    if (l.tampon.size() > kOctetsParLot)
        l.tampon = QByteArray();
    return true;
}

} // namespace

// Reads the runs of record files handed out by suivante until none is left, in batches through
// the ring where the system gives one, else one by one.
void lireTranches(const Contexte &ctx, Fiche *dest, const std::vector<Lot> &lots,
                  std::vector<Tranche> &tranches, qsizetype n, std::atomic<qsizetype> &suivante)
{
    Q_ASSERT(DbNames::NomFichChiAff(QString()) == QLatin1StringView(kSuffixeChiAff));
    Lecteur l;
    const qsizetype parLot = fichesParLot();
    for (;;) {
        const qsizetype t = suivante.fetch_add(1, std::memory_order_relaxed);
        if (t >= qsizetype(tranches.size()))
            return;
        const qsizetype debut = t * kFichsParTranche, fin = std::min(n, debut + kFichsParTranche);
        Tranche &tranche = tranches[std::size_t(t)];
        // The run of names holding record debut, then the following ones.
        auto lot = std::upper_bound(lots.begin(), lots.end(), debut,
                                    [](qsizetype i, const Lot &x) { return i < x.debut; })
                   - 1;
        for (qsizetype i = debut; i < fin;) {
            const qsizetype finLot = std::min(fin, i + parLot);
            while (i - lot->debut >= lot->noms.size())
                ++lot;
            if (l.anneau && l.anneau->ok() && lireLot(ctx, dest, lot, i, finLot, tranche, l)) {
                i = finLot;
                continue;
            }
            for (; i < finLot; ++i) {
                while (i - lot->debut >= lot->noms.size())
                    ++lot;
                lireFiche(ctx, dest, *lot, i - lot->debut, tranche, l);
            }
        }
    }
}

} // namespace Store::Chargement

namespace Store {

TexteLu LireTxt(const QString &chemin)
{
    TexteLu r;
    QByteArray tampon;
    Chargement::lireFichier(AT_FDCWD, QFile::encodeName(chemin).constData(), r, nullptr, nullptr,
                            false, tampon);
    return r;
}

} // namespace Store
