/*
 * Keeps the single error handler of the process and its procedure stack, and turns the handler's
 * answer into a return or a throw. TProcGuard objects push and pop the frames, MakeError copies
 * them as text into a new record, and RaiseError hands such a record to the handler.
 */
#include "RuntimeError.h"

#include <utility>

namespace pumo {

namespace {

TErrorHandler& InstalledHandler() {
    // Created on first use, so a handler can be installed even while other static objects are
    // being set up.
    static TErrorHandler bHandler;
    return bHandler;
}

// Fixed capacity: pushing a frame must never allocate or throw, and the fault
// handler reads it while the process may be out of memory or stack.
constexpr std::size_t kMaxFrames = 256;
TProcFrame aFrames[kMaxFrames];
std::size_t nDepth = 0;  // may exceed kMaxFrames; frames past it are not kept

}  // namespace

const char* GenCodeDescription(int nGenCode) {
    switch (nGenCode) {
        case EG_ARG: return "Argument error";
        case EG_CREATE: return "Create error";
        case EG_WRITE: return "Write error";
        case EG_NOMETHOD: return "No exported method";
        default: return "";
    }
}

TError MakeError(const std::string& cSubSystem, int nGenCode, int nSubCode) {
    TError oError;
    oError.cSubSystem = cSubSystem;
    oError.nGenCode = nGenCode;
    oError.nSubCode = nSubCode;
    oError.cDescription = GenCodeDescription(nGenCode);
    oError.nSeverity = ES_ERROR;
    oError.aCallStack = CallStack();
    return oError;
}

TErrorHandler SetErrorHandler(TErrorHandler bHandler) {
    // After the swap the parameter holds the previous handler.
    std::swap(InstalledHandler(), bHandler);
    return bHandler;
}

EAnswer RaiseError(TError& oError) {
    EAnswer nAnswer = EAnswer::Quit;
    if (InstalledHandler()) nAnswer = InstalledHandler()(oError);
    // Retry counts only with lCanRetry and Ignore only with lCanDefault; Quit matches neither and
    // throws.
    const bool lAllowed = (nAnswer == EAnswer::Retry && oError.lCanRetry) ||
                          (nAnswer == EAnswer::Ignore && oError.lCanDefault);
    if (!lAllowed) throw TAbandon{};
    return nAnswer;
}

TProcGuard::TProcGuard(const char* cName, int nLine) {
    if (nDepth < kMaxFrames) aFrames[nDepth] = TProcFrame{cName, nLine};
    // Counted even when the frame was not kept, so that the decrement in the destructor always has
    // its match.
    ++nDepth;
}

TProcGuard::~TProcGuard() { --nDepth; }

std::vector<std::string> CallStack(std::size_t nMax) {
    std::vector<std::string> aStack;
    const std::size_t nKept = nDepth < kMaxFrames ? nDepth : kMaxFrames;
    for (std::size_t i = nKept; i > 0 && aStack.size() < nMax; --i) {
        const TProcFrame& oFrame = aFrames[i - 1];
        aStack.push_back(std::string(oFrame.cName) + "(" + std::to_string(oFrame.nLine) + ")");
    }
    return aStack;
}

std::size_t ProcDepth() { return nDepth < kMaxFrames ? nDepth : kMaxFrames; }
const TProcFrame* ProcFrames() { return aFrames; }

}  // namespace pumo
