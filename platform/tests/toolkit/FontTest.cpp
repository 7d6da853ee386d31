/*
 * Checks that TFont turns a name, a size in points, style flags and a weight into a matching GDI
 * font, and that copies share its handle. The values are mostly read back from GDI through the
 * handle, so they show what the platform received.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "TFont.h"
#include "WindowTestSupport.h"

namespace pumo::testing {
namespace {

// What the platform receives: the height is minus the size in pixels at the
// screen's dots per inch, to the nearest pixel; charset 1; the rest 0.
TEST(TFont, LogFontFollowsTheScreenDpi) {
    struct Case {
        const char* cName;
        int nSize, nStyle, nWeight;
    } aCases[] = {
        {"MS Sans Serif", 8, 0, 400},
        {"Arial", 10, FS_ITALIC | FS_UNDERLINE | FS_STRIKEOUT, 700},
        {"Courier New", 12, FS_UNDERLINE, 400},
    };
    const int nDpi = DpiY();
    for (const Case& c : aCases) {
        TFont oFont;
        oFont.Create(c.cName, c.nSize, c.nStyle, c.nWeight);
        ASSERT_TRUE(oFont.IsCreated()) << c.cName;
        LOGFONTA oRead{};
        ASSERT_EQ(GetObjectA(oFont.Handle(), sizeof oRead, &oRead), static_cast<int>(sizeof oRead));
        // A point is 1/72 inch, so 12 points at 96 dots per inch give 12 * 96 / 72 = 16 and a
        // height of -16. Dividing by 72.0 keeps the fraction for the rounding.
        EXPECT_EQ(oRead.lfHeight, -std::lround(c.nSize * nDpi / 72.0)) << c.cName;
        EXPECT_EQ(oRead.lfWidth, 0);
        EXPECT_EQ(oRead.lfEscapement, 0);
        EXPECT_EQ(oRead.lfOrientation, 0);
        EXPECT_EQ(oRead.lfWeight, c.nWeight);
        // GDI stores these flags as bytes, so both sides are reduced to true or false before
        // comparing.
        EXPECT_EQ(oRead.lfItalic != 0, (c.nStyle & FS_ITALIC) != 0);
        EXPECT_EQ(oRead.lfUnderline != 0, (c.nStyle & FS_UNDERLINE) != 0);
        EXPECT_EQ(oRead.lfStrikeOut != 0, (c.nStyle & FS_STRIKEOUT) != 0);
        EXPECT_EQ(oRead.lfCharSet, 1);
        EXPECT_EQ(oRead.lfOutPrecision, 0);
        EXPECT_EQ(oRead.lfClipPrecision, 0);
        EXPECT_EQ(oRead.lfQuality, 0);
        EXPECT_EQ(oRead.lfPitchAndFamily, 0);
        EXPECT_STREQ(oRead.lfFaceName, c.cName);
    }
    // A fixed value that does not depend on the formula above: 8 * 96 / 72 is 10.67, rounded to
    // 11.
    if (nDpi == 96) {
        TFont oFont;
        oFont.Create("MS Sans Serif", 8, 0, 400);
        EXPECT_EQ(oFont.LogFont().lfHeight, -11);
    }
}

TEST(TFont, CopiesShareOneFontThatLivesAsLongAsTheLastCopy) {
    HFONT hFont = nullptr;
    {
        // Declared in the outer block, so it outlives oFont and is the last owner of the handle.
        TFont oCopy;
        {
            TFont oFont;
            oFont.Create("MS Sans Serif", 8, 0, 400);
            hFont = oFont.Handle();
            oCopy = oFont;
        }
        EXPECT_EQ(oCopy.Handle(), hFont);
        EXPECT_EQ(GetObjectType(hFont), static_cast<DWORD>(OBJ_FONT));
    }
    EXPECT_EQ(GetObjectType(hFont), 0u);  // deleted with the last copy
}

}  // namespace
}  // namespace pumo::testing
