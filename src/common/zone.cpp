#include "common/zone.h"

#include <sys/mman.h>

#include <algorithm>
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
    if (m_debut)
        ::munmap(m_debut, m_taille);
    m_debut = nullptr;
    m_taille = m_presents = 0;
}

void Zone::agrandir(std::size_t n)
{
    if (n > m_taille) {
        std::size_t taille = m_taille ? m_taille : kPremiere;
        while (taille < n)
            taille *= 2;
        void *p = m_debut ? ::mremap(m_debut, m_taille, taille, MREMAP_MAYMOVE)
                          : ::mmap(nullptr, taille, PROT_READ | PROT_WRITE,
                                   MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        m_debut = static_cast<char *>(p);
        m_taille = taille;
    }
    // Only a hint: where the system cannot do it (before Linux 5.14), the pages come on first
    // touch as anywhere else.
    const std::size_t fin = std::min(m_taille, (n + kPas - 1) / kPas * kPas);
#ifdef MADV_POPULATE_WRITE
    ::madvise(m_debut + m_presents, fin - m_presents, MADV_POPULATE_WRITE);
#endif
    m_presents = fin;
}
