#include "TApplication.h"

#include <algorithm>

#include "GuardCallback.h"
#include "Runtime.h"
#include "RuntimeError.h"
#include "TForm.h"

namespace pumo {

TApplication* Application = nullptr;

namespace {

constexpr const char* kWindowClass = "TApplication";

// The program's own icon (resource 1) if it has one, else the system's.
HICON LoadApplicationIcon(HINSTANCE hInstance) {
    HICON hIcon = LoadIconA(hInstance, MAKEINTRESOURCEA(1));
    return hIcon ? hIcon : LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
}

}  // namespace

const TClass& TApplication::Class() {
    static const TClass oClass("TApplication", &TComponent::Class(),
                               {"cTitle", "aForms", "oMainForm", "lTerminate", "lSingleInstance"}, {});
    return oClass;
}

TApplication::TApplication() {
    HINSTANCE hInstance = GetModuleHandleA(nullptr);
    hIcon = LoadApplicationIcon(hInstance);
    WNDCLASSEXA oClass{};
    if (!GetClassInfoExA(hInstance, kWindowClass, &oClass)) {
        oClass.cbSize = sizeof oClass;
        oClass.lpfnWndProc = &TApplication::WindowProc;
        oClass.hInstance = hInstance;
        oClass.hIcon = hIcon;
        oClass.lpszClassName = kWindowClass;
        RegisterClassExA(&oClass);
    }
    // Zero-sized at the origin: it lies on no monitor and is never shown.
    hWnd = CreateWindowExA(0, kWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, hInstance, nullptr);
}

TApplication::~TApplication() {
    // Destroying the owner destroys every form window it still owns.
    if (hWnd) {
        HWND hOld = hWnd;
        hWnd = nullptr;
        DestroyWindow(hOld);
    }
}

void TApplication::AddForm(TForm* oForm) {
    aForms.push_back(oForm);
    if (!oMainForm) oMainForm = oForm;
}

void TApplication::FormDestroyed(TForm* oForm) {
    aForms.erase(std::remove(aForms.begin(), aForms.end(), oForm), aForms.end());
    if (oForm != oMainForm) return;
    oMainForm = nullptr;
    for (TForm* oOther : aForms) {
        if (IsWindowVisible(oOther->Handle())) {
            oMainForm = oOther;
            return;
        }
    }
    // No visible form is left: the rest go too, and the run ends.
    const std::vector<TForm*> aLeft = aForms;
    for (TForm* oOther : aLeft) {
        if (oOther->Handle()) DestroyWindow(oOther->Handle());
    }
    lTerminate = true;
}

bool TApplication::RunEnded() const {
    return StopRequested() || QuitRequested() || lTerminate || !oMainForm || !oMainForm->Handle();
}

void TApplication::Run() {
    PUMO_PROC("TAPPLICATION:RUN");
    MSG oMsg;
    while (!RunEnded()) {
        const BOOL nGot = GetMessageA(&oMsg, nullptr, 0, 0);
        if (nGot == 0) {
            // Someone asked the thread to quit: leave it for an outer loop too.
            PostQuitMessage(static_cast<int>(oMsg.wParam));
            lTerminate = true;
            break;
        }
        if (nGot == -1) break;
        TranslateMessage(&oMsg);
        DispatchMessageA(&oMsg);
    }
}

LRESULT CALLBACK TApplication::WindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    return GuardCallback([&] { return DefWindowProcA(hWnd, nMsg, wParam, lParam); });
}

// ---- Start-up and shut-down of the toolkit.

void CreateApplicationObject() {
    if (!Application) Application = new TApplication();
}

void EndApplicationObject() {
    delete Application;
    Application = nullptr;
}

HWND ModalOwnerWindow() {
    if (!Application) return nullptr;
    if (Application->oMainForm && Application->oMainForm->Handle()) return Application->oMainForm->Handle();
    return Application->Handle();
}

const char* ApplicationTitle() { return Application ? Application->cTitle.c_str() : ""; }

}  // namespace pumo
