// Start-up and shut-down against the in-memory display.
#include "blit/image.h"
#include "color/blend.h"
#include "core/context.h"
#include "support/display_session.h"

#include <velt/platform_control.h>
#include <velt/velt.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>

// Compares every edge, so EXPECT_EQ can check whole rectangles of the context against expected
// ones.
inline bool operator==(const tagRECT& a, const tagRECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
// Lets gtest print a rectangle that fails an expectation as (left, top, right, bottom) rather than
// as raw bytes.
inline std::ostream& operator<<(std::ostream& os, const tagRECT& r)
{
    return os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

using velt_test::Display;
using velt_test::DisplaySession;

// The library keeps its state in this one shared context, so tests read the fields directly and
// preset some of them to prove that start-up overwrites them.
auto& ctx = fx_impl::context;

// One start-up case: the screen size and orientation given to the in-memory display, the display
// mode it reports, and whether hiRes should follow.
struct ModeCase {
    int width, height, orientation, modeWidth, modeHeight;
    bool hiRes;
};

TEST(StartUp, HiResWhenTheModeExceeds240By320)
{
    // The expectations follow the mode alone: a mode of 241x320, 240x321 or 320x240 gives hiRes,
    // while 240x320 and 240x240 do not, even on a 320x240 screen.
    const ModeCase cases[] = {
        {240, 320, 0, 240, 320, false}, {240, 320, 0, 241, 320, true},  {240, 320, 0, 240, 321, true},
        {480, 640, 0, 480, 640, true},  {320, 240, 1, 240, 320, false}, {640, 480, 4, 480, 640, true},
        {240, 320, 0, 320, 240, true},  {240, 240, 0, 240, 240, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.width << "x" << c.height << " mode " << c.modeWidth << "x" << c.modeHeight);
        // A fresh session for each case, so one case's start-up never carries over into the next.
        DisplaySession session(Display(c.width, c.height, c.orientation, c.modeWidth, c.modeHeight));
        ASSERT_TRUE(session.StartFullScreen());
        EXPECT_EQ(ctx.hiRes, c.hiRes);
        EXPECT_EQ(ctx.modeWidth, c.modeWidth);
        EXPECT_EQ(ctx.modeHeight, c.modeHeight);
        EXPECT_EQ(ctx.orientation, c.orientation);
    }
}

TEST(StartUp, FullScreenRecordsTheScreen)
{
    const int orientations[] = {0, 1, 2, 4};
    for (int orientation : orientations) {
        SCOPED_TRACE(orientation);
        DisplaySession session(Display(240, 320, orientation));
        // Nonsense rectangles set before start-up; the checks below pass only if start-up replaces
        // both with the screen rectangle.
        ctx.clipRect = {1, 2, 3, 4};
        ctx.windowRect = {5, 6, 7, 8};
        ASSERT_TRUE(session.StartFullScreen());
        EXPECT_TRUE(ctx.initialised);
        EXPECT_EQ(ctx.screenWidth, 240);
        EXPECT_EQ(ctx.screenHeight, 320);
        EXPECT_EQ(ctx.pixelCount, 240 * 320);
        EXPECT_EQ(ctx.orientation, orientation);
        // The same 240x320 rectangle is expected for each orientation, including 1 and 4, so
        // orientation does not swap the recorded screen size.
        const tagRECT screen{0, 0, 240, 320};
        EXPECT_EQ(ctx.screenRect, screen);
        EXPECT_EQ(ctx.clipRect, screen);
        EXPECT_EQ(ctx.windowRect, screen);
        EXPECT_NE(ctx.screenBuffer, nullptr);
        EXPECT_NE(ctx.backBuffer, nullptr);
        EXPECT_NE(ctx.screenBuffer, ctx.backBuffer);
        EXPECT_NE(ctx.directDraw, nullptr);
        EXPECT_NE(ctx.primarySurface, nullptr);
        EXPECT_NE(ctx.backSurface, nullptr);
    }
}

TEST(StartUp, WindowModeTakesTheWindowsRectangle)
{
    DisplaySession session(Display(240, 320));
    // Going by the expected window rectangle, the last two arguments act as a size: a top of 26
    // plus 294 gives a bottom of 320.
    ASSERT_TRUE(session.StartWindow(0, 26, 240, 294));
    EXPECT_EQ(ctx.windowRect, (tagRECT{0, 26, 240, 320}));
    EXPECT_EQ(ctx.screenRect, (tagRECT{0, 0, 240, 320}));
    EXPECT_EQ(ctx.clipRect, (tagRECT{0, 0, 240, 320}));
    EXPECT_TRUE(ctx.initialised);
}

TEST(StartUp, SetsDistanceAndBuildsTables)
{
    DisplaySession session(Display(240, 320));
    // The distance is preset and the tables cleared so that the checks below see values that
    // start-up itself wrote.
    ctx.distance = 123;
    std::fill(std::begin(ctx.blendTables), std::end(ctx.blendTables), 0u);
    std::fill(std::begin(ctx.cosTable), std::end(ctx.cosTable), 0.0);
    ASSERT_TRUE(session.StartFullScreen());
    EXPECT_EQ(ctx.distance, 500);
    // A working blend table is needed for white over black at 16 to give 0x8410 rather than 0.
    EXPECT_EQ(fx_impl::BlendPixels(0xFFFF, 0x0000, 16), 0x8410u);
    EXPECT_EQ(ctx.cosTable[180], 1.0);
}

TEST(StartUp, BackBufferAndScreenBufferHoldAWholeScreen)
{
    DisplaySession session(Display(240, 320));
    ASSERT_TRUE(session.StartFullScreen());
    // Both buffers take every pixel of the screen (the address sanitizer
    // watches the ends).
    std::fill(ctx.backBuffer, ctx.backBuffer + ctx.pixelCount, 0x1234);
    std::fill(ctx.screenBuffer, ctx.screenBuffer + ctx.pixelCount, 0x4321);
    // The last back-buffer pixel still holds its own fill after the screen buffer is filled, so
    // the screen-buffer fill did not reach it.
    EXPECT_EQ(ctx.backBuffer[ctx.pixelCount - 1], 0x1234);
}

TEST(GraphRelease, KeepsTheFieldsAndStopsTheGuardedExports)
{
    DisplaySession session(Display(240, 320));
    ASSERT_TRUE(session.StartWindow(0, 26, 240, 294));
    tagRECT clip{10, 10, 100, 100};
    fx::SetClipRect(clip);
    ctx.distance = 321;
    // Release clears the display objects and the initialised flag, but keeps the clip, the window
    // rectangle, the screen size and the distance.
    fx::GraphRelease();
    EXPECT_FALSE(ctx.initialised);
    EXPECT_EQ(ctx.backSurface, nullptr);
    EXPECT_EQ(ctx.primarySurface, nullptr);
    EXPECT_EQ(ctx.directDraw, nullptr);
    EXPECT_EQ(ctx.clipRect, clip);
    EXPECT_EQ(ctx.windowRect, (tagRECT{0, 26, 240, 320}));
    EXPECT_EQ(ctx.screenWidth, 240);
    EXPECT_EQ(ctx.screenHeight, 320);
    EXPECT_EQ(ctx.distance, 321);

    // The guarded exports now do nothing.
    const auto panel = plat::ScreenPixels();
    fx::Flip();
    fx::Flip(0, 0, 240, 320);
    HDC screenDc = GetDC(nullptr);
    fx::FlipToWnd(screenDc, 0, 0, 240, 320);
    ReleaseDC(nullptr, screenDc);
    EXPECT_EQ(fx::GetBackDC(), nullptr);
    fx::ReleaseBackDC(nullptr);
    tagRECT other{0, 0, 5, 5};
    // While stopped, SetClipRect hands back its argument but does not store it; the clip stays as
    // it was before release.
    EXPECT_EQ(fx::SetClipRect(other), other);
    EXPECT_EQ(ctx.clipRect, clip);
    EXPECT_EQ(plat::ScreenPixels(), panel);

    fx::GraphRelease(); // the second time does nothing
    EXPECT_FALSE(ctx.initialised);
    EXPECT_EQ(ctx.clipRect, clip);
}

TEST(GraphRelease, BeforeStartUpDoesNothing)
{
    DisplaySession session(Display(240, 320));
    ASSERT_FALSE(ctx.initialised);
    fx::GraphRelease();
    EXPECT_FALSE(ctx.initialised);
}

TEST(GuardedExports, BeforeStartUpChangeNothing)
{
    DisplaySession session(Display(240, 320));
    // Creates the window only; the library is never started in this test.
    session.FullScreenWindow();
    ASSERT_FALSE(ctx.initialised);
    const auto panel = plat::ScreenPixels();
    fx::Flip();
    fx::Flip(0, 0, 240, 320);
    HDC screenDc = GetDC(nullptr);
    fx::FlipToWnd(screenDc, 0, 0, 240, 320);
    ReleaseDC(nullptr, screenDc);
    EXPECT_EQ(fx::GetBackDC(), nullptr);
    fx::ReleaseBackDC(nullptr);
    EXPECT_EQ(plat::ScreenPixels(), panel);
}

TEST(StartUp, AgainAfterReleaseResetsTheClipRectangle)
{
    DisplaySession session(Display(240, 320));
    ASSERT_TRUE(session.StartFullScreen());
    tagRECT clip{10, 10, 100, 100};
    fx::SetClipRect(clip);
    fx::GraphRelease();
    // The window handle stays in the context through release, so it can be passed again to
    // restart.
    ASSERT_TRUE(fx::GraphInitFullscreen(ctx.window));
    EXPECT_EQ(ctx.clipRect, (tagRECT{0, 0, 240, 320}));
    EXPECT_TRUE(ctx.initialised);
}

TEST(StartUp, BackgroundImageSurvivesStartUpAndShutDown)
{
    DisplaySession session(Display(240, 320));
    // Made before start-up; neither start-up nor release may free or replace it, and it is
    // released by hand at the end.
    fx::CreateImage(ctx.background, 3, 2, false);
    unsigned short* pixels = ctx.background.pixels;
    ASSERT_TRUE(session.StartFullScreen());
    fx::GraphRelease();
    ASSERT_TRUE(fx::GraphInitFullscreen(ctx.window));
    EXPECT_EQ(ctx.background.pixels, pixels);
    EXPECT_EQ(ctx.background.width, 3);
    EXPECT_EQ(ctx.background.height, 2);
    fx::GraphRelease();
    EXPECT_EQ(ctx.background.pixels, pixels);
    fx_impl::ReleaseImage(ctx.background);
}

// Without a window there is nothing to bind to; whatever the answer, the
// library is either fully started or fully stopped.
TEST(StartUp, NoWindow)
{
    for (bool fullScreen : {true, false}) {
        DisplaySession session(Display(240, 320));
        // With a null window, either result is accepted; the test asserts only that the returned
        // value matches the initialised flag.
        bool started = fullScreen ? fx::GraphInitFullscreen(nullptr) : fx::GraphInitWindow(nullptr);
        EXPECT_EQ(started, ctx.initialised);
        if (started) {
            // When it did start, filling and flipping must work on the buffers it made.
            std::fill(ctx.backBuffer, ctx.backBuffer + ctx.pixelCount, 0x0841);
            fx::Flip();
            fx::Flip(0, 0, 10, 10);
        }
    }
}

struct FailureCase {
    // The label shown by SCOPED_TRACE for this case.
    const char* name;
    // The platform steps to fail during this case's start-up.
    plat::Failures failures;
    // Whether start-up should still succeed with those failures.
    bool starts;
    const char* cause; // fx::LastError after the call's name; empty: none
};

// A failed start-up leaves the library stopped, gives back whatever it had
// created (the leak checker sees anything kept) and says why in
// fx::LastError; a successful one clears the reason.
TEST(StartUp, PlatformFailures)
{
    plat::Failures primary, backVideo, backBoth, lock;
    primary.primarySurface = true;
    backVideo.backVideoMemory = true;
    backBoth.backVideoMemory = true;
    backBoth.backSystemMemory = true;
    lock.lockNoMemory = true;
    // A back surface refused only in video memory still starts, with no reason recorded; only when
    // system memory also fails does start-up give up.
    const FailureCase cases[] = {
        {"primary surface", primary, false, "the visible surface of the 240x320 screen could not be created"},
        {"back surface in video memory only", backVideo, true, ""},
        {"back surface in both memories", backBoth, false,
         "the 240x320 back buffer could be created neither in video memory nor in system memory"},
        {"lock without memory", lock, false, "the visible surface gave no memory when it was locked"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool fullScreen : {true, false}) {
            DisplaySession session(Display(240, 320));
            HWND window = session.FullScreenWindow();
            plat::InjectFailures(c.failures);
            bool started = fullScreen ? fx::GraphInitFullscreen(window) : fx::GraphInitWindow(window);
            EXPECT_EQ(started, c.starts);
            EXPECT_EQ(ctx.initialised, c.starts);
            // The reason is prefixed with the name of the start-up call, and an empty cause means
            // LastError must be empty.
            const std::string expected =
                *c.cause == '\0' ? std::string()
                                  : std::string(fullScreen ? "GraphInitFullscreen: " : "GraphInitWindow: ") + c.cause;
            EXPECT_EQ(fx::LastError(), expected);
            if (!c.starts) {
                EXPECT_EQ(ctx.directDraw, nullptr);
                EXPECT_EQ(ctx.primarySurface, nullptr);
                EXPECT_EQ(ctx.backSurface, nullptr);
                EXPECT_EQ(fx::GetBackDC(), nullptr);
                fx::Flip(); // guarded: nothing happens
            }
            // Once the platform recovers, start-up works.
            plat::InjectFailures(plat::Failures{});
            fx::GraphRelease();
            EXPECT_TRUE(fullScreen ? fx::GraphInitFullscreen(window) : fx::GraphInitWindow(window));
            // A successful start-up empties the reason left by a failure before it.
            EXPECT_STREQ(fx::LastError(), "");
            EXPECT_NE(ctx.backBuffer, nullptr);
            EXPECT_NE(ctx.screenBuffer, nullptr);
        }
    }
}

// A second start-up without a release gives back the first one's display
// objects before creating its own.
TEST(StartUp, SecondStartUpWithoutRelease)
{
    DisplaySession session(Display(240, 320));
    ASSERT_TRUE(session.StartFullScreen());
    tagRECT clip{10, 10, 100, 100};
    fx::SetClipRect(clip);
    // The second start-up resets the clip to the whole screen just as a start-up after release
    // does.
    ASSERT_TRUE(fx::GraphInitFullscreen(ctx.window));
    EXPECT_TRUE(ctx.initialised);
    EXPECT_EQ(ctx.clipRect, (tagRECT{0, 0, 240, 320}));
    // Flipping this fill must reach the panel, so the second start-up's surfaces are the ones
    // bound to the display; every panel pixel must read 0x07E0.
    std::fill(ctx.backBuffer, ctx.backBuffer + ctx.pixelCount, 0x07E0);
    fx::Flip();
    const auto panel = plat::ScreenPixels();
    EXPECT_TRUE(std::all_of(panel.begin(), panel.end(), [](std::uint16_t p) { return p == 0x07E0; }));
}

} // namespace
