// A screen font. Copies share one GDI font, which is deleted with the last
// copy, so a control can keep using its parent's font for as long as it lives.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>

namespace pumo {

enum : int { FS_ITALIC = 1, FS_UNDERLINE = 2, FS_STRIKEOUT = 4 };

class TFont {
public:
    // Makes the font for the screen: face, size in points, style bits
    // (FS_ITALIC, FS_UNDERLINE, FS_STRIKEOUT) and weight (400 normal, 700 bold).
    TFont& Create(const std::string& cName, int nSize, int nStyle, int nWeight);

    bool IsCreated() const { return hFont != nullptr; }
    HFONT Handle() const { return hFont.get(); }
    // What the font was asked for with, as the platform received it.
    const LOGFONTA& LogFont() const { return oLogFont; }

private:
    struct TDeleter {
        void operator()(HFONT h) const { DeleteObject(h); }
    };
    std::shared_ptr<std::remove_pointer_t<HFONT>> hFont;
    LOGFONTA oLogFont{};
};

}  // namespace pumo
