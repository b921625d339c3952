// Image records: creation, re-creation, release, exhaustion and moves.
#include "blit/image.h"
#include "core/context.h"
#include "support/screen_fixture.h"

#include <velt/velt.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

// A copy would free the same arrays twice.
static_assert(!std::is_copy_constructible_v<fx::Image>);
static_assert(!std::is_copy_assignable_v<fx::Image>);
static_assert(std::is_nothrow_move_constructible_v<fx::Image>);
static_assert(std::is_nothrow_move_assignable_v<fx::Image>);

namespace {

// Writes every element, so that an array shorter than its size shows under
// the address sanitizer.
void Touch(fx::Image& image)
{
    const std::size_t n = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    for (std::size_t i = 0; i < n; ++i) {
        image.pixels[i] = static_cast<unsigned short>(i);
        if (image.alpha)
            image.alpha[i] = static_cast<unsigned char>(i % 33);
    }
}

TEST(CreateImage, ReplacesBothArraysWithPixelsOnly)
{
    fx::Image image;
    fx::CreateImage(image, 7, 5, true);
    Touch(image);
    image.widthPadded = true;
    fx::CreateImage(image, 4, 3, false);
    ASSERT_NE(image.pixels, nullptr);
    EXPECT_EQ(image.alpha, nullptr);
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.height, 3);
    EXPECT_TRUE(image.widthPadded) << "CreateImage does not touch widthPadded";
    Touch(image);
}

TEST(CreateImage, WithAlphaGivesAPlaneOfTheSameSize)
{
    fx::Image image;
    fx::CreateImage(image, 4, 3, true);
    ASSERT_NE(image.pixels, nullptr);
    ASSERT_NE(image.alpha, nullptr);
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.height, 3);
    Touch(image);
}

// A new image is black and fully transparent, also where the memory it gets
// held another image's pixels a moment ago (the same size is handed the
// freed arrays again by the allocator).
TEST(CreateImage, NewPixelsAndAlphaPlaneAreZero)
{
    for (const int side : {3, 100, 200}) {
        SCOPED_TRACE(side);
        fx::Image image;
        fx::CreateImage(image, side, side, true);
        const std::size_t count = static_cast<std::size_t>(side) * side;
        std::fill_n(image.pixels, count, static_cast<unsigned short>(0xFFFF));
        std::fill_n(image.alpha, count, static_cast<unsigned char>(0xFF));
        fx::CreateImage(image, side, side, true);
        EXPECT_EQ(std::count(image.pixels, image.pixels + count, 0), static_cast<std::ptrdiff_t>(count));
        EXPECT_EQ(std::count(image.alpha, image.alpha + count, 0), static_cast<std::ptrdiff_t>(count));
    }
}

TEST(CreateImage, WorksBeforeStartUp)
{
    ASSERT_FALSE(fx_impl::context.initialised);
    fx::Image image;
    fx::CreateImage(image, 16, 16, true);
    EXPECT_NE(image.pixels, nullptr);
    EXPECT_NE(image.alpha, nullptr);
    Touch(image);
}

TEST(CreateImage, ZeroSizeGivesAnImageOfNoPixels)
{
    const std::pair<int, int> sizes[] = {{0, 0}, {0, 10}, {10, 0}};
    for (auto [w, h] : sizes) {
        fx::Image image;
        fx::CreateImage(image, w, h, true);
        EXPECT_EQ(image.width, w);
        EXPECT_EQ(image.height, h);
    }
}

struct ExhaustionCase {
    int width;
    int height;
};

// Sizes that no allocation can serve: a negative side with a positive
// partner, and products beyond 0x7FFFFFFF elements taken in 64 bits (so that
// a 32-bit product that wraps to something small does not slip through).
const ExhaustionCase kExhaustion[] = {
    {-1, 5},
    {5, -1},
    {INT_MIN, 1},
    {-65536, -65537},   // positive, but wraps to 65536 in 32 bits
    {0x10000, 0x10000}, // 2^32: wraps to 0 in 32 bits
    {0x10000, 0x10001}, // wraps to 0x10000 in 32 bits
    {0x8000, 0x10000},  // 2^31
    {46341, 46341},     // just over 2^31
    {INT_MAX, 2},
    {INT_MAX, INT_MAX},
    {INT_MIN, INT_MIN}, // wraps to 0 in 32 bits, positive in 64
};

TEST(CreateImage, ThrowsIntOneWhenMemoryRunsOut)
{
    for (const auto& c : kExhaustion) {
        for (bool withAlpha : {false, true}) {
            fx::Image image;
            fx::CreateImage(image, 3, 3, true);
            image.widthPadded = true;
            bool thrown = false;
            try {
                fx::CreateImage(image, c.width, c.height, withAlpha);
            } catch (int code) {
                thrown = true;
                EXPECT_EQ(code, 1);
            }
            SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << " alpha " << withAlpha);
            EXPECT_TRUE(thrown);
            // The old arrays are gone (the leak checker sees a lost one), the
            // new size is already recorded, and nothing new is held.
            EXPECT_EQ(image.pixels, nullptr);
            EXPECT_EQ(image.alpha, nullptr);
            EXPECT_EQ(image.width, c.width);
            EXPECT_EQ(image.height, c.height);
            EXPECT_TRUE(image.widthPadded);
        }
    }
}

