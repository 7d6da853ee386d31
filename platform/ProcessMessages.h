#pragma once

namespace pumo {

// Dispatches every window message waiting in the thread's queue, paint
// requests included, and returns as soon as the queue is empty; never waits.
// Work abandoned inside a dispatched message is abandoned here too.
void ProcessMessages();

}  // namespace pumo
