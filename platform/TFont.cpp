/*
 * Turns a face, point size and style into a shared GDI font sized for the screen's resolution.
 */
#include "TFont.h"

#include <cstring>

#include "TDeviceContext.h"

namespace pumo {

TFont& TFont::Create(const std::string& cName, int nSize, int nStyle, int nWeight) {
    int nDpi = 96;
    {
        TDeviceContext oScreen(nullptr);
        // At 96 dots per inch, 12 points give 12 * 96 / 72 = 16, stored as -16.
        if (oScreen.Handle()) nDpi = GetDeviceCaps(oScreen.Handle(), LOGPIXELSY);
    }
    LOGFONTA oFont{};
    // Points to pixels, to the nearest pixel; negative: the character height.
    oFont.lfHeight = -MulDiv(nSize, nDpi, 72);
    oFont.lfWeight = nWeight;
    oFont.lfItalic = (nStyle & FS_ITALIC) ? 1 : 0;
    oFont.lfUnderline = (nStyle & FS_UNDERLINE) ? 1 : 0;
    oFont.lfStrikeOut = (nStyle & FS_STRIKEOUT) ? 1 : 0;
    oFont.lfCharSet = DEFAULT_CHARSET;
    // Longer names are cut; the zeroed structure supplies the final null.
    std::strncpy(oFont.lfFaceName, cName.c_str(), LF_FACESIZE - 1);
    oLogFont = oFont;
    HFONT hNew = CreateFontIndirectA(&oLogFont);
    if (hNew) {
        // Copies made earlier keep the previous font.
        hFont.reset(hNew, TDeleter{});
    } else {
        hFont.reset();
    }
    return *this;
}

}  // namespace pumo
