#include "common/zone.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

namespace {
constexpr std::size_t kPas = std::size_t(256) << 10;       // made present at a time
constexpr std::size_t kPremiere = std::size_t(1) << 20;    // the first mapping
} // namespace

Zone::~Zone()
{
    liberer();
}

Zone::Zone(Zone &&autre) noexcept
    : m_debut(std::exchange(autre.m_debut, nullptr)),
      m_taille(std::exchange(autre.m_taille, 0)),
      m_presents(std::exchange(autre.m_presents, 0))
{
}

Zone &Zone::operator=(Zone &&autre) noexcept
{
    if (this != &autre) {
        liberer();
        m_debut = std::exchange(autre.m_debut, nullptr);
        m_taille = std::exchange(autre.m_taille, 0);
        m_presents = std::exchange(autre.m_presents, 0);
    }
    return *this;
}

void Zone::liberer()
{
    std::free(m_debut);
    m_debut = nullptr;
    m_taille = m_presents = 0;
}

void Zone::agrandir(std::size_t n)
{
    if (n > m_taille) {
        std::size_t taille = m_taille ? m_taille : kPremiere;
        while (taille < n)
            taille *= 2;
        // A block moved by realloc had its bytes copied: the pages it had made present are
        // present again where it now lies.
        void *p = std::realloc(m_debut, taille);
        if (!p)
            throw std::bad_alloc();
        m_debut = static_cast<char *>(p);
        m_taille = taille;
    }
    // Only a hint, over the whole pages of the block: where the system cannot do it (before
    // Linux 5.14), the pages come on first touch as anywhere else.
    const std::size_t fin = std::min(m_taille, (n + kPas - 1) / kPas * kPas);
#ifdef MADV_POPULATE_WRITE
    static const quintptr page = quintptr(std::max(::sysconf(_SC_PAGESIZE), 4096L));
    const quintptr a = (quintptr(m_debut + m_presents) + page - 1) & ~(page - 1);
    const quintptr b = quintptr(m_debut + fin) & ~(page - 1);
    if (b > a)
        ::madvise(reinterpret_cast<void *>(a), b - a, MADV_POPULATE_WRITE);
#endif
    m_presents = fin;
}
