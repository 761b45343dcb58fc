/*
 * SetHook and Reached share one atomic pointer, so any thread arms the hook that writers call.
 */
#include "writesteps.h"

#include <atomic>

namespace WriteSteps {

namespace {
std::atomic<Hook> g_hook{nullptr};
} // namespace

void SetHook(Hook hook)
{
    g_hook.store(hook, std::memory_order_release);
}

void Reached(const char *step)
{
    if (const Hook h = g_hook.load(std::memory_order_acquire))
        h(step);
}

} // namespace WriteSteps
