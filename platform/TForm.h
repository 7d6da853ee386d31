// The base of forms: a top-level window owned by its parent's window (the
// application's hidden window), registered under the form's class name.
#pragma once

#include <windows.h>

#include <string>

#include "TControl.h"
#include "TEvent.h"

namespace pumo {

class TForm : public TControl {
public:
    ~TForm() override;

    static const TClass& Class();
    const TClass& ClassInfo() const override { return Class(); }

    // Stores the parent (which owns the form from here on), calls
    // CreateForm(true), raises OnInitialize, calls CreateMDIClient and
    // returns the form.
    TForm* New(TComponent* oNewParent);

    // Sets up the form and its components; the base does nothing.
    virtual TForm* CreateForm(bool lCreate);
    virtual void CreateMDIClient() {}

    void SetClientSize(int nWidth, int nHeight);

    bool lCentered() const { return lCenteredValue; }
    void lCentered(bool lNew);

    // Makes the window once: hidden, at the stored bounds, then brought to
    // the stored client size; the form then joins the application's forms.
    void Create() override;
    // Creates the window if needed, centres a form that asks for it and is
    // not yet visible, and shows it.
    void Show();

    void OnInitialize(const std::string& cMethodName, TObject* oTarget) { oOnInitialize.Bind(cMethodName, oTarget); }

protected:
    LRESULT HandleMessage(UINT nMsg, WPARAM wParam, LPARAM lParam) override;
    void TextChanged() override {}
    void ControlAdded(TControl* oControl) override;
    POINT ScrollOffset() const override { return POINT{nScrollX, nScrollY}; }

private:
    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
    void RegisterWindowClass() const;
    void ApplyClientSize();
    void Centre();
    void FocusFirstControl();
    void UpdateScrollBars();
    void Scroll(int nBar, int nCode);
    void ScrollTo(int nNewX, int nNewY);

    TEvent oOnInitialize;
    bool lCenteredValue = false;
    bool lClientSizeSet = false;
    int nClientWidth = 0, nClientHeight = 0;
    // How far the components reach, as recorded when each was added; the
    // scroll bars show when the client area is smaller.
    int nExtentX = 0, nExtentY = 0;
    int nScrollX = 0, nScrollY = 0;
    HWND hLastFocus = nullptr;
};

}  // namespace pumo
