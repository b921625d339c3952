/*
 * Checks the emulated GDI-style device contexts over 16-bit RGB565 pixels: colour narrowing and
 * widening in SetPixel and GetPixel, bounds checks, screen rotation, window offsets and clipping,
 * and BitBlt between contexts. The fixture builds an off-screen system-memory surface filled with
 * a known pattern and keeps its pixel pointer. Each test can then compare what a context reads or
 * writes with the memory itself. The screen is checked through plat::ScreenPixels, which holds
 * logical pixels row by row.
 */
#include "platform/display.h"
#include "platform_fixture.h"

#include <cstring>
#include <vector>

namespace {

using velt_test::Display;

class DeviceContextTest : public velt_test::PlatformTest {
protected:
    void TearDown() override
    {
        // A null pointer means the test never made the object or already released it;
        // SurfaceContextSurvivesTheSurfaceAndCanBeRefused nulls back by hand so it is not released
        // twice.
        if (back != nullptr)
            back->Release();
        if (display != nullptr)
            display->Release();
        PlatformTest::TearDown();
    }

    // An off-screen surface of w x h, locked once to fill it with a pattern.
    HDC MakeBack(int w, int h)
    {
        // The display object is made only on the first call and reused by any later call in the
        // same test.
        if (display == nullptr)
            DirectDrawCreate(nullptr, &display, nullptr);
        SurfaceDescription d;
        std::memset(&d, 0, sizeof d);
        d.size = sizeof d;
        d.flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
        d.capabilities = DDSCAPS_SYSTEMMEMORY;
        d.width = static_cast<std::uint32_t>(w);
        d.height = static_cast<std::uint32_t>(h);
        EXPECT_EQ(display->CreateSurface(&d, &back, nullptr), S_OK);
        SurfaceDescription lock;
        std::memset(&lock, 0, sizeof lock);
        lock.size = sizeof lock;
        // Pixel i is filled as (i % w, i / w), which treats the locked memory as w pixels per row
        // with no padding, as OffscreenSurfacesAreLinearAndWritable checks for a 37-wide surface.
        back->Lock(nullptr, &lock, 0, nullptr);
        // The pointer stays in use after Unlock: tests read it to check what a context wrote, and
        // write it to set up what a context should read.
        backPixels = static_cast<std::uint16_t*>(lock.surface);
        for (int i = 0; i < w * h; ++i)
            backPixels[i] = Pattern(i % w, i / w);
        back->Unlock(nullptr);
        HDC dc = nullptr;
        // The context belongs to back; tests give it back through back->ReleaseDC or the global
        // ReleaseDC.
        EXPECT_EQ(back->GetDC(&dc), S_OK);
        return dc;
    }

    // On the small surfaces compared against it, the value stays nonzero and well below 0xFFFF (at
    // most 1 + 39 + 29 * 256 = 7464 on the 40 x 30 source), so it differs from both an untouched
    // zero screen and a white fill.
    static std::uint16_t Pattern(int x, int y) { return static_cast<std::uint16_t>(1 + x + y * 256); }

    DisplayObject* display = nullptr;
    DisplaySurface* back = nullptr;
    std::uint16_t* backPixels = nullptr;
};

TEST_F(DeviceContextTest, ColourConversionBothWays)
{
    // A null window gives a context for the whole screen.
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    // Narrowing truncates each channel; widening repeats the top bits.
    EXPECT_EQ(SetPixel(screen, 0, 0, RGB(0xFF, 0xFF, 0xFF)), 0x00FFFFFFu);
    EXPECT_EQ(plat::ScreenPixels()[0], 0xFFFF);
    // COLORREF keeps red in the low byte, so pure red comes back as 0x000000FF, while the stored
    // value has red in its top five bits, 0xF800.
    EXPECT_EQ(SetPixel(screen, 1, 0, RGB(0xFF, 0, 0)), 0x000000FFu);
    EXPECT_EQ(plat::ScreenPixels()[1], 0xF800);
    // Red 0x0F >> 3 = 1 widens to (1 << 3) | (1 >> 2) = 0x08; green 0x87 >> 2 = 0x21 widens to
    // 0x84 | 0x02 = 0x86; blue 0x04 >> 3 = 0. SetPixel returns this widened colour, not the one
    // asked for.
    EXPECT_EQ(SetPixel(screen, 2, 0, RGB(0x0F, 0x87, 0x04)), RGB(0x08, 0x86, 0x00));
    EXPECT_EQ(plat::ScreenPixels()[2], (1 << 11) | (0x21 << 5) | 0);
    // The first release of the screen context returns 1 and a second release of the same handle
    // returns 0.
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 0);
    EXPECT_EQ(GetPixel(screen, 0, 0), CLR_INVALID) << "a released DC reads nothing";
}

