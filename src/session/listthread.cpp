#include "session/listthread.h"

#include "common/app.h"
#include "common/fncts.h"
#include "session/autresfenetres.h"
#include "session/threadrequests.h"
#include "store/rows.h"
#include "system/disposal.h"
#include "system/heaps.h"
#include "system/parts.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// How a value is copied into the searched text.
enum Mapping : unsigned {
    TabsToBlank = 1,     // every TAB becomes a blank
    LineEndsToBlank = 2, // CR, LF and CR LF each become one blank
    CommasToBlank = 4,   // every "," becomes a blank (web sites)
};

// Case folding of the letters the records hold most (Latin scripts), from a table built once.
char16_t FoldBeyondAscii(char16_t c)
{
    static const auto table = [] {
        std::array<char16_t, 0x250> t{};
        for (unsigned k = 0; k < t.size(); ++k)
            t[k] = QChar::toCaseFolded(char16_t(k));
        return t;
    }();
    return c < table.size() ? table[c] : QChar::toCaseFolded(c);
}

inline char16_t Fold(char16_t c)
{
    if (c < 128)
        return char16_t(c - u'A') < 26u ? char16_t(c + 32) : c;
    return FoldBeyondAscii(c);
}

// One character of MapCopy; sets `lf` on a LF and ors the character into `all`.
template<unsigned Mapping, bool DoFold>
inline char16_t MapChar(char16_t c, bool &lf, char16_t &all)
{
    all |= c;
    if constexpr ((Mapping & TabsToBlank) != 0)
        c = c == u'\t' ? u' ' : c;
    if constexpr ((Mapping & LineEndsToBlank) != 0) {
        lf |= c == u'\n';
        c = c == u'\r' ? u' ' : c;
    }
    if constexpr ((Mapping & CommasToBlank) != 0)
        c = c == u',' ? u' ' : c;
    if constexpr (DoFold)
        c = char16_t(c - u'A') < 26u ? char16_t(c + 32) : c;
    return c;
}

// Copies src[0..n) to dst with the mapping, folding ASCII letters on the way and the rare
// characters beyond ASCII in a second pass. This is the whole cost of a text search over the
// records, so eight characters are handled at a time where the processor allows. Returns false
// when the text holds a LF, which this copy does not handle (the caller takes the slow path).
template<unsigned Mapping, bool DoFold>
bool MapCopy(const char16_t *src, char16_t *dst, qsizetype n)
{
    bool lf = false;
    char16_t all = 0;
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i blank = _mm_set1_epi16(' ');
    const __m128i tab = _mm_set1_epi16('\t');
    const __m128i cr = _mm_set1_epi16('\r');
    const __m128i lfv = _mm_set1_epi16('\n');
    const __m128i comma = _mm_set1_epi16(',');
    const __m128i beforeA = _mm_set1_epi16('A' - 1);
    const __m128i afterZ = _mm_set1_epi16('Z' + 1);
    const __m128i caseBit = _mm_set1_epi16(0x20);
    __m128i allV = _mm_setzero_si128();
    __m128i lfV = _mm_setzero_si128();
    const auto toBlank = [&](__m128i v, __m128i what) {
        const __m128i m = _mm_cmpeq_epi16(v, what);
        return _mm_or_si128(_mm_andnot_si128(m, v), _mm_and_si128(m, blank));
    };
    for (; i + 8 <= n; i += 8) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
        allV = _mm_or_si128(allV, v);
        if constexpr ((Mapping & TabsToBlank) != 0)
            v = toBlank(v, tab);
        if constexpr ((Mapping & LineEndsToBlank) != 0) {
            lfV = _mm_or_si128(lfV, _mm_cmpeq_epi16(v, lfv));
            v = toBlank(v, cr);
        }
        if constexpr ((Mapping & CommasToBlank) != 0)
            v = toBlank(v, comma);
        if constexpr (DoFold) {
            // Signed comparisons: a character from 0x8000 up is negative, so never a capital.
            const __m128i upper =
                _mm_and_si128(_mm_cmpgt_epi16(v, beforeA), _mm_cmplt_epi16(v, afterZ));
            v = _mm_add_epi16(v, _mm_and_si128(upper, caseBit));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i), v);
    }
    lf = _mm_movemask_epi8(lfV) != 0;
    alignas(16) char16_t lanes[8];
    _mm_store_si128(reinterpret_cast<__m128i *>(lanes), allV);
    for (char16_t c : lanes)
        all |= c;
