#pragma once
// Freeing large data away from the main thread. Emptying the list of 50,000 rows or the index of
// 50,000 records frees hundreds of thousands of blocks: tens of milliseconds during which the
// window would not answer. The main thread hands such data over whole instead, and one thread
// of the program's own frees it meanwhile.
//
// What is handed over must be the caller's alone: nothing may use it afterwards. Implicitly
// shared data (QString, QList) may still be shared with others: its reference count is atomic,
// so the last owner frees it, on whichever thread. The hand-over goes through a std::mutex, so
// ThreadSanitizer sees it. The thread is started at the first hand-over and ends with the
// program, after freeing what it still holds. It frees a list a few thousand elements at a time,
// and nothing while work split into parts runs (Parts::Running: a list build, a sort, a load):
// those threads allocate at full speed, and freeing meanwhile would make them wait on the
// allocator's locks. Only a load waits for it, briefly, before it reads (WaitFreed).

#include <QList>

#include <chrono>
#include <memory>
#include <type_traits>
#include <utility>

namespace Disposal {

inline constexpr qsizetype kElementsAtATime = 2048;

struct Item
{
    virtual ~Item() = default;
    // Frees a part of what is held; true once nothing is left (the destructor frees the rest).
    virtual bool FreeSome() { return true; }
};

void Queue(std::unique_ptr<Item> item);

template<typename T>
struct IsList : std::false_type
{};
template<typename T>
struct IsList<QList<T>> : std::true_type
{};

// Takes value over (moved in: Later(std::move(rows))) and frees it on the disposal thread. A
// list is freed a few thousand elements at a time, so that the thread can step aside as soon as
// work in parts starts.
template<typename T>
void Later(T value)
{
    struct Holder : Item
    {
        explicit Holder(T &&v)
            : held(std::move(v))
        {}
        bool FreeSome() override
        {
            if constexpr (IsList<T>::value) {
                // A list still shared with others is only let go of.
                if (held.isDetached() && held.size() > kElementsAtATime) {
                    held.resize(held.size() - kElementsAtATime);
                    return false;
                }
            }
            return true;
        }
        T held;
    };
    Queue(std::make_unique<Holder>(std::move(value)));
}

// The number of hand-overs not yet freed (for tests).
int Pending();

// Waits, at most longest, until everything handed over so far is freed; true if it is. For a
// load about to read a whole folder while the index it replaces is still being freed: read
// meanwhile, the new records land in memory beside the old ones, whose freeing then leaves the
// heaps riddled with tens of thousands of holes. Giving those back after the load (the heaps'
// trim) took 0.7 to 1.9 s at 200,000 records, each heap's lock held for a quarter of it, and the
// main thread's allocations waited on those locks. Freed first, the old index leaves whole free
// stretches that the new one fills again, and the trim takes 30 to 60 ms, as after a first load.
bool WaitFreed(std::chrono::milliseconds longest);

} // namespace Disposal
