// The loop shared by the four transitions: start-up guard, entry query,
// re-entry guard, the window origin and effect flag, the clock, the final
// frame and the abort path. Every case runs for each effect.
#include "effects/effect_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using velt_test::EffectTest;
using velt_test::FrameCalls;
using velt_test::FrameHook;
using velt_test::OnFrame;

enum class Kind { Rotate, Turn, Scroll, Fade };

std::string Name(Kind kind)
{
    switch (kind) {
    case Kind::Rotate:
        return "RotateImage";
    case Kind::Turn:
        return "TurnImage";
    case Kind::Scroll:
        return "ScrollImage";
    case Kind::Fade:
        return "FadeImage";
    }
    return "?";
}

class Loop : public EffectTest, public ::testing::WithParamInterface<Kind> {
protected:
    void SetUp() override
    {
        EffectTest::SetUp();
        MakeRandom(from, 100, 100, 11);
        MakeRandom(to, 100, 100, 12);
        MakeRandom(background, kWidth, kHeight, 13);
    }

    void Run(int duration, fx::FrameCallback callback)
    {
        tagRECT fromRect{30, 40, 100, 80};
        tagRECT toRect{60, 150, 120, 90};
        switch (GetParam()) {
        case Kind::Rotate:
            fx::RotateImage(from, fromRect, to, toRect, background, 90, duration, 0x400, callback);
            break;
        case Kind::Turn:
            fx::TurnImage(from, to, 70, 100, background, 180, duration, 0, callback);
            break;
        case Kind::Scroll:
            fx::ScrollImage(from, to, 50, 60, duration, 0x4, callback);
            break;
        case Kind::Fade:
            fx::FadeImage(from, to, 50, 60, duration, callback);
            break;
        }
    }

    // The back buffer once the effect has drawn its end state over `before`.
    std::vector<std::uint16_t> EndState(std::vector<std::uint16_t> before) const
    {
        velt_ref::Canvas canvas = CanvasOf(std::move(before));
        const velt_ref::Picture second = velt_ref::FromImage(to);
        switch (GetParam()) {
        case Kind::Rotate:
            velt_ref::Background(canvas, velt_ref::FromImage(background));
            velt_ref::Stretch(canvas, second, 60, 150, 120, 90);
            break;
        case Kind::Turn:
            velt_ref::Background(canvas, velt_ref::FromImage(background));
            velt_ref::Whole(canvas, second, 70, 100);
            break;
        case Kind::Scroll:
        case Kind::Fade:
            velt_ref::Whole(canvas, second, 50, 60);
            break;
        }
        return canvas.pixels;
    }

    fx::Image from, to, background;
};

TEST_P(Loop, DoesNothingBeforeStartUp)
{
    fx::GraphRelease();
    OnFrame() = [](int) { return false; };
    clock_.Set({}, 0);
    Run(100, FrameHook);
    EXPECT_EQ(FrameCalls(), 0);
    EXPECT_EQ(clock_.Reads(), 0u);
    EXPECT_FALSE(fx_impl::context.effectRunning);
}

TEST_P(Loop, EntryQueryAnsweredTrueDrawsNothing)
{
    const auto back = Back(), screen = Screen();
    const int repaints = plat::RepaintRequests();
    OnFrame() = [](int) { return true; };
    clock_.Set({}, 0);
    Run(100, FrameHook);
    EXPECT_EQ(FrameCalls(), 1);
    EXPECT_EQ(clock_.Reads(), 0u);
    EXPECT_EQ(Back(), back);
    EXPECT_EQ(Screen(), screen);
    EXPECT_EQ(plat::RepaintRequests(), repaints);
    EXPECT_FALSE(fx_impl::context.effectRunning);
}

// A duration of 0, or a negative one, shows the final frame at once; it is
// presented.
TEST_P(Loop, NoDurationGivesTheFinalFrameAtOnce)
{
    for (int duration : {0, -1, -100000}) {
        FillBuffer(fx_impl::context.backBuffer, 0x0841);
        FillBuffer(fx_impl::context.screenBuffer, 0x0841);
        clock_.Set({5000, 5000}, 5000);
        Run(duration, nullptr);
        EXPECT_EQ(clock_.Reads(), 2u) << duration;
        const auto expected = EndState(std::vector<std::uint16_t>(kWidth * kHeight, 0x0841));
        EXPECT_EQ(Differences(Back(), expected), 0) << Name(GetParam()) << " duration " << duration;
        EXPECT_EQ(Differences(Screen(), expected), 0) << Name(GetParam()) << " duration " << duration;
    }
}

// While the effect runs the window origin reads (0, 0) and the effect flag
// is set; both are given back on the way out, by the final frame or by an
// abort, and the back buffer is left as the draw target.
TEST_P(Loop, HoldsTheWindowOriginAndGivesItBack)
{
    auto& c = fx_impl::context;
    const tagRECT window{3, 4, 243, 324};
    for (int stopAt : {0, 3}) {
        c.windowRect = window;
        c.drawTarget = c.screenBuffer;
        bool held = true;
        OnFrame() = [&](int call) {
            if (call > 1)
                held = held && c.windowRect.left == 0 && c.windowRect.top == 0 && c.effectRunning;
            return call == stopAt;
        };
        FrameCalls() = 0;
        clock_.Set({1000, 1100, 1200, 1300}, 9000);
        Run(700, FrameHook);
        EXPECT_TRUE(held) << Name(GetParam()) << " stop " << stopAt;
        EXPECT_EQ(c.windowRect.left, window.left);
        EXPECT_EQ(c.windowRect.top, window.top);
        EXPECT_EQ(c.windowRect.right, window.right);
        EXPECT_EQ(c.windowRect.bottom, window.bottom);
        EXPECT_FALSE(c.effectRunning);
        EXPECT_EQ(c.drawTarget, c.backBuffer);
    }
}

