// The modal "Error" dialog of the run-time error handler, built from an
// in-memory template; its layout follows the text once it exists.
#include <algorithm>
#include <vector>

#include "ErrorHandler.h"
#include "TDeviceContext.h"

namespace pumo {

namespace {

constexpr INT_PTR kDialogBroke = 100;  // the dialog procedure met an exception

// A dialog template in memory: DLGTEMPLATE, then DLGITEMTEMPLATEs, each on a
// DWORD boundary, strings as UTF-16. Sizes are placeholders in dialog units:
// WM_INITDIALOG lays the dialog out around its text.
class TDialogTemplate {
public:
    TDialogTemplate(DWORD nStyle, const char* cCaption, const char* cFont, WORD nPoints) {
        AddDWord(nStyle);
        AddDWord(0);  // extended style
        nCountAt = aWords.size();
        AddWord(0);   // number of items, counted as they come
        AddWord(0), AddWord(0), AddWord(200), AddWord(60);
        AddWord(0);  // no menu
        AddWord(0);  // the standard dialog class
        AddText(cCaption);
        AddWord(nPoints);
        AddText(cFont);
    }

    void AddItem(DWORD nStyle, WORD nId, WORD nClassAtom, const char* cText) {
        while (aWords.size() % 2) AddWord(0);
        AddDWord(nStyle);
        AddDWord(0);
        AddWord(0), AddWord(0), AddWord(50), AddWord(14);
        AddWord(nId);
        AddWord(0xFFFF), AddWord(nClassAtom);
        AddText(cText);
        AddWord(0);  // no creation data
        ++aWords[nCountAt];
    }

    const DLGTEMPLATE* Data() const { return reinterpret_cast<const DLGTEMPLATE*>(aWords.data()); }

private:
    void AddWord(WORD nWord) { aWords.push_back(nWord); }
    void AddDWord(DWORD nValue) {
        AddWord(LOWORD(nValue));
        AddWord(HIWORD(nValue));
    }
    // The dialog's fixed texts are ASCII.
    void AddText(const char* cText) {
        while (*cText) AddWord(static_cast<unsigned char>(*cText++));
        AddWord(0);
    }

