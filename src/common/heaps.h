#pragma once
// The C library's heaps under the load of a large folder: half a gigabyte of new memory in small
// blocks, on several threads at once. Hints only: what is allocated is the same either way.

#include <QtGlobal>

namespace Heaps {

// Sets, once for the process, how glibc grows and gives back its heaps (see heaps.cpp).
void GrowByLargeSteps();

// Asks that the thread heap holding block (glibc gives each thread's arena heaps of its own) be
// backed by huge pages where the system offers them (transparent huge pages on request). lastHeap
// remembers the heap asked last by the caller's thread, so a heap is asked once and each call
// costs a comparison; a block of the main thread's arena is passed over.
void AskHugePages(const void *block, quintptr &lastHeap);

// Asks that a large block just allocated (an index's array, a list's rows) be backed by huge
// pages where the system offers them, before it is first written: a block of tens of megabytes
// otherwise faults in 4 KB at a time on the one thread that fills it. Only the whole pages inside
// the block are asked; a block under 8 MB is left alone.
void AskHugePagesFor(const void *block, qsizetype bytes);

// Gives the system advice (an madvise value) for the whole pages inside [debut, debut + bytes):
// a hint only, nothing happens where the system does not take it.
void AdviseWholePages(void *debut, qsizetype bytes, int advice);

// Writes zeros over a block just allocated and not yet used (a list's reserved room), in parts
// side by side, so that its pages are faulted in by several threads at once rather than one by
// one by the thread that then fills it.
void TouchInParts(void *block, qsizetype bytes, int parts);

// Has the disposal thread give the memory the heaps hold free back to the system, once what was
// handed to it before is freed (and never while work in parts runs). A load and its list build
// free tens of megabytes of temporaries at 200,000 records that the heaps would otherwise keep.
void GiveBackLater();

} // namespace Heaps
