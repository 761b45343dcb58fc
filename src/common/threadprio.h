#pragma once
// The processor share of a worker thread beside the main thread. A job that runs for seconds or
// minutes (thousands of files written and synced one after the other) wakes and sleeps on every
// system call; left at the main thread's priority, the scheduler may keep the main thread, woken
// by its timers or the job's requests, waiting behind it for several milliseconds at a time.
// Hints only: what the job does, and in what order, is the same either way.

namespace ThreadPrio {

// The nice value a long job's thread takes: its processor share against a thread at 0 is about a
// tenth (the kernel's weights 110 against 1,024), so the main thread is run first whenever both
// want a processor, while the job still gets every processor the main thread leaves idle.
constexpr int kNiceTravailLong = 10;

// Lowers the calling thread alone (Linux gives each thread its own nice value) to nice, never
// raising it: a thread already lower stays as it is. True when the thread now runs at nice or
// lower; false when the system refused (the thread is left as it was).
bool AbaisserThreadCourant(int nice = kNiceTravailLong);

// The calling thread's own nice value.
int NiceThreadCourant();

} // namespace ThreadPrio
