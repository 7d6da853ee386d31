// What forms, buttons and labels share: bounds, text and font, which are only
// stored until the window exists; the list of child controls that have a
// window; and, for the system's own control classes (button, static), the
// subclass procedure that finds the object from its window.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "TComponent.h"

namespace pumo {

class TControl : public TComponent {
public:
    ~TControl() override;

    static const TClass& Class();
    const TClass& ClassInfo() const override { return Class(); }

    // Position and size in pixels; a child's relative to its parent's client area.
    void SetBounds(int nLeft, int nTop, int nWidth, int nHeight);

    const std::string& cText() const { return cTextValue; }
    void cText(const std::string& cNewText);

    const TFont& oFont() const { return oFontValue; }
    void oFont(const TFont& oNewFont);

    virtual void Create() = 0;

    // The child controls whose windows exist, in the order they were made.
    std::vector<TControl*> aControls;

    // The object of a window made by the toolkit, or null.
    static TControl* FromHandle(HWND hWnd);

protected:
    friend class TForm;

    // Makes the window of a child control of a system class, hooked to its object.
    void CreateChild(const char* cWindowClass, DWORD nStyle);
    virtual LRESULT HandleMessage(UINT nMsg, WPARAM wParam, LPARAM lParam);
    virtual void TextChanged() {}
    virtual void FontChanged();
    // Takes the font to use now (its own or a parent's) and gives it to the window.
    void ApplyFont(bool lRedraw);

    // Called on a parent as a child's window comes and goes.
    virtual void ControlAdded(TControl*) {}
    virtual POINT ScrollOffset() const { return POINT{0, 0}; }

    void Attach(HWND hNewWnd);  // GWLP_USERDATA -> this
    void Detach();              // the window is going: forget it

    int nLeft = 0, nTop = 0, nWidth = 0, nHeight = 0;
    std::string cTextValue;
    TFont oUsedFont;  // kept while the window uses it

private:
    static LRESULT CALLBACK ControlProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
    WNDPROC pSystemProc = nullptr;
};

}  // namespace pumo
