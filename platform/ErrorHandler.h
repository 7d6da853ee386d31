// The toolkit's run-time error handler: "Error.log", the exit status, and the
// modal "Error" dialog with Quit / Retry / Ignore.
#pragma once

#include <windows.h>

#include <string>

#include "RuntimeError.h"

namespace pumo {

// The handler that InstallToolkitErrorHandler() installs. Never throws.
// Quit raises the stop request; a failure of its own shows a notice captioned
// with the application's title and raises the quit request; both answer Quit.
EAnswer ToolkitErrorHandler(TError& oError);

// The error's text, one line, e.g.
// "Error DBFNTX/1004  Create error: qalmovs.dbf (OS Error 32)".
std::string ErrorText(const TError& oError);

// What "Error.log" holds besides the error record itself.
struct TLogContext {
    SYSTEMTIME oWhen;        // local time
    std::string cProgram;    // path of the program
    std::string cDirectory;  // working directory
    std::string cOsMessage;  // the system's text for nOsCode ("" if none)
};

// The whole content of "Error.log".
std::string ErrorLogText(const TError& oError, const TLogContext& oContext);

// The context of now, in this process.
TLogContext CurrentLogContext(const TError& oError);

// Overwrites "Error.log" in the working directory. Where it fails, cFailure
// says which step failed with which code.
enum class ELogResult {
    Written,
    NotCreated,  // the file could not be made (read-only place, held by another program)
    Failed,      // made, but writing or closing it failed
};
ELogResult WriteErrorLog(const TError& oError, std::string& cFailure);

// ---- The dialog.
struct TErrorDialogTexts {
    const char* cQuit;
    const char* cRetry;
    const char* cIgnore;
};

// Spanish for any Spanish language, English otherwise.
TErrorDialogTexts ErrorDialogTexts(LANGID nLanguage);

// The language of the Windows user locale.
LANGID UserLocaleLanguage();

// Control ids of the dialog: the error text and the three buttons.
enum : int {
    ID_ERROR_TEXT = 101,  // a "Static"
    ID_ERROR_ICON = 102,
    ID_QUIT = IDABORT,
    ID_RETRY = IDRETRY,
    ID_IGNORE = IDIGNORE,
};

// Shows the modal dialog owned by hOwner and waits for the answer. Closing the
// dialog, Escape and Enter on the default button answer Quit. False, with
// cFailure said, when the dialog could not be shown.
bool ShowErrorDialog(const TError& oError, HWND hOwner, EAnswer& nAnswer, std::string& cFailure);

}  // namespace pumo
