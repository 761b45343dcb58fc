#include "system/anneau.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

std::atomic<bool> g_refuser{false};

// ThreadSanitizer follows descriptors through the calls that make and close them: those the
// kernel opens and closes for a ring are out of its sight, and a number another thread gets
// again afterwards looks to it like a race on that descriptor. Under it there is no ring: the
// calls are made one by one (the ring is one thread's own, it shares nothing).
#if defined(__SANITIZE_THREAD__)
constexpr bool kSansAnneau = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kSansAnneau = true;
#else
constexpr bool kSansAnneau = false;
#endif
#else
constexpr bool kSansAnneau = false;
#endif

int entrer(int fd, unsigned aSoumettre, unsigned aAttendre, unsigned flags)
{
    return int(::syscall(__NR_io_uring_enter, fd, aSoumettre, aAttendre, flags, nullptr, 0));
}

// Whether the ring's kernel does each operation the load asks of it.
bool operationsConnues(int fd)
{
    constexpr unsigned kNbOps = 256;
    std::vector<char> tampon(sizeof(io_uring_probe) + kNbOps * sizeof(io_uring_probe_op), 0);
    auto *probe = reinterpret_cast<io_uring_probe *>(tampon.data());
    if (::syscall(__NR_io_uring_register, fd, IORING_REGISTER_PROBE, probe, kNbOps) != 0)
        return false;
    for (const unsigned op : {unsigned(IORING_OP_OPENAT), unsigned(IORING_OP_READ),
                              unsigned(IORING_OP_CLOSE), unsigned(IORING_OP_FADVISE)})
        if (op > probe->last_op || !(probe->ops[op].flags & IO_URING_OP_SUPPORTED))
            return false;
    return true;
}

// Tries a few times when the kernel is short of something for a moment; gives up after that.
constexpr int kEssais = 1000;

} // namespace

Anneau::Anneau(unsigned entrees)
{
    if (kSansAnneau || g_refuser.load(std::memory_order_relaxed))
        return;
    io_uring_params p{};
    // Completions are run when this thread waits for them, not by interrupting it (6.1 and
    // later); an older kernel refuses these flags and gets a plain ring.
    p.flags = IORING_SETUP_SUBMIT_ALL | IORING_SETUP_SINGLE_ISSUER | IORING_SETUP_DEFER_TASKRUN;
    int fd = int(::syscall(__NR_io_uring_setup, entrees, &p));
    if (fd < 0 && errno == EINVAL) {
        p = io_uring_params{};
        fd = int(::syscall(__NR_io_uring_setup, entrees, &p));
    }
    if (fd < 0)
        return;
    constexpr unsigned kBesoins =
        IORING_FEAT_SINGLE_MMAP | IORING_FEAT_NODROP | IORING_FEAT_RW_CUR_POS;
    if ((p.features & kBesoins) != kBesoins || !operationsConnues(fd)) {
        ::close(fd);
        return;
    }
    m_tailleAnneaux = std::max<std::size_t>(p.sq_off.array + p.sq_entries * sizeof(unsigned),
                                            p.cq_off.cqes + p.cq_entries * sizeof(io_uring_cqe));
    m_anneaux = ::mmap(nullptr, m_tailleAnneaux, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE,
                       fd, IORING_OFF_SQ_RING);
    if (m_anneaux == MAP_FAILED) {
        m_anneaux = nullptr;
        ::close(fd);
        return;
    }
    m_tailleSqes = p.sq_entries * sizeof(io_uring_sqe);
    void *sqes = ::mmap(nullptr, m_tailleSqes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE,
                        fd, IORING_OFF_SQES);
    if (sqes == MAP_FAILED) {
        ::munmap(m_anneaux, m_tailleAnneaux);
        m_anneaux = nullptr;
        ::close(fd);
        return;
    }
    m_sqes = static_cast<io_uring_sqe *>(sqes);
    char *const a = static_cast<char *>(m_anneaux);
    m_sqTete = reinterpret_cast<unsigned *>(a + p.sq_off.head);
    m_sqQueue = reinterpret_cast<unsigned *>(a + p.sq_off.tail);
    m_sqMasque = reinterpret_cast<unsigned *>(a + p.sq_off.ring_mask);
    m_sqTableau = reinterpret_cast<unsigned *>(a + p.sq_off.array);
    m_cqTete = reinterpret_cast<unsigned *>(a + p.cq_off.head);
    m_cqQueue = reinterpret_cast<unsigned *>(a + p.cq_off.tail);
    m_cqMasque = reinterpret_cast<unsigned *>(a + p.cq_off.ring_mask);
    m_cqes = reinterpret_cast<io_uring_cqe *>(a + p.cq_off.cqes);
    m_queueLocale = *m_sqQueue;
    m_entrees = p.sq_entries;
    m_fd = fd;
}

