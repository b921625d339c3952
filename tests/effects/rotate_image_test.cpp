#include "effects/cube.h"
#include "effects/effect_fixture.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using velt_test::EffectTest;
using velt_test::FrameCalls;
using velt_test::FrameHook;
using velt_test::OnFrame;

class Rotate : public EffectTest {
protected:
    // Runs the effect with the first frame at `elapsed` milliseconds and
    // stops it at the next frame, so the screen keeps that frame.
    void RunOneFrame(fx::Image& from, const tagRECT& fromRect, fx::Image& to, const tagRECT& toRect,
                     fx::Image& background, int angle, int duration, int flags, std::uint32_t elapsed)
    {
        tagRECT a = fromRect, b = toRect;
        FrameCalls() = 0;
        OnFrame() = [](int call) { return call == 3; };
        clock_.Set({1000, 1000 + elapsed}, 1000 + elapsed);
        fx::RotateImage(from, a, to, b, background, angle, duration, flags, FrameHook);
    }

    // Background plus the box at (x, y, w, h) turned by a.
    std::vector<std::uint16_t> Frame(const fx::Image& from, const fx::Image& to, const fx::Image& background, int x,
                                     int y, int w, int h, int a, int flags) const
    {
        velt_ref::Canvas canvas = CanvasOf(std::vector<std::uint16_t>(kWidth * kHeight));
        velt_ref::Background(canvas, velt_ref::FromImage(background));
        velt_ref::Cube(canvas, velt_ref::FromImage(from), velt_ref::FromImage(to), x, y, w, h, a, (flags & 0x20) == 0,
                       (flags & 0x800) != 0);
        return canvas.pixels;
    }
};

// 350 ms of 700: p = 32768. The angle 90 is at 45 degrees; a field that
// grows by 101 has moved by 50, one that shrinks by 101 by -51 (the shift
// floors toward minus infinity).
TEST_F(Rotate, HalfwayFrame)
{
    fx::Image from, to, background;
    MakeRandom(from, 64, 48, 1);
    MakeRandom(to, 50, 70, 2);
    MakeRandom(background, kWidth, kHeight, 3);
    const tagRECT fromRect{20, 150, 100, 150};
    const tagRECT toRect{121, 49, 201, 49};
    for (int flags : {0x400, 0x420, 0x800, 0x820}) {
        for (int angle : {90, -90}) {
            RunOneFrame(from, fromRect, to, toRect, background, angle, 700, flags, 350);
            const auto expected = Frame(from, to, background, 70, 99, 150, 99, angle / 2, flags);
            EXPECT_EQ(Differences(Screen(), expected), 0) << "flags " << flags << " angle " << angle;
        }
    }
}

// Frames at other times, about both axes, against the reference.
TEST_F(Rotate, FramesAtChosenTimes)
{
    fx::Image from, to, background;
    MakeRandom(from, 90, 70, 4);
    MakeRandom(to, 80, 100, 5);
    MakeRandom(background, kWidth, kHeight, 6);
    const tagRECT fromRect{10, 30, 160, 120};
    const tagRECT toRect{60, 120, 110, 170};
    for (std::uint32_t elapsed : {1u, 97u, 233u, 512u, 699u}) {
        for (int flags : {0x400, 0x820}) {
            for (int angle : {90, -90, 180, -270}) {
                RunOneFrame(from, fromRect, to, toRect, background, angle, 700, flags, elapsed);
                const std::int64_t p = (static_cast<std::int64_t>(elapsed) << 16) / 700;
                auto at = [p](int a, int b) { return static_cast<int>(a + ((p * (b - a)) >> 16)); };
                const auto expected =
                    Frame(from, to, background, at(fromRect.left, toRect.left), at(fromRect.top, toRect.top),
                          at(fromRect.right, toRect.right), at(fromRect.bottom, toRect.bottom),
                          static_cast<int>((p * angle) >> 16), flags);
                EXPECT_EQ(Differences(Screen(), expected), 0)
                    << "elapsed " << elapsed << " flags " << flags << " angle " << angle;
            }
        }
    }
}

// While the angle is still 0 the first image lies flat in its rectangle
// (an even height: at its true size), with the half-strength outline.
TEST_F(Rotate, AngleZeroShowsTheFirstImageFlat)
{
    fx::Image from, to, background;
    MakePlain(from, 30, 30, 0xFFFF);
    MakePlain(to, 30, 30, 0x001F);
    MakePlain(background, kWidth, kHeight, 0x0000);
    const tagRECT rect{40, 60, 120, 100};
    RunOneFrame(from, rect, to, rect, background, 90, 700, 0x400, 1);
    const auto screen = Screen();
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool inside = x >= 40 && x < 160 && y >= 60 && y < 160;
            const bool edge = x == 40 || x == 159;
            const std::uint16_t want = !inside ? 0x0000 : (edge ? 0x8410 : 0xFFFF);
            ASSERT_EQ(screen[y * kWidth + x], want) << x << "," << y;
        }
    }
}

