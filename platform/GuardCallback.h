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

template <class TBody>
LRESULT GuardCallback(TBody&& bBody) noexcept {
    try {
        return bBody();
    } catch (const TAbandon&) {
        NoteAbandon();
    } catch (const std::bad_alloc&) {
        UnrecoverableFailure("Memory cannot be obtained.", UF_NO_MEMORY);
    } catch (...) {
        // Nothing of ours throws anything else; a stray exception means the
        // state of the run is unknown, so it is not guessed at.
        UnrecoverableFailure("A C++ exception reached a window procedure.", UF_UNEXPECTED_EXCEPTION);
    }
    return 0;
}

}  // namespace pumo
