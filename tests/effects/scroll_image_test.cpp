#include "effects/effect_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace {

using velt_test::EffectTest;
using velt_test::FrameCalls;
using velt_test::FrameHook;
using velt_test::OnFrame;

class Scroll : public EffectTest {
protected:
    void SetUp() override
    {
        EffectTest::SetUp();
        MakeRandom(from, 100, 100, 41);
        MakeRandom(to, 100, 100, 42);
    }

    // The first frame at `elapsed`, kept on the screen by stopping before
    // the second frame is presented.
    void RunOneFrame(fx::Image& a, fx::Image& b, int x, int y, int flags, std::uint32_t elapsed)
    {
        FrameCalls() = 0;
        OnFrame() = [](int call) { return call == 3; };
        clock_.Set({1000, 1000 + elapsed}, 1000 + elapsed);
        fx::ScrollImage(a, b, x, y, 700, flags, FrameHook);
    }

    fx::Image from, to;
};

// Halfway (350 of 700 ms, offset 50) through a slide of two 100 x 100
// images, each pixel of the rectangle comes from the image and place the
// mode and direction say.
TEST_F(Scroll, HalfwayFrames)
{
    const int x = 50, y = 60;
    using Source = std::function<std::uint16_t(int c, int r)>;
    auto f = [this](int c, int r) { return from.pixels[r * 100 + c]; };
    auto t = [this](int c, int r) { return to.pixels[r * 100 + c]; };
    struct Case {
        int flags;
        Source expected;
    };
    const Case cases[] = {
        {0x24, [&](int c, int r) { return r < 50 ? f(c, r) : t(c, r - 50); }},      // cover, up
        {0x04, [&](int c, int r) { return r < 50 ? f(c, r + 50) : t(c, r - 50); }}, // push, up
        {0x05, [&](int c, int r) { return r < 50 ? f(c, r + 50) : t(c, r - 50); }}, // up wins over left
        {0x28, [&](int c, int r) { return r < 50 ? t(c, r + 50) : f(c, r); }},      // cover, down
        {0x08, [&](int c, int r) { return r < 50 ? t(c, r + 50) : f(c, r - 50); }}, // push, down
        {0x0A, [&](int c, int r) { return r < 50 ? t(c, r + 50) : f(c, r - 50); }}, // down wins over right
        {0x22, [&](int c, int r) { return c < 50 ? t(c + 50, r) : f(c, r); }},      // cover, right
        {0x02, [&](int c, int r) { return c < 50 ? t(c + 50, r) : f(c - 50, r); }}, // push, right
        {0x03, [&](int c, int r) { return c < 50 ? t(c + 50, r) : f(c - 50, r); }}, // right wins over left
        {0x21, [&](int c, int r) { return c < 50 ? f(c, r) : t(c - 50, r); }},      // cover, left
        {0x01, [&](int c, int r) { return c < 50 ? f(c + 50, r) : t(c - 50, r); }}, // push, left
    };
    for (const Case& k : cases) {
        FillBuffer(fx_impl::context.backBuffer, 0x0841);
        FillBuffer(fx_impl::context.screenBuffer, 0x0841);
        RunOneFrame(from, to, x, y, k.flags, 350);
        const auto screen = Screen();
        for (int r = -1; r <= 100; ++r) {
            for (int c = -1; c <= 100; ++c) {
                const bool inside = r >= 0 && r < 100 && c >= 0 && c < 100;
                const std::uint16_t want = inside ? k.expected(c, r) : 0x0841;
                ASSERT_EQ(screen[(y + r) * kWidth + x + c], want) << "flags " << k.flags << " at " << c << "," << r;
            }
        }
    }
}

// Cover mode without a direction: the first image is drawn, then at once the
// second is drawn and presented; no animated frame, no question in a frame.
TEST_F(Scroll, CoverWithoutDirectionEndsAtOnce)
{
    FrameCalls() = 0;
    OnFrame() = [](int) { return false; };
    clock_.Set({1000, 1000}, 1000);
    fx::ScrollImage(from, to, 50, 60, 700, 0x20, FrameHook);
    EXPECT_EQ(FrameCalls(), 1);
    EXPECT_EQ(clock_.Reads(), 2u);
    velt_ref::Canvas expected = CanvasOf(std::vector<std::uint16_t>(kWidth * kHeight, 0x0841));
    velt_ref::Whole(expected, velt_ref::FromImage(to), 50, 60);
    EXPECT_EQ(Differences(Screen(), expected.pixels), 0);
    EXPECT_EQ(Differences(Back(), expected.pixels), 0);
}

