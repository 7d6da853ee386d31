// The application object: a hidden window that owns every form and is never
// shown, the list of forms, the main form and the message loop.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "TComponent.h"

namespace pumo {

class TForm;

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    static const TClass& Class();
    const TClass& ClassInfo() const override { return Class(); }

    std::string cTitle;           // default caption of the toolkit's message boxes
    std::vector<TForm*> aForms;   // forms whose windows exist, in creation order
    TForm* oMainForm = nullptr;   // the first form whose window was created
    bool lTerminate = false;      // ends the message loop
    bool lSingleInstance = false; // no single-instance check is made

    // Dispatches window messages, waiting for them, until the main form's
    // window is gone, lTerminate is set, or a stop or quit request is pending;
    // the test follows each message once it has been handled completely.
    void Run();

    HICON Icon() const { return hIcon; }

    // Called by forms as their windows are created and destroyed.
    void AddForm(TForm* oForm);
    void FormDestroyed(TForm* oForm);

private:
    bool RunEnded() const;
    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
    HICON hIcon = nullptr;
};

// The one application object, from start-up to shut-down.
extern TApplication* Application;

}  // namespace pumo
