// The screen's device context draws as the person holding the device sees
// the screen, in every orientation of the panel; the back surface's device
// context reaches the back buffer.
#include "canvas_fixture.h"
#include "support/display_session.h"

#include <velt/velt.h>

#include <string>

namespace {

using velt_test::GuardedDC;
using velt_test::Display;
using velt_test::MakeFont;

// A plain PlatformTest fixture.
class ScreenDcTest : public velt_test::PlatformTest {};

// One scene: a rectangle in one corner, a label, a slanted line.
void Scene(HDC dc, HFONT font)
{
    // Scene issues the same calls on whatever DC it is given, so the memory DC run is the
    // reference for the screen run.
    SetShapeQuality(dc, NONANTIALIASED_QUALITY);
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(dc, brush);
    Rectangle(dc, 3, 4, 40, 20);
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 0));
    TextOutW(dc, 10, 50, L"Portrait?", 9);
    MoveToEx(dc, 5, 100, nullptr);
    LineTo(dc, 90, 190);
    // The stock brush replaces the red one before it is deleted, so the DC never keeps a deleted
    // selection.
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}

TEST_F(ScreenDcTest, EveryOrientationLandsWhereThePersonSeesIt)
{
    HFONT font = MakeFont(14);
    // Each orientation at two screen sizes; ConfigureDisplay sets up the panel anew on every pass.
    for (int orientation : {0, 1, 2, 4}) {
        for (int size : {0, 1}) {
            const int w = size == 0 ? 240 : 480, h = size == 0 ? 320 : 640;
            SCOPED_TRACE("orientation " + std::to_string(orientation) + ", " + std::to_string(w));
            plat::ConfigureDisplay(Display(w, h, orientation));
            // The same scene on a memory DC of the logical size is what the
            // person must see.
            GuardedDC expected(w, h, 0);
            // The reference starts filled with 0, so the equality below also requires the
            // configured screen to be 0 wherever the scene leaves it alone.
            Scene(expected.dc(), font);
            HDC screen = GetDC(nullptr);
            ASSERT_NE(screen, nullptr);
            Scene(screen, font);
            ReleaseDC(nullptr, screen);
            // ScreenPixels gives the picture in logical rows of w pixels, as the size check and
            // the comparison expect.
            const std::vector<std::uint16_t> seen = plat::ScreenPixels();
            ASSERT_EQ(seen.size(), static_cast<std::size_t>(w) * h);
            EXPECT_TRUE(seen == expected.Pixels());
            // Pixel (4, 5) lies inside the rectangle 3..40 x 4..20, and RGB(255, 0, 0) narrows to
            // 0xF800.
            EXPECT_EQ(seen[static_cast<std::size_t>(5) * w + 4], 0xF800) << "inside the rectangle";
        }
    }
    DeleteObject(font);
}

TEST_F(ScreenDcTest, BackSurfaceDeviceContextDrawsIntoTheBackBuffer)
{
    for (int orientation : {0, 1, 4}) {
        SCOPED_TRACE("orientation " + std::to_string(orientation));
        // A full-screen session per orientation, so each pass starts from a fresh display.
        velt_test::DisplaySession session(Display(240, 320, orientation));
        ASSERT_TRUE(session.StartFullScreen());
        fx::FillColor(0x001F, 0x2); // a blue back buffer
        HDC back = fx::GetBackDC();
        ASSERT_NE(back, nullptr);
        HFONT font = MakeFont(14);
        SelectObject(back, font);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        const tagRECT patch{10, 20, 30, 25};
        // The patch covers x 10 to 29 and y 20 to 24.
        FillRect(back, &patch, red);
        SetBkMode(back, TRANSPARENT);
        SetTextColor(back, RGB(255, 255, 255));
        tagRECT line{0, 100, 240, 140};
        EXPECT_GT(DrawTextW(back, L"Caption", -1, &line, DT_CENTER | DT_VCENTER | DT_SINGLELINE), 0);
        // The DC is handed back before Flip, which then shows the back buffer on the screen.
        fx::ReleaseBackDC(back);
        DeleteObject(font);
        DeleteObject(red);
        fx::Flip();
        const std::vector<std::uint16_t> seen = plat::ScreenPixels();
        // (15, 22) lies in the red patch; (35, 22), just right of it, keeps the blue fill.
        EXPECT_EQ(seen[static_cast<std::size_t>(22) * 240 + 15], 0xF800);
        EXPECT_EQ(seen[static_cast<std::size_t>(22) * 240 + 35], 0x001F);
        int white = 0, outside = 0;
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 240; ++x) {
                const std::uint16_t p = seen[static_cast<std::size_t>(y) * 240 + x];
                if (p == 0xFFFF)
                    ++white;
                // Any non-blue pixel outside the caption band y 100 to 139 and outside the patch
                // is a stray write.
                if (p != 0x001F && (y < 100 || y >= 140) && !(x >= 10 && x < 30 && y >= 20 && y < 25))
                    ++outside;
            }
        EXPECT_GT(white, 10) << "the caption is there";
        EXPECT_EQ(outside, 0);
    }
}

} // namespace
