// Presenting the back buffer on the in-memory display in every supported
// orientation, checked pixel by pixel against the screen layouts.
#include "core/context.h"
#include "support/display_session.h"
#include "support/reference_pixels.h"

#include <velt/platform_control.h>
#include <velt/velt.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using velt_test::Display;
using velt_test::DisplaySession;

// DisplaySession fills this context; the checks read its sizes, orientation and both buffer
// pointers.
auto& ctx = fx_impl::context;

// Prepare keeps this value out of the back buffer, so any marker left where a copy was due means a
// pixel was missed.
constexpr std::uint16_t kUntouched = 0xDEAD;

// The logical size comes first, then the orientation code, the mode size and the hiRes value that
// start-up is expected to choose; for orientation 1 at 320 x 240 the mode is 240 x 320.
struct Layout {
    int width, height, orientation, modeWidth, modeHeight;
    bool hiRes;
};

std::ostream& operator<<(std::ostream& os, const Layout& l)
{
    return os << l.width << "x" << l.height << " orientation " << l.orientation << " mode " << l.modeWidth << "x"
              << l.modeHeight;
}

// The layouts presented: every supported orientation with hiRes off and on.
const Layout kLayouts[] = {
    {240, 320, 0, 240, 320, false}, {480, 640, 0, 480, 640, true}, {320, 240, 1, 240, 320, false},
    {640, 480, 1, 480, 640, true},  {240, 320, 1, 320, 240, true}, {320, 240, 4, 240, 320, false},
    {640, 480, 4, 480, 640, true},  {240, 320, 4, 320, 240, true},
};

// Where logical pixel (x, y) lies in the screen buffer, from its pointer.
std::int64_t ScreenIndex(int x, int y)
{
    // The offset is relative to screenBuffer, not to the start of panel memory, so it can be
    // negative, as the corner cases show.
    const auto index = velt_test::reference::PanelOffset(x, y, ctx.screenWidth, ctx.screenHeight, ctx.orientation,
                                                         ctx.hiRes, ctx.modeWidth);
    if (!index) {
        ADD_FAILURE() << "no layout for orientation " << ctx.orientation;
        // Index 0 keeps the caller inside the buffer after the failure is recorded.
        return 0;
    }
    return *index;
}

std::uint16_t& ScreenAt(int x, int y)
{
    return ctx.screenBuffer[ScreenIndex(x, y)];
}

// Every screen pixel to the marker, the back buffer to seeded noise that
// never equals the marker.
void Prepare(unsigned seed)
{
    // Marking through ScreenAt reaches the panel slot of every logical pixel, whatever the
    // orientation.
    for (int y = 0; y < ctx.screenHeight; ++y)
        for (int x = 0; x < ctx.screenWidth; ++x)
            ScreenAt(x, y) = kUntouched;
    std::mt19937 rng(seed);
    for (int i = 0; i < ctx.pixelCount; ++i) {
        std::uint16_t p = static_cast<std::uint16_t>(rng());
        // A noise value equal to the marker is replaced by 0.
        ctx.backBuffer[i] = p == kUntouched ? 0 : p;
    }
}

std::vector<std::uint16_t> BackBuffer()
{
    return {ctx.backBuffer, ctx.backBuffer + ctx.pixelCount};
}

