/*
 * A process-wide count of runs in parts under way, which the disposal thread polls; relaxed, it
 * orders no other memory.
 */
#include "system/parts.h"

#include <atomic>

namespace Parts {

namespace {
std::atomic<int> s_running{0};
}

int Running()
{
    return s_running.load(std::memory_order_relaxed);
}

void EnterRun()
{
    s_running.fetch_add(1, std::memory_order_relaxed);
}

void LeaveRun()
{
    s_running.fetch_sub(1, std::memory_order_relaxed);
}

} // namespace Parts
