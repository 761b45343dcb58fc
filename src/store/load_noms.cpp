#include "store/load_p.h"

#include "store/evenements.h"
#include "system/heaps.h"
#include "system/parts.h"

#include <QFile>
#include <QSet>
#include <QVarLengthArray>

#include <sys/mman.h>

namespace Store::Chargement {
namespace {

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

} // namespace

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

namespace {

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
    Heaps::AdviseWholePages(lot.bruts.data(), n * qsizetype(sizeof(qsizetype)),
                            MADV_POPULATE_WRITE);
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
                    result[lot.debut + j] =
                        prendre(QStringView(lot.noms.at(j)).chopped(4), lot.plies.at(j));
    });
}

} // namespace Store::Chargement