// Every RGB565 value reads back as its widened colour and writes back as
// itself.
TEST_F(DeviceContextTest, EveryPixelValueRoundTrips)
{
    // A 256 x 256 surface gives each of the 65536 RGB565 values its own pixel: value p sits at x =
    // p & 0xFF, y = p >> 8, which is index p in the row-major memory.
    HDC dc = MakeBack(256, 256);
    ASSERT_NE(dc, nullptr);
    for (std::uint32_t p = 0; p < 0x10000; ++p) {
        // Example: p = 0x0841 gives r5 = 1, g6 = 2, b5 = 1, widened to RGB(0x08, 0x08, 0x08).
        const std::uint32_t r5 = p >> 11, g6 = (p >> 5) & 0x3F, b5 = p & 0x1F;
        const COLORREF widened = RGB(static_cast<std::uint8_t>((r5 << 3) | (r5 >> 2)),
                                     static_cast<std::uint8_t>((g6 << 2) | (g6 >> 4)),
                                     static_cast<std::uint8_t>((b5 << 3) | (b5 >> 2)));
        const int x = static_cast<int>(p & 0xFF);
        const int y = static_cast<int>(p >> 8);
        backPixels[p] = static_cast<std::uint16_t>(p);
        ASSERT_EQ(GetPixel(dc, x, y), widened) << p;
        // Clearing the pixel first means the check below proves SetPixel wrote it, and that the
        // widened colour narrows back to exactly p.
        backPixels[p] = 0;
        ASSERT_EQ(SetPixel(dc, x, y, widened), widened) << p;
        ASSERT_EQ(backPixels[p], p);
    }
    back->ReleaseDC(dc);
}

TEST_F(DeviceContextTest, PointsOffTheSurfaceAreInvalid)
{
    // On a 7 x 5 surface, (6, 4) is the last valid pixel; reading it shows the in-range edge still
    // works.
    HDC dc = MakeBack(7, 5);
    ASSERT_NE(dc, nullptr);
    // Pattern(6, 4) = 0x0407: red 0, green 0x20, blue 7.
    EXPECT_EQ(GetPixel(dc, 6, 4), RGB(0, 0x82, 0x39));
    // Each point lies one step past one edge, plus one extreme pair; reads and writes are both
    // refused.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {7, 0}, {0, 5}, {INT32_MIN, INT32_MAX}}) {
        EXPECT_EQ(GetPixel(dc, x, y), CLR_INVALID);
        EXPECT_EQ(SetPixel(dc, x, y, 0), CLR_INVALID);
    }
    // All 35 pixels still hold the pattern, so no refused SetPixel changed the memory.
    for (int i = 0; i < 35; ++i)
        EXPECT_EQ(backPixels[i], Pattern(i % 7, i / 7));
    EXPECT_EQ(GetPixel(nullptr, 0, 0), CLR_INVALID);
    // A surface context is released through its surface, which reports S_OK.
    EXPECT_EQ(back->ReleaseDC(dc), S_OK);
}

