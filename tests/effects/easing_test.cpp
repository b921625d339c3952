#include "effects/easing.h"
#include "effects/effect_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

namespace {

using velt_test::EffectTest;
using velt_test::FrameCalls;
using velt_test::FrameHook;
using velt_test::OnFrame;

constexpr fx::Easing kCurves[] = {fx::Easing::Linear, fx::Easing::EaseIn, fx::Easing::EaseOut, fx::Easing::EaseInOut,
                                  fx::Easing::Back};

// Values worked out apart from the library, in exact fractions:
// floor(65536 * f(p / 65536)) with the textbook curves t^3, 1 - (1 - t)^3,
// 4t^3 | 1 - (2 - 2t)^3 / 2, and 1 + c3 (t - 1)^3 + c1 (t - 1)^2 with
// c1 = 109/64, c3 = c1 + 1.
TEST(EasingCurve, MatchesExactValues)
{
    const std::int64_t ps[] = {0, 1, 6554, 16384, 32767, 32768, 41000, 49152, 58982, 65535};
    struct Case {
        fx::Easing easing;
        std::int64_t want[10];
    };
    const Case cases[] = {
        {fx::Easing::Linear, {0, 1, 6554, 16384, 32767, 32768, 41000, 49152, 58982, 65535}},
        {fx::Easing::EaseIn, {0, 0, 65, 1024, 8191, 8192, 16046, 27648, 47774, 65533}},
        {fx::Easing::EaseOut, {0, 2, 17761, 37888, 57343, 57344, 62096, 64512, 65470, 65535}},
        {fx::Easing::EaseInOut, {0, 0, 262, 4096, 32765, 32768, 51779, 61440, 65273, 65535}},
        {fx::Easing::Back, {0, 4, 26802, 53584, 71295, 71296, 71884, 69744, 66475, 65536}},
    };
    for (const Case& k : cases)
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(fx_impl::EaseProgress(k.easing, ps[i]), k.want[i])
                << "curve " << static_cast<int>(k.easing) << " at " << ps[i];
}

// Over every progress value: the cubic curves rise steadily inside 0..65536;
// the back curve rises to its one peak (72100, the exact top at 38008) and falls back, never
// below 0.
TEST(EasingCurve, ShapeOverEveryProgress)
{
    for (fx::Easing easing : kCurves) {
        std::int64_t previous = 0;
        std::int64_t peak = 0, peakAt = 0;
        bool falling = false;
        for (std::int64_t p = 0; p < 65536; ++p) {
            const std::int64_t e = fx_impl::EaseProgress(easing, p);
            ASSERT_GE(e, 0) << static_cast<int>(easing) << " at " << p;
            if (easing != fx::Easing::Back) {
                ASSERT_LE(e, 65536) << static_cast<int>(easing) << " at " << p;
                ASSERT_GE(e, previous) << static_cast<int>(easing) << " at " << p;
            } else {
                ASSERT_FALSE(falling && e > previous) << "back curve rises again at " << p;
                falling = falling || e < previous;
            }
            if (e > peak) {
                peak = e;
                peakAt = p;
            }
            previous = e;
        }
        if (easing == fx::Easing::Back) {
            EXPECT_EQ(peak, 72100);
            EXPECT_EQ(fx_impl::EaseProgress(easing, 38008), 72100);
            EXPECT_LT(peakAt, 38008); // the floor holds the top for a while
        }
    }
}

TEST(EasingChoice, DefaultIsLinearAndUnknownValuesAreRefused)
{
    EXPECT_EQ(fx::GetEasing(), fx::Easing::Linear);
    EXPECT_TRUE(fx::SetEasing(fx::Easing::EaseOut)); // no start-up needed
    EXPECT_EQ(fx::GetEasing(), fx::Easing::EaseOut);
    EXPECT_FALSE(fx::SetEasing(static_cast<fx::Easing>(5)));
    EXPECT_FALSE(fx::SetEasing(static_cast<fx::Easing>(-1)));
    EXPECT_EQ(fx::GetEasing(), fx::Easing::EaseOut);
    EXPECT_TRUE(fx::SetEasing(fx::Easing::Linear));
    EXPECT_EQ(fx_impl::EaseProgress(12345), 12345);
}

class Eased : public EffectTest {
protected:
    void SetUp() override
    {
        EffectTest::SetUp();
        MakeRandom(from, 100, 100, 61);
        MakeRandom(to, 100, 100, 62);
        MakeRandom(background, kWidth, kHeight, 63);
    }
    void TearDown() override
    {
        fx::SetEasing(fx::Easing::Linear);
        EffectTest::TearDown();
    }

    // A slide upwards in cover mode at (50, 60) whose first frame comes at
    // `elapsed` of 700 ms, kept on the screen.
    std::vector<std::uint16_t> ScrollFrame(std::uint32_t elapsed)
    {
        FillBuffer(fx_impl::context.backBuffer, 0x0841);
        FillBuffer(fx_impl::context.screenBuffer, 0x0841);
        FrameCalls() = 0;
        OnFrame() = [](int call) { return call == 3; };
        clock_.Set({1000, 1000 + elapsed}, 1000 + elapsed);
        fx::ScrollImage(from, to, 50, 60, 700, 0x24, FrameHook);
        return Screen();
    }

