// The shut-down steps, shared by the normal end of a run and the end after a
// processor fault.
#pragma once

namespace pumo {

// Waiting messages dispatched (unless a quit request is pending), the
// application object ended, every open table closed. The memory goes with the
// C++ run-time's exit.
void ShutDown();

}  // namespace pumo