// An effect started from inside a frame callback returns at once: it reads
// no clock, asks nothing more than its entry query and draws nothing.
TEST_P(Loop, SecondEffectFromTheCallbackReturnsAtOnce)
{
    fx::Image a, b;
    MakePlain(a, 20, 20, 0xF800);
    MakePlain(b, 20, 20, 0x001F);
    bool nestedDrewOrRead = false;
    OnFrame() = [&](int call) {
        if (call == 2) {
            const auto back = Back();
            const std::size_t reads = clock_.Reads();
            tagRECT r{0, 0, 20, 20};
            fx::RotateImage(a, r, b, r, a, 90, 100, 0);
            fx::TurnImage(a, b, 0, 0, a, 180, 100, 0);
            fx::ScrollImage(a, b, 0, 0, 100, 0x4);
            fx::FadeImage(a, b, 0, 0, 100);
            fx::FadeImage(a, 0xFFFF, 0, 0, 0);
            nestedDrewOrRead = Back() != back || clock_.Reads() != reads;
        }
        return false;
    };
    clock_.Set({1000, 1100, 1200}, 9000);
    Run(700, FrameHook);
    EXPECT_FALSE(nestedDrewOrRead) << Name(GetParam());
    EXPECT_FALSE(fx_impl::context.effectRunning);
}

// A callback answering true inside the loop: the end state is in the back
// buffer, the screen still shows what it showed, the window is marked for
// repainting. TurnImage refreshes the bar strips from the background.
TEST_P(Loop, AbortLeavesTheEndStateUnpresented)
{
    std::vector<std::uint16_t> screenAtStop;
    const int stopAt = GetParam() == Kind::Fade ? 4 : 3;
    OnFrame() = [&](int call) {
        if (call == stopAt)
            screenAtStop = Screen();
        return call == stopAt;
    };
    const int repaints = plat::RepaintRequests();
    clock_.Set({1000, 1200, 1400, 1600}, 9000);
    Run(700, FrameHook);
    ASSERT_FALSE(screenAtStop.empty());
    EXPECT_EQ(plat::RepaintRequests(), repaints + 1) << Name(GetParam());

    std::vector<std::uint16_t> before(kWidth * kHeight, 0x0841);
    if (GetParam() == Kind::Scroll || GetParam() == Kind::Fade)
        before = screenAtStop; // the rectangle's surroundings were never touched
    EXPECT_EQ(Differences(Back(), EndState(before)), 0) << Name(GetParam());

    std::vector<std::uint16_t> screen = screenAtStop;
    if (GetParam() == Kind::Turn) {
        for (int i = 0; i < kWidth * kBarHeight; ++i) {
            screen[i] = background.pixels[i];
            screen[kWidth * kHeight - 1 - i] = background.pixels[kWidth * kHeight - 1 - i];
        }
    }
    EXPECT_EQ(Differences(Screen(), screen), 0) << Name(GetParam());
    EXPECT_NE(Differences(Screen(), Back()), 0) << Name(GetParam());
}

// The clock is read as an unsigned 32-bit count: a wrap from 0xFFFFFFFF to 0
// during the effect gives the right elapsed time.
TEST_P(Loop, ClockWrapIsHarmless)
{
    std::vector<std::uint16_t> plain, wrapped;
    // The third question comes after the frame at 320 ms has been presented.
    OnFrame() = [](int call) { return call == 3; };
    clock_.Set({1000, 1000 + 320, 1000 + 330}, 9000);
    Run(640, FrameHook);
    plain = Screen();
    FillBuffer(fx_impl::context.backBuffer, 0x0841);
    FillBuffer(fx_impl::context.screenBuffer, 0x0841);
    FrameCalls() = 0;
    clock_.Set({0xFFFFFF00u, 0x40u, 0x4Au}, 0x10000);
    Run(640, FrameHook);
    wrapped = Screen();
    EXPECT_EQ(Differences(plain, wrapped), 0) << Name(GetParam());
    EXPECT_NE(Differences(wrapped, std::vector<std::uint16_t>(kWidth * kHeight, 0x0841)), 0);
}

// A callback that shuts the library down ends the effect there, without
// touching the released buffers.
TEST_P(Loop, ShutDownFromTheCallbackEndsTheEffect)
{
    auto& c = fx_impl::context;
    const tagRECT window = c.windowRect;
    OnFrame() = [](int call) {
        if (call == 2)
            fx::GraphRelease();
        return false;
    };
    clock_.Set({1000, 1100, 1200}, 9000);
    Run(700, FrameHook);
    EXPECT_EQ(FrameCalls(), 2);
    EXPECT_FALSE(c.effectRunning);
    EXPECT_EQ(c.windowRect.left, window.left);
    EXPECT_EQ(c.windowRect.top, window.top);
}

// Without a back buffer there is nothing to draw into: the effect returns.
TEST_P(Loop, NoBackBufferReturns)
{
    auto& c = fx_impl::context;
    unsigned short* back = c.backBuffer;
    c.backBuffer = nullptr;
    clock_.Set({}, 0);
    Run(100, nullptr);
    EXPECT_EQ(clock_.Reads(), 0u);
    EXPECT_FALSE(c.effectRunning);
    c.backBuffer = back;
}

INSTANTIATE_TEST_SUITE_P(Effects, Loop, ::testing::Values(Kind::Rotate, Kind::Turn, Kind::Scroll, Kind::Fade),
                         [](const ::testing::TestParamInfo<Kind>& info) { return Name(info.param); });

} // namespace
