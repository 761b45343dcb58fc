#include "store/load_p.h"

#include "common/dbnames.h"
#include "store/fichefile.h"
#include "system/heaps.h"
#include "system/parts.h"

#include <QFile>

#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <utility>

namespace Store::Chargement {
namespace {
std::function<void()> g_avantLecture;

QString avecSlash(const QString &dossier)
{
    return dossier.endsWith(u'/') ? dossier : dossier + u'/';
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
} // namespace Store::Chargement

namespace Store {

using namespace Chargement;

void AvantLecturePourTests(std::function<void()> f)
{
    g_avantLecture = std::move(f);
}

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
    const Contexte ctx{dos,   dosChiAff,           fichsChiAff, prisesChiAff.data(),
                       bruts, doubles.constData(), chiffresSlot};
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
    rangerRestes(bd, base, dossier, dos, bruts, dosChiAff, chiAff, fichsChiAff, prisesChiAff);
    return signales;
}

} // namespace Store
