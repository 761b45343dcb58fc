#pragma once
// Many small file system calls of one thread handed to the kernel at once (Linux io_uring): the
// load opens, reads and closes hundreds of thousands of small files, and each system call made
// on its own costs about a microsecond just to enter and leave the kernel on a virtual machine,
// as much as the work it asks for. Queued here, a batch of opens (or reads, or closes) costs one
// call.
//
// Only the raw system calls of <linux/io_uring.h>, no library. A system that refuses it (a kernel
// without it or without these operations, a seccomp filter, the kernel.io_uring_disabled
// setting) leaves ok() false from the start: the caller then makes the calls one by one, which
// gives the same results.
//
// One thread only: the thread that made the ring queues, submits and reaps; nothing is shared.
// QtCore only.

#include <QtGlobal>

#include <linux/io_uring.h>

#include <cstddef>

class Anneau
{
public:
    // A ring for up to entrees operations queued between two submissions.
    explicit Anneau(unsigned entrees);
    ~Anneau();
    Anneau(const Anneau &) = delete;
    Anneau &operator=(const Anneau &) = delete;

    // Whether the ring works; false when the system refused it or it failed (then never again
    // true). Nothing may be queued on a ring that is not ok.
    bool ok() const { return m_fd >= 0; }
    // How many operations may be queued before the next submission.
    unsigned place() const { return m_entrees - m_enAttente; }

    // Queues openat(dirFd, chemin, flags); chemin must stay valid until soumettre returns. The
    // result is the new descriptor or -errno.
    void ouvrir(int dirFd, const char *chemin, int flags, quint64 jeton);
    // Queues read(fd, dest, n) from the file's current position, which it moves on as read(2)
    // does. The result is the count of bytes read or -errno.
    void lire(int fd, char *dest, unsigned n, quint64 jeton);
    // Queues close(fd). The result is 0 or -errno.
    void fermer(int fd, quint64 jeton);
    // Queues posix_fadvise(fd, 0, 0, POSIX_FADV_NORMAL), which changes nothing for a file just
    // opened; a FIFO refuses it (-ESPIPE), which tells it without a system call of its own. The
    // result is 0 or -errno.
    void conseiller(int fd, quint64 jeton);
    // The operation queued next is done only once the one queued last has succeeded; when that
    // one fails, the next is not done and gives -ECANCELED.
    void lier();

    // Submits what is queued and waits until every operation has given its result, handed to
    // resultat(jeton, res) as each comes. Returns false when the ring failed on the way (the
    // kernel refused to go on: not seen on a working system once the ring was made). ok() is then
    // false; an operation without a result may or may not have been done, or still be under way
    // until the ring goes: the memory it reads into must outlive the ring.
    template<typename Resultat>
    bool soumettre(const Resultat &resultat)
    {
        unsigned attendus = m_enAttente;
        bool bon = envoyer();
        while (attendus > 0) {
            const unsigned vus = recolter([&](quint64 jeton, int res) {
                --attendus;
                resultat(jeton, res);
            });
            if (attendus == 0 || !bon)
                break;
            if (vus == 0)
                bon = attendre(attendus);
        }
        return bon;
    }

    // Whether this process may use a ring: asked of the system once, then remembered.
    static bool Disponible();
    // For tests: while set, every ring made is refused (ok() false), as on a system without one.
    static void RefuserPourTests(bool refuser);

private:
    io_uring_sqe *prochaine();
    bool envoyer();
    bool attendre(unsigned attendus);
    template<typename F>
    unsigned recolter(const F &f);
    void lacher();

    int m_fd = -1;
    int m_fdCasse = -1; // a ring that failed, closed only when it goes
    unsigned m_entrees = 0;
    unsigned m_enAttente = 0;
    // The rings shared with the kernel.
    void *m_anneaux = nullptr;
    std::size_t m_tailleAnneaux = 0;
    io_uring_sqe *m_sqes = nullptr;
    std::size_t m_tailleSqes = 0;
    unsigned *m_sqTete = nullptr, *m_sqQueue = nullptr, *m_sqMasque = nullptr,
             *m_sqTableau = nullptr;
    unsigned *m_cqTete = nullptr, *m_cqQueue = nullptr, *m_cqMasque = nullptr;
    io_uring_cqe *m_cqes = nullptr;
    unsigned m_queueLocale = 0; // the submission tail as written, published by envoyer
};

// Reads the results the kernel has given so far.
template<typename F>
unsigned Anneau::recolter(const F &f)
{
    unsigned tete = *m_cqTete;
    const unsigned queue = __atomic_load_n(m_cqQueue, __ATOMIC_ACQUIRE);
    unsigned vus = 0;
    for (; tete != queue; ++tete, ++vus) {
        const io_uring_cqe &c = m_cqes[tete & *m_cqMasque];
        f(quint64(c.user_data), int(c.res));
    }
    __atomic_store_n(m_cqTete, tete, __ATOMIC_RELEASE);
    return vus;
}