Anneau::~Anneau()
{
    if (m_sqes)
        ::munmap(m_sqes, m_tailleSqes);
    if (m_anneaux)
        ::munmap(m_anneaux, m_tailleAnneaux);
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_fdCasse >= 0)
        ::close(m_fdCasse);
}

io_uring_sqe *Anneau::prochaine()
{
    Q_ASSERT(ok() && m_enAttente < m_entrees);
    const unsigned i = m_queueLocale & *m_sqMasque;
    io_uring_sqe *sqe = &m_sqes[i];
    std::memset(sqe, 0, sizeof *sqe);
    m_sqTableau[i] = i;
    ++m_queueLocale;
    ++m_enAttente;
    return sqe;
}

void Anneau::ouvrir(int dirFd, const char *chemin, int flags, quint64 jeton)
{
    io_uring_sqe *sqe = prochaine();
    sqe->opcode = IORING_OP_OPENAT;
    sqe->fd = dirFd;
    sqe->addr = reinterpret_cast<quintptr>(chemin);
    sqe->open_flags = unsigned(flags);
    sqe->user_data = jeton;
}

void Anneau::lire(int fd, char *dest, unsigned n, quint64 jeton)
{
    io_uring_sqe *sqe = prochaine();
    sqe->opcode = IORING_OP_READ;
    sqe->fd = fd;
    sqe->addr = reinterpret_cast<quintptr>(dest);
    sqe->len = n;
    sqe->off = ~quint64(0); // the current position, moved on
    sqe->user_data = jeton;
}

void Anneau::conseiller(int fd, quint64 jeton)
{
    io_uring_sqe *sqe = prochaine();
    sqe->opcode = IORING_OP_FADVISE;
    sqe->fd = fd;
    sqe->off = 0;
    sqe->len = 0; // to the end
    sqe->fadvise_advice = POSIX_FADV_NORMAL;
    sqe->user_data = jeton;
}

void Anneau::lier()
{
    Q_ASSERT(m_enAttente > 0);
    m_sqes[(m_queueLocale - 1) & *m_sqMasque].flags |= IOSQE_IO_LINK;
}

void Anneau::fermer(int fd, quint64 jeton)
{
    io_uring_sqe *sqe = prochaine();
    sqe->opcode = IORING_OP_CLOSE;
    sqe->fd = fd;
    sqe->user_data = jeton;
}

bool Anneau::envoyer()
{
    __atomic_store_n(m_sqQueue, m_queueLocale, __ATOMIC_RELEASE);
    for (int essai = 0; m_enAttente > 0; ++essai) {
        // Submits and waits for as many results in one call.
        const int r = entrer(m_fd, m_enAttente, m_enAttente, IORING_ENTER_GETEVENTS);
        if (r > 0) {
            m_enAttente -= std::min(unsigned(r), m_enAttente);
            continue;
        }
        if (r < 0 && errno == EINTR)
            continue;
        if ((r == 0 || errno == EAGAIN || errno == EBUSY) && essai < kEssais)
            continue;
        lacher();
        return false;
    }
    return true;
}

bool Anneau::attendre(unsigned attendus)
{
    for (int essai = 0; essai < kEssais; ++essai) {
        if (entrer(m_fd, 0, attendus, IORING_ENTER_GETEVENTS) >= 0 || errno == EINTR)
            return true;
        if (errno != EAGAIN && errno != EBUSY)
            break;
    }
    lacher();
    return false;
}

void Anneau::lacher()
{
    // The rings stay mapped, and the ring open, until it goes.
    m_fdCasse = m_fd;
    m_fd = -1;
    m_enAttente = 0;
}

bool Anneau::Disponible()
{
    static const bool disponible = Anneau(8).ok();
    return disponible && !g_refuser.load(std::memory_order_relaxed);
}

void Anneau::RefuserPourTests(bool refuser)
{
    g_refuser.store(refuser, std::memory_order_relaxed);
}
