#pragma once
// A growable block of memory for the large temporary arrays of a load (the names of a folder's
// files). Its pages are made present ahead of use, a quarter of a megabyte at a time, in one
// system call: on a virtual machine each page faulted in on first touch costs some microseconds,
// and 200,000 names fill thousands of pages. The block comes from the heap, not from a mapping
// of its own: once freed, its pages, already present, serve the allocations that follow (a
// mapping of its own, given back to the system, left some 5 MB more resident at 200,000 records
// once the list was filled).

#include <QtGlobal>

#include <cstddef>

class Zone
{
public:
    Zone() = default;
    ~Zone();
    Zone(Zone &&autre) noexcept;
    Zone &operator=(Zone &&autre) noexcept;
    Zone(const Zone &) = delete;
    Zone &operator=(const Zone &) = delete;

    char *data() { return m_debut; }
    const char *data() const { return m_debut; }

    // Makes sure the first n bytes can be written (their content, up to what was there, kept);
    // throws std::bad_alloc when the system has no memory left.
    void assurer(qsizetype n)
    {
        if (std::size_t(n) > m_presents)
            agrandir(std::size_t(n));
        else if (std::size_t(n) > m_demandes)
            m_demandes = std::size_t(n);
    }

    // Takes a block of n bytes at once, none of them made present yet, for a zone that has none:
    // a zone that will hold about that much is then never copied as it grows.
    void reserver(qsizetype n);

private:
    void agrandir(std::size_t n);
    void liberer();

    char *m_debut = nullptr;
    std::size_t m_taille = 0;   // bytes of the block
    std::size_t m_presents = 0; // bytes made present, from the start
    std::size_t m_demandes = 0; // bytes asked for, which a new block takes over
};