#endif
    for (; i < n; ++i)
        dst[i] = MapChar<Mapping, DoFold>(src[i], lf, all);
    if (lf)
        return false;
    if constexpr (DoFold) {
        if (all >= 128) {
            for (qsizetype k = 0; k < n; ++k)
                if (dst[k] >= 128)
                    dst[k] = FoldBeyondAscii(dst[k]);
        }
    }
    return true;
}

template<unsigned Mapping, bool DoFold>
void Append(QString &buf, QStringView value)
{
    const qsizetype start = buf.size();
    buf.resize(start + value.size() + 1);
    char16_t *dst = reinterpret_cast<char16_t *>(buf.data()) + start;
    if (MapCopy<Mapping, DoFold>(reinterpret_cast<const char16_t *>(value.data()), dst,
                                 value.size())) {
        dst[value.size()] = u' ';
        return;
    }
    // LF and CR LF (the program itself writes CR alone): each line end is one blank, so the
    // text gets shorter. Turned into CR here, then mapped as usual.
    qsizetype out = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t c = value[i].unicode();
        if (c == u'\r' && i + 1 < value.size() && value[i + 1] == u'\n')
            continue; // the LF that follows makes the blank
        dst[out++] = c == u'\n' ? u'\r' : c;
    }
    MapCopy<Mapping, DoFold>(dst, dst, out);
    dst[out] = u' ';
    buf.truncate(start + out + 1);
}

template<bool DoFold>
void BuildSearchTextT(QString &buf, const Fiche &f,
                      const std::array<bool, Recherche::NbChamps> &champs)
{
    using namespace Recherche;
    constexpr unsigned T = TabsToBlank;
    buf.resize(0);
    buf.append(QChar(u' '));
    if (champs[ChEtabliss])
        Append<T, DoFold>(buf, f.CPEtsNom());
    if (champs[ChCodePost])
        Append<T, DoFold>(buf, f.CPEtsCodePost());
    if (champs[ChVille])
        Append<T, DoFold>(buf, f.CPEtsVille());
    if (champs[ChPays])
        Append<T, DoFold>(buf, f.CPEtsPays());
    if (champs[ChNomPers])
        Append<T, DoFold>(buf, f.CPPersNom());
    if (champs[ChPrenomPers])
        Append<T, DoFold>(buf, f.CPPersPrenom());
    if (champs[ChNotes])
        Append<T | LineEndsToBlank, DoFold>(buf, f.CP_Note());
    if (champs[ChRapports])
        Append<T | LineEndsToBlank, DoFold>(buf, f.CP_Rapport());
    if (champs[ChCodeClient])
        Append<0, DoFold>(buf, f.CP_CodeClient());
    if (champs[ChAutres]) {
        Append<T | CommasToBlank, DoFold>(buf, f.CP_SiteWeb());
        Append<T, DoFold>(buf, f.CPEtsRue());
        Append<T, DoFold>(buf, f.CPEtsRuZip());
        Append<T, DoFold>(buf, f.CPPersFnct());
        Append<T, DoFold>(buf, f.CPPersEmail());
    }
}

QString FoldAll(const QString &s)
{
    QString out = s;
    for (QChar &c : out)
        c = QChar(Fold(c.unicode()));
    return out;
}

// A part of the walk over the records is not worth a thread below this many records.
constexpr qsizetype kFichesParPartMin = 2000;

// The filters of one build, prepared once and read by every part of the walk.
struct Filtre
{
    explicit Filtre(const Recherche::Params &p)
        : params(p),
          textOn(p.textActive()),
          typeOn(p.typeActive()),
          rankOn(p.rankActive()),
          brandOn(p.brandActive()),
          anyOn(textOn || typeOn || rankOn || brandOn),
          needle(textOn ? FoldAll(p.ThrPt2) : QString())
    {}

    // Whether record f passes, the cheap tests first; buf is the caller's own searched text.
    bool Garde(const Fiche &f, QString &buf) const
    {
        if (typeOn && !params.ThrPtT[0].contains(f.CP_Type(), Qt::CaseInsensitive))
            return false;
        if (rankOn && !params.ThrPtT[1].contains(f.CP_Rang(), Qt::CaseInsensitive))
            return false;
        if (brandOn && !f.CP_Marque().contains(params.ThrPtT[2], Qt::CaseInsensitive))
            return false;
        if (textOn) {
            BuildSearchTextT<true>(buf, f, params.ThrPdT);
            return QStringView(buf).indexOf(QStringView(needle)) >= 0;
        }
        return true;
    }