// Angle -90 about the horizontal axis: the second image comes in from below.
TEST_F(Rotate, NegativeAngleEntersFromBelow)
{
    fx::Image from, to, background;
    MakePlain(from, 40, 40, 0xF800);
    MakePlain(to, 40, 40, 0x001F);
    MakePlain(background, kWidth, kHeight, 0x0000);
    const tagRECT rect{40, 60, 160, 200};
    for (std::uint32_t elapsed : {100u, 175u, 350u, 600u}) {
        RunOneFrame(from, rect, to, rect, background, -90, 700, 0x420, elapsed);
        const auto screen = Screen();
        int lastRed = -1, firstBlue = kHeight, lastBlue = -1;
        for (int y = 0; y < kHeight; ++y) {
            const std::uint16_t p = screen[y * kWidth + 120];
            if (p == 0xF800)
                lastRed = y;
            if (p == 0x001F) {
                firstBlue = std::min(firstBlue, y);
                lastBlue = y;
            }
        }
        EXPECT_GE(lastRed, 0) << elapsed;
        EXPECT_GE(lastBlue, 0) << elapsed;
        EXPECT_LT(lastRed, firstBlue) << elapsed;
    }
}

TEST_F(Rotate, OverloadWithoutCallbackDrawsTheSame)
{
    fx::Image from, to, background;
    MakeRandom(from, 60, 60, 7);
    MakeRandom(to, 60, 60, 8);
    MakeRandom(background, kWidth, kHeight, 9);
    tagRECT a{20, 20, 100, 100}, b{100, 150, 120, 140};
    clock_.Set({0, 300, 800}, 800);
    fx::RotateImage(from, a, to, b, background, 90, 700, 0x800);
    const auto withoutCallback = Screen();
    clock_.Set({0, 300, 800}, 800);
    fx::RotateImage(from, a, to, b, background, 90, 700, 0x800, FrameHook);
    EXPECT_EQ(Screen(), withoutCallback);
}

// The background is copied pixel for pixel from the start of its array, as
// far as it goes; what it does not cover is black.
TEST_F(Rotate, SmallBackgroundLeavesTheRestBlack)
{
    fx::Image from, to;
    MakeRandom(from, 20, 20, 10);
    MakeRandom(to, 20, 20, 11);
    struct Case {
        int w, h;
        bool pixels;
    };
    for (const Case& c : {Case{kWidth, 100, true}, Case{100, 100, true}, Case{kWidth, kHeight, false}}) {
        fx::Image background;
        MakeRandom(background, c.w, c.h, 12);
        if (!c.pixels) {
            delete[] background.pixels;
            background.pixels = nullptr;
        }
        tagRECT rect{200, 280, 20, 20};
        clock_.Set({0, 0}, 0);
        fx::RotateImage(from, rect, to, rect, background, 90, 0, 0x400);
        const auto back = Back();
        const int copied = c.pixels ? c.w * c.h : 0;
        for (int i = 0; i < 200 * kWidth; ++i) // rows above the final picture
            ASSERT_EQ(back[i], i < copied ? background.pixels[i] : 0) << c.w << "x" << c.h << " at " << i;
    }
}

// Inputs the box was never built for: angles outside the tables, no or a
// tiny perspective distance (corners at or behind the viewer), rectangles
// far off the screen or of negative size, images without pixels or of one
// pixel. Every frame stays inside the clip rectangle, and nothing is read or
// written outside an image or the buffers (the sanitizer build checks).
TEST_F(Rotate, UnusualInputsStayInsideTheClip)
{
    fx::Image pic, one, none, background;
    MakeRandom(pic, 50, 40, 13);
    MakeRandom(one, 1, 1, 14);
    none.width = 30;
    none.height = 30;
    MakeRandom(background, kWidth, kHeight, 15);
    const tagRECT clip{30, 40, 200, 280};
    struct Case {
        int angle;
        int distance;
        tagRECT fromRect, toRect;
        fx::Image* from;
        fx::Image* to;
    };
    const tagRECT box{60, 80, 100, 120};
    const Case cases[] = {
        {1000, 500, box, box, &pic, &pic},
        {-1000, 500, box, box, &pic, &pic},
        {INT_MAX, 500, box, box, &pic, &pic},
        {INT_MIN, 500, box, box, &pic, &pic},
        {90, 0, box, box, &pic, &pic},
        {-90, -300, box, box, &pic, &pic},
        {90, 1, box, box, &pic, &pic},
        {-90, 30, box, box, &pic, &pic},
        {90, 500, {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {INT_MIN, INT_MIN, INT_MIN, INT_MIN}, &pic, &pic},
        {90, 500, {-5000, 100, 20000, 200}, {100, -5000, 200, 20000}, &pic, &pic},
        {90, 500, {100, 100, -50, -80}, box, &pic, &pic},
        {90, 500, box, box, &none, &pic},
        {-90, 500, box, box, &pic, &none},
        {90, 500, box, box, &one, &one},
    };
    for (const Case& c : cases) {
        for (int flags : {0x400, 0x820}) {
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
            tagRECT a = c.fromRect, b = c.toRect;
            clock_.Set({0, 1, 90, 200, 333, 480, 650}, 700);
            fx::RotateImage(*c.from, a, *c.to, b, background, c.angle, 700, flags, FrameHook);
            EXPECT_TRUE(outsideKept) << "angle " << c.angle << " distance " << c.distance << " flags " << flags;
        }
    }
}

} // namespace
