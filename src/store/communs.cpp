#include "store/communs.h"

#include <QHash>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace Communs {
namespace {

// The texts, by number: segments of kParSegment entries, made as the numbers reach them and
// never freed or moved. A number is handed out only once its entry is written; whoever learns it
// (through the lock of the part that made it, or from a record it was written into) reads the
// entry after that.
struct Entree
{
    const char16_t *texte = nullptr;
    qsizetype taille = 0;
};
constexpr quint32 kBitsSegment = 10;
constexpr quint32 kParSegment = 1u << kBitsSegment;
constexpr quint32 kNbSegments = 1u << 14;
constexpr quint32 kMax = kParSegment * kNbSegments;
std::array<std::atomic<Entree *>, kNbSegments> g_segments{};
std::mutex g_segmentsVerrou;
std::atomic<quint32> g_suivant{0};
std::atomic<qint64> g_octetsSegments{0};

Entree *Segment(quint32 s)
{
    Entree *seg = g_segments[s].load(std::memory_order_acquire);
    if (seg)
        return seg;
    const std::lock_guard<std::mutex> verrou(g_segmentsVerrou);
    seg = g_segments[s].load(std::memory_order_acquire);
    if (!seg) {
        seg = new Entree[kParSegment]();
        g_octetsSegments.fetch_add(qint64(sizeof(Entree)) * kParSegment, std::memory_order_relaxed);
        g_segments[s].store(seg, std::memory_order_release);
    }
    return seg;
}

// One of the parts of the table: its values by text, and where it stores their texts (blocks of
// kMorceau units filled one after the other; a long text gets a block of its own).
constexpr qsizetype kMorceau = 4096;
struct Part
{
    std::mutex verrou;
    QHash<QStringView, quint32> nos;
    char16_t *libre = nullptr;
    qsizetype reste = 0;
    qint64 octets = 0;

    const char16_t *stocker(QStringView v)
    {
        char16_t *p;
        if (v.size() > kMorceau / 8) {
            p = static_cast<char16_t *>(std::malloc(std::size_t(v.size()) * 2));
            if (!p)
                qBadAlloc();
            octets += v.size() * 2;
        } else {
            if (reste < v.size()) {
                libre = static_cast<char16_t *>(std::malloc(std::size_t(kMorceau) * 2));
                if (!libre)
                    qBadAlloc();
                reste = kMorceau;
                octets += kMorceau * 2;
            }
            p = libre;
            libre += v.size();
            reste -= v.size();
        }
        std::memcpy(p, v.utf16(), std::size_t(v.size()) * 2);
        return p;
    }
};
constexpr int kNbParts = 16;
// Never destroyed: a thread still storing records at the process's end finds them.
Part *Parts()
{
    static Part *const parts = new Part[kNbParts];
    return parts;
}

// The values met but not kept: for each of kNbVus places, the print of the last value met there
// and how many times it was met. A value whose print is found at its place was (very likely) met
// that many times before.
constexpr std::size_t kNbVus = std::size_t(1) << 16;
std::array<std::atomic<quint32>, kNbVus> g_vus{};

// Each thread's last values by hash: their numbers plus one (0 for none).
constexpr std::size_t kNbCache = 1024;
thread_local std::array<quint32, kNbCache> t_cache{};

std::size_t Hache(QStringView v)
{
    return qHash(v, 0);
}

Part &PartDe(std::size_t h)
{
    return Parts()[(h >> 26) % kNbParts];
}

std::optional<quint32> Chercher(QStringView v, std::size_t h)
{
    Part &part = PartDe(h);
    const std::lock_guard<std::mutex> verrou(part.verrou);
    const auto it = part.nos.constFind(v);
    if (it == part.nos.cend())
        return std::nullopt;
    return it.value();
}

std::optional<quint32> Ajouter(QStringView v, std::size_t h)
{
    Part &part = PartDe(h);
    const std::lock_guard<std::mutex> verrou(part.verrou);
    const auto it = part.nos.constFind(v);
    if (it != part.nos.cend())
        return it.value();
    if (g_suivant.load(std::memory_order_relaxed) >= kMax)
        return std::nullopt;
    const quint32 no = g_suivant.fetch_add(1, std::memory_order_relaxed);
    if (no >= kMax)
        return std::nullopt;
    const char16_t *texte = v.isEmpty() ? u"" : part.stocker(v);
    Segment(no >> kBitsSegment)[no & (kParSegment - 1)] = Entree{texte, v.size()};
    part.nos.insert(QStringView(texte, v.size()), no);
    return no;
}

} // namespace

std::optional<quint32> Chercher(QStringView v)
{
    return Chercher(v, Hache(v));
}

std::optional<quint32> Ajouter(QStringView v)
{
    return Ajouter(v, Hache(v));
}

std::optional<quint32> Partager(QStringView v)
{
    if (v.isEmpty() || v.size() > kLongueurMax)
        return std::nullopt;
    const std::size_t h = Hache(v);
    quint32 &cache = t_cache[h % kNbCache];
    if (cache != 0 && Texte(cache - 1) == v)
        return cache - 1;
    // Not among this thread's last values: looked up in the table only once met kRencontres
    // times. The low four bits of a place count the meetings of the value whose print it holds.
    std::atomic<quint32> &vu = g_vus[(h >> 10) % kNbVus];
    const quint32 empreinte = quint32(quint64(h) >> 32) & ~quint32(0xF);
    const quint32 avant = vu.load(std::memory_order_relaxed);
    const quint32 rencontres = (avant & ~quint32(0xF)) == empreinte ? (avant & 0xF) + 1 : 1;
    if (rencontres < quint32(kRencontres)) {
        vu.store(empreinte | rencontres, std::memory_order_relaxed);
        return std::nullopt;
    }
    const std::optional<quint32> no = Ajouter(v, h);
    if (no)
        cache = *no + 1;
    return no;
}

QStringView Texte(quint32 no)
{
    const Entree &e =
        g_segments[no >> kBitsSegment].load(std::memory_order_acquire)[no & (kParSegment - 1)];
    return QStringView(e.texte, e.taille);
}

Etat Mesurer()
{
    Etat e;
    e.valeurs = std::min(g_suivant.load(std::memory_order_relaxed), kMax);
    e.octets = g_octetsSegments.load(std::memory_order_relaxed) + qint64(sizeof(g_vus));
    for (int k = 0; k < kNbParts; ++k) {
        Part &part = Parts()[k];
        const std::lock_guard<std::mutex> verrou(part.verrou);
        // A QHash entry: the key, the number and the span's byte for it.
        e.octets +=
            part.octets
            + qint64(part.nos.capacity()) * qint64(sizeof(QStringView) + sizeof(quint32) + 1);
    }
    return e;
}

} // namespace Communs