// Logical pixel (x, y) of a rotated screen is read where a person sees it.
TEST_F(DeviceContextTest, ScreenReadsFollowTheOrientation)
{
    // For each orientation the logical screen stays 32 x 24 while the panel beneath it is turned.
    for (int orientation : {0, 1, 2, 4}) {
        SCOPED_TRACE(orientation);
        plat::ConfigureDisplay(Display(32, 24, orientation));
        int nw = 0;
        int nh = 0;
        plat::PanelMemory(&nw, &nh);
        // Write the panel in its own scan order through a fresh surface.
        DisplayObject* dd = nullptr;
        // A second context on the same pixels: a DC from the primary surface, read after writing
        // through the screen DC.
        DirectDrawCreate(nullptr, &dd, nullptr);
        DisplaySurface* primary = nullptr;
        SurfaceDescription d;
        std::memset(&d, 0, sizeof d);
        d.size = sizeof d;
        d.flags = DDSD_CAPS;
        d.capabilities = DDSCAPS_PRIMARYSURFACE;
        ASSERT_EQ(dd->CreateSurface(&d, &primary, nullptr), S_OK);
        HDC screen = GetDC(nullptr);
        HDC surfaceDC = nullptr;
        ASSERT_EQ(primary->GetDC(&surfaceDC), S_OK);
        // Red carries x and green carries y, so each pixel names its position: narrowed, red is (x
        // * 8) >> 3 = x and green is (y * 4) >> 2 = y.
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 32; ++x)
                SetPixel(screen, x, y, RGB(static_cast<std::uint8_t>(x * 8), static_cast<std::uint8_t>(y * 4), 0));
        const auto pixels = plat::ScreenPixels();
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 32; ++x) {
                ASSERT_EQ(pixels[static_cast<std::size_t>(y) * 32 + x], ((x * 8) >> 3) << 11 | ((y * 4) >> 2) << 5);
                // The primary surface's DC reads the pixel the screen DC wrote, widened: red x
                // gives (x << 3) | (x >> 2), green y gives (y << 2) | (y >> 4).
                ASSERT_EQ(GetPixel(surfaceDC, x, y), RGB(static_cast<std::uint8_t>(x * 8 | (x >> 2)),
                                                          static_cast<std::uint8_t>(y * 4 | (y >> 4)), 0));
            }
        // The panel's corner pixel (0, 0) is the logical corner the turn puts there.
        const auto panel = plat::PanelMemory(nullptr, nullptr);
        // Orientation 1 puts logical (31, 0) there, 4 puts (0, 23), 2 puts (31, 23), and 0 leaves
        // (0, 0).
        const std::pair<int, int> corner = orientation == 1   ? std::pair{31, 0}
                                           : orientation == 4 ? std::pair{0, 23}
                                           : orientation == 2 ? std::pair{31, 23}
                                                              : std::pair{0, 0};
        EXPECT_EQ(panel[0], pixels[static_cast<std::size_t>(corner.second) * 32 + corner.first]);
        // Bounds follow the logical 32 x 24 size, not the panel's, in every orientation.
        EXPECT_EQ(GetPixel(screen, 32, 0), CLR_INVALID);
        EXPECT_EQ(GetPixel(screen, 0, 24), CLR_INVALID);
        // Everything made in this pass is released before the next configuration.
        ReleaseDC(nullptr, screen);
        primary->ReleaseDC(surfaceDC);
        primary->Release();
        dd->Release();
    }
}