// Images of different sizes, rectangles across the screen's edges: the
// offsets follow the second image, the presented rectangle the first during
// the slide and the second at the end; bands are cut to each image.
TEST_F(Scroll, DifferentSizesAndEdges)
{
    fx::Image wide, small;
    MakeRandom(wide, 150, 130, 43);
    MakeRandom(small, 40, 70, 44);
    struct Place {
        int x, y;
    };
    for (const Place& at : {Place{50, 60}, Place{-30, 250}, Place{190, -20}}) {
        for (fx::Image* second : {&wide, &small}) {
            for (int flags : {0x4, 0x8, 0x2, 0x1, 0x24, 0x28, 0x22, 0x21}) {
                FillBuffer(fx_impl::context.backBuffer, 0x0841);
                FillBuffer(fx_impl::context.screenBuffer, 0x0841);
                const std::uint32_t elapsed = 263;
                RunOneFrame(from, *second, at.x, at.y, flags, elapsed);
                const std::int64_t p = (std::int64_t{elapsed} << 16) / 700;
                const bool vertical = (flags & 0xC) != 0;
                const std::int64_t W = second->width, H = second->height;
                const std::int64_t off = (p * (vertical ? H : W)) >> 16;
                const bool cover = (flags & 0x20) != 0;
                const velt_ref::Picture a = velt_ref::FromImage(from), b = velt_ref::FromImage(*second);
                velt_ref::Canvas frame = CanvasOf(std::vector<std::uint16_t>(kWidth * kHeight, 0x0841));
                if (cover)
                    velt_ref::Whole(frame, a, at.x, at.y);
                if (flags & 0x4) {
                    if (!cover)
                        velt_ref::Rows(frame, a, at.x, at.y, off, a.height);
                    velt_ref::Rows(frame, b, at.x, at.y + H - off, 0, off);
                } else if (flags & 0x8) {
                    if (!cover)
                        velt_ref::Rows(frame, a, at.x, at.y + off, 0, a.height - off);
                    velt_ref::Rows(frame, b, at.x, at.y, H - off, H);
                } else if (flags & 0x2) {
                    if (!cover)
                        velt_ref::Columns(frame, a, at.x + off, at.y, 0, a.width - off);
                    velt_ref::Columns(frame, b, at.x, at.y, W - off, W);
                } else {
                    if (!cover)
                        velt_ref::Columns(frame, a, at.x, at.y, off, a.width);
                    velt_ref::Columns(frame, b, at.x + W - off, at.y, 0, off);
                }
                // Only the first image's rectangle reaches the screen.
                std::vector<std::uint16_t> expected(kWidth * kHeight, 0x0841);
                for (int r = 0; r < kHeight; ++r)
                    for (int c = 0; c < kWidth; ++c)
                        if (c >= at.x && c < at.x + 100 && r >= at.y && r < at.y + 100)
                            expected[r * kWidth + c] = frame.pixels[r * kWidth + c];
                EXPECT_EQ(Differences(Screen(), expected), 0)
                    << at.x << "," << at.y << " to " << W << "x" << H << " flags " << flags;
            }
        }
    }
}

// The end: the second image at its own size, drawn and presented.
TEST_F(Scroll, FinalFramePresentsTheSecondImageAtItsSize)
{
    fx::Image wide;
    MakeRandom(wide, 150, 130, 45);
    clock_.Set({1000, 1300, 1800}, 1800);
    fx::ScrollImage(from, wide, 50, 60, 700, 0x1);
    velt_ref::Canvas expected = CanvasOf(Screen());
    velt_ref::Whole(expected, velt_ref::FromImage(wide), 50, 60);
    EXPECT_EQ(Differences(Screen(), expected.pixels), 0);
    for (int r = 60; r < 190; ++r)
        for (int c = 50; c < 200; ++c)
            ASSERT_EQ(Screen()[r * kWidth + c], wide.pixels[(r - 60) * 150 + c - 50]);
}

// Images without pixels, or of one pixel, and offsets far off the screen:
// nothing outside the images and buffers is touched.
TEST_F(Scroll, UnusualInputs)
{
    fx::Image none, one;
    none.width = 50;
    none.height = 50;
    MakeRandom(one, 1, 1, 46);
    struct Case {
        fx::Image* a;
        fx::Image* b;
        int x, y;
    };
    for (const Case& c : {Case{&none, &to, 10, 10}, Case{&from, &none, 10, 10}, Case{&one, &from, 100, 100},
                          Case{&from, &one, 100, 100}, Case{&from, &to, INT_MAX, INT_MAX},
                          Case{&from, &to, INT_MIN, INT_MIN}, Case{&from, &to, INT_MAX - 50, 0}}) {
        for (int flags : {0x4, 0x8, 0x2, 0x1, 0x24, 0x21}) {
            clock_.Set({0, 100, 200, 300, 400, 500, 600}, 700);
            fx::ScrollImage(*c.a, *c.b, c.x, c.y, 700, flags);
        }
    }
    EXPECT_FALSE(fx_impl::context.effectRunning);
}

} // namespace
