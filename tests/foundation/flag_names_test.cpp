// The named flags of velt/velt.h do what their names say: each drawing and
// reading flag against the buffers it picks.
#include "core/context.h"
#include "support/display_session.h"

#include <velt/velt.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace {

using velt_test::Display;
using velt_test::DisplaySession;

// The tests read and write the library's global buffers directly through this alias.
auto& ctx = fx_impl::context;

// Flags of one family that are combined must not share bits.
static_assert((fx::DrawScreen & (fx::DrawBackBuffer | fx::DrawAlphaPlane)) == 0);
static_assert((fx::Effect3DHorizontalAxis & (fx::Effect3DVerticalAxis | fx::Effect3DNearestPixels)) == 0);
static_assert(((fx::ScrollLeft | fx::ScrollRight | fx::ScrollUp | fx::ScrollDown) & fx::ScrollCover) == 0);
static_assert(((fx::LoadScaleDouble | fx::LoadScaleHalf) &
               (fx::LoadHintDefault | fx::LoadHintNearest | fx::LoadHintBilinear | fx::LoadHintBicubic |
                fx::LoadWholePicture)) == 0);

// The three values differ from each other, so after a draw each buffer's first pixel shows whether
// it was written.
constexpr std::uint16_t kBack = 0x1111;
constexpr std::uint16_t kScreen = 0x2222;
constexpr std::uint16_t kRed = 0xF800;

class FlagNames : public ::testing::Test {
protected:
    // Each test starts full screen on a 16 x 16 display with every pixel of both buffers filled,
    // so pixel 0 of each starts at a known value.
    void SetUp() override
    {
        ASSERT_TRUE(session.StartFullScreen());
        std::fill(ctx.backBuffer, ctx.backBuffer + ctx.pixelCount, kBack);
        std::fill(ctx.screenBuffer, ctx.screenBuffer + ctx.pixelCount, kScreen);
    }

    // The member is built before SetUp runs, so the display exists when StartFullScreen is called.
    DisplaySession session{Display(16, 16)};
};

TEST_F(FlagNames, DrawingFlagsPickTheBufferAndTheAlphaPlane)
{
    // A red picture whose alpha plane hides it completely.
    fx::Image red;
    // The alpha plane that CreateImage makes starts at zero, so with DrawAlphaPlane nothing of the
    // red shows.
    fx::CreateImage(red, 2, 2, true);
    std::fill_n(red.pixels, 4, kRed);
    struct Case {
        const char* name;
        int flags;
        std::uint16_t back;
        std::uint16_t screen;
    };
    const Case cases[] = {
        {"DrawScreen", fx::DrawScreen, kBack, kRed},
        {"DrawBackBuffer", fx::DrawBackBuffer, kRed, kScreen},
        {"DrawBackBuffer | DrawAlphaPlane", fx::DrawBackBuffer | fx::DrawAlphaPlane, kBack, kScreen},
        {"DrawScreen | DrawAlphaPlane", fx::DrawScreen | fx::DrawAlphaPlane, kBack, kScreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Pixel 0 of both buffers is reset for each case, so one case's write cannot make the next
        // pass or fail.
        ctx.backBuffer[0] = kBack;
        ctx.screenBuffer[0] = kScreen;
        // The draw at (0, 0) covers pixel 0, the only pixel the case checks.
        fx::DrawImage(red, 0, 0, c.flags);
        EXPECT_EQ(ctx.backBuffer[0], c.back);
        EXPECT_EQ(ctx.screenBuffer[0], c.screen);
    }
}

TEST_F(FlagNames, ReadingFlagsPickTheBuffer)
{
    fx::Image grab;
    fx::GetImage(grab, 0, 0, 2, 2, fx::ReadBackBuffer);
    ASSERT_NE(grab.pixels, nullptr);
    EXPECT_EQ(grab.pixels[0], kBack);
    // The same record is filled again, now from the screen buffer.
    fx::GetImage(grab, 0, 0, 2, 2, fx::ReadScreen);
    ASSERT_NE(grab.pixels, nullptr);
    EXPECT_EQ(grab.pixels[0], kScreen);
}

} // namespace