    // Each of the four transitions with its images at (x, y) (the box of
    // RotateImage: rects), run under the given clock readings to the end.
    void RunAll(int x, int y, const tagRECT& fromRect, const tagRECT& toRect, const std::vector<std::uint32_t>& times,
                int duration, const std::function<void(const char*)>& after)
    {
        auto run = [&](const char* name, const std::function<void()>& effect) {
            FillBuffer(fx_impl::context.backBuffer, 0x0841);
            FillBuffer(fx_impl::context.screenBuffer, 0x0841);
            clock_.Set(times, times.front() + static_cast<std::uint32_t>(duration));
            effect();
            after(name);
        };
        run("rotate x", [&] {
            tagRECT a = fromRect, b = toRect;
            fx::RotateImage(from, a, to, b, background, 90, duration, 0);
        });
        run("rotate y nearest", [&] {
            tagRECT a = fromRect, b = toRect;
            fx::RotateImage(from, a, to, b, background, -90, duration, 0x820);
        });
        run("turn x", [&] { fx::TurnImage(from, to, x, y, background, 180, duration, 0); });
        run("turn y nearest", [&] { fx::TurnImage(from, to, x, y, background, -180, duration, 0x820); });
        for (int flags : {0x01, 0x02, 0x04, 0x08, 0x21, 0x22, 0x24, 0x28})
            run("scroll", [&] { fx::ScrollImage(from, to, x, y, duration, flags); });
        run("fade", [&] { fx::FadeImage(from, to, x, y, duration); });
        run("fade to colour", [&] { fx::FadeImage(from, static_cast<unsigned short>(0xF800), x, y, duration); });
    }

    fx::Image from, to, background;
};

// Halfway through the slide the offset is the eased progress of the half,
// scaled to the image's 100 rows; the same time gives the same frame again.
TEST_F(Eased, FrameAtAGivenTimeFollowsTheCurve)
{
    for (fx::Easing easing : kCurves) {
        ASSERT_TRUE(fx::SetEasing(easing));
        const std::int64_t off = (fx_impl::EaseProgress(easing, 32768) * 100) >> 16;
        const auto screen = ScrollFrame(350);
        for (int r = 0; r < 100; ++r) {
            for (int c = 0; c < 100; ++c) {
                // The second image's top row rises to 100 - off; past the top
                // (back curve) only its lower rows are inside the rectangle.
                const std::int64_t toRow = r - (100 - off);
                const std::uint16_t want =
                    toRow >= 0 && toRow < 100 ? to.pixels[toRow * 100 + c] : from.pixels[r * 100 + c];
                ASSERT_EQ(screen[(60 + r) * kWidth + 50 + c], want)
                    << "curve " << static_cast<int>(easing) << " at " << c << "," << r;
            }
        }
        EXPECT_EQ(ScrollFrame(350), screen) << "curve " << static_cast<int>(easing);
    }
}

// Whatever the curve, the last frame on the screen is the end state that
// the linear run leaves, for every transition.
TEST_F(Eased, LastFrameIsTheExactEndState)
{
    const tagRECT fromRect{30, 40, 100, 100}, toRect{60, 120, 120, 90};
    std::vector<std::uint32_t> times;
    for (std::uint32_t t = 0; t < 700; t += 37)
        times.push_back(5000 + t);
    std::vector<std::vector<std::uint16_t>> linear;
    RunAll(50, 60, fromRect, toRect, times, 700, [&](const char*) { linear.push_back(Screen()); });
    for (fx::Easing easing : kCurves) {
        ASSERT_TRUE(fx::SetEasing(easing));
        std::size_t i = 0;
        RunAll(50, 60, fromRect, toRect, times, 700, [&](const char* name) {
            EXPECT_EQ(Screen(), linear[i]) << name << ", curve " << static_cast<int>(easing);
            ++i;
        });
    }
}

// The back curve runs past the end: at its peak and all around it, with the
// images at every edge of the screen, half off it and far off it, nothing is
// read or written outside an image or the back buffer (the sanitizer build
// watches every access), and the partial transitions show nothing outside
// the area they present.
TEST_F(Eased, OvershootStaysInsideTheBuffers)
{
    ASSERT_TRUE(fx::SetEasing(fx::Easing::Back));
    std::vector<std::uint32_t> times;
    for (std::uint32_t t = 0; t < 1000; t += 7)
        times.push_back(UINT32_MAX - 500 + t); // the clock wraps on the way
    struct Place {
        int x, y;
    };
    const Place places[] = {{0, 0}, {-50, -50}, {190, 270}, {140, 220}, {-99, 310}, {INT_MIN, INT_MAX}};
    for (const Place& at : places) {
        const tagRECT fromRect{at.x, at.y, 100, 100};
        const tagRECT toRect{at.x == INT_MIN ? INT_MAX : 0, at.y == INT_MAX ? INT_MIN : 0, kWidth, kHeight};
        RunAll(at.x, at.y, fromRect, toRect, times, 1000, [&](const char* name) {
            if (std::string(name).rfind("scroll", 0) != 0 && std::string(name).rfind("fade", 0) != 0)
                return;
            const auto screen = Screen();
            for (int r = 0; r < kHeight; ++r) {
                for (int c = 0; c < kWidth; ++c) {
                    const bool inside = static_cast<std::int64_t>(c) >= at.x && c < static_cast<std::int64_t>(at.x) + 100 &&
                                        static_cast<std::int64_t>(r) >= at.y && r < static_cast<std::int64_t>(at.y) + 100;
                    if (!inside) {
                        ASSERT_EQ(screen[r * kWidth + c], 0x0841) << name << " at " << c << "," << r;
                    }
                }
            }
        });
    }
}

} // namespace
