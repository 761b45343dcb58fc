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

// Has the disposal thread give the memory the heaps hold free back to the system, once what was
// handed to it before is freed (and never while work in parts runs). A load and its list build
// free tens of megabytes of temporaries at 200,000 records that the heaps would otherwise keep.
void GiveBackLater();

} // namespace Heaps
