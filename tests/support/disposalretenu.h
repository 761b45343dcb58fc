#pragma once
// An item that keeps the disposal thread busy until go is set: what is queued after it waits.

#include "system/disposal.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace testsupport {

struct DisposalRetenu : Disposal::Item
{
    explicit DisposalRetenu(std::atomic<bool> &g)
        : go(g)
    {}
    bool FreeSome() override
    {
        if (go.load())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return false;
    }
    std::atomic<bool> &go;
};

} // namespace testsupport
