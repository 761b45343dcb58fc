#include "common/threadprio.h"

#include <cerrno>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// On Linux, PRIO_PROCESS with a thread's own id names that thread alone.
id_t ThreadId()
{
    return id_t(::syscall(SYS_gettid));
}

} // namespace

namespace ThreadPrio {

int NiceThreadCourant()
{
    errno = 0;
    const int n = ::getpriority(PRIO_PROCESS, ThreadId());
    return errno == 0 ? n : 0;
}

bool AbaisserThreadCourant(int nice)
{
    if (NiceThreadCourant() >= nice)
        return true;
    return ::setpriority(PRIO_PROCESS, ThreadId(), nice) == 0;
}

} // namespace ThreadPrio
