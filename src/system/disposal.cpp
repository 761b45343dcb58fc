#include "system/disposal.h"

#include "system/parts.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace Disposal {

namespace {

class Disposer
{
public:
    ~Disposer()
    {
        {
            std::lock_guard lock(m_);
            ending_ = true;
        }
        cv_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

    void Queue(std::unique_ptr<Item> item)
    {
        {
            std::lock_guard lock(m_);
            queue_.push_back(std::move(item));
            ++pending_;
            if (!thread_.joinable())
                thread_ = std::thread([this] { Run(); });
        }
        cv_.notify_one();
    }

    int Pending()
    {
        std::lock_guard lock(m_);
        return pending_;
    }

    bool WaitFreed(std::chrono::milliseconds longest)
    {
        std::unique_lock lock(m_);
        return freed_.wait_for(lock, longest, [this] { return pending_ == 0; });
    }

private:
    void Run()
    {
        std::unique_lock lock(m_);
        for (;;) {
            cv_.wait(lock, [this] { return ending_ || !queue_.empty(); });
            if (queue_.empty())
                return; // ending, and everything is freed
            std::unique_ptr<Item> item = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            // Work split into parts (a list build, a sort, a load) allocates at full speed on
            // several threads: freeing meanwhile would make them wait on the allocator's locks
            // (and take a core from them). The thread steps aside between two pieces.
            for (;;) {
                while (Parts::Running() > 0 && !Ending())
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                if (item->FreeSome())
                    break;
            }
            item.reset();
            lock.lock();
            if (--pending_ == 0)
                freed_.notify_all();
        }
    }

    bool Ending()
    {
        std::lock_guard lock(m_);
        return ending_;
    }

    std::mutex m_;
    std::condition_variable cv_;
    std::condition_variable freed_;
    std::deque<std::unique_ptr<Item>> queue_;
    int pending_ = 0;
    // Set under m_ by the destructor, which runs at the program's exit; atomic as well, so that
    // the exit's teardown of the program's static objects never reads as a race with the thread.
    std::atomic<bool> ending_{false};
    std::thread thread_;
};

Disposer &TheDisposer()
{
    static Disposer d;
    return d;
}

} // namespace

void Queue(std::unique_ptr<Item> item)
{
    TheDisposer().Queue(std::move(item));
}

int Pending()
{
    return TheDisposer().Pending();
}

bool WaitFreed(std::chrono::milliseconds longest)
{
    return TheDisposer().WaitFreed(longest);
}

} // namespace Disposal
