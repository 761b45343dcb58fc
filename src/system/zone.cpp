#include "system/zone.h"

#include "system/heaps.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace {
constexpr std::size_t kPas = std::size_t(256) << 10;    // made present at a time
constexpr std::size_t kPremiere = std::size_t(1) << 20; // the first block, unless reserved

// Makes the whole pages of [debut, fin) present, in one system call. Only a hint: where the
// system cannot do it (before Linux 5.14), the pages come on first touch as anywhere else.
void rendrePresent(char *debut, char *fin)
{
#ifdef MADV_POPULATE_WRITE
    Heaps::AdviseWholePages(debut, fin - debut, MADV_POPULATE_WRITE);
#else
    Q_UNUSED(debut);
    Q_UNUSED(fin);
#endif
}
} // namespace

Zone::~Zone()
{
    liberer();
}

Zone::Zone(Zone &&autre) noexcept
    : m_debut(std::exchange(autre.m_debut, nullptr)),
      m_taille(std::exchange(autre.m_taille, 0)),
      m_presents(std::exchange(autre.m_presents, 0)),
      m_demandes(std::exchange(autre.m_demandes, 0))
{}

Zone &Zone::operator=(Zone &&autre) noexcept
{
    if (this != &autre) {
        liberer();
        m_debut = std::exchange(autre.m_debut, nullptr);
        m_taille = std::exchange(autre.m_taille, 0);
        m_presents = std::exchange(autre.m_presents, 0);
        m_demandes = std::exchange(autre.m_demandes, 0);
    }
    return *this;
}

void Zone::liberer()
{
    std::free(m_debut);
    m_debut = nullptr;
    m_taille = m_presents = m_demandes = 0;
}

void Zone::reserver(qsizetype n)
{
    if (m_debut || n <= 0)
        return;
    m_debut = static_cast<char *>(std::malloc(std::size_t(n)));
    if (!m_debut)
        throw std::bad_alloc();
    m_taille = std::size_t(n);
}

void Zone::agrandir(std::size_t n)
{
    std::size_t taille = m_taille ? m_taille : kPremiere;
    while (taille < n)
        taille *= 2;
    const std::size_t fin = std::min(taille, (n + kPas - 1) / kPas * kPas);
    if (taille != m_taille) {
        // A new block, its pages made present before the bytes are copied in: copied into
        // fresh pages, they would fault them in one by one.
        auto *nouveau = static_cast<char *>(std::malloc(taille));
        if (!nouveau)
            throw std::bad_alloc();
        rendrePresent(nouveau, nouveau + fin);
        if (m_debut)
            std::memcpy(nouveau, m_debut, m_demandes);
        std::free(m_debut);
        m_debut = nouveau;
        m_taille = taille;
    } else {
        rendrePresent(m_debut + m_presents, m_debut + fin);
    }
    m_presents = fin;
    m_demandes = std::max(m_demandes, n);
}
