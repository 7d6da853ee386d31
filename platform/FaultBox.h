// The box of a run that ends badly (processor fault, unrecoverable failure).
#pragma once

namespace pumo {

// Shows the task-modal box captioned "Error" with an error icon and waits
// until it is answered. The box has a thread of its own and the calling
// thread's windows are disabled meanwhile, so that none of the program's
// code runs under it: this thread dispatches only messages sent to it, no
// posted, paint or timer message. Allocates nothing of the C++ heap.
void ShowEndingBox(const char* cText);

// Waits, dispatching nothing, until a box that ShowEndingBox() left open
// (its caller was cut short by a fault under it) has been answered.
void WaitForEndingBox();

}  // namespace pumo