TEST_F(DeviceContextTest, WindowContextIsOffsetAndCut)
{
    WNDCLASSW c = {};
    c.lpfnWndProc = DefWindowProcW;
    c.lpszClassName = L"Offset";
    ASSERT_NE(RegisterClassW(&c), 0);
    // The window starts at screen (200, 26) and is 100 x 50, but the screen checked below is 240
    // wide, so only window columns 0 to 39 lie on it.
    HWND window = CreateWindowExW(0, L"Offset", L"", WS_POPUP, 200, 26, 100, 50, nullptr, nullptr, nullptr, nullptr);
    HDC dc = GetDC(window);
    ASSERT_NE(dc, nullptr);
    EXPECT_NE(SetPixel(dc, 0, 0, RGB(255, 255, 255)), CLR_INVALID);
    // Window (0, 0) is screen (200, 26), index 26 * 240 + 200.
    EXPECT_EQ(plat::ScreenPixels()[26 * 240 + 200], 0xFFFF);
    EXPECT_NE(SetPixel(dc, 39, 49, RGB(255, 255, 255)), CLR_INVALID);
    EXPECT_EQ(SetPixel(dc, 40, 0, RGB(255, 255, 255)), CLR_INVALID) << "off the screen";
    EXPECT_EQ(SetPixel(dc, 0, 50, RGB(255, 255, 255)), CLR_INVALID) << "below the window";
    const tagRECT all = {-1000, -1000, 1000, 1000};
    // The oversized rectangle is cut to the window's part of the screen, x 200..239 and y 26..75;
    // blue 255 narrows to 0x001F and every other pixel stays 0.
    EXPECT_TRUE(FillRectColor(dc, &all, RGB(0, 0, 255)));
    const auto pixels = plat::ScreenPixels();
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 240; ++x) {
            const bool inside = x >= 200 && y >= 26 && y < 76;
            ASSERT_EQ(pixels[static_cast<std::size_t>(y) * 240 + x], inside ? 0x001F : 0) << x << "," << y;
        }
    ReleaseDC(window, dc);
    // A handle that names no window gets no context.
    EXPECT_EQ(GetDC(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0xBAD0))), nullptr);
}

// x, y, w and h are the destination rectangle; (sx, sy) is the source point copied to (x, y).
struct BlitCase {
    int x, y, w, h, sx, sy;
};

// Copies between a surface and the screen, both ways and across every edge,
// against a reference that walks every target pixel.
TEST_F(DeviceContextTest, BitBltIsClippedToBothContexts)
{
    const int bw = 40;
    const int bh = 30;
    HDC source = MakeBack(bw, bh);
    ASSERT_NE(source, nullptr);
    plat::ConfigureDisplay(Display(64, 48, 1));
    // Cases: a full copy, shifts past each edge, a source origin left of and above the surface,
    // sources starting at the surface's far edges, destinations at the screen's far edges, zero
    // and negative sizes, and coordinates at the int limits whose sums exceed 32 bits.
    const BlitCase cases[] = {
        {0, 0, 40, 30, 0, 0},      {10, 5, 40, 30, 0, 0},     {-5, -7, 40, 30, 0, 0},   {30, 40, 40, 30, 0, 0},
        {0, 0, 100, 100, -10, -3}, {60, 45, 10, 10, 35, 25},  {0, 0, 5, 5, 40, 0},      {0, 0, 5, 5, 0, 30},
        {64, 0, 5, 5, 0, 0},       {0, 48, 5, 5, 0, 0},       {5, 5, 0, 5, 0, 0},       {5, 5, 5, -1, 0, 0},
        {INT32_MAX - 2, 0, 10, 10, 0, 0}, {0, 0, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN},
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h << " from " << c.sx << ","
                                          << c.sy);
        // Reconfiguring zeroes the screen before each case, so a nonzero pixel afterwards came
        // from this copy.
        plat::ConfigureDisplay(Display(64, 48, 1));
        HDC screen = GetDC(nullptr);
        // BitBlt reports success even when clipping leaves nothing to copy, as in the zero-size
        // and off-edge cases.
        EXPECT_TRUE(BitBlt(screen, c.x, c.y, c.w, c.h, source, c.sx, c.sy, SRCCOPY));
        const auto pixels = plat::ScreenPixels();
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                // The reference maps each screen pixel to its source in 64-bit arithmetic, so the
                // INT32 cases cannot wrap; case {10, 5, 40, 30, 0, 0} gives screen (12, 6) from u
                // = 2, v = 1.
                const std::int64_t u = std::int64_t{x} - c.x + c.sx;
                const std::int64_t v = std::int64_t{y} - c.y + c.sy;
                const bool copied = std::int64_t{x} >= c.x && std::int64_t{x} < std::int64_t{c.x} + c.w &&
                                    std::int64_t{y} >= c.y && std::int64_t{y} < std::int64_t{c.y} + c.h && u >= 0 &&
                                    u < bw && v >= 0 && v < bh;
                const std::uint16_t expected = copied ? Pattern(static_cast<int>(u), static_cast<int>(v)) : 0;
                ASSERT_EQ(pixels[static_cast<std::size_t>(y) * 64 + x], expected) << x << "," << y;
            }
        // And back into the surface, whose pixels outside the copy stay.
        const tagRECT all = {0, 0, 64, 48};
        // After the white fill, copied pixels read 0xFFFF, which no pattern pixel of this surface
        // equals.
        FillRectColor(screen, &all, RGB(255, 255, 255));
        // The roles swap: surface (sx, sy) receives screen (x, y), so the same case now clips
        // against the 64 x 48 screen as the source.
        EXPECT_TRUE(BitBlt(source, c.sx, c.sy, c.w, c.h, screen, c.x, c.y, SRCCOPY));
        for (int v = 0; v < bh; ++v)
            for (int u = 0; u < bw; ++u) {
                const std::int64_t x = std::int64_t{u} - c.sx + c.x;
                const std::int64_t y = std::int64_t{v} - c.sy + c.y;
                const bool copied = u >= c.sx && u < std::int64_t{c.sx} + c.w && v >= c.sy &&
                                    v < std::int64_t{c.sy} + c.h && x >= 0 && x < 64 && y >= 0 && y < 48;
                ASSERT_EQ(backPixels[v * bw + u], copied ? 0xFFFF : Pattern(u, v)) << u << "," << v;
                // Each pixel gets its pattern back so the next case starts from the same surface.
                backPixels[v * bw + u] = Pattern(u, v);
            }
        ReleaseDC(nullptr, screen);
    }
    HDC screen = GetDC(nullptr);
    EXPECT_FALSE(BitBlt(screen, 0, 0, 5, 5, source, 0, 0, 0x00EE0086)) << "only the source copy is known";
    // A null destination or source context makes BitBlt fail.
    EXPECT_FALSE(BitBlt(nullptr, 0, 0, 5, 5, source, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(screen, 0, 0, 5, 5, nullptr, 0, 0, SRCCOPY));
    ReleaseDC(nullptr, screen);
    back->ReleaseDC(source);
}

