// The colour backdrop and restoring rectangles of the back buffer from it,
// on a render context of plain memory.
#include "blit/image.h"
#include "core/context.h"
#include "support/screen_fixture.h"

#include <velt/velt.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Every buffer starts filled with this, so any pixel that was written stands out.
constexpr std::uint16_t kUntouched = 0xA5A5;

// A backdrop pixel that tells where it came from.
std::uint16_t Marker(int u, int v)
{
    // Marker(0,0) = 1, Marker(1,0) = 8, Marker(0,1) = 398: a read off by one column or row gives a
    // different value.
    return static_cast<std::uint16_t>((v * 397 + u * 7 + 1) & 0xFFFF);
}

// Gives the backdrop its size from the window as the colour setter does,
// then marks every pixel with its own window position.
void MarkBackdrop()
{
    ASSERT_TRUE(fx::SetBackground(static_cast<unsigned short>(0)));
    fx::Image& b = fx_impl::context.background;
    for (int v = 0; v < b.height; ++v) {
        for (int u = 0; u < b.width; ++u) {
            // Rows are b.width long, the same stride DrawBackground is expected to read with.
            b.pixels[v * b.width + u] = Marker(u, v);
        }
    }
}

struct Rect {
    // {0, 0, 0, 0} means nothing may be written.
    int left, top, right, bottom; // screen pixels expected to be written, half-open
};

// Every back-buffer pixel inside `written` holds the backdrop pixel of its
// window position; every other one is untouched.
void ExpectRestored(velt_test::MemoryScreen& screen, const Rect& written)
{
    const auto& c = fx_impl::context;
    int wrong = 0;
    // Stops after five wrong pixels so one bad case does not flood the output.
    for (int sy = 0; sy < c.screenHeight && wrong < 5; ++sy) {
        for (int sx = 0; sx < c.screenWidth && wrong < 5; ++sx) {
            const bool inside = sx >= written.left && sx < written.right && sy >= written.top && sy < written.bottom;
            // A screen pixel maps to backdrop pixel (sx - left, sy - top): with the window at (20,
            // 30), screen (23, 34) must hold Marker(3, 4).
            const std::uint16_t want = inside ? Marker(sx - c.windowRect.left, sy - c.windowRect.top) : kUntouched;
            if (screen.Back(sx, sy) != want) {
                ++wrong;
                ADD_FAILURE() << "screen pixel (" << sx << ", " << sy << "): got 0x" << std::hex << screen.Back(sx, sy)
                              << ", want 0x" << want;
            }
        }
    }
}

class Backdrop : public ::testing::Test {
protected:
    // Each test gets a fresh 240 x 320 memory screen whose buffers start as kUntouched.
    velt_test::MemoryScreen screen{240, 320, kUntouched};
};

TEST_F(Backdrop, ColourFillsAScreenSizedBackdropAndRestoresTheWholeBackBuffer)
{
    ASSERT_TRUE(fx::SetBackground(static_cast<unsigned short>(0x001F)));
    const fx::Image& b = fx_impl::context.background;
    ASSERT_NE(b.pixels, nullptr);
    EXPECT_EQ(b.width, 240);
    EXPECT_EQ(b.height, 320);
    fx::DrawBackground(0, 0, 240, 320);
    for (std::uint16_t pixel : screen.back) {
        ASSERT_EQ(pixel, 0x001F);
    }
    for (std::uint16_t pixel : screen.screen) {
        ASSERT_EQ(pixel, kUntouched); // never the screen buffer
    }
}

