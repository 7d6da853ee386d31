// The run-time error handler and its log "Error.log".
#include "ErrorHandler.h"

#include <cstdio>

#include "Runtime.h"

namespace pumo {

namespace {

// Turns a run-time error into a log file, an exit status and an answer for the code that raised
// it. ToolkitErrorHandler drives the rest: it formats the error, has WriteErrorLog gather the
// context and overwrite the log, then asks the user through the dialog. A log that cannot be
// created still leads to the dialog, but one that breaks off after creation does not. Any failure
// of the handling itself ends in a plain message box, a quit request and the answer Quit. The name
// below is relative, so the log lands in whatever directory is current when the error occurs.
constexpr const char* kLogName = "Error.log";

std::string Failed(const char* cStep, DWORD nOsCode) {
    return std::string(cStep) + " failed (OS Error " + std::to_string(nOsCode) + ")";
}

std::string SystemMessage(DWORD nOsCode) {
    if (nOsCode == 0) return "";
    char cText[512] = "";
    // No insert arguments are passed, so inserts must be ignored: a message containing %1 would
    // otherwise make the call look for them. A code without a message gives length 0 and so an
    // empty string.
    const DWORD nLength =
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, nOsCode,
                       0, cText, sizeof cText, nullptr);
    std::string cMessage(cText, nLength);
    // System messages usually end in a line break, which would split the log's "OS error" line.
    while (!cMessage.empty() && (cMessage.back() == '\r' || cMessage.back() == '\n' ||
                                 cMessage.back() == ' '))
        cMessage.pop_back();
    return cMessage;
}

// Values start at column 18: "Date:" has 5 characters and gets 13 spaces. The resize would also
// cut, so a label may have at most 17 characters. Trailing blanks go before the line break is
// added, so an empty value leaves just "File name:", and the trimming cannot reach back past the
// previous line's break.
void AddLine(std::string& cLog, const char* cLabel, const std::string& cValue) {
    std::string cLine = std::string(cLabel) + ":";
    cLine.resize(18, ' ');
    cLog += cLine + cValue;
    while (!cLog.empty() && cLog.back() == ' ') cLog.pop_back();
    cLog += "\r\n";
}

std::string TwoDigits(int nValue) {
    char cText[8];
    std::snprintf(cText, sizeof cText, "%02d", nValue);
    return cText;
}

void ShowHandlerNotice(const char* cWhere, const std::string& cFailure, const std::string& cError) {
    const std::string cText = "The run-time error handler failed while " + std::string(cWhere) +
                              ":\r\n" + cFailure + ".\r\n\r\nThe error it was handling:\r\n" + cError;
    HWND hOwner = ModalOwnerWindow();
    // The owner may be what failed: then the notice comes without one.
    // (Windows answers a failed box with 0, Wine with -1.)
    if (MessageBoxA(hOwner, cText.c_str(), ApplicationTitle(), MB_OK | MB_ICONERROR) <= 0 && hOwner)
        MessageBoxA(nullptr, cText.c_str(), ApplicationTitle(), MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

}  // namespace

std::string ErrorText(const TError& oError) {
    std::string cText = "Error " + oError.cSubSystem + "/" + std::to_string(oError.nSubCode) + "  " +
                        oError.cDescription;
    // The file name wins over the operation; the operation shows only when no file is involved,
    // and with neither the colon is left out too.
    const std::string& cWhat = oError.cFileName.empty() ? oError.cOperation : oError.cFileName;
    if (!cWhat.empty()) cText += ": " + cWhat;
    if (oError.nOsCode != 0) cText += " (OS Error " + std::to_string(oError.nOsCode) + ")";
    return cText;
}

std::string ErrorLogText(const TError& oError, const TLogContext& oContext) {
    const SYSTEMTIME& oWhen = oContext.oWhen;
    std::string cLog = "Run-time error\r\n";
    AddLine(cLog, "Date", std::to_string(oWhen.wYear) + "-" + TwoDigits(oWhen.wMonth) + "-" +
                              TwoDigits(oWhen.wDay));
    AddLine(cLog, "Time", TwoDigits(oWhen.wHour) + ":" + TwoDigits(oWhen.wMinute) + ":" +
                              TwoDigits(oWhen.wSecond));
    AddLine(cLog, "Program", oContext.cProgram);
    AddLine(cLog, "Directory", oContext.cDirectory);
    cLog += "\r\n";
    AddLine(cLog, "Error", ErrorText(oError));
    AddLine(cLog, "Subsystem", oError.cSubSystem);
    AddLine(cLog, "Generic code",
            std::to_string(oError.nGenCode) + " " + oError.cDescription);
    AddLine(cLog, "Sub-code", std::to_string(oError.nSubCode));
    AddLine(cLog, "Operation", oError.cOperation);
    AddLine(cLog, "File name", oError.cFileName);
    AddLine(cLog, "OS error", std::to_string(oError.nOsCode) + " " + oContext.cOsMessage);
    // Every severity other than ES_WARNING is labelled an error.
    AddLine(cLog, "Severity", std::to_string(oError.nSeverity) +
                                  (oError.nSeverity == ES_WARNING ? " warning" : " error"));
    AddLine(cLog, "Retry allowed", oError.lCanRetry ? "yes" : "no");
    AddLine(cLog, "Default allowed", oError.lCanDefault ? "yes" : "no");
    AddLine(cLog, "Retries", std::to_string(oError.nTries));
    cLog += "\r\nCalled from:\r\n";
    for (const std::string& cProc : oError.aCallStack) cLog += "  " + cProc + "\r\n";
    if (oError.aCallStack.empty()) cLog += "  (no procedure of the program)\r\n";
    return cLog;
}

TLogContext CurrentLogContext(const TError& oError) {
    TLogContext oContext;
    GetLocalTime(&oContext.oWhen);
    char cPath[MAX_PATH + 1] = "";
    const DWORD nProgram = GetModuleFileNameA(nullptr, cPath, MAX_PATH);
    oContext.cProgram.assign(cPath, nProgram <= MAX_PATH ? nProgram : 0);
    const DWORD nDirectory = GetCurrentDirectoryA(sizeof cPath, cPath);
    // When the buffer is too small the call returns the size it needs, which exceeds MAX_PATH
    // here; the directory is then logged as empty instead of reading past the buffer.
    oContext.cDirectory.assign(cPath, nDirectory <= MAX_PATH ? nDirectory : 0);
    oContext.cOsMessage = SystemMessage(oError.nOsCode);
    return oContext;
}

ELogResult WriteErrorLog(const TError& oError, std::string& cFailure) {
    // The text is complete before the file is opened, so an exception while building it neither
    // truncates the previous log nor leaks the handle.
    const std::string cLog = ErrorLogText(oError, CurrentLogContext(oError));
    HANDLE hLog = CreateFileA(kLogName, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hLog == INVALID_HANDLE_VALUE) {
        cFailure = Failed("Creating the file", GetLastError());
        return ELogResult::NotCreated;
    }
    DWORD nWritten = 0;
    DWORD nWriteError = 0;
    if (!WriteFile(hLog, cLog.data(), static_cast<DWORD>(cLog.size()), &nWritten, nullptr))
        nWriteError = GetLastError();
    else if (nWritten < cLog.size())
        nWriteError = ERROR_DISK_FULL;  // a full disk may report success with fewer bytes
    // The file is closed even after a failed write, and the write error, saved beforehand, takes
    // precedence over a close error.
    const DWORD nCloseError = CloseHandle(hLog) ? 0 : GetLastError();
    if (nWriteError != 0) {
        cFailure = Failed("Writing the file", nWriteError);
        return ELogResult::Failed;
    }
    if (nCloseError != 0) {
        cFailure = Failed("Closing the file", nCloseError);
        return ELogResult::Failed;
    }
    return ELogResult::Written;
}

TErrorDialogTexts ErrorDialogTexts(LANGID nLanguage) {
    // Only the primary language counts: 0x080A (Mexico) and 0x0C0A (Spain) both reduce to 0x0A.
    if (PRIMARYLANGID(nLanguage) == LANG_SPANISH) return {"&Salir", "&Reintentar", "&Ignorar"};
    return {"&Quit", "&Retry", "&Ignore"};
}

LANGID UserLocaleLanguage() { return LANGIDFROMLCID(GetUserDefaultLCID()); }

EAnswer ToolkitErrorHandler(TError& oError) {
    // Names the step in progress for the notice, so it must change whenever a new step begins.
    const char* cWhere = "writing the error log \"Error.log\"";
    std::string cFailure;
    std::string cError;
    try {
        cError = ErrorText(oError);
        // A log that cannot be made at all (a read-only working directory, a
        // file another program holds) must not cost the user the answer: the
        // dialog still comes. A log that fails half-way is the handler failing.
        const ELogResult nLog = WriteErrorLog(oError, cFailure);
        SetExitStatus(1);  // logged or not, the run has met an error
        if (nLog != ELogResult::Failed) {
            cWhere = "showing the error dialog";
            EAnswer nAnswer = EAnswer::Quit;
            if (ShowErrorDialog(oError, ModalOwnerWindow(), nAnswer, cFailure)) {
                if (nAnswer == EAnswer::Quit) RequestStop();
                return nAnswer;
            }
        }
    } catch (...) {
        // Repeated because the exception may have come before the status was set above.
        SetExitStatus(1);
        cFailure = "An unexpected exception";
    }
    try {
        ShowHandlerNotice(cWhere, cFailure, cError);
    } catch (...) {
    }
    // Reached only when the log broke off, the dialog could not be shown or an exception came; an
    // answer from the dialog has already returned.
    RequestQuit();
    return EAnswer::Quit;
}

void InstallToolkitErrorHandler() { SetErrorHandler(&ToolkitErrorHandler); }

}  // namespace pumo