    const Recherche::Params &params;
    const bool textOn, typeOn, rankOn, brandOn, anyOn;
    const QString needle;
};

// A record without a modification date met by a part: its number, whether it passed, and the
// place of its row among the part's rows (where it would be when it did not pass). Its row is
// made once it has a date.
struct SansDate
{
    qsizetype no = 0;
    bool garde = false;
    qsizetype ligne = 0;
};

// One part of the walk: its run of records and what it found there, in record order.
struct PartListe
{
    qsizetype debut = 0, fin = 0;
    // The rows kept, in record order: in lignes, or, for a walk that keeps every record, each at
    // its record's index in cible (the result's list, made beforehand: nothing to put together).
    QList<ListRow> lignes;
    ListRow *cible = nullptr;
    qsizetype finAtteinte = 0; // where the walk ended (fin unless stopped or abandoned)
    QList<SansDate> sansDate;
    bool arret = false;   // the stop request ended the walk in this part
    bool abandon = false; // the window is going away

    // Every row of the part is made: the walk went through, and no record lacked a date.
    bool complete() const { return !arret && !abandon && sansDate.isEmpty(); }
};

// Walks the part's records: the filters, the row of each record kept (a record without a date
// gets its row later), and the stop and abandon requests after every record.
void Parcourir(const QList<Fiche> &fiches, const Filtre &filtre, const ListBuildOptions &opts,
               PartListe &p)
{
    Q_ASSERT(!p.cible || !filtre.anyOn);
    QString buf;
    quintptr tas = 0;
    if (filtre.textOn)
        buf.reserve(4096);
    if (!filtre.anyOn && !p.cible)
        p.lignes.reserve(p.fin - p.debut);
    qsizetype i = p.debut;
    for (; i < p.fin; ++i) {
        if (opts.abandon && opts.abandon->load(std::memory_order_relaxed)) {
            p.abandon = true;
            break;
        }
        const Fiche &f = fiches.at(i);
        const bool keep = filtre.Garde(f, buf);
        // A record never written (its first write failed: no file, marked for the next write)
        // has no modification date yet, rightly: its row shows none, with nothing to repair.
        const bool jamaisEcrite = f.EcritureEchouee && f.NomFichDisque().isEmpty();
        if (f.CP_DateModif.isNull() && !jamaisEcrite) {
            p.sansDate.append({i, keep, p.cible ? i : p.lignes.size()});
            if (keep && !p.cible)
                p.lignes.append(ListRow());
        } else if (keep) {
            ListRow &r = p.cible ? p.cible[i] : p.lignes.emplace_back();
            r = ListRow::FromFiche(f, int(i), opts.anneeCA, opts.masqValNul);
            Heaps::AskHugePages(r.ownTextData(), tas);
        }
        if (filtre.anyOn && opts.stop && opts.stop->load(std::memory_order_relaxed)) {
            p.arret = true;
            ++i;
            break;
        }
    }
    p.finAtteinte = i;
}

} // namespace

