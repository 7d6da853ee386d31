// Finds and reads the boxes and dialogs of a process, here or in another
// process, the way a user sees them: by class, caption and texts.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace pumo::test {

// Top-level windows of the class that belong to the process; cCaption (if
// given) must match exactly.
std::vector<HWND> TopWindowsOf(DWORD nProcessId, const char* cClass, const char* cCaption = nullptr);

// Waits up to nTimeoutMs for one such window; nullptr when none came.
HWND WaitForTopWindow(DWORD nProcessId, const char* cClass, const char* cCaption, DWORD nTimeoutMs);

// WM_GETTEXT, which also works across processes.
std::string TextOf(HWND hWnd);

// The direct children of the class, in Z order (the order of creation).
std::vector<HWND> ChildrenOf(HWND hParent, const char* cClass);

// The texts of the push buttons, left to right as created.
std::vector<std::string> ButtonTexts(HWND hDialog);

// The child button with this text; nullptr when there is none.
HWND ButtonWithText(HWND hDialog, const std::string& cText);

// The lines of a text, split at CR LF.
std::vector<std::string> LinesOf(const std::string& cText);

}  // namespace pumo::test
