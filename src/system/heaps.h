#pragma once
// The C library's heaps under the load of a large folder: half a gigabyte of new memory in small
// blocks, on several threads at once. Hints only: what is allocated is the same either way.

#include <QtGlobal>

#include <memory>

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

// A block of the calling thread's heap taken ahead of a step of that thread that will allocate
// about as much at once and fill it (a view's data for each row at a model reset: megabytes of
// heap memory never used before, each of its pages faulted in by that thread on first touch, some
// 10 us each on a virtual machine). Another thread makes the block's pages present meanwhile
// (rendrePresentes, by writing zeros into them); the owning thread gives the block back right
// before the step (liberer), and glibc hands that memory, its pages present, to the step's
// allocation of about that size (taken just before, the block is what malloc would pick for it).
// A hint only: what the step allocates and writes is the same either way, and where the memory
// goes elsewhere the step faults its pages in itself, as without it.
class PagesAvance
{
public:
    PagesAvance() = default;
    // On the thread whose step will allocate: takes octets bytes of its heap, none of their pages
    // touched (nothing when the heap has no room).
    explicit PagesAvance(qsizetype octets);
    PagesAvance(PagesAvance &&autre) noexcept;
    PagesAvance &operator=(PagesAvance &&autre) noexcept;
    PagesAvance(const PagesAvance &) = delete;
    PagesAvance &operator=(const PagesAvance &) = delete;
    // A block still held is given back, on whatever thread.
    ~PagesAvance();

    // On any one thread, while the block is held (nothing else uses it): makes the pages of its
    // first octets bytes present.
    void rendrePresentes(qsizetype octets) const;
    // Gives the block back (on its thread, right before the step).
    void liberer();

    // For a table view's model reset to that many rows: its vertical header makes a list of 8 B
    // a row (Qt 6's QHeaderView), asked of malloc whole, rounded up to a power of two, and
    // written from its start. With a margin for what the reset allocates before it.
    static PagesAvance PourSections(qsizetype lignes);
    // Makes present the pages that list takes for lignes rows, the margin included.
    void sectionsPresentes(qsizetype lignes) const;

private:
    void *m_bloc = nullptr;
    qsizetype m_octets = 0;
};

// A block of the main thread's heap held between two steps of that thread, for a later step that
// allocates about as much and fills it at once (a window's first paint: its backing store, a few
// megabytes of heap memory never touched before after a trim, faulted in page by page, some 10 to
// 20 us each on a virtual machine). Taken on the main thread, its pages written by the disposal
// thread meanwhile; given back by the main thread right before the step, glibc then hands that
// memory, its pages present, to the step's allocations. A block whose pages are not written yet
// when the step comes is left to the disposal thread, which gives it back once done: the main
// thread never waits for it. A hint only, as PagesAvance: what the step allocates and writes is
// the same either way.
class ReserveAvance
{
public:
    ReserveAvance() = default;
    ~ReserveAvance();
    ReserveAvance(const ReserveAvance &) = delete;
    ReserveAvance &operator=(const ReserveAvance &) = delete;

    // Takes octets bytes (nothing when a block is held already or the heap has no room) and has
    // the disposal thread write its pages.
    void prendre(qsizetype octets);
    // Right before the step: gives the block back, now when its pages are written, else once they
    // are (on the disposal thread).
    void liberer();
    bool tenue() const { return bool(m_etat); }
    // Whether the held block's pages are written (false with none held).
    bool prete() const;

private:
    struct Etat;
    std::shared_ptr<Etat> m_etat;
};

// Has the disposal thread give the memory the heaps hold free back to the system, once what was
// handed to it before is freed (and never while work in parts runs). A load and its list build
// free tens of megabytes of temporaries at 200,000 records that the heaps would otherwise keep.
void GiveBackLater();

} // namespace Heaps