namespace ListeFiches {

QString TexteCherche(const Fiche &f, const std::array<bool, Recherche::NbChamps> &champs)
{
    QString buf;
    BuildSearchTextT<false>(buf, f, champs);
    return buf;
}

QString LigneListe(const Fiche &f, int no, int anneeCA, bool masqValNul)
{
    // The same texts as the single-row update after a save writes, so both kinds of rows agree.
    QString ligne;
    Store::DebutsLigneCP debuts;
    Store::TexteLigneCP(ligne, debuts, f, no, anneeCA, masqValNul);
    return ligne;
}

QString MessageDateManquante(const Fiche &f)
{
    return QStringLiteral("Error ! Please contact the authors, ThreadFaireListe\n'")
           + f.CP_NomFich().toString() + QStringLiteral("' has a CP_DateModif which is Nil !");
}

ListBuildResult Construire(const QList<Fiche> &fiches, const Recherche::Params &params,
                           const ListBuildOptions &opts)
{
    ListBuildResult res;
    res.anneeCAlist = opts.anneeCA;
    res.split = opts.enCellules;

    if (opts.place && opts.place->isDetached()) {
        // The old rows' list becomes the result's, so its memory is used again; their texts
        // are handed to the disposal thread once the work is done (freeing them now would
        // delay the build, and freeing them meanwhile would slow it down).
        QList<QString> textes;
        textes.reserve(opts.place->size());
        for (ListRow &r : *opts.place)
            textes.append(r.takeOwnText());
        opts.place->clear();
        res.sortedRows = std::move(*opts.place);
        res.anciensTextes = std::move(textes);
    }

    const Filtre filtre(params);
    const qsizetype n = fiches.size();
    const int nbParts = Parts::Count(n, kFichesParPartMin);
    std::vector<PartListe> parts(static_cast<std::size_t>(nbParts));
    // A walk that keeps every record makes each row at its record's index in the result's list:
    // no second list of rows to put the parts' rows into. Sorted as it is made when asked (each
    // part sorts its rows right after making them, the sorted parts are then merged).
    const bool enPlace = opts.enCellules && !filtre.anyOn;
    ListRow *cible = nullptr;
    std::optional<ListOrder::PartsSort> tri;
    if (enPlace) {
        if (res.sortedRows.capacity() < n) {
            // Fresh memory, faulted in by the parts side by side before the rows are made
            // there (on one thread, some 4,000 page faults at 200,000 rows took 25 to 40 ms).
            res.sortedRows.reserve(n);
            Heaps::AskHugePagesFor(res.sortedRows.constData(), n * qsizetype(sizeof(ListRow)));
            Heaps::TouchInParts(res.sortedRows.data(), n * qsizetype(sizeof(ListRow)), nbParts);
        }
        res.sortedRows.resize(n);
        cible = res.sortedRows.data();
        if (opts.tri && ListOrder::Sorts(opts.tri->column))
            tri.emplace(*opts.tri, res.sortedRows, nbParts);
    }
    Parts::Run(nbParts, [&](int k) {
        PartListe &p = parts[std::size_t(k)];
        p.debut = Parts::Begin(n, nbParts, k);
        p.fin = Parts::Begin(n, nbParts, k + 1);
        p.cible = cible;
        Parcourir(fiches, filtre, opts, p);
        if (tri && p.complete())
            tri->SortPart(k);
    });
    if (tri && std::all_of(parts.cbegin(), parts.cend(), [](const PartListe &p) {
            return p.complete();
        })) {
        ListOrder::Reorder(res.sortedRows, tri->Merge());
        res.sorted = true;
        res.sortColumn = opts.tri->column;
        res.sortOrder = opts.tri->order;
        return res;
    }
    tri.reset();

    // Put together in record order, up to the first part that did not walk its whole run: the
    // walk ends there, as one pass would have ended. The records without a date are told and
    // given one here, in order, on this thread alone (the user answers each report).
    if (!enPlace) {
        qsizetype total = 0;
        for (const PartListe &p : parts)
            total += p.lignes.size();
        res.sortedRows.reserve(total);
    }
    bool fini = false;
    for (PartListe &p : parts) {
        for (const SansDate &sd : std::as_const(p.sansDate)) {
            const Fiche &f = fiches.at(sd.no);
            const DateHeure date =
                opts.dateManquante ? opts.dateManquante(int(sd.no), f) : DateHeure::Maintenant();
            res.datesReparees.append({int(sd.no), date});
            if (sd.garde) {
                Fiche repaired = f;
                repaired.CP_DateModif = date;
                (enPlace ? res.sortedRows[sd.no] : p.lignes[sd.ligne]) =
                    ListRow::FromFiche(repaired, int(sd.no), opts.anneeCA, opts.masqValNul);
            }
            if (filtre.anyOn && opts.stop && opts.stop->load(std::memory_order_relaxed)) {
                // Stopped while the user read the report: the walk ends at this record.
                p.lignes.resize(sd.garde ? sd.ligne + 1 : sd.ligne);
                p.arret = true;
                break;
            }
        }
        if (!enPlace)
            res.sortedRows.append(std::move(p.lignes));
        if (p.arret) {
            res.stopped = true;
            fini = true;
        }
        if (p.abandon || fini) {
            if (enPlace)
                res.sortedRows.resize(p.finAtteinte);
            break;
        }
    }
    if (!opts.enCellules) {
        res.rows.reserve(res.sortedRows.size());
        for (const ListRow &r : std::as_const(res.sortedRows))
            res.rows.append(r.Text());
        res.sortedRows = QList<ListRow>();
    }
    return res;
}

} // namespace ListeFiches

