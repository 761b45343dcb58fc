#pragma once
// Reading an open file to its end with read(2), asked again whenever a signal interrupts it
// (EINTR): the load's reading of record files and the safe writer's copies and comparisons read
// this way.

#include <QByteArray>

namespace Lecture {

// Reads the open file fd to its end into octets after the lu bytes already there (lu moves on;
// octets may be left longer than lu). taille is the file's size as fstat gave it, the lu bytes
// already there included: one read normally does it, and a read that gives less than it was
// asked for, once that size is in, is the end of the file (what a writer appends later is not
// this reader's, whatever the number of reads). Short of that size the loop carries on, and
// past it when the file is growing. False on a read error, errno set.
bool JusquAuBout(int fd, qsizetype taille, QByteArray &octets, qsizetype &lu);

} // namespace Lecture
