#include "system/heaps.h"

#include "system/disposal.h"
#include "system/parts.h"

#include <QtCore/qmath.h>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace Heaps {

// glibc grows a thread's heap a few pages at a time beyond its first part, each step one
// mprotect and its page-table work (some 73,000 for 200,000 records when nothing is set). A top
// pad of 64 MB, the size of a thread heap, makes every new thread heap usable whole from the
// start (no mprotect at all while it fills) and grows the main heap 64 MB at a time; pages not
// yet touched cost nothing. Setting one of these turns off glibc's own tuning of the mmap and
// trim thresholds, so they are set to the values that tuning reaches once large blocks come and
// go (the list's rows, its sorts): such blocks are then reused rather than mapped and faulted in
// afresh each time. The trim threshold stays at the pad, so a heap is never trimmed of what it
// was just grown by.
void GrowByLargeSteps()
{
#ifdef __GLIBC__
    static const bool fait = [] {
        return ::mallopt(M_TOP_PAD, 64 << 20) == 1 && ::mallopt(M_MMAP_THRESHOLD, 32 << 20) == 1
               && ::mallopt(M_TRIM_THRESHOLD, 64 << 20) == 1;
    }();
    (void)fait;
#endif
}

void AskHugePages(const void *block, quintptr &lastHeap)
{
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE) && QT_POINTER_SIZE == 8
    // glibc's thread heaps are mappings of HEAP_MAX_SIZE (64 MB on a 64-bit system), each aligned
    // on its size, so the heap of a block starts at the block's address rounded down; the main
    // thread's arena lies below the program break instead. Faulted in 4 KB at a time, the memory
    // of a load of 200,000 records cost a fresh process a third of its load time.
    constexpr quintptr kTas = quintptr(64) << 20;
    const quintptr debut = quintptr(block) & ~(kTas - 1);
    if (!block || debut == lastHeap)
        return;
    lastHeap = debut;
    if (block < ::sbrk(0))
        return;
    ::madvise(reinterpret_cast<void *>(debut), kTas, MADV_HUGEPAGE);
#else
    Q_UNUSED(block);
    Q_UNUSED(lastHeap);
#endif
}

void AdviseWholePages(void *debut, qsizetype bytes, int advice)
{
#ifdef __GLIBC__
    static const quintptr page = quintptr(std::max(::sysconf(_SC_PAGESIZE), 4096L));
    if (!debut || bytes <= 0)
        return;
    const quintptr a = (quintptr(debut) + page - 1) & ~(page - 1);
    const quintptr b = (quintptr(debut) + quintptr(bytes)) & ~(page - 1);
    if (b > a)
        ::madvise(reinterpret_cast<void *>(a), b - a, advice);
#else
    Q_UNUSED(debut);
    Q_UNUSED(bytes);
    Q_UNUSED(advice);
#endif
}

void AskHugePagesFor(const void *block, qsizetype bytes)
{
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    constexpr qsizetype kGrand = qsizetype(1) << 21;
    if (!block || bytes < 4 * kGrand)
        return;
    AdviseWholePages(const_cast<void *>(block), bytes, MADV_HUGEPAGE);
#else
    Q_UNUSED(block);
    Q_UNUSED(bytes);
#endif
}

void TouchInParts(void *block, qsizetype bytes, int parts)
{
    char *const octets = static_cast<char *>(block);
    if (!octets || bytes <= 0)
        return;
    const int nb = std::max(parts, 1);
    Parts::Run(nb, [&](int k) {
        const qsizetype debut = Parts::Begin(bytes, nb, k);
        std::memset(octets + debut, 0, std::size_t(Parts::Begin(bytes, nb, k + 1) - debut));
    });
}

PagesAvance::PagesAvance(qsizetype octets)
{
    if (octets <= 0)
        return;
    m_bloc = std::malloc(std::size_t(octets));
    if (m_bloc)
        m_octets = octets;
}

PagesAvance::PagesAvance(PagesAvance &&autre) noexcept
    : m_bloc(std::exchange(autre.m_bloc, nullptr)),
      m_octets(std::exchange(autre.m_octets, 0))
{}

PagesAvance &PagesAvance::operator=(PagesAvance &&autre) noexcept
{
    if (this != &autre) {
        liberer();
        m_bloc = std::exchange(autre.m_bloc, nullptr);
        m_octets = std::exchange(autre.m_octets, 0);
    }
    return *this;
}

PagesAvance::~PagesAvance()
{
    liberer();
}

void PagesAvance::liberer()
{
    std::free(std::exchange(m_bloc, nullptr));
    m_octets = 0;
}

void PagesAvance::rendrePresentes(qsizetype octets) const
{
    // Written, not merely made present (MADV_POPULATE_WRITE): on the virtual machine this was
    // measured on, a page made present by another thread still cost the owning thread's first
    // touch nearly what a fault does, though counted as none (the first fill of 320,000 header
    // sections 4 to 5.5 ms, against 0.6 ms once written here).
    if (m_bloc && octets > 0)
        std::memset(m_bloc, 0, std::size_t(std::min(octets, m_octets)));
}

namespace {
// A QHeaderView section, and a QList's header.
constexpr qsizetype kOctetsSection = 8;
constexpr qsizetype kEnTeteListe = 16;
constexpr qsizetype kMargeSections = qsizetype(64) << 10;
} // namespace

PagesAvance PagesAvance::PourSections(qsizetype lignes)
{
    if (lignes <= 0)
        return {};
    const quint64 liste = qNextPowerOfTwo(quint64(lignes) * kOctetsSection + kEnTeteListe);
    return PagesAvance(qsizetype(liste) + kMargeSections);
}

void PagesAvance::sectionsPresentes(qsizetype lignes) const
{
    if (lignes > 0)
        rendrePresentes(lignes * kOctetsSection + kEnTeteListe + kMargeSections);
}

struct ReserveAvance::Etat
{
    PagesAvance bloc;
    qsizetype octets = 0;
    std::atomic<bool> ecrite{false};
};

ReserveAvance::~ReserveAvance()
{
    liberer();
}

void ReserveAvance::prendre(qsizetype octets)
{
    if (m_etat || octets <= 0)
        return;
    auto etat = std::make_shared<Etat>();
    etat->bloc = PagesAvance(octets);
    etat->octets = octets;
    struct Ecrire : Disposal::Item
    {
        std::shared_ptr<Etat> etat;
        bool FreeSome() override
        {
            etat->bloc.rendrePresentes(etat->octets);
            etat->ecrite.store(true, std::memory_order_release);
            return true;
        }
    };
    auto item = std::make_unique<Ecrire>();
    item->etat = etat;
    m_etat = std::move(etat);
    Disposal::Queue(std::move(item));
}

void ReserveAvance::liberer()
{
    // Not written yet: the disposal thread's copy gives the block back when it lets it go.
    if (m_etat && m_etat->ecrite.load(std::memory_order_acquire))
        m_etat->bloc.liberer();
    m_etat.reset();
}

bool ReserveAvance::prete() const
{
    return m_etat && m_etat->ecrite.load(std::memory_order_acquire);
}

void GiveBackLater()
{
    struct Rendre : Disposal::Item
    {
        bool FreeSome() override
        {
#ifdef __GLIBC__
            ::malloc_trim(0);
#endif
            return true;
        }
    };
    Disposal::Queue(std::make_unique<Rendre>());
}

} // namespace Heaps