    std::vector<WORD> aWords;  // WORD-aligned as the template needs; vector storage is
    std::size_t nCountAt = 0;  // aligned enough for the DWORDs as well
};

enum : WORD { kButtonAtom = 0x0080, kStaticAtom = 0x0082 };

struct TDialogState {
    std::string cText;
};

int DialogUnitsToPixels(HWND hDlg, int nX, int nY, bool lHorizontal) {
    RECT oRect{0, 0, nX, nY};
    MapDialogRect(hDlg, &oRect);
    return lHorizontal ? oRect.right : oRect.bottom;
}

// Lays the dialog out around its text: icon and text above, the buttons
// centred in a row below, the whole centred on the owner (or the screen).
void LayOut(HWND hDlg, const std::string& cText) {
    const int nMargin = DialogUnitsToPixels(hDlg, 7, 7, true);
    const int nGap = DialogUnitsToPixels(hDlg, 4, 4, true);
    const int nButtonWidth = DialogUnitsToPixels(hDlg, 50, 14, true);
    const int nButtonHeight = DialogUnitsToPixels(hDlg, 50, 14, false);
    const int nMaxText = DialogUnitsToPixels(hDlg, 320, 0, true);
    const int nIcon = GetSystemMetrics(SM_CXICON);

    HWND hText = GetDlgItem(hDlg, ID_ERROR_TEXT);
    RECT oText{0, 0, nMaxText, 0};
    {
        TDeviceContext oDC(hText, reinterpret_cast<HFONT>(SendMessageA(hDlg, WM_GETFONT, 0, 0)));
        if (oDC.Handle())
            DrawTextA(oDC.Handle(), cText.c_str(), -1, &oText,
                      DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_EXPANDTABS);
    }
    const int nTextWidth = oText.right - oText.left + 2;
    const int nTextHeight = oText.bottom - oText.top;

    std::vector<HWND> aButtons;
    for (int nId : {ID_QUIT, ID_RETRY, ID_IGNORE})
        if (HWND hButton = GetDlgItem(hDlg, nId)) aButtons.push_back(hButton);
    const int nRowWidth = static_cast<int>(aButtons.size()) * (nButtonWidth + nGap) - nGap;

    const int nClientWidth = std::max(nMargin + nIcon + nMargin + nTextWidth + nMargin, nRowWidth + 2 * nMargin);
    const int nTop = std::max(nIcon, nTextHeight);
    const int nClientHeight = nMargin + nTop + nMargin + nButtonHeight + nMargin;

    MoveWindow(GetDlgItem(hDlg, ID_ERROR_ICON), nMargin, nMargin, nIcon, nIcon, FALSE);
    MoveWindow(hText, nMargin + nIcon + nMargin, nMargin + (nTop - nTextHeight) / 2, nTextWidth,
               nTextHeight, FALSE);
    int nLeft = (nClientWidth - nRowWidth) / 2;
    for (HWND hButton : aButtons) {
        MoveWindow(hButton, nLeft, nClientHeight - nMargin - nButtonHeight, nButtonWidth, nButtonHeight, FALSE);
        nLeft += nButtonWidth + nGap;
    }

    RECT oWindow{0, 0, nClientWidth, nClientHeight};
    AdjustWindowRectEx(&oWindow, static_cast<DWORD>(GetWindowLongA(hDlg, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(hDlg, GWL_EXSTYLE)));
    const int nWidth = oWindow.right - oWindow.left;
    const int nHeight = oWindow.bottom - oWindow.top;

    HWND hOwner = GetWindow(hDlg, GW_OWNER);
    MONITORINFO oMonitor{};
    oMonitor.cbSize = sizeof oMonitor;
    GetMonitorInfoA(MonitorFromWindow(hOwner ? hOwner : hDlg, MONITOR_DEFAULTTOPRIMARY), &oMonitor);
    RECT oAround = oMonitor.rcWork;
    if (hOwner && IsWindowVisible(hOwner) && !IsIconic(hOwner)) GetWindowRect(hOwner, &oAround);
    int nX = (oAround.left + oAround.right - nWidth) / 2;
    int nY = (oAround.top + oAround.bottom - nHeight) / 2;
    nX = std::max<int>(oMonitor.rcWork.left, std::min<int>(nX, oMonitor.rcWork.right - nWidth));
    nY = std::max<int>(oMonitor.rcWork.top, std::min<int>(nY, oMonitor.rcWork.bottom - nHeight));
    SetWindowPos(hDlg, nullptr, nX, nY, nWidth, nHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK ErrorDialogProc(HWND hDlg, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    // Nothing may leave a dialog procedure: an exception ends the dialog as broken.
    try {
        switch (nMsg) {
            case WM_INITDIALOG: {
                auto* pState = reinterpret_cast<TDialogState*>(lParam);
                SetWindowLongPtrA(hDlg, DWLP_USER, lParam);
                SetDlgItemTextA(hDlg, ID_ERROR_TEXT, pState->cText.c_str());
                SendDlgItemMessageA(hDlg, ID_ERROR_ICON, STM_SETICON,
                                    reinterpret_cast<WPARAM>(LoadIconA(nullptr, IDI_ERROR)), 0);
                LayOut(hDlg, pState->cText);
                SendMessageA(hDlg, DM_SETDEFID, ID_QUIT, 0);
                SetFocus(GetDlgItem(hDlg, ID_QUIT));
                return FALSE;  // the focus is set
            }
            case WM_COMMAND: {
                const int nId = LOWORD(wParam);
                // Escape, the close box and Enter on the default button are Quit.
                if (nId == ID_QUIT || nId == IDCANCEL || nId == IDOK) {
                    EndDialog(hDlg, ID_QUIT);
                    return TRUE;
                }
                // Only an answer that is offered counts.
                if ((nId == ID_RETRY || nId == ID_IGNORE) && GetDlgItem(hDlg, nId)) {
                    EndDialog(hDlg, nId);
                    return TRUE;
                }
                return FALSE;
            }
            default:
                return FALSE;
        }
    } catch (...) {
        EndDialog(hDlg, kDialogBroke);
        return TRUE;
    }
}

}  // namespace

bool ShowErrorDialog(const TError& oError, HWND hOwner, EAnswer& nAnswer, std::string& cFailure) {
    const TErrorDialogTexts oTexts = ErrorDialogTexts(UserLocaleLanguage());
    const DWORD nStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SHELLFONT | DS_SETFOREGROUND;
    TDialogTemplate oTemplate(nStyle, "Error", "MS Shell Dlg", 8);
    oTemplate.AddItem(WS_CHILD | WS_VISIBLE | SS_ICON, ID_ERROR_ICON, kStaticAtom, "");
    oTemplate.AddItem(WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, ID_ERROR_TEXT,
                      kStaticAtom, "");
    oTemplate.AddItem(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, ID_QUIT,
                      kButtonAtom, oTexts.cQuit);
    if (oError.lCanRetry)
        oTemplate.AddItem(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, ID_RETRY, kButtonAtom,
                          oTexts.cRetry);
    if (oError.lCanDefault)
        oTemplate.AddItem(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, ID_IGNORE, kButtonAtom,
                          oTexts.cIgnore);

    TDialogState oState;
    oState.cText = ErrorText(oError);
    SetLastError(0);
    const INT_PTR nResult = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), oTemplate.Data(), hOwner,
                                                    ErrorDialogProc, reinterpret_cast<LPARAM>(&oState));
    switch (nResult) {
        case ID_QUIT: nAnswer = EAnswer::Quit; return true;
        case ID_RETRY: nAnswer = EAnswer::Retry; return true;
        case ID_IGNORE: nAnswer = EAnswer::Ignore; return true;
        case kDialogBroke: cFailure = "An unexpected exception in the dialog"; return false;
        default:
            cFailure = "Opening the dialog failed (OS Error " + std::to_string(GetLastError()) + ")";
            return false;
    }
}

}  // namespace pumo
