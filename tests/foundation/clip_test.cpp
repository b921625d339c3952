// The clip rectangle: setting, returning and restoring it, and cutting image
// placements down to it.
#include "core/clip.h"
#include "core/context.h"
#include "support/screen_fixture.h"

#include <velt/velt.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>

// Compares rectangles field by field so that EXPECT_EQ can check whole clip rectangles in the
// tests below.
inline bool operator==(const tagRECT& a, const tagRECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
// Prints a rectangle as (left, top, right, bottom), so failure messages and traces show the
// request that went wrong.
inline std::ostream& operator<<(std::ostream& os, const tagRECT& r)
{
    return os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

// The int32 extremes are used so that the requests and placements below reach the ends of the
// coordinate range.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// A request passed to SetClipRect and the clip rectangle expected afterwards; every empty result
// is written as all zeros.
struct ClipCase {
    tagRECT request;
    tagRECT want;
};

// On a 240 x 320 screen.
const ClipCase kClipCases[] = {
    {{-10, -10, 500, 500}, {0, 0, 240, 320}},
    {{0, 0, 240, 320}, {0, 0, 240, 320}},
    {{10, 20, 30, 40}, {10, 20, 30, 40}},
    {{100, 100, 50, 50}, {0, 0, 0, 0}}, // inverted
    {{300, 0, 400, 100}, {0, 0, 0, 0}}, // off the screen
    {{10, 10, 10, 50}, {0, 0, 0, 0}},   // no width
    {{10, 10, 50, 10}, {0, 0, 0, 0}},   // no height
    {{-50, -50, 0, 0}, {0, 0, 0, 0}},   // touches the corner from outside
    {{239, 319, 240, 320}, {239, 319, 240, 320}},
    {{240, 0, 300, 320}, {0, 0, 0, 0}},
    {{kMin, kMin, kMax, kMax}, {0, 0, 240, 320}},
    {{kMax, kMax, kMin, kMin}, {0, 0, 0, 0}},
    {{-10, 100, 120, kMax}, {0, 100, 120, 320}},
};

// The cases run in order without resetting, so `before` is whatever the previous case left. This
// checks the returned value, the stored intersection and that the caller's rectangle is left as it
// was.
TEST(SetClipRect, IntersectsWithTheScreenAndReturnsThePrevious)
{
    velt_test::MemoryScreen screen(240, 320);
    for (const auto& c : kClipCases) {
        tagRECT before = fx_impl::context.clipRect;
        tagRECT request = c.request;
        tagRECT previous = fx::SetClipRect(request);
        EXPECT_EQ(previous, before) << "request " << c.request;
        EXPECT_EQ(fx_impl::context.clipRect, c.want) << "request " << c.request;
        EXPECT_EQ(request, c.request) << "the argument is not changed";
    }
}

// Each request is undone at once by setting the rectangle it returned, so the clip must be back to
// {5, 6, 70, 80} after every case, including those whose request left nothing.
TEST(SetClipRect, SettingTheReturnedRectangleRestores)
{
    velt_test::MemoryScreen screen(240, 320);
    tagRECT first{5, 6, 70, 80};
    fx::SetClipRect(first);
    for (const auto& c : kClipCases) {
        tagRECT request = c.request;
        tagRECT previous = fx::SetClipRect(request);
        fx::SetClipRect(previous);
        EXPECT_EQ(fx_impl::context.clipRect, (tagRECT{5, 6, 70, 80})) << "request " << c.request;
    }
}

// The record is an allocation that holds the old rectangle; it is used to restore the clip and is
// then released with DestroyRectPtr.
TEST(SetClipRectPtr, RecordHoldsThePreviousRectangle)
{
    velt_test::MemoryScreen screen(240, 320);
    for (const auto& c : kClipCases) {
        tagRECT before = fx_impl::context.clipRect;
        tagRECT request = c.request;
        tagRECT* saved = fx::SetClipRectPtr(request);
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(*saved, before) << "request " << c.request;
        EXPECT_EQ(fx_impl::context.clipRect, c.want) << "request " << c.request;
        fx::SetClipRect(*saved);
        EXPECT_EQ(fx_impl::context.clipRect, before);
        DestroyRectPtr(saved);
    }
}

TEST(DestroyRectPtr, NullIsAllowed)
{
    DestroyRectPtr(nullptr);
}

// With no screen fixture the context is not initialised. SetClipRect then hands back the request
// itself, and SetClipRectPtr hands back a new copy of it. Neither one changes the stored clip.
TEST(ClipRectBeforeStartUp, SettersLeaveTheClipRectangleAlone)
{
    ASSERT_FALSE(fx_impl::context.initialised);
    fx_impl::context.clipRect = {1, 2, 3, 4};
    tagRECT request{-10, -10, 500, 500};
    tagRECT got = fx::SetClipRect(request);
    EXPECT_EQ(got, request);
    EXPECT_EQ(fx_impl::context.clipRect, (tagRECT{1, 2, 3, 4}));

    tagRECT* saved = fx::SetClipRectPtr(request);
    ASSERT_NE(saved, nullptr);
    EXPECT_NE(saved, &request) << "a fresh record, not the argument";
    EXPECT_EQ(*saved, request);
    EXPECT_EQ(fx_impl::context.clipRect, (tagRECT{1, 2, 3, 4}));
    DestroyRectPtr(saved);
    // The context is shared by every test, so the rectangle planted here is zeroed again before
    // the next test runs.
    fx_impl::context.clipRect = {};
}

// columnOffset is the number of columns cut from the left. sourceOffset is the number of rows cut
// from the top times imageWidth. For clip {20, 30, 100, 100}, width 50 and placement {10, 10, 50,
// 50}, that gives 10 columns and 20 × 50 = 1000 pixels, leaving 40 × 30.
struct PlacementCase {
    tagRECT clip;
    int imageWidth;
    fx_impl::Placement in;
    fx_impl::Placement want;
    std::int64_t columnOffset;
    std::int64_t sourceOffset;
};

TEST(ClipPlacement, Cases)
{
    velt_test::MemoryScreen screen(240, 320);
    const PlacementCase cases[] = {
        // Wider than the screen, placed at x = -10.
        {{0, 0, 240, 320}, 300, {-10, 0, 300, 100}, {0, 0, 240, 100}, 10, 0},
        // Cut on the left and the top.
        {{20, 30, 100, 100}, 50, {10, 10, 50, 50}, {20, 30, 40, 30}, 10, 1000},
        // Cut on the right and the bottom only.
        {{20, 30, 100, 100}, 50, {80, 90, 50, 50}, {80, 90, 20, 10}, 0, 0},
        // Cut on every side.
        {{20, 30, 100, 100}, 200, {0, 0, 200, 200}, {20, 30, 80, 70}, 20, 30 * 200},
        // Touching the clip rectangle's right edge from outside: nothing left.
        {{20, 30, 100, 100}, 50, {100, 40, 50, 10}, {100, 40, 0, 10}, 0, 0},
        // Touching its left edge from outside.
        {{20, 30, 100, 100}, 50, {-30, 40, 50, 10}, {20, 40, 0, 10}, 50, 0},
        // Touching the bottom edge from outside.
        {{20, 30, 100, 100}, 50, {30, 100, 10, 50}, {30, 100, 10, 0}, 0, 0},
        // Inside: unchanged.
        {{0, 0, 240, 320}, 10, {5, 5, 10, 10}, {5, 5, 10, 10}, 0, 0},
    };
    for (const auto& c : cases) {
        // The clip is stored directly, not through SetClipRect, so it is used exactly as written
        // in the case.
        fx_impl::context.clipRect = c.clip;
        fx::Image image;
        image.width = c.imageWidth;
        image.height = 1000;
        fx_impl::Placement p = c.in;
        std::int64_t column = 0, source = 0;
        fx_impl::ClipPlacement(image, p, column, source);
        SCOPED_TRACE(::testing::Message() << "clip " << c.clip << " placement " << c.in.x << "," << c.in.y << " "
                                          << c.in.w << "x" << c.in.h);
        EXPECT_EQ(p.x, c.want.x);
        EXPECT_EQ(p.y, c.want.y);
        EXPECT_EQ(p.w, c.want.w);
        EXPECT_EQ(p.h, c.want.h);
        EXPECT_EQ(column, c.columnOffset);
        EXPECT_EQ(source, c.sourceOffset);
        // The visible size is min(x + w, R) - max(x, L) of what came in.
        EXPECT_EQ(p.w, std::min(c.in.x + c.in.w, c.clip.right) - std::max(c.in.x, c.clip.left));
        // This also holds for the edge-touching cases: a placement at y 100 with height 50 against
        // bottom 100 gives min(150, 100) − max(100, 30) = 0.
        EXPECT_EQ(p.h, std::min(c.in.y + c.in.h, c.clip.bottom) - std::max(c.in.y, c.clip.top));
    }
}

// The offsets are added to, not set: a caller may start them elsewhere.
TEST(ClipPlacement, OffsetsAccumulate)
{
    velt_test::MemoryScreen screen(240, 320);
    fx_impl::context.clipRect = {20, 30, 100, 100};
    fx::Image image;
    image.width = 50;
    image.height = 50;
    fx_impl::Placement p{10, 10, 50, 50};
    std::int64_t column = 3, source = 7;
    // The amounts cut are added to the starting values: 3 + 10 = 13 columns and 7 + 20 × 50 = 1007
    // source pixels.
    fx_impl::ClipPlacement(image, p, column, source);
    EXPECT_EQ(column, 13);
    EXPECT_EQ(source, 1007);
}

// Whatever placement comes in, anything left to draw lies inside the clip
// rectangle: a placement far off the screen must not wrap around into it.
TEST(ClipPlacement, WhatIsLeftLiesInsideTheClipRectangle)
{
    velt_test::MemoryScreen screen(240, 320);
    const tagRECT clips[] = {{0, 0, 240, 320}, {20, 30, 100, 100}, {0, 0, 0, 0}, {239, 319, 240, 320}};
    const std::int32_t positions[] = {kMin, kMin + 1, -100000, -300, -1, 0, 1, 25, 239, 240, 1000, kMax - 10, kMax};
    const std::int32_t sizes[] = {0, 1, 50, 300, 100000, kMax};
    // The fixed seed makes the y and h drawn for each (clip, x, w) the same on every run, so a
    // failure can be repeated.
    std::mt19937 rng(99u);
    for (const auto& clip : clips) {
        fx_impl::context.clipRect = clip;
        for (std::int32_t x : positions) {
            for (std::int32_t w : sizes) {
                std::int32_t y = positions[rng() % std::size(positions)];
                std::int32_t h = sizes[rng() % std::size(sizes)];
                fx::Image image;
                image.width = 300;
                image.height = 300;
                fx_impl::Placement p{x, y, w, h};
                std::int64_t column = 0, source = 0;
                fx_impl::ClipPlacement(image, p, column, source);
                // Only what remains to draw has to lie inside the clip. For the empty clip {0, 0,
                // 0, 0}, every placement must therefore end with no width or no height.
                if (p.w <= 0 || p.h <= 0)
                    continue;
                SCOPED_TRACE(::testing::Message()
                             << "clip " << clip << " placement " << x << "," << y << " " << w << "x" << h << " gives "
                             << p.x << "," << p.y << " " << p.w << "x" << p.h);
                EXPECT_GE(p.x, clip.left);
                EXPECT_GE(p.y, clip.top);
                // The sum is taken in 64 bits because positions near kMax plus sizes up to kMax
                // would overflow int32 in the check itself.
                EXPECT_LE(static_cast<std::int64_t>(p.x) + p.w, clip.right);
                EXPECT_LE(static_cast<std::int64_t>(p.y) + p.h, clip.bottom);
                // The offsets started at zero and are only added to, so a negative value means a
                // cut was counted backwards.
                EXPECT_GE(column, 0);
                EXPECT_GE(source, 0);
            }
        }
    }
}

} // namespace