TEST_F(Backdrop, RectanglesAreCutToTheScreenFullScreen)
{
    MarkBackdrop();
    struct Case {
        int x, y, w, h;
        Rect written;
    };
    // Worked: x = -10, w = 50 spans -10..40 and is cut to 0..40. The 0x7FFFFFFF cases would
    // overflow an int sum x + w, and must still write nothing or only the cut part.
    const Case cases[] = {
        {-10, 0, 50, 10, {0, 0, 40, 10}},
        {230, 310, 50, 50, {230, 310, 240, 320}},
        {240, 0, 10, 10, {0, 0, 0, 0}},
        {-20, 0, 10, 10, {0, 0, 0, 0}},
        {0, 320, 10, 10, {0, 0, 0, 0}},
        {5, 7, 1, 1, {5, 7, 6, 8}},
        {5, 7, 0, 9, {0, 0, 0, 0}},
        {5, 7, -3, 9, {0, 0, 0, 0}},
        {-100000, -100000, 200000, 200000, {0, 0, 240, 320}},
        {0x7FFFFFFF, 0, 0x7FFFFFFF, 10, {0, 0, 0, 0}},
        {-0x7FFFFFFF - 1, 0, 0x7FFFFFFF, 10, {0, 0, 0, 0}},
        {1, 1, 0x7FFFFFFF, 0x7FFFFFFF, {1, 1, 240, 320}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "DrawBackground(" << c.x << ", " << c.y << ", " << c.w << ", " << c.h << ")");
        // Refilled for each case so pixels written by an earlier case do not count.
        std::fill(screen.back.begin(), screen.back.end(), kUntouched);
        fx::DrawBackground(c.x, c.y, c.w, c.h);
        ExpectRestored(screen, c.written);
    }
}

TEST_F(Backdrop, AlwaysDrawsIntoTheBackBufferAndLeavesTheDrawTarget)
{
    MarkBackdrop();
    // The draw target points at the screen buffer, yet the restore must still go to the back
    // buffer.
    fx_impl::context.drawTarget = fx_impl::context.screenBuffer;
    fx::DrawBackground(0, 0, 10, 10);
    ExpectRestored(screen, {0, 0, 10, 10});
    EXPECT_EQ(fx_impl::context.drawTarget, fx_impl::context.screenBuffer);
    for (std::uint16_t pixel : screen.screen) {
        ASSERT_EQ(pixel, kUntouched);
    }
}

