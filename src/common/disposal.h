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
// program, after freeing what it still holds. It frees nothing while work split into parts runs
// (Parts::Running: a list build, a sort, a load): those threads allocate at full speed, and
// freeing meanwhile would make them wait on the allocator's locks. Nobody ever waits for it.

#include <memory>
#include <utility>

namespace Disposal {

struct Item
{
    virtual ~Item() = default;
};

void Queue(std::unique_ptr<Item> item);

// Takes value over (moved in: Later(std::move(rows))) and frees it on the disposal thread.
template <typename T>
void Later(T value)
{
    struct Holder : Item
    {
        explicit Holder(T &&v) : held(std::move(v)) {}
        T held;
    };
    Queue(std::make_unique<Holder>(std::move(value)));
}

// The number of hand-overs not yet freed (for tests).
int Pending();

} // namespace Disposal
