// The run-time error record, the one process-wide error handler and the
// procedure stack. Portable: the toolkit installs its dialog handler here,
// tests install their own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pumo {

// Generic codes with their fixed descriptions.
enum : int {
    EG_ARG = 1,      // "Argument error"
    EG_CREATE = 20,  // "Create error"
    EG_WRITE = 24,   // "Write error"
    EG_NOMETHOD = 13 // "No exported method"
};

enum : int { ES_WARNING = 1, ES_ERROR = 2 };

struct TError {
    std::string cSubSystem;      // "DBCMD", "DBFNTX", "BASE"
    int nGenCode = 0;
    int nSubCode = 0;
    std::string cDescription;    // fixed text of nGenCode
    std::string cOperation;
    std::string cFileName;
    std::uint32_t nOsCode = 0;   // Windows error code of the failed step
    int nSeverity = ES_ERROR;
    bool lCanRetry = false;
    bool lCanDefault = false;
    int nTries = 0;              // retries so far
    std::vector<std::string> aCallStack;  // "NAME(line)", innermost first
};

// The fixed description of a generic code ("" for an unknown one).
const char* GenCodeDescription(int nGenCode);

// A new error record of the given kind, its description filled in and the
// current procedure stack captured.
TError MakeError(const std::string& cSubSystem, int nGenCode, int nSubCode);

enum class EAnswer { Quit, Retry, Ignore };

using TErrorHandler = std::function<EAnswer(TError&)>;

// Installs the handler for every run-time error; returns the previous one.
TErrorHandler SetErrorHandler(TErrorHandler bHandler);

// Thrown to abandon all running work once an error was answered with Quit.
// Every Win32 callback boundary catches it and carries it on as state.
struct TAbandon {};

// Hands the error to the installed handler and waits for its answer.
// Quit, and any answer that the error does not allow, throw TAbandon:
// nothing may go on as if the failed step had succeeded. Without a handler
// the answer is Quit.
EAnswer RaiseError(TError& oError);

// The chain of active procedures of the system's own code, for error records
// and the fault report. Push with PUMO_PROC("NAME").
struct TProcFrame {
    const char* cName;
    int nLine;
};

class TProcGuard {
public:
    TProcGuard(const char* cName, int nLine);
    ~TProcGuard();
    TProcGuard(const TProcGuard&) = delete;
    TProcGuard& operator=(const TProcGuard&) = delete;
};

// Innermost first, each as NAME(line); at most nMax entries.
std::vector<std::string> CallStack(std::size_t nMax = 64);

// Raw access for the fault handler, which must not allocate.
std::size_t ProcDepth();
const TProcFrame* ProcFrames();

#define PUMO_PROC_CAT2(a, b) a##b
#define PUMO_PROC_CAT(a, b) PUMO_PROC_CAT2(a, b)
#define PUMO_PROC(name) ::pumo::TProcGuard PUMO_PROC_CAT(oProcGuard_, __LINE__)(name, __LINE__)

}  // namespace pumo
