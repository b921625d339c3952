#include "effects/effect_fixture.h"
#include "effects/flap.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using velt_test::EffectTest;
using velt_test::FrameCalls;
using velt_test::FrameHook;
using velt_test::OnFrame;

class Turn : public EffectTest {
protected:
    // The first frame at `elapsed`, kept on the screen by stopping at the
    // next frame (which also refreshes the bar strips from the background).
    void RunOneFrame(fx::Image& from, fx::Image& to, int x, int y, fx::Image& background, int angle, int duration,
                     int flags, std::uint32_t elapsed)
    {
        FrameCalls() = 0;
        OnFrame() = [](int call) { return call == 3; };
        clock_.Set({1000, 1000 + elapsed}, 1000 + elapsed);
        fx::TurnImage(from, to, x, y, background, angle, duration, flags, FrameHook);
    }

    std::vector<std::uint16_t> Frame(const fx::Image& from, const fx::Image& to, int x, int y,
                                     const fx::Image& background, int a, int flags) const
    {
        velt_ref::Canvas canvas = CanvasOf(std::vector<std::uint16_t>(kWidth * kHeight));
        const velt_ref::Picture bg = velt_ref::FromImage(background);
        velt_ref::Background(canvas, bg);
        velt_ref::Turn(canvas, velt_ref::FromImage(from), velt_ref::FromImage(to), x, y, a, (flags & 0x20) == 0,
                       (flags & 0x800) != 0);
        for (int i = 0; i < kWidth * kBarHeight; ++i) {
            canvas.pixels[i] = bg.pixels[i];
            canvas.pixels[kWidth * kHeight - 1 - i] = bg.pixels[kWidth * kHeight - 1 - i];
        }
        return canvas.pixels;
    }

    static int AngleAt(std::uint32_t elapsed, int duration, int angle)
    {
        const std::int64_t p = (static_cast<std::int64_t>(elapsed) << 16) / duration;
        return static_cast<int>((p * angle) >> 16);
    }
};

TEST_F(Turn, FramesAtChosenTimes)
{
    fx::Image from, to, background;
    MakeRandom(from, 100, 120, 21);
    MakeRandom(to, 100, 120, 22);
    MakeRandom(background, kWidth, kHeight, 23);
    for (std::uint32_t elapsed : {1u, 150u, 350u, 520u, 699u}) {
        for (int flags : {0, 0x20, 0x800, 0x820}) {
            for (int angle : {180, -180}) {
                RunOneFrame(from, to, 70, 100, background, angle, 700, flags, elapsed);
                const auto expected = Frame(from, to, 70, 100, background, AngleAt(elapsed, 700, angle), flags);
                EXPECT_EQ(Differences(Screen(), expected), 0)
                    << "elapsed " << elapsed << " flags " << flags << " angle " << angle;
            }
        }
    }
}

// Halfway through a turn of 180 the flap stands edge-on at the centre line:
// the upper half of the second image shows whole above it, the lower half
// of the first image below.
TEST_F(Turn, FlapEdgeOnAtHalfTime)
{
    fx::Image from, to, background;
    MakeRandom(from, 100, 120, 24);
    MakeRandom(to, 100, 120, 25);
    MakeRandom(background, kWidth, kHeight, 26);
    const int x = 70, y = 100;
    RunOneFrame(from, to, x, y, background, 180, 700, 0, 350);
    const auto screen = Screen();
    for (int r = 0; r < 120; ++r)
        for (int c = 0; c < 100; ++c)
            ASSERT_EQ(screen[(y + r) * kWidth + x + c], (r < 60 ? to : from).pixels[r * 100 + c]) << c << "," << r;
}

// Early in a forward turn the raised flap, enlarged by the perspective,
// reaches above the image: a 200-pixel-high image at distance 500 turned by
// 10 degrees has its free edge 2 rows above y. Those rows show the flap's
// first source rows over the background.
TEST_F(Turn, EarlyFlapRisesAboveTheImage)
{
    fx::Image from, to, background;
    MakeRowNumbers(from, 200, 200);
    MakeRandom(to, 200, 200, 27);
    MakePlain(background, kWidth, kHeight, 0x0841);
    const int x = 20, y = 60, cx = 120, cy = 160;
    EXPECT_EQ(AngleAt(101, 1800, 180), 10);
    EXPECT_EQ(velt_ref::FlapEdge(x, y, cx, cy, 10, false).y, y - 2);
    RunOneFrame(from, to, x, y, background, 180, 1800, 0x20, 101);
    const auto screen = Screen();
    EXPECT_EQ(screen[(y - 3) * kWidth + cx], 0x0841);
    EXPECT_EQ(screen[(y - 2) * kWidth + cx] >> 5, 0); // source row 0
    EXPECT_EQ(screen[(y - 1) * kWidth + cx] >> 5, 1); // 100 rows over 102: the second shows row 1
    const auto expected = Frame(from, to, x, y, background, 10, 0x20);
    EXPECT_EQ(Differences(screen, expected), 0);
}