TEST(Flip, WholeScreenInEveryOrientation)
{
    for (const auto& layout : kLayouts) {
        SCOPED_TRACE(::testing::Message() << layout);
        DisplaySession session(
            Display(layout.width, layout.height, layout.orientation, layout.modeWidth, layout.modeHeight));
        ASSERT_TRUE(session.StartFullScreen());
        ASSERT_EQ(ctx.hiRes, layout.hiRes);
        // The seed differs per orientation and is traced, so a failing layout can be replayed.
        const unsigned seed = 1000u + static_cast<unsigned>(layout.orientation);
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        Prepare(seed);
        fx::Flip();

        int wrong = 0;
        for (int y = 0; y < layout.height; ++y) {
            for (int x = 0; x < layout.width; ++x) {
                // Each logical pixel is compared with the back buffer in row-major order; only the
                // first five misses are reported, and the count is checked afterwards.
                if (ScreenAt(x, y) != ctx.backBuffer[y * layout.width + x] && ++wrong <= 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") at index " << ScreenIndex(x, y);
            }
        }
        EXPECT_EQ(wrong, 0);
        // What a person sees is the back buffer, and no pixel of the panel is
        // left out.
        EXPECT_TRUE(plat::ScreenPixels() == BackBuffer());
        // The panel's native area must equal pixelCount and hold no marker, so the mapping reaches
        // every panel pixel exactly once.
        int nativeWidth = 0, nativeHeight = 0;
        const auto panel = plat::PanelMemory(&nativeWidth, &nativeHeight);
        EXPECT_EQ(static_cast<std::int64_t>(nativeWidth) * nativeHeight, ctx.pixelCount);
        EXPECT_EQ(std::count(panel.begin(), panel.end(), kUntouched), 0);
    }
}

// The index examples of the layouts, one by one.
TEST(Flip, CornerPixelsLandAtTheirIndexes)
{
    struct Case {
        Layout layout;
        int x, y;
        // This is an offset from screenBuffer, like ScreenIndex.
        std::int64_t index; // in units of H where noted by the layout
    };
    // Logical 320 x 240 (H = 240) and 640 x 480 (H = 480).
    const Case cases[] = {
        {{320, 240, 1, 240, 320, false}, 0, 0, 0},
        {{320, 240, 1, 240, 320, false}, 1, 0, -240},
        {{320, 240, 1, 240, 320, false}, 0, 1, 1},
        {{320, 240, 4, 240, 320, false}, 1, 0, 240},
        {{320, 240, 4, 240, 320, false}, 0, 1, -1},
        {{640, 480, 1, 480, 640, true}, 0, 0, 640 * 480 - 480},
        {{640, 480, 1, 480, 640, true}, 639, 479, 479},
        {{640, 480, 4, 480, 640, true}, 0, 0, 479},
        {{640, 480, 4, 480, 640, true}, 639, 479, 640 * 480 - 480},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.layout << " pixel " << c.x << "," << c.y);
        DisplaySession session(
            Display(c.layout.width, c.layout.height, c.layout.orientation, c.layout.modeWidth, c.layout.modeHeight));
        ASSERT_TRUE(session.StartFullScreen());
        Prepare(5u);
        // One distinctive pixel is planted after the noise, so its landing place is unambiguous.
        ctx.backBuffer[c.y * c.layout.width + c.x] = 0x1357;
        fx::Flip();
        EXPECT_EQ(ctx.screenBuffer[c.index], 0x1357);
    }
}

struct RectCase {
    int x, y, w, h;
};