TEST_F(Backdrop, WindowModeIsCutToTheBackdrop)
{
    // The backdrop spans window coordinates 0..right-1 x 0..bottom-1, that is
    // screen 20..139 x 30..159 for this window.
    fx_impl::context.windowRect = {20, 30, 120, 130};
    MarkBackdrop();
    ASSERT_EQ(fx_impl::context.background.width, 120);
    ASSERT_EQ(fx_impl::context.background.height, 130);
    struct Case {
        int x, y, w, h;
        Rect written;
    };
    // Arguments are window coordinates: {-30, -40, 60, 60} covers -30..30 x -40..20, is cut to
    // backdrop 0..30 x 0..20 and lands on screen 20..50 x 30..50.
    const Case cases[] = {
        {0, 0, 240, 320, {20, 30, 140, 160}},
        {-30, -40, 60, 60, {20, 30, 50, 50}},
        {100, 120, 50, 50, {120, 150, 140, 160}},
        {120, 0, 10, 10, {0, 0, 0, 0}}, // beyond the backdrop, still on the screen
        {0, 130, 10, 10, {0, 0, 0, 0}},
        {3, 4, 5, 6, {23, 34, 28, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "DrawBackground(" << c.x << ", " << c.y << ", " << c.w << ", " << c.h << ")");
        std::fill(screen.back.begin(), screen.back.end(), kUntouched);
        fx::DrawBackground(c.x, c.y, c.w, c.h);
        ExpectRestored(screen, c.written);
    }
}

TEST_F(Backdrop, AWiderBackdropIsReadWithItsOwnRowLength)
{
    // A wallpaper loaded at an odd window width comes out one column wider.
    fx_impl::context.windowRect = {0, 0, 239, 320};
    fx_impl::context.screenWidth = 240;
    fx::Image& b = fx_impl::context.background;
    fx_impl::ReleaseImage(b);
    // The backdrop is 240 wide while the window is 239, and the whole 240-column screen is
    // expected: the cut follows the backdrop's size and its row length.
    fx::CreateImage(b, 240, 320, false);
    for (int v = 0; v < 320; ++v) {
        for (int u = 0; u < 240; ++u) {
            b.pixels[v * 240 + u] = Marker(u, v);
        }
    }
    fx::DrawBackground(-5, -5, 300, 400);
    ExpectRestored(screen, {0, 0, 240, 320});
}

TEST_F(Backdrop, ColourSetterKeepsTheOldBackdropWhenMemoryCannotBeHad)
{
    ASSERT_TRUE(fx::SetBackground(static_cast<unsigned short>(0x07E0)));
    const fx::Image& b = fx_impl::context.background;
    const unsigned short* before = b.pixels;
    // 65536 x 65536 pixels are more than the library ever allocates.
    fx_impl::context.windowRect = {0, 0, 0x10000, 0x10000};
    EXPECT_FALSE(fx::SetBackground(static_cast<unsigned short>(0xF800)));
    EXPECT_EQ(b.pixels, before);
    EXPECT_EQ(b.width, 240);
    EXPECT_EQ(b.height, 320);
    fx_impl::context.windowRect = {0, 0, 240, 320};
    // The window is put back, and the green backdrop from before the failed call must still draw.
    fx::DrawBackground(0, 0, 240, 320);
    EXPECT_EQ(screen.Back(239, 319), 0x07E0);
}

TEST_F(Backdrop, AWindowWithoutAreaGivesAnEmptyBackdropThatDrawsNothing)
{
    // The backdrop spans 0..right-1 x 0..bottom-1, so right = -10 in the third window gives a
    // negative width and an empty backdrop, even though that rectangle has area.
    for (const tagRECT window : {tagRECT{0, 0, 0, 320}, tagRECT{0, 0, 240, 0}, tagRECT{-50, -50, -10, 100}}) {
        fx_impl::context.windowRect = window;
        EXPECT_TRUE(fx::SetBackground(static_cast<unsigned short>(0x1234)));
        EXPECT_NE(fx_impl::context.background.pixels, nullptr);
        std::fill(screen.back.begin(), screen.back.end(), kUntouched);
        fx::DrawBackground(-1000, -1000, 3000, 3000);
        for (std::uint16_t pixel : screen.back) {
            ASSERT_EQ(pixel, kUntouched);
        }
    }
}

TEST_F(Backdrop, ColourSetterDropsAWallpapersAlphaPlane)
{
    fx::Image& b = fx_impl::context.background;
    // A 16 x 16 image with an alpha plane stands in for a wallpaper; the colour setter must
    // replace it with a 240-wide one without alpha.
    fx::CreateImage(b, 16, 16, true);
    EXPECT_TRUE(fx::SetBackground(static_cast<unsigned short>(0)));
    EXPECT_EQ(b.alpha, nullptr);
    EXPECT_EQ(b.width, 240);
}

TEST(BackdropNotStarted, SettersFailAndDrawingDoesNothing)
{
    std::vector<std::uint16_t> back(240 * 320, kUntouched);
    auto& c = fx_impl::context;
    // Marks the library as not started, over a hand-built back buffer and backdrop.
    c.initialised = false;
    c.backBuffer = back.data();
    c.screenWidth = 240;
    c.screenHeight = 320;
    c.windowRect = {0, 0, 240, 320};
    fx_impl::ReleaseImage(c.background);
    fx::CreateImage(c.background, 240, 320, false);
    std::fill_n(c.background.pixels, 240 * 320, 0x1111);
    const unsigned short* before = c.background.pixels;

    EXPECT_FALSE(fx::SetBackground(static_cast<unsigned short>(0x001F)));
    fx::DrawBackground(0, 0, 240, 320);
    EXPECT_EQ(c.background.pixels, before);
    for (std::uint16_t pixel : back) {
        ASSERT_EQ(pixel, kUntouched);
    }
    // Cleared so the context keeps no pointer to the local vector once it goes out of scope.
    c.backBuffer = nullptr;
}

TEST(BackdropNotStarted, NothingIsDrawnBeforeABackdropIsSet)
{
    velt_test::MemoryScreen screen(240, 320, kUntouched);
    // With the backdrop released, there is nothing to restore from.
    fx_impl::ReleaseImage(fx_impl::context.background);
    fx::DrawBackground(0, 0, 240, 320);
    for (std::uint16_t pixel : screen.back) {
        ASSERT_EQ(pixel, kUntouched);
    }
}

TEST(BackdropLifetime, TheContextFreesItsBackdropWhenItGoesAway)
{
    // The library's context is a static object: its destructor runs when the
    // library is unloaded. A leak here is reported by the sanitizer build.
    auto context = std::make_unique<fx_impl::RenderContext>();
    fx::CreateImage(context->background, 64, 64, true);
    context.reset();
    // The check is the sanitizer's leak report, not an assertion.
    SUCCEED();
}

} // namespace
