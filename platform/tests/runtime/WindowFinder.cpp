/*
 * Finds top-level windows by process, class and caption, and reads their texts and direct
 * children. EnumWindows hands each window to a callback, which adds the matches to a search record
 * passed through LPARAM. Waiting repeats that search until a match is visible.
 */
#include "WindowFinder.h"

namespace pumo::test {

namespace {

std::string ClassOf(HWND hWnd) {
    char cClass[64] = "";
    GetClassNameA(hWnd, cClass, sizeof cClass);
    return cClass;
}

// Lives on the stack of TopWindowsOf, which works because EnumWindows returns only after the last
// callback.
struct TSearch {
    DWORD nProcessId;
    const char* cClass;
    const char* cCaption;
    std::vector<HWND> aFound;
};

BOOL CALLBACK TakeTopWindow(HWND hWnd, LPARAM lParam) {
    auto* pSearch = reinterpret_cast<TSearch*>(lParam);
    DWORD nProcessId = 0;
    GetWindowThreadProcessId(hWnd, &nProcessId);
    // Process and class are compared before the caption, so TextOf sends no message to unrelated
    // windows.
    if (nProcessId == pSearch->nProcessId && ClassOf(hWnd) == pSearch->cClass &&
        (!pSearch->cCaption || TextOf(hWnd) == pSearch->cCaption))
        pSearch->aFound.push_back(hWnd);
    return TRUE;
}

}  // namespace

std::vector<HWND> TopWindowsOf(DWORD nProcessId, const char* cClass, const char* cCaption) {
    TSearch oSearch{nProcessId, cClass, cCaption, {}};
    EnumWindows(TakeTopWindow, reinterpret_cast<LPARAM>(&oSearch));
    return oSearch.aFound;
}

HWND WaitForTopWindow(DWORD nProcessId, const char* cClass, const char* cCaption, DWORD nTimeoutMs) {
    const DWORD nStart = GetTickCount();
    // Searches at least once, even with a timeout of 0. The unsigned difference stays right when
    // the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
    do {
        for (HWND hWnd : TopWindowsOf(nProcessId, cClass, cCaption))
            if (IsWindowVisible(hWnd)) return hWnd;
        Sleep(20);
    } while (GetTickCount() - nStart < nTimeoutMs);
    return nullptr;
}

std::string TextOf(HWND hWnd) {
    char cText[4096] = "";
    DWORD_PTR nLength = 0;
    // A window that hangs or takes over five seconds gives an empty text instead of blocking the
    // caller.
    if (!SendMessageTimeoutA(hWnd, WM_GETTEXT, sizeof cText, reinterpret_cast<LPARAM>(cText),
                             SMTO_ABORTIFHUNG, 5000, &nLength))
        return "";
    return std::string(cText, nLength);
}

std::vector<HWND> ChildrenOf(HWND hParent, const char* cClass) {
    std::vector<HWND> aChildren;
    for (HWND hChild = GetWindow(hParent, GW_CHILD); hChild; hChild = GetWindow(hChild, GW_HWNDNEXT))
        if (ClassOf(hChild) == cClass) aChildren.push_back(hChild);
    return aChildren;
}

std::vector<std::string> ButtonTexts(HWND hDialog) {
    std::vector<std::string> aTexts;
    for (HWND hButton : ChildrenOf(hDialog, "Button"))
        if (IsWindowVisible(hButton)) aTexts.push_back(TextOf(hButton));
    return aTexts;
}

HWND ButtonWithText(HWND hDialog, const std::string& cText) {
    for (HWND hButton : ChildrenOf(hDialog, "Button"))
        if (TextOf(hButton) == cText) return hButton;
    return nullptr;
}

std::vector<std::string> LinesOf(const std::string& cText) {
    std::vector<std::string> aLines;
    std::size_t nFrom = 0;
    for (;;) {
        const std::size_t nAt = cText.find("\r\n", nFrom);
        // Without a further CR LF the length is larger than the rest, and substr cuts it to the
        // end. "a\r\n" gives "a" and "", and an empty text gives one empty line.
        aLines.push_back(cText.substr(nFrom, nAt - nFrom));
        if (nAt == std::string::npos) return aLines;
        nFrom = nAt + 2;
    }
}

}  // namespace pumo::test
