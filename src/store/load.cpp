#include "store/load.h"

#include "common/dbnames.h"
#include "common/safewriter.h"
#include "store/evenements.h"
#include "store/fichefile.h"
#include "system/anneau.h"
#include "system/heaps.h"
#include "system/parts.h"
#include "system/zone.h"

#include <QDateTime>
#include <QFile>
#include <QSet>
#include <QStringDecoder>
#include <QTimeZone>
#include <QVarLengthArray>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Store {
namespace {

// The folder is read through the system calls directly: a load of 50,000 records is mostly
// file-system work, and each file then costs one open relative to the open folder, one fstat
// (type, size and modification time at once), the reads to its end and one close; the opens,
// reads and closes of a batch of records are handed to the kernel together where it takes them
// (lireLot). Listing uses the entry type the folder gives, so no file is stat'ed just to be listed.

constexpr qsizetype kFichsParLotMin = 500; // below this a thread costs more than it saves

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

// Reads the open regular file fd, of taille bytes as fstat gave them, to its end into octets
// after the lu bytes already there (lu moves on); false on a read error. One read normally does
// it: a read that gives less than it was asked for, once the size fstat gave is in, is the end of
// the file (what a writer appends later is not this load's, whatever the number of reads). Short
// of that size the loop carries on, and past it when the file is growing.
bool lireJusquauBout(int fd, qsizetype taille, QByteArray &octets, qsizetype &lu)
{
    if (octets.size() < taille + 1)
        octets.resize(taille + 1);
    for (;;) {
        if (lu == octets.size())
            octets.resize(octets.size() * 2);
        const qsizetype demande = octets.size() - lu;
        const ssize_t n = ::read(fd, octets.data() + lu, size_t(demande));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        lu += n;
        if (n < demande && lu >= taille)
            return true;
    }
}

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

// Reads a whole regular file. Never blocks on a FIFO and never follows a symbolic link at the
// last step when noFollow is set. modif receives the file's modification time (local wall clock).
// The file is opened relative to the folder dirFd (AT_FDCWD for a path of its own), so the
// kernel does not walk the whole path again for each of thousands of files. r.texte and octets
// are buffers kept from one file to the next: a load allocates nothing per file to read it.
Disparu lireFichier(int dirFd, const char *chemin, TexteLu &r, DateHeure *modif,
                    HeureLocale *heure, bool noFollow, QByteArray &octets)
{
    r.etat = EtatLecture::Ok;
    r.texte.truncate(0);
    const int fd = ::openat(dirFd, chemin,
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
        qsizetype lu = 0;
        ok = lireJusquauBout(fd, qsizetype(st.st_size), octets, lu);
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

// The names of the regular files directly inside a folder (links and everything else passed
// over), in the order the folder lists them, as the system gives them: one block of names each
// ended by a NUL, so listing 200,000 files allocates nothing per name, and a name goes to openat
// as it is, never encoded again. Both blocks are zones (system/zone.h), their pages made present
// ahead of use.
class NomsSysteme
{
public:
    qsizetype size() const { return m_nb; }
    const char *nul(qsizetype i) const { return m_octets.data() + debut(i); }
    QByteArrayView vue(qsizetype i) const
    {
        const qsizetype fin = i + 1 < m_nb ? debut(i + 1) : m_taille;
        return QByteArrayView(nul(i), fin - debut(i) - 1);
    }

    // Room for names of about octets bytes in all, taken at once.
    void reserver(qsizetype octets)
    {
        m_octets.reserver(octets);
        m_debuts.reserver(octets / 2);
    }

    // Appends a name of longueur bytes (without its NUL).
    void ajouter(const char *nom, qsizetype longueur)
    {
        m_octets.assurer(m_taille + longueur + 1);
        m_debuts.assurer(qsizetype(sizeof(qsizetype)) * (m_nb + 1));
        std::memcpy(m_octets.data() + m_taille, nom, std::size_t(longueur) + 1);
        std::memcpy(m_debuts.data() + sizeof(qsizetype) * std::size_t(m_nb), &m_taille, sizeof(qsizetype));
        m_taille += longueur + 1;
        ++m_nb;
    }

private:
    qsizetype debut(qsizetype i) const
    {
        qsizetype d;
        std::memcpy(&d, m_debuts.data() + sizeof(qsizetype) * std::size_t(i), sizeof d);
        return d;
    }

    Zone m_octets, m_debuts;
    qsizetype m_taille = 0, m_nb = 0;
};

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
    struct stat st{};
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
                struct stat st{};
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

// The name as QFile::decodeName gives it, without copying the bytes first.
QString nomDecode(QByteArrayView brut)
{
    return QString::fromLocal8Bit(brut);
}

bool enAscii(QByteArrayView octets)
{
    unsigned char tous = 0;
    for (const char c : octets)
        tous |= static_cast<unsigned char>(c);
    return tous < 0x80;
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

// A record name as the duplicate check compares it: as an event names a record (NomLien: a TAB,
// CR or LF is a blank) and case-folded, so that no two records written back can be named alike
// in the event list. A name all in ASCII (nearly every one) is folded on the fly wherever it is
// compared, never copied (in ASCII, case folding only lowers A to Z); any other is folded once
// into plie. The hash is that of the folded name either way; it picks the part of the check that
// sees the name.
struct NomPlie
{
    QString plie; // null for a name all in ASCII
    size_t hachage = 0;
};

bool enAscii(QStringView nom)
{
    char16_t tous = 0;
    for (const QChar c : nom)
        tous |= c.unicode();
    return tous < 0x80;
}

// An ASCII character of a record name as the check compares it.
char16_t plierAscii(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return char16_t(c + (u'a' - u'A'));
    return c == u'\t' || c == u'\r' || c == u'\n' ? u' ' : c;
}

NomPlie plier(QStringView nomFiche)
{
    NomPlie p;
    if (enAscii(nomFiche)) {
        QVarLengthArray<char16_t, 256> plie(nomFiche.size());
        for (qsizetype i = 0; i < nomFiche.size(); ++i)
            plie[i] = plierAscii(nomFiche[i].unicode());
        p.hachage = qHash(QStringView(plie.constData(), plie.size()), size_t(0));
    } else {
        p.plie = NomLien(nomFiche.toString()).toCaseFolded();
        p.hachage = qHash(p.plie, size_t(0));
    }
    return p;
}

// A record name and its folding, as a key of the set of the names taken: two keys are equal when
// their folded names are.
struct ClePliee
{
    QStringView nom;
    const NomPlie *p;
};

bool operator==(const ClePliee &a, const ClePliee &b)
{
    const bool asciiA = a.p->plie.isNull(), asciiB = b.p->plie.isNull();
    const QStringView x = asciiA ? a.nom : QStringView(a.p->plie);
    const QStringView y = asciiB ? b.nom : QStringView(b.p->plie);
    if (x.size() != y.size())
        return false;
    for (qsizetype i = 0; i < x.size(); ++i) {
        const char16_t cx = asciiA ? plierAscii(x[i].unicode()) : x[i].unicode();
        const char16_t cy = asciiB ? plierAscii(y[i].unicode()) : y[i].unicode();
        if (cx != cy)
            return false;
    }
    return true;
}

// The names of one part of the check all have the same hash modulo the number of parts: mixed
// again, so they spread over the whole set.
size_t qHash(const ClePliee &c, size_t seed)
{
    return ::qHash(quint64(c.p->hachage), seed);
}

} // namespace

namespace {
std::function<void()> g_avantLecture;
} // namespace

void AvantLecturePourTests(std::function<void()> f)
{
    g_avantLecture = std::move(f);
}

TexteLu LireTxt(const QString &chemin)
{
    TexteLu r;
    QByteArray tampon;
    lireFichier(AT_FDCWD, QFile::encodeName(chemin).constData(), r, nullptr, nullptr, false, tampon);
    return r;
}

namespace {

// One contiguous run of the folder's files, sorted out and checked by one thread.
struct Lot
{
    qsizetype debutBrut = 0, finBrut = 0; // the run in the folder's list of files
    QStringList noms;              // its record files' names, in the folder's order
    QList<qsizetype> bruts;        // each one's position in the folder's list
    QList<NomPlie> plies;          // each one's record name, folded (its name less ".txt")
    qsizetype debut = 0;           // the position of its first record file among all of them
    QStringList ilisibles;         // record files whose name is no text
};

// The record files are read in small contiguous runs handed out in order to whichever thread is
// free, so a thread the system lets wait (other programs, a slow disk) holds up no one: the
// load ends when the work does, not when its slowest fixed share does. Each run keeps its own
// results, put together in run order afterwards.
constexpr qsizetype kFichsParTranche = 256;

struct Tranche
{
    QList<DateHeure> naiss;        // the run's birth-date slots; CPPersDateId counts from 0 here
    QStringList ilisibles;
    QStringList enDouble;
    QList<qsizetype> disparus;     // positions of files deleted while the folder was being read
};

// The run's files: names decoded, record files kept, record names prepared for the check.
void trierLot(const NomsSysteme &bruts, Lot &lot)
{
    const qsizetype n = lot.finBrut - lot.debutBrut;
    lot.noms.reserve(n);
    lot.bruts.reserve(n);
    lot.plies.reserve(n);
#ifdef MADV_POPULATE_WRITE
    // Their pages made present by one call each rather than faulted in one by one as they fill
    // (some 10 us a page on a virtual machine): 60 to 70 ms of processor time at 200,000 files.
    Heaps::AdviseWholePages(lot.noms.data(), n * qsizetype(sizeof(QString)), MADV_POPULATE_WRITE);
    Heaps::AdviseWholePages(lot.bruts.data(), n * qsizetype(sizeof(qsizetype)), MADV_POPULATE_WRITE);
    Heaps::AdviseWholePages(lot.plies.data(), n * qsizetype(sizeof(NomPlie)), MADV_POPULATE_WRITE);
#endif
    quintptr tas = 0;
    for (qsizetype i = lot.debutBrut; i < lot.finBrut; ++i) {
        QString nom = nomDecode(bruts.vue(i));
        Heaps::AskHugePages(nom.constData(), tas);
        if (!estFichFiche(nom))
            continue;
        // A name that is not valid in the system's encoding (UTF-8) has no text that leads back
        // to the file: it is left out, and listed among the files that could not be read. A name
        // all in ASCII always comes back the same (most names: not encoded again).
        if (!enAscii(bruts.vue(i)) && QFile::encodeName(nom) != bruts.vue(i)) {
            lot.ilisibles.append(std::move(nom));
            continue;
        }
        lot.plies.append(plier(QStringView(nom).chopped(4)));
        lot.noms.append(std::move(nom));
        lot.bruts.append(i);
    }
}

// A record already in the index when the load begins: its name (a view into its block, which
// stays until the check is done) and its folding.
struct NomDeja
{
    QStringView nom;
    NomPlie p;
};

// For each record name, in order, whether it was taken before it: first the records already in
// the index (deja; their result is not kept), then the files of the runs in order; result
// receives the files'. Names that fold alike have the same hash, so the check is split by hash
// into parts run side by side, each walking every name in order and keeping its own names: each
// part sees, for its names, exactly the names before them that one pass would compare them with.
void doublons(const std::vector<NomDeja> &deja, const std::vector<Lot> &lots, Doublon *result,
              qsizetype n)
{
    const qsizetype nbDeja = qsizetype(deja.size());
    const int nbParts = Parts::Count(nbDeja + n, kFichsParLotMin, Parts::Cores());
    Parts::Run(nbParts, [&](int k) {
        QSet<QStringView> exacts; // the record names taken, as they are
        QSet<ClePliee> pris;      // and folded
        exacts.reserve((nbDeja + n) / nbParts + 16);
        pris.reserve((nbDeja + n) / nbParts + 16);
        const auto prendre = [&](QStringView nom, const NomPlie &p) {
            const qsizetype avant = pris.size();
            pris.insert(ClePliee{nom, &p});
            const qsizetype exactsAvant = exacts.size();
            exacts.insert(nom);
            if (pris.size() != avant)
                return Doublon::Non;
            return exacts.size() == exactsAvant ? Doublon::Exact : Doublon::Casse;
        };
        for (const NomDeja &d : deja)
            if (int(d.p.hachage % size_t(nbParts)) == k)
                prendre(d.nom, d.p);
        for (const Lot &lot : lots)
            for (qsizetype j = 0; j < lot.plies.size(); ++j)
                if (int(lot.plies.at(j).hachage % size_t(nbParts)) == k)
                    result[lot.debut + j] = prendre(QStringView(lot.noms.at(j)).chopped(4), lot.plies.at(j));
    });
}

// What every reader of one load shares, read-only.
struct Contexte
{
    const DossOuvert &dos;
    const DossOuvert &dosChiAff;
    // The turnover folder's file names, as the system gives them, with their place in its list.
    const QHash<QByteArrayView, qsizetype> &fichsChiAff;
    quint8 *prisesChiAff; // one per turnover file: set when a record took it (each by one thread)
    const NomsSysteme &bruts;
    const Doublon *doublons;                 // one per record file, in order
    // The digits each person's slot number is given room for in the record's block while the
    // files are read (see numeroterSlots).
    int chiffresSlot;
};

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
        descripteurs = r.rlim_cur == RLIM_INFINITY ? std::numeric_limits<qsizetype>::max() / 2
                                                   : qsizetype(std::min<rlim_t>(r.rlim_cur, 1u << 30));
    return std::clamp<qsizetype>(descripteurs / 4 / Parts::Cores() / 2, 1, kFichesParLot);
}

// One file of a batch: what opening, checking, reading and closing it gave.
struct FichLot
{
    int ouverture = -1;     // its descriptor, or -errno of the open (-ENOENT: gone)
    bool aFermer = false;   // the descriptor is open, ours to close
    bool regulier = false;  // fstat gave a regular file: taille and modif are its
    bool avantVerif = false; // a turnover file read before it was checked by fstat
    int conseil = 0;        // what the advice asked before that read gave (-ESPIPE: a FIFO)
    qsizetype taille = 0;
    qint64 modif = 0;       // seconds since the epoch, UTC
    qsizetype debut = -1;   // where its bytes are in the batch's buffer; -1 until read there
    qsizetype lu = -1;      // how many bytes, or below 0 for a read error
    int ferme = 0;          // what its close gave
};

// Checks open file fl by fstat: whether it is a regular file, and then its size and time.
bool verifier(FichLot &fl)
{
    struct stat st{};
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
            void *p = m_octets ? ::mremap(m_octets, size_t(m_capacite), size_t(capacite), MREMAP_MAYMOVE)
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
    quintptr tas = 0; // the heap last asked to be backed by huge pages
    // A batch's turnover file names (each ended by a NUL), where each starts and its place in the
    // turnover folder's list (-1 for none), its files (record k, then its turnover file at
    // kFichesParLot + k) and the buffer they are read into. The ring is declared last: it goes
    // first, before the memory its operations were given.
    QByteArray nomsCA;
    std::array<qsizetype, kFichesParLot> debutNomCA{}, prisCA{};
    std::array<FichLot, kFichsParLot> fichs;
    TamponLot tamponLot;
    // A batch's opens, or its reads with a piece of advice before each turnover file's.
    std::optional<Anneau> anneau{std::in_place, kFichsParLot + kFichesParLot}; // none once descriptors ran short
};

// The turnover file's suffix after the record name, as the system has it.
constexpr QByteArrayView kSuffixeChiAff = "_$.txt";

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
template <typename LireCA>
void faireFiche(const Contexte &ctx, Fiche *dest, const Lot &lot, qsizetype j, const DateHeure &modif,
                Tranche &t, Lecteur &l, const LireCA &lireCA)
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
    if (lireFichier(ctx.dos.fd(), nomSys.data(), l.lu, &modif, &l.heure, true, l.tampon) == Disparu::Oui) {
        t.disparus.append(lot.debut + j);
        return;
    }
    faireFiche(ctx, dest, lot, j, modif, t, l, [&] {
        l.nomChiAffSys.truncate(0);
        const qsizetype pris = chercherChiAff(ctx, nomSys, l.nomChiAffSys);
        if (pris >= 0)
            lireFichier(ctx.dosChiAff.fd(), l.nomChiAffSys.constData(), l.luCA, nullptr, nullptr, true,
                        l.tampon);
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
bool lireLot(const Contexte &ctx, Fiche *dest, std::vector<Lot>::const_iterator lot, qsizetype debut,
             qsizetype fin, Tranche &t, Lecteur &l)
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
            anneau.ouvrir(ctx.dosChiAff.fd(), l.nomsCA.constData() + l.debutNomCA[std::size_t(k)], kOuverture,
                          quint64(kFichesParLot + k));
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
                anneau.lire(fl.ouverture, l.tamponLot.data() + fl.debut, unsigned(fl.taille + 1), f);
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
            if (!lireJusquauBout(fl.ouverture, fl.taille, l.tampon, lu)) {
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
        if (resultatLot(l.fichs[std::size_t(k)], l.tamponLot, l.lu, &modif, &l.heure) == Disparu::Oui) {
            t.disparus.append(debut + k);
            return;
        }
        faireFiche(ctx, dest, x, j, modif, t, l, [&] {
            const qsizetype pris = l.prisCA[std::size_t(k)];
            if (pris >= 0)
                resultatLot(l.fichs[std::size_t(kFichesParLot + k)], l.tamponLot, l.luCA, nullptr, nullptr);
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
                                    [](qsizetype i, const Lot &x) { return i < x.debut; }) - 1;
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

// ---- what a stopped write left ------------------------------------------------------------------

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
// between the two renames of "acme" to "Acme") is the record's: it is read as such.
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
        struct stat so{};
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
            autreNom = n != o && fichsChiAff.contains(n) && SameOrCopy(so, fdCA, o.constData(), fdCA, n.constData());
        }
        // ... a temporary name beside it...
        for (qsizetype k = 0; k < tempsChiAff.size() && !autreNom; ++k)
            autreNom = SameOrCopy(so, fdCA, o.constData(), fdCA, tempsChiAff.at(k).constData());
        // ... or its name in the trash, "<record name>_$ <date>[ (n)].txt".
        if (!autreNom) {
            if (!corbeille) {
                corbeille = std::make_unique<DossOuvert>(QFile::encodeName(dossier + DbNames::DossFichsSupp), true);
                nomsCorbeille = fichiersReguliers(*corbeille);
            }
            const QByteArray debut = o.chopped(4) + ' ';
            for (qsizetype k = 0; k < nomsCorbeille.size() && !autreNom; ++k) {
                const QByteArrayView c = nomsCorbeille.vue(k);
                autreNom = c.startsWith(debut) && c.endsWith(".txt")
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
                || f.CP_NomFich().size() != nomFiche.size() || f.CP_NomFich().compare(nomFiche, Qt::CaseInsensitive) != 0)
                continue;
            const QByteArray n = nomChiAff(f);
            struct stat sf{};
            if (!fichsChiAff.contains(n) && ::fstatat(fdCA, n.constData(), &sf, AT_SYMLINK_NOFOLLOW) == 0
                && sf.st_dev == so.st_dev && sf.st_ino == so.st_ino) {
                f.setCP_ChiAff(texte.toString());
                break;
            }
        }
    }
    if (retire)
        SafeWriter::SyncOpenFolder(fdCA);
}

// Appends the decimal digits of v (not negative).
void ajouterNombre(QString &s, qsizetype v)
{
    char16_t chiffres[24];
    int n = 0;
    do {
        chiffres[n++] = char16_t(u'0' + v % 10);
        v /= 10;
    } while (v > 0);
    while (n > 0)
        s += QChar(chiffres[--n]);
}

// The persons of a run of records were given their slots in the run's own list, in record
// order; in the index that list comes after the slots before it, from premier on. Each person
// (an item of CPPersFnct) gets its slot's number in CPPersDateId, as a single pass would have
// written it. The reader left room for it in the record's block (a TAB and a few digits a
// person), so the block is written over where it lies: a new block for each record with persons,
// made here and the reader's freed (on another thread, under the heap's lock), cost a fresh
// process a second allocation and a copy of most records. A number longer than the room left
// (far more persons than foreseen) gets a new block.
void numeroterSlots(Fiche *fiches, qsizetype n, qsizetype premier)
{
    QString ids;
    qsizetype slot = premier;
    for (qsizetype i = 0; i < n; ++i) {
        const int nbPers = NbItems(fiches[i].CPPersFnct());
        if (nbPers == 0)
            continue;
        ids.truncate(0);
        for (int k = 0; k < nbPers; ++k) {
            ids += u'\t';
            ajouterNombre(ids, slot++);
        }
        if (!fiches[i].remplacerSurPlace(Fiche::Texte::CPPersDateId, ids))
            fiches[i].setCPPersDateId(QStringView(ids));
    }
}

// Makes room for n records in the index. A large index is asked to be backed by huge pages
// where the system offers them (transparent huge pages on request): constructing 200,000
// records otherwise faults in some 30,000 small pages one by one on this thread, which takes
// longer than reading a tenth of the folder. Only a hint: the records are the same either way.
void reserverIndex(QList<Fiche> &fiches, qsizetype n)
{
    if (n <= fiches.capacity())
        return;
    fiches.reserve(n);
    constexpr qsizetype kGrand = qsizetype(1) << 21;
    const qsizetype octets = fiches.capacity() * qsizetype(sizeof(Fiche));
    if (octets < 4 * kGrand)
        return;
    const long page = ::sysconf(_SC_PAGESIZE);
    if (page <= 0)
        return;
    const auto debut = reinterpret_cast<quintptr>(fiches.constData());
    const quintptr premier = (debut + quintptr(page) - 1) & ~(quintptr(page) - 1);
    const quintptr fin = (debut + quintptr(octets)) & ~(quintptr(page) - 1);
    if (fin > premier)
        ::madvise(reinterpret_cast<void *>(premier), fin - premier, MADV_HUGEPAGE);
}

} // namespace

FichsASignaler LireTsFichs(BaseDonnees &bd, const QString &dossBdD)
{
    Heaps::GrowByLargeSteps();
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
    // The folder and the turnover folder are listed side by side (the turnover files once, so
    // each record costs one hash lookup, not a stat); only these system calls run on one thread
    // each. Sorting out the names, the duplicate check, the reading and the slots' renumbering
    // run in parts over contiguous runs of the folder's files.
    const DossOuvert dosChiAff(QFile::encodeName(dossier + DbNames::DossChiAff), true);
    NomsSysteme bruts, chiAff;
    QHash<QByteArrayView, qsizetype> fichsChiAff;
    Parts::Run(2, [&](int k) {
        if (k == 0) {
            bruts = fichiersReguliers(dos);
            return;
        }
        chiAff = fichiersReguliers(dosChiAff);
        fichsChiAff.reserve(chiAff.size());
        for (qsizetype i = 0; i < chiAff.size(); ++i)
            fichsChiAff.insert(chiAff.vue(i), i);
    });

    const int nbLots = Parts::Count(bruts.size(), kFichsParLotMin, Parts::Cores());
    std::vector<Lot> lots(std::size_t(nbLots), Lot{});
    for (int k = 0; k < nbLots; ++k) {
        lots[std::size_t(k)].debutBrut = Parts::Begin(bruts.size(), nbLots, k);
        lots[std::size_t(k)].finBrut = Parts::Begin(bruts.size(), nbLots, k + 1);
    }
    Parts::Run(nbLots, [&](int k) { trierLot(bruts, lots[std::size_t(k)]); });
    qsizetype n = 0;
    for (Lot &lot : lots) {
        ilisibles.append(std::move(lot.ilisibles));
        lot.ilisibles.clear();
        lot.debut = n;
        n += lot.noms.size();
    }

    // The records already in the index come first in the duplicate check (none for a load into
    // an emptied index, the usual case).
    const qsizetype base = bd.Fiches.size();
    std::vector<NomDeja> deja;
    deja.reserve(std::size_t(base));
    for (const Fiche &f : std::as_const(bd.Fiches))
        deja.push_back(NomDeja{f.CP_NomFich(), plier(f.CP_NomFich())});
    QList<Doublon> doubles(n, Doublon::Non);
    doublons(deja, lots, doubles.data(), n);
    deja = {};

    // A large folder is read by one thread per core the process may run on (not capped like the
    // work in memory), each over a contiguous run of names and into its own slots of the index, so
    // the record numbers follow the folder's order as in one pass. The time goes into system
    // calls and page faults, which run side by side.
    reserverIndex(bd.Fiches, base + n);
    bd.Fiches.resize(base + n);
    Fiche *dest = bd.Fiches.data() + base; // detached here, before any thread writes
    std::vector<quint8> prisesChiAff(std::size_t(chiAff.size()), 0);
    // Room for the largest slot number if the records hold four persons each on average: a
    // digit more than needed costs two bytes a person, a digit fewer a new block for the records
    // whose numbers do not fit.
    int chiffresSlot = 1;
    for (qsizetype m = bd.TabDateNaiss.size() + 4 * n; m >= 10; m /= 10)
        ++chiffresSlot;
    const Contexte ctx{dos, dosChiAff, fichsChiAff, prisesChiAff.data(), bruts, doubles.constData(),
                       chiffresSlot};
    std::vector<Tranche> tranches(std::size_t((n + kFichsParTranche - 1) / kFichsParTranche));
    std::atomic<qsizetype> suivante{0};
    if (g_avantLecture)
        g_avantLecture();
    Parts::Run(nbLots, [&](int) { lireTranches(ctx, dest, lots, tranches, n, suivante); });

    // Each run's slots come after those of the runs before it; numbered side by side.
    const qsizetype nbTranches = qsizetype(tranches.size());
    std::vector<qsizetype> decalages(tranches.size(), 0);
    qsizetype slots = bd.TabDateNaiss.size();
    for (std::size_t t = 0; t < tranches.size(); ++t) {
        decalages[t] = slots;
        slots += tranches[t].naiss.size();
    }
    Parts::Run(nbLots, [&](int k) {
        for (qsizetype t = Parts::Begin(nbTranches, nbLots, k);
             t < Parts::Begin(nbTranches, nbLots, k + 1); ++t) {
            const qsizetype debut = t * kFichsParTranche;
            numeroterSlots(dest + debut, std::min(n, debut + kFichsParTranche) - debut,
                           decalages[std::size_t(t)]);
        }
        Lot &lot = lots[std::size_t(k)];
        lot.noms = {};
        lot.bruts = {};
        lot.plies = {};
    });

    QList<qsizetype> disparus;
    bd.TabDateNaiss.reserve(slots);
    for (Tranche &t : tranches) {
        bd.TabDateNaiss.append(std::move(t.naiss));
        ilisibles.append(std::move(t.ilisibles));
        signales.enDouble.append(std::move(t.enDouble));
        disparus.append(t.disparus);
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

    // What a stopped write left: turnover files under a second name, temporary files. The
    // records already in the index before this load have their tables too.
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
        else if (!prisesChiAff[std::size_t(i)] && v.size() > kSuffixeChiAff.size() && v.endsWith(kSuffixeChiAff))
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

QString TexteCheminsMarquesGardes(const QStringList &chemins)
{
    return TexteListeFichiers(
        QStringLiteral("Dans “") + DbNames::DossParametres + u'/' + DbNames::FichMarques
            + QStringLiteral("”, ces fichiers d'accès sont des liens symboliques dont la cible a un "
                             "chemin contenant un saut de ligne ou une tabulation entre deux espaces :"),
        chemins,
        QStringLiteral("Leurs marques gardent le chemin du lien tel qu'il est enregistré. Renommez le "
                       "dossier ou le fichier de la cible, puis choisissez-le à nouveau."));
}

QString TexteFichsASignaler(const FichsASignaler &f)
{
    QStringList parties;
    for (const QString &t : {TexteFichsIlisibles(f.illisibles), TexteFichsEnDouble(f.enDouble),
                             TexteEvntsDateIllisible(f.evntsDateIllisible),
                             TexteCheminsMarquesGardes(f.cheminsMarquesGardes)})
        if (!t.isEmpty())
            parties.append(t);
    return parties.join(QStringLiteral("\n\n"));
}

} // namespace Store
