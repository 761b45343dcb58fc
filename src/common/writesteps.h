#pragma once
// The points between two steps of the program's writes, where a crash, a kill or a power cut
// may stop it: each write path names them as it passes them. Nothing happens there in the
// program; the tests that kill a writing process arm a hook that ends it at a chosen point,
// then look at what the folder holds.

namespace WriteSteps {

using Hook = void (*)(const char *step);

// Installs the hook called at every point reached (nullptr: none). Any thread.
void SetHook(Hook hook);

// Called by the writers as they pass a point: "written" (the new contents are whole and on
// the disk, under no name the program reads), "named", "replaced"... Any thread; costs one
// atomic load when no hook is armed.
void Reached(const char *step);

} // namespace WriteSteps