// Rectangles in window coordinates; the part on the screen is copied and
// nothing else.
const RectCase kRects[] = {
    {10, 20, 30, 40},
    {0, 0, 1, 1},
    {-10, -10, 50, 50},
    {200, 300, 100, 100},
    {-100, 5, 50, 10},
    {5, -100, 10, 50},
    {1000, 1000, 10, 10},
    {-5, -5, INT_MAX, INT_MAX},
    {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
    {0, 0, 0, 100},
    {0, 0, 100, 0},
    {10, 10, -5, 20},
    {10, 10, 20, -5},
    {INT_MAX, 0, INT_MAX, 10},
};

// The expected area is the rectangle shifted by the window origin and worked out in 64 bits, so
// INT_MAX plus an origin does not overflow. A rectangle with w or h at or below 0 covers nothing.
// Pixels inside must equal the back buffer at the same row-major index, both in the platform's
// view and through ScreenAt; every other pixel must still hold the marker.
void ExpectOnlyRectPresented(const RectCase& r, int originX, int originY)
{
    const auto seen = plat::ScreenPixels();
    const std::int64_t left = static_cast<std::int64_t>(r.x) + originX;
    const std::int64_t top = static_cast<std::int64_t>(r.y) + originY;
    const bool empty = r.w <= 0 || r.h <= 0;
    int wrong = 0;
    for (int y = 0; y < ctx.screenHeight; ++y) {
        for (int x = 0; x < ctx.screenWidth; ++x) {
            const bool inside = !empty && x >= left && x < left + r.w && y >= top && y < top + r.h;
            const std::size_t i = static_cast<std::size_t>(y) * ctx.screenWidth + x;
            const std::uint16_t want = inside ? ctx.backBuffer[i] : kUntouched;
            if ((seen[i] != want || ScreenAt(x, y) != want) && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") " << (inside ? "inside" : "outside");
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(Flip, RectangleInEveryOrientation)
{
    for (const auto& layout : kLayouts) {
        DisplaySession session(
            Display(layout.width, layout.height, layout.orientation, layout.modeWidth, layout.modeHeight));
        ASSERT_TRUE(session.StartFullScreen());
        // To the fixed list this layout adds its whole screen, its last pixel, its last column and
        // its last row.
        std::vector<RectCase> rects(std::begin(kRects), std::end(kRects));
        rects.push_back({0, 0, layout.width, layout.height});
        rects.push_back({layout.width - 1, layout.height - 1, 1, 1});
        rects.push_back({layout.width - 1, 0, 1, layout.height});
        rects.push_back({0, layout.height - 1, layout.width, 1});
        for (const auto& r : rects) {
            SCOPED_TRACE(::testing::Message() << layout << " rect " << r.x << "," << r.y << " " << r.w << "x" << r.h);
            // The buffers are prepared again for each rectangle, so an earlier present cannot make
            // a later one look right.
            Prepare(77u);
            fx::Flip(r.x, r.y, r.w, r.h);
            ExpectOnlyRectPresented(r, 0, 0);
        }
    }
}

TEST(Flip, WholeRectangleEqualsWholeScreen)
{
    DisplaySession session(Display(240, 320));
    ASSERT_TRUE(session.StartFullScreen());
    // Both presents start from the same seed, so their results are comparable.
    Prepare(3u);
    fx::Flip(0, 0, 240, 320);
    const auto byRect = plat::ScreenPixels();
    Prepare(3u);
    fx::Flip();
    EXPECT_TRUE(plat::ScreenPixels() == byRect);
}

// Orientation 2 has no layout; no form of Flip may change panel memory.
TEST(Flip, UnsupportedOrientationPresentsNothing)
{
    DisplaySession session(Display(240, 320, 2));
    ASSERT_TRUE(session.StartFullScreen());
    ASSERT_EQ(ctx.orientation, 2);
    std::fill(ctx.backBuffer, ctx.backBuffer + ctx.pixelCount, 0xF81F);
    int nativeWidth = 0, nativeHeight = 0;
    const auto before = plat::PanelMemory(&nativeWidth, &nativeHeight);
    fx::Flip();
    fx::Flip(0, 0, 240, 320);
    fx::Flip(10, 10, 20, 20);
    EXPECT_TRUE(plat::PanelMemory(&nativeWidth, &nativeHeight) == before);
}

// In window mode the rectangle is in window coordinates; Flip () copies the
// whole screen, outside the window too.
TEST(Flip, WindowModeAddsTheWindowOrigin)
{
    const Layout layouts[] = {
        {240, 320, 0, 240, 320, false}, {320, 240, 1, 240, 320, false}, {640, 480, 4, 480, 640, true}};
    for (const auto& layout : layouts) {
        SCOPED_TRACE(::testing::Message() << layout);
        DisplaySession session(
            Display(layout.width, layout.height, layout.orientation, layout.modeWidth, layout.modeHeight));
        // The window starts at row 26 and runs to the bottom of the screen, so the expected area
        // is shifted down by 26.
        ASSERT_TRUE(session.StartWindow(0, 26, layout.width, layout.height - 26));
        const RectCase rects[] = {
            {0, 0, layout.width, layout.height - 26}, // rows 26 .. H - 1
            {0, 0, 10, 10},
            {5, layout.height - 30, 20, 20}, // reaches below the screen
            {-3, -40, 10, 30},               // above the window, partly on the screen
            {0, INT_MAX, 10, 10},            // the origin pushes it past 32 bits
            {INT_MAX - 5, INT_MAX - 30, 100, 100},
        };
        for (const auto& r : rects) {
            SCOPED_TRACE(::testing::Message() << "rect " << r.x << "," << r.y << " " << r.w << "x" << r.h);
            Prepare(11u);
            fx::Flip(r.x, r.y, r.w, r.h);
            ExpectOnlyRectPresented(r, 0, 26);
        }
        // Flip without a rectangle ignores the window and copies the entire back buffer.
        Prepare(12u);
        fx::Flip();
        EXPECT_TRUE(plat::ScreenPixels() == BackBuffer());
    }
}

TEST(FlipToWnd, CopiesTheRectangleIntoTheScreenContext)
{
    // The two layouts tried are portrait without hiRes and orientation 1 with hiRes.
    for (const auto& layout : {kLayouts[0], kLayouts[3]}) {
        SCOPED_TRACE(::testing::Message() << layout);
        DisplaySession session(
            Display(layout.width, layout.height, layout.orientation, layout.modeWidth, layout.modeHeight));
        ASSERT_TRUE(session.StartFullScreen());
        Prepare(21u);
        const auto back = BackBuffer();
        // A device context for a null window is the whole screen, so destination coordinates are
        // screen coordinates.
        HDC dc = GetDC(nullptr);
        ASSERT_NE(dc, nullptr);
        fx::FlipToWnd(dc, 10, 20, 30, 40);
        ReleaseDC(nullptr, dc);
        ExpectOnlyRectPresented({10, 20, 30, 40}, 0, 0);
        // The back surface is locked again and keeps its pixels.
        ASSERT_NE(ctx.backBuffer, nullptr);
        EXPECT_TRUE(BackBuffer() == back);
        fx::Flip();
        EXPECT_TRUE(plat::ScreenPixels() == back);
    }
}

// The back buffer is read at the window position, the context written at
// (x, y) as given.
TEST(FlipToWnd, WindowModeReadsAtTheWindowOrigin)
{
    DisplaySession session(Display(240, 320));
    ASSERT_TRUE(session.StartWindow(0, 26, 240, 294));
    Prepare(22u);
    HDC dc = GetDC(nullptr);
    fx::FlipToWnd(dc, 10, 20, 30, 40);
    ReleaseDC(nullptr, dc);
    const auto seen = plat::ScreenPixels();
    int wrong = 0;
    for (int y = 0; y < 320; ++y) {
        for (int x = 0; x < 240; ++x) {
            const bool inside = x >= 10 && x < 40 && y >= 20 && y < 60;
            // The source row is y + 26, the window's origin, while the destination is written at
            // (x, y) unchanged.
            const std::uint16_t want = inside ? ctx.backBuffer[(y + 26) * 240 + x] : kUntouched;
            if (seen[static_cast<std::size_t>(y) * 240 + x] != want && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
        }
    }
    EXPECT_EQ(wrong, 0);

    // Into the window's own context the rectangle lands where it lies in
    // the back buffer.
    Prepare(24u);
    // Coordinates in the window's own context are relative to the window, so the copy lands 26
    // rows down, at the same place it was read from.
    HDC windowDc = GetDC(ctx.window);
    ASSERT_NE(windowDc, nullptr);
    fx::FlipToWnd(windowDc, 10, 20, 30, 40);
    ReleaseDC(ctx.window, windowDc);
    ExpectOnlyRectPresented({10, 20, 30, 40}, 0, 26);
}

// A rectangle reaching off the screen copies only its part on it.
TEST(FlipToWnd, RectangleReachingOffTheScreen)
{
    DisplaySession session(Display(240, 320));
    ASSERT_TRUE(session.StartFullScreen());
    const RectCase rects[] = {{-10, -10, 50, 50}, {200, 300, 100, 100}, {-5, -5, 1000, 1000}, {500, 10, 10, 10}};
    for (const auto& r : rects) {
        SCOPED_TRACE(::testing::Message() << "rect " << r.x << "," << r.y << " " << r.w << "x" << r.h);
        Prepare(23u);
        HDC dc = GetDC(nullptr);
        fx::FlipToWnd(dc, r.x, r.y, r.w, r.h);
        ReleaseDC(nullptr, dc);
        ExpectOnlyRectPresented(r, 0, 0);
    }
}

// Positions whose sum with the window origin leaves the int range lie far
// off both buffers: nothing is copied, and the sum does not overflow.
TEST(FlipToWnd, PositionsPastTheIntRangeWithTheWindowOrigin)
{
    const RectCase rects[] = {
        {INT_MAX, 0, 10, 10}, {0, INT_MAX - 10, 10, 100}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {INT_MAX, INT_MAX, 1, 1}};
    // The negative origin checks that sums toward INT_MIN are handled like those toward INT_MAX.
    const POINT origins[] = {{7, 26}, {-7, -3}};
    for (const POINT& origin : origins) {
        DisplaySession session(Display(240, 320));
        ASSERT_TRUE(session.StartWindow(origin.x, origin.y, 100, 100));
        for (const auto& r : rects) {
            SCOPED_TRACE(::testing::Message() << "origin " << origin.x << "," << origin.y << " rect " << r.x << ","
                                              << r.y << " " << r.w << "x" << r.h);
            Prepare(25u);
            HDC dc = GetDC(nullptr);
            fx::FlipToWnd(dc, r.x, r.y, r.w, r.h);
            ReleaseDC(nullptr, dc);
            // An empty rectangle means every pixel must still hold the marker.
            ExpectOnlyRectPresented({0, 0, 0, 0}, 0, 0);
        }
    }
}

TEST(BackDC, PlatformDrawingReachesTheBackBuffer)
{
    DisplaySession session(Display(240, 320));
    ASSERT_TRUE(session.StartFullScreen());
    std::fill(ctx.backBuffer, ctx.backBuffer + ctx.pixelCount, 0x0000);
    ctx.backBuffer[3 * 240 + 2] = 0x7BEF;
    HDC dc = fx::GetBackDC();
    ASSERT_NE(dc, nullptr);
    // Platform reads see the back buffer's pixels.
    EXPECT_EQ(fx::GetWindowsColor(GetPixel(dc, 2, 3)), 0x7BEF);
    // The rectangle is left, top, right, bottom with right and bottom exclusive, so it covers x
    // 5..24 and y 6..15.
    const tagRECT box{5, 6, 25, 16};
    FillRectColor(dc, &box, RGB(0x80, 0x40, 0x08));
    fx::ReleaseBackDC(dc);
    ASSERT_NE(ctx.backBuffer, nullptr);
    int wrong = 0;
    for (int y = 0; y < 320; ++y) {
        for (int x = 0; x < 240; ++x) {
            const bool inside = x >= 5 && x < 25 && y >= 6 && y < 16;
            // RGB(0x80, 0x40, 0x08) keeps its top bits: 0x80 >> 3 = 16, 0x40 >> 2 = 16, 0x08 >> 3
            // = 1, giving (16 << 11) | (16 << 5) | 1 = 0x8201.
            std::uint16_t want = inside ? 0x8201 : (x == 2 && y == 3 ? 0x7BEF : 0x0000);
            if (ctx.backBuffer[y * 240 + x] != want && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
        }
    }
    EXPECT_EQ(wrong, 0);
    // Presenting uses the back buffer as locked again.
    fx::Flip();
    EXPECT_EQ(plat::ScreenPixels()[6 * 240 + 5], 0x8201);
}

TEST(BackDC, WithoutADeviceContextTheBackBufferComesBack)
{
    DisplaySession session(Display(240, 320));
    ASSERT_TRUE(session.StartFullScreen());
    // The injected failure makes GetBackDC yield no context; the release must still lock the back
    // buffer again, and the failures are cleared before drawing.
    plat::Failures failures;
    failures.noDeviceContext = true;
    plat::InjectFailures(failures);
    HDC dc = fx::GetBackDC();
    EXPECT_EQ(dc, nullptr);
    fx::ReleaseBackDC(dc);
    plat::InjectFailures(plat::Failures{});
    ASSERT_NE(ctx.backBuffer, nullptr);
    std::fill(ctx.backBuffer, ctx.backBuffer + ctx.pixelCount, 0x001F);
    fx::Flip();
    const auto seen = plat::ScreenPixels();
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](std::uint16_t p) { return p == 0x001F; }));
}

// Calls out of order (a release without a context lent out, a second
// release) still leave a back buffer that drawing and presenting can use.
TEST(BackDC, ReleaseWithoutGetKeepsTheBackBuffer)
{
    DisplaySession session(Display(240, 320));
    ASSERT_TRUE(session.StartFullScreen());
    // A release with nothing lent out comes first, then a normal pair, then a second release of
    // the same context.
    fx::ReleaseBackDC(nullptr);
    ASSERT_NE(ctx.backBuffer, nullptr);
    HDC dc = fx::GetBackDC();
    fx::ReleaseBackDC(dc);
    fx::ReleaseBackDC(dc);
    ASSERT_NE(ctx.backBuffer, nullptr);
    std::fill(ctx.backBuffer, ctx.backBuffer + ctx.pixelCount, 0xF800);
    fx::Flip();
    const auto seen = plat::ScreenPixels();
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](std::uint16_t p) { return p == 0xF800; }));
}

// When the back surface gives no memory on being locked again, the back
// buffer is missing: drawing into it and presenting it do nothing, and the
// next lock that gives memory brings it back.
TEST(BackDC, LockingAgainWithoutMemory)
{
    // The two paths that lock the back surface again are FlipToWnd and ReleaseBackDC; each is
    // driven once while locking gives no memory.
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "FlipToWnd" : "ReleaseBackDC");
        DisplaySession session(Display(240, 320));
        ASSERT_TRUE(session.StartFullScreen());
        plat::Failures failures;
        failures.lockNoMemory = true;
        plat::InjectFailures(failures);
        if (way == 0) {
            HDC dc = GetDC(nullptr);
            fx::FlipToWnd(dc, 0, 0, 10, 10);
            ReleaseDC(nullptr, dc);
        } else {
            fx::ReleaseBackDC(fx::GetBackDC());
        }
        plat::InjectFailures(plat::Failures{});
        // While backBuffer is null, every fill, draw and present below must leave the marker on
        // all 240 * 320 pixels.
        EXPECT_EQ(ctx.backBuffer, nullptr);
        std::fill(ctx.screenBuffer, ctx.screenBuffer + ctx.pixelCount, kUntouched);
        fx::FillColor(0x1234, 0x2);
        fx::FillColor(0, 0, 20, 20, 0x1234, 16, 0x2);
        fx::Image image;
        fx::CreateImage(image, 4, 4, false);
        fx::FillColor(image, 0xFFFF);
        fx::DrawImage(image, 0, 0, 0x2);
        fx::Flip();
        fx::Flip(0, 0, 240, 320);
        const auto seen = plat::ScreenPixels();
        EXPECT_EQ(std::count(seen.begin(), seen.end(), kUntouched), 240 * 320);

        // With failures cleared, the next get-and-release locks the surface with memory again, and
        // presenting works once more.
        fx::ReleaseBackDC(fx::GetBackDC());
        ASSERT_NE(ctx.backBuffer, nullptr);
        std::fill(ctx.backBuffer, ctx.backBuffer + ctx.pixelCount, 0x0FF0);
        fx::Flip();
        EXPECT_EQ(plat::ScreenPixels()[100], 0x0FF0);
    }
}

} // namespace