TEST_F(DeviceContextTest, OverlappingCopyWithinOneContext)
{
    HDC dc = MakeBack(10, 4);
    // Columns 0..7 go to 2..9 and overlap; a left-to-right pass would read column 2 after writing
    // Pattern(0, y) there, so x = 4 would get Pattern(0, y) instead of the expected Pattern(2, y).
    EXPECT_TRUE(BitBlt(dc, 2, 0, 8, 4, dc, 0, 0, SRCCOPY));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(backPixels[y * 10 + x], Pattern(x < 2 ? x : x - 2, y));
    back->ReleaseDC(dc);
}

TEST_F(DeviceContextTest, SurfaceContextSurvivesTheSurfaceAndCanBeRefused)
{
    HDC dc = MakeBack(4, 4);
    // The DC outlives the surface and still reads its pixels.
    back->Release();
    back = nullptr;
    // Pattern(3, 3) = 0x0304: red 0, green 0x18, blue 4.
    EXPECT_EQ(GetPixel(dc, 3, 3), RGB(0, 0x61, 0x21));
    // The global ReleaseDC also accepts a surface context and returns 1.
    EXPECT_EQ(ReleaseDC(nullptr, dc), 1);

    // A fresh back for the refused request; the fixture's display is reused.
    MakeBack(4, 4);
    plat::Failures f;
    f.noDeviceContext = true;
    plat::InjectFailures(f);
    // The out value starts non-null, so the check below shows a refused GetDC writes null.
    HDC none = reinterpret_cast<HDC>(static_cast<std::uintptr_t>(1));
    EXPECT_TRUE(Failed(back->GetDC(&none)));
    EXPECT_EQ(none, nullptr);
    // Injected failures are cleared for whatever runs next.
    plat::InjectFailures({});
}

} // namespace
