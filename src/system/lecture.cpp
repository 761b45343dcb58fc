/*
 * Reads a descriptor to its end into a QByteArray that grows as needed, trying again each read a
 * signal interrupts.
 */
#include "system/lecture.h"

#include <cerrno>

#include <unistd.h>

namespace Lecture {

bool JusquAuBout(int fd, qsizetype taille, QByteArray &octets, qsizetype &lu)
{
    // One byte past taille lets a file of exactly that size end on one short read, not a full read
    // plus a read of zero.
    if (octets.size() < taille + 1)
        octets.resize(taille + 1);
    for (;;) {
        if (lu == octets.size())
            octets.resize(octets.size() * 2);
        const qsizetype demande = octets.size() - lu;
        const ssize_t n = ::read(fd, octets.data() + lu, size_t(demande));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        lu += n;
        if (n < demande && lu >= taille)
            return true;
    }
}

} // namespace Lecture