// Two negative sides, or a side of 0, are not an exhausted heap: the image
// gets its (empty) array and size fields, and whatever is asked of it after
// draws and reads nothing.
TEST(CreateImage, TwoNegativeSidesOrAZeroSideGiveAnImageOfNoSize)
{
    const ExhaustionCase cases[] = {{-2, -3}, {-1, -1}, {0, -5}, {-3, 0}, {0, 0}};
    velt_test::MemoryScreen screen(8, 6, 0x1234);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        fx::Image image;
        fx::CreateImage(image, c.width, c.height, true);
        EXPECT_NE(image.pixels, nullptr);
        EXPECT_NE(image.alpha, nullptr);
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        fx::DrawImage(image, 0, 0, 0xA);
        fx::DrawImage(image, 0, 0, 8, 6, 16, 0xA);
        fx::FillColor(image, 0xFFFF);
        fx::BitBlt(image, 0, 0, 8, 6, 0, 0, 0);
        fx::blendHue(image, 0xFF);
        EXPECT_EQ(screen.back, std::vector<std::uint16_t>(48, 0x1234));
    }
}

TEST(ElementCount, Cases)
{
    struct Case {
        int w, h;
        std::int64_t want;
    };
    const Case cases[] = {
        {4, 3, 12},
        {0, 0, 0},
        {0, 7, 0},
        {1, INT_MAX, INT_MAX},
        {INT_MAX, 1, INT_MAX},
        {0x10000, 0x8000 - 1, 0x7FFF0000},
        {-1, 5, -1},
        {5, -1, -1},
        {-1, -1, 0},
        {-2, -3, 0},
        {-30000, -30000, 0},
        {-1, 0, 0},
        {0, INT_MIN, 0},
        {0x10000, 0x10000, -1},
        {0x8000, 0x10000, -1},
        {46341, 46341, -1},
        {INT_MIN, INT_MIN, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fx_impl::ElementCount(c.w, c.h), c.want) << c.w << " x " << c.h;
    }
}

TEST(ReleaseImage, FreesBothArraysAndKeepsTheFields)
{
    fx::Image image;
    fx::CreateImage(image, 6, 2, true);
    image.widthPadded = true;
    fx_impl::ReleaseImage(image);
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_EQ(image.alpha, nullptr);
    EXPECT_EQ(image.width, 6);
    EXPECT_EQ(image.height, 2);
    EXPECT_TRUE(image.widthPadded);
    fx_impl::ReleaseImage(image); // twice is harmless
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_EQ(image.alpha, nullptr);
    EXPECT_EQ(image.width, 6);
}

TEST(ReleaseImage, EmptyImageIsHarmless)
{
    fx::Image image;
    fx_impl::ReleaseImage(image);
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_EQ(image.alpha, nullptr);
}

TEST(ImageMove, ConstructionTakesTheArrays)
{
    fx::Image from;
    fx::CreateImage(from, 5, 4, true);
    from.widthPadded = true;
    unsigned short* pixels = from.pixels;
    unsigned char* alpha = from.alpha;
    fx::Image to(std::move(from));
    EXPECT_EQ(to.pixels, pixels);
    EXPECT_EQ(to.alpha, alpha);
    EXPECT_EQ(to.width, 5);
    EXPECT_EQ(to.height, 4);
    EXPECT_TRUE(to.widthPadded);
    EXPECT_EQ(from.pixels, nullptr);
    EXPECT_EQ(from.alpha, nullptr);
    Touch(to);
}

TEST(ImageMove, AssignmentFreesTheTargetsArrays)
{
    fx::Image from, to;
    fx::CreateImage(from, 5, 4, false);
    fx::CreateImage(to, 9, 9, true); // lost here would show as a leak
    unsigned short* pixels = from.pixels;
    to = std::move(from);
    EXPECT_EQ(to.pixels, pixels);
    EXPECT_EQ(to.alpha, nullptr);
    EXPECT_EQ(to.width, 5);
    EXPECT_EQ(to.height, 4);
    EXPECT_EQ(from.pixels, nullptr);
    EXPECT_EQ(from.alpha, nullptr);
    Touch(to);
}

TEST(ImageMove, SelfAssignmentKeepsTheArrays)
{
    fx::Image image;
    fx::CreateImage(image, 3, 3, true);
    unsigned short* pixels = image.pixels;
    fx::Image& alias = image;
    image = std::move(alias);
    EXPECT_EQ(image.pixels, pixels);
    Touch(image);
}

} // namespace