// A negative angle turns the lower half up; the upper half of the first
// image stays in place until the flap passes the centre line.
TEST_F(Turn, NegativeAngleKeepsTheUpperHalf)
{
    fx::Image from, to, background;
    MakeRandom(from, 100, 120, 28);
    MakeRandom(to, 100, 120, 29);
    MakeRandom(background, kWidth, kHeight, 30);
    const int x = 70, y = 100;
    for (std::uint32_t elapsed : {20u, 150u, 340u}) {
        RunOneFrame(from, to, x, y, background, -180, 700, 0, elapsed);
        const auto screen = Screen();
        for (int r = 0; r < 60; ++r)
            for (int c = 0; c < 100; ++c)
                ASSERT_EQ(screen[(y + r) * kWidth + x + c], from.pixels[r * 100 + c])
                    << elapsed << ": " << c << "," << r;
    }
}

// Images of different sizes: the hinge and the placement follow the first
// image, what is drawn of the second uses its own size. Placed across the
// screen's edges too.
TEST_F(Turn, DifferentSizesAndEdges)
{
    fx::Image from, smaller, larger, background;
    MakeRandom(from, 100, 120, 31);
    MakeRandom(smaller, 60, 70, 32);
    MakeRandom(larger, 150, 170, 33);
    MakeRandom(background, kWidth, kHeight, 34);
    struct Place {
        int x, y;
    };
    for (const Place& at : {Place{70, 100}, Place{-50, 250}, Place{180, -40}}) {
        for (fx::Image* to : {&smaller, &larger}) {
            for (int flags : {0, 0x820}) {
                for (std::uint32_t elapsed : {120u, 480u}) {
                    for (int angle : {180, -180}) {
                        RunOneFrame(from, *to, at.x, at.y, background, angle, 700, flags, elapsed);
                        const auto expected =
                            Frame(from, *to, at.x, at.y, background, AngleAt(elapsed, 700, angle), flags);
                        EXPECT_EQ(Differences(Screen(), expected), 0)
                            << at.x << "," << at.y << " to " << to->width << " flags " << flags << " elapsed "
                            << elapsed << " angle " << angle;
                    }
                }
            }
        }
    }
}

// Corners at or behind the viewer (a distance of half the image's height or
// less), angles outside -180..180, images without pixels: every frame stays
// inside the clip rectangle and the buffers.
TEST_F(Turn, UnusualInputsStayInsideTheClip)
{
    fx::Image pic, none, one, background;
    MakeRandom(pic, 120, 200, 35);
    none.width = 120;
    none.height = 200;
    MakeRandom(one, 1, 1, 36);
    MakeRandom(background, kWidth, kHeight, 37);
    const tagRECT clip{30, 40, 200, 280};
    struct Case {
        int angle;
        int distance;
        fx::Image* from;
        fx::Image* to;
        int x, y;
    };
    const Case cases[] = {
        {180, 50, &pic, &pic, 60, 60},
        {-180, 100, &pic, &pic, 60, 60},
        {180, 0, &pic, &pic, 60, 60},
        {-180, -20, &pic, &pic, 60, 60},
        {400, 500, &pic, &pic, 60, 60},
        {-400, 500, &pic, &pic, 60, 60},
        {INT_MAX, 500, &pic, &pic, 60, 60},
        {INT_MIN, 500, &pic, &pic, 60, 60},
        {180, 500, &none, &pic, 60, 60},
        {-180, 500, &pic, &none, 60, 60},
        {180, 500, &one, &pic, 60, 60},
        {180, 500, &pic, &pic, INT_MAX, INT_MIN},
        {-180, 500, &pic, &pic, INT_MIN, INT_MAX},
    };
    for (const Case& c : cases) {
        for (int flags : {0, 0x820}) {
            fx::SetDistance(c.distance);
            fx_impl::context.clipRect = clip;
            bool outsideKept = true;
            OnFrame() = [&](int call) {
                if (call < 3)
                    return false;
                const auto screen = Screen();
                for (int y = 0; y < kHeight; ++y)
                    for (int x = 0; x < kWidth; ++x)
                        if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom)
                            outsideKept = outsideKept && screen[y * kWidth + x] == background.pixels[y * kWidth + x];
                return false;
            };
            FrameCalls() = 0;
            clock_.Set({0, 1, 90, 200, 333, 480, 650}, 700);
            fx::TurnImage(*c.from, *c.to, c.x, c.y, background, c.angle, 700, flags, FrameHook);
            EXPECT_TRUE(outsideKept) << "angle " << c.angle << " distance " << c.distance << " flags " << flags;
        }
    }
}

} // namespace