ThrRequest RunListJob(ListJobInput in, RequestChannel &ch)
{
    ListBuildOptions opts;
    opts.anneeCA = in.anneeCour;
    opts.masqValNul = in.masqValNul;
    opts.enCellules = true;
    opts.tri = &in.sort;
    opts.place = &in.anciennes;
    opts.stop = &Fncts::ArretUrg;
    opts.abandon = &ch.AbandonFlag();
    opts.dateManquante = [&ch](int, const Fiche &f) {
        ch.PostAndWait(MakeRequest(ThrCode::Message, 0, ListeFiches::MessageDateManquante(f)));
        // The time the user closed the message, as the record's last change.
        return DateHeure::Maintenant();
    };

    auto res =
        std::make_shared<ListBuildResult>(ListeFiches::Construire(in.fiches, in.params, opts));
    QList<QString> anciensTextes = std::exchange(res->anciensTextes, {});
    if (res->stopped && in.sfx)
        Fncts::PlayT(QStringLiteral("Coup_de_freins"), true);
    if (!ch.Abandoned() && !res->sorted)
        TrierLignes(*res, in.sort);
    // The work in parts is over: the old texts can go without slowing it down.
    Disposal::Later(std::move(anciensTextes));

    ThrRequest last;
    last.ThrNo = ThrCode::RowsReady;
    last.ThrPn1 = in.followUp;
    last.payload = std::move(res);
    return last;
}

void TrierLignes(ListBuildResult &res, const ListSortSpec &sort)
{
    // Splitting and sorting 50,000 rows is most of what installing them would cost the main
    // thread: done here, by the list's own order, with a collator of this thread's own.
    if (!res.split) {
        res.sortedRows.reserve(res.sortedRows.size() + res.rows.size());
        for (const QString &t : std::as_const(res.rows))
            res.sortedRows.append(ListRow::FromText(t));
        res.rows = QStringList();
    }
    if (ListOrder::Sorts(sort.column))
        ListOrder::Sort(res.sortedRows, sort.column, sort.order,
                        ListOrder::MakeCollator(sort.locale));
    res.split = true;
    res.sortColumn = sort.column;
    res.sortOrder = sort.order;
}

// ---- on the main thread: starting the job, and its last request -------------------------

namespace {
// From this many records the heaps' free memory is given back once the rows that follow a load
// are in: a large load and its build leave tens of megabytes of freed temporaries that the heaps
// would keep (some 80 MB at 200,000 records). Only then: the trim holds each heap's lock in turn,
// the main thread's included, for 13 to 200 ms at 200,000 records (bench_memory) and far longer
// on a busy machine, which a rebuild the user is waiting on (a date-order change's end, a filter)
// must not pay; a load's end is shown with its progress anyway.
constexpr qsizetype kRendreMemoireDes = 10000;
} // namespace

void RequestExecutor::ExecRowsReady(ThrRequest &req)
{
    View().SetFilterButtonIdle();
    Fncts::SetJobRunning(false);

    BaseDonnees &bd = Base();
    ListBuildResult empty;
    std::shared_ptr<ListBuildResult> *rows = req.Payload<std::shared_ptr<ListBuildResult>>();
    ListBuildResult &res = rows && *rows ? **rows : empty;
    // The build ran on a snapshot: the dates it gave to records that had none go into the index.
    for (const auto &[no, date] : res.datesReparees)
        if (no >= 0 && no < bd.Fiches.size() && bd.Fiches.at(no).CP_DateModif.isNull())
            bd.Fiches[no].CP_DateModif = date;
    View().RemplirListe(res);
    // What the load and the build freed on their threads goes back to the system.
    if (std::exchange(rendreApresChargement_, false) && bd.Fiches.size() >= kRendreMemoireDes)
        Heaps::GiveBackLater();

    Q_EMIT jobEnded();
    Fncts::ArretUrg = false;

    switch (req.ThrPn1) {
    case ThrSuite::RefaireEvnts:
        target_.ListeEvntsRefaite();
        View().EnableMenuBoutons(false);
        break;
    case ThrSuite::OuvrirEvnts:
        // An events window that is not open opens on the new lists.
        target_.ListeEvntsRefaite();
        if (target_.FenetresInstallees().evnts->Ouverte()) {
            View().EnableMenuBoutons(false);
        } else {
            View().ShowEventsWindow();
        }
        break;
    default:
        View().EnableMenuBoutons(false);
        break;
    }
    View().SortList();
}

bool RequestExecutor::StartListBuild(const Recherche::Params &params, int followUp)
{
    ListJobInput in;
    in.fiches = Base().Fiches;
    in.params = params;
    in.anneeCour = app_.AnneeCour;
    in.masqValNul = app_.MasqValNul;
    in.sfx = app_.Sfx;
    in.followUp = followUp;
    in.sort = View().ListSort();
    in.anciennes = View().TakeEmptiedRows();
    return Start(JobKind::List, [in = std::move(in)](RequestChannel &ch) mutable {
        return RunListJob(std::move(in), ch);
    });
}
