// The boundary at every place where Windows calls into the toolkit: no C++
// exception may cross user32's frames, so each one ends here and is carried on
// as state. The abandon of running work is noted and re-raised by
// ProcessMessages after its dispatch; a lack of memory ends the run at once.
#pragma once

#include <windows.h>

#include <new>

#include "Runtime.h"
#include "RuntimeError.h"

namespace pumo {

enum : unsigned {
    kFailOutOfMemoryInWindow = 5001,  // memory could not be had inside a window procedure
    kFailUnexpectedInWindow = 5002,   // any other exception escaped a window procedure
};

template <class TBody>
LRESULT GuardCallback(TBody&& bBody) noexcept {
    try {
        return bBody();
    } catch (const TAbandon&) {
        NoteAbandon();
    } catch (const std::bad_alloc&) {
        UnrecoverableFailure("Out of memory", kFailOutOfMemoryInWindow);
    } catch (...) {
        // Nothing of ours throws anything else; a stray exception means the
        // state of the run is unknown, so it is not guessed at.
        UnrecoverableFailure("Unexpected exception in a window procedure", kFailUnexpectedInWindow);
    }
    return 0;
}

}  // namespace pumo
