#include "effects/effect_fixture.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using velt_test::EffectTest;
using velt_test::FrameCalls;
using velt_test::FrameHook;
using velt_test::OnFrame;

class Fade : public EffectTest {
protected:
    void SetUp() override
    {
        EffectTest::SetUp();
        MakeRandom(from, 100, 100, 51);
        MakeRandom(to, 100, 100, 52);
    }

    // The first frame at `elapsed`, kept on the screen by stopping at the
    // start of the second frame.
    void RunOneFrame(std::uint32_t elapsed, int duration, const unsigned short* colour)
    {
        FrameCalls() = 0;
        OnFrame() = [](int call) { return call == 3; };
        clock_.Set({1000, 1000 + elapsed}, 1000 + elapsed);
        if (colour != nullptr)
            fx::FadeImage(from, *colour, 50, 60, duration, FrameHook);
        else
            fx::FadeImage(from, to, 50, 60, duration, FrameHook);
    }

    // Every pixel of the rectangle (and only there) is first blended with
    // `second(c, r)` at `level`.
    template <class Second> void ExpectBlend(int level, Second second) const
    {
        const auto screen = Screen();
        for (int r = -1; r <= 100; ++r) {
            for (int c = -1; c <= 100; ++c) {
                const bool inside = r >= 0 && r < 100 && c >= 0 && c < 100;
                const std::uint16_t want = inside ? static_cast<std::uint16_t>(fx_impl::BlendPixels(
                                                        from.pixels[r * 100 + c], second(c, r), level))
                                                  : 0x0841;
                ASSERT_EQ(screen[(60 + r) * kWidth + 50 + c], want) << "level " << level << " at " << c << "," << r;
            }
        }
    }

    fx::Image from, to;
};

// A quarter of the way the level is 8; the last animated frame is at 31,
// never 32; only the final frame shows the second image whole.
TEST_F(Fade, LevelFollowsTheClock)
{
    const unsigned short colour = 0xF81F;
    struct Case {
        std::uint32_t elapsed;
        int level;
    };
    for (const Case& k : {Case{100, 8}, Case{1, 0}, Case{200, 16}, Case{399, 31}}) {
        RunOneFrame(k.elapsed, 400, nullptr);
        ExpectBlend(k.level, [this](int c, int r) { return to.pixels[r * 100 + c]; });
        RunOneFrame(k.elapsed, 400, &colour);
        ExpectBlend(k.level, [colour](int, int) { return colour; });
    }
}

TEST_F(Fade, FadeToBlackOverNoTimeIsImmediate)
{
    clock_.Set({1000, 1000}, 1000);
    fx::FadeImage(from, static_cast<unsigned short>(0), 50, 60, 0);
    const auto screen = Screen();
    for (int r = 0; r < kHeight; ++r)
        for (int c = 0; c < kWidth; ++c) {
            const bool inside = c >= 50 && c < 150 && r >= 60 && r < 160;
            ASSERT_EQ(screen[r * kWidth + c], inside ? 0 : 0x0841) << c << "," << r;
        }
}

// Stopped at the first question inside the loop: the end state is drawn into
// the back buffer only; the screen shows what it showed before the call.
TEST_F(Fade, StopAtFirstFrameLeavesTheScreenAlone)
{
    for (bool toColour : {false, true}) {
        FillBuffer(fx_impl::context.backBuffer, 0x0841);
        FillBuffer(fx_impl::context.screenBuffer, 0x0841);
        const int repaints = plat::RepaintRequests();
        FrameCalls() = 0;
        OnFrame() = [](int call) { return call == 2; };
        clock_.Set({1000, 1100}, 1100);
        if (toColour)
            fx::FadeImage(from, static_cast<unsigned short>(0x07E0), 50, 60, 400, FrameHook);
        else
            fx::FadeImage(from, to, 50, 60, 400, FrameHook);
        EXPECT_EQ(plat::RepaintRequests(), repaints + 1);
        for (auto p : Screen())
            ASSERT_EQ(p, 0x0841);
        const auto back = Back();
        for (int r = 0; r < 100; ++r)
            for (int c = 0; c < 100; ++c)
                ASSERT_EQ(back[(60 + r) * kWidth + 50 + c], toColour ? 0x07E0 : to.pixels[r * 100 + c]);
    }
}

// A second image larger than the first is drawn whole at the end, but only
// the first image's rectangle is presented.
TEST_F(Fade, LargerSecondImagePresentsTheFirstRectangle)
{
    fx::Image large;
    MakeRandom(large, 150, 140, 53);
    clock_.Set({1000, 1200, 2000}, 2000);
    fx::FadeImage(from, large, 50, 60, 400);
    const auto back = Back(), screen = Screen();
    for (int r = 0; r < 140; ++r) {
        for (int c = 0; c < 150; ++c) {
            const std::size_t i = static_cast<std::size_t>((60 + r) * kWidth + 50 + c);
            ASSERT_EQ(back[i], large.pixels[r * 150 + c]);
            ASSERT_EQ(screen[i], (r < 100 && c < 100) ? large.pixels[r * 150 + c] : 0x0841) << c << "," << r;
        }
    }
}

// The colour is laid over the part of the rectangle inside the clip
// rectangle, so also a rectangle reaching off the back buffer fades safely.
TEST_F(Fade, ColourRectangleIsCutToTheBufferNotTheClip)
{
    const tagRECT clip{10, 20, 200, 300};
    struct Place {
        int x, y;
    };
    for (const Place& at : {Place{180, 260}, Place{-50, -40}, Place{INT_MAX, INT_MAX}, Place{INT_MIN, 100}}) {
        FillBuffer(fx_impl::context.backBuffer, 0x0841);
        FillBuffer(fx_impl::context.screenBuffer, 0x0841);
        fx_impl::context.clipRect = clip;
        clock_.Set({1000, 1100, 1300, 2000}, 2000);
        fx::FadeImage(from, static_cast<unsigned short>(0xFFE0), at.x, at.y, 400);
        const auto screen = Screen();
        for (int r = 0; r < kHeight; ++r) {
            for (int c = 0; c < kWidth; ++c) {
                const bool inRect = static_cast<long long>(c) >= at.x && static_cast<long long>(c) < at.x + 100LL &&
                                    static_cast<long long>(r) >= at.y && static_cast<long long>(r) < at.y + 100LL;
                ASSERT_EQ(screen[r * kWidth + c], inRect ? 0xFFE0 : 0x0841)
                    << at.x << "," << at.y << ": " << c << "," << r;
            }
        }
    }
}

TEST_F(Fade, ImagesWithoutPixels)
{
    fx::Image none;
    none.width = 100;
    none.height = 100;
    clock_.Set({0, 100, 500}, 500);
    fx::FadeImage(none, to, 50, 60, 400);
    clock_.Set({0, 100, 500}, 500);
    fx::FadeImage(from, none, 50, 60, 400);
    clock_.Set({0, 100, 500}, 500);
    fx::FadeImage(none, static_cast<unsigned short>(0x1234), 50, 60, 400);
    // Without pixels of its own the first image still names the rectangle
    // that the colour covers.
    EXPECT_EQ(Screen()[60 * kWidth + 50], 0x1234);
}

} // namespace
