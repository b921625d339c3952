// Colour fills of the draw target and of images: target choice, the plain
// store at level 32 against the blend below it, and rectangles of every
// shape and size, including ones that reach outside their buffer or image.
#include "fill/guarded_screen.h"
#include "fill/reference.h"

#include <velt/velt.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using velt_test::GuardedImage;
using velt_test::GuardedScreen;
namespace reference = velt_test::reference;

reference::Screen Plain(int width, int height, int orientation = 0)
{
    reference::Screen s;
    s.width = width;
    s.height = height;
    s.orientation = orientation;
    s.modeWidth = height;
    return s;
}

struct WholeFillCase {
    int orientation;
    int flags;
    bool backFilled;
    bool panelFilled;
};

TEST(FillColorWhole, ChoosesTargetAndRefusesARotatedPanel)
{
    static constexpr WholeFillCase kCases[] = {
        {0, 0x2, true, false},  {0, 0x0, false, true},  {0, 0x8, false, true}, {1, 0x0, false, false},
        {4, 0x0, false, false}, {2, 0x0, false, false}, {1, 0x2, true, false}, {4, 0xFFFF, true, false},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(testing::Message() << "orientation " << k.orientation << " flags " << k.flags);
        GuardedScreen screen(Plain(7, 5, k.orientation));
        // A window and a clip rectangle that the whole fill must not heed.
        fx_impl::context.windowRect = {2, 1, 5, 4};
        fx_impl::context.clipRect = {1, 1, 2, 2};
        const auto back = screen.Back();
        const auto panel = screen.Panel().pixels;
        fx::FillColor(0x1234, k.flags);
        EXPECT_EQ(screen.Back(), k.backFilled ? std::vector<std::uint16_t>(back.size(), 0x1234) : back);
        EXPECT_EQ(screen.Panel().pixels, k.panelFilled ? std::vector<std::uint16_t>(panel.size(), 0x1234) : panel);
        // The target is chosen even when the fill is then refused.
        EXPECT_EQ(fx_impl::context.drawTarget,
                  (k.flags & 0x2) != 0 ? fx_impl::context.backBuffer : fx_impl::context.screenBuffer);
        EXPECT_TRUE(screen.CanariesIntact());
    }
}

TEST(FillColorRect, RefusedOnARotatedPanelButTargetSet)
{
    for (int orientation : {1, 2, 4}) {
        GuardedScreen screen(Plain(6, 6, orientation));
        const auto panel = screen.Panel().pixels;
        fx::FillColor(1, 1, 3, 3, 0xFFFF, 32, 0);
        EXPECT_EQ(screen.Panel().pixels, panel) << orientation;
        EXPECT_EQ(fx_impl::context.drawTarget, fx_impl::context.screenBuffer) << orientation;
    }
}

struct LevelCase {
    int level;
    std::uint16_t before;
    std::uint16_t colour;
    std::uint16_t after;
};

TEST(FillColorRect, LevelsStoreBlendOrKeep)
{
    static constexpr LevelCase kCases[] = {
        {32, 0x1234, 0xF81F, 0xF81F},      // stored exactly
        {31, 0x0000, 0xFFFF, 0xF7BE},      // red 30, green 61, blue 30
        {31, 0xFFFF, 0x0000, 0x0841},      // 1/32 of the old pixel survives (rounded)
        {16, 0xFFFF, 0x0000, 0x8410},      // the mean, halves going up
        {1, 0x0000, 0xFFFF, 0x0841},       // red (31 + 16) / 32 = 1, green (63 + 16) / 32 = 2
        {0, 0x1234, 0xFFFF, 0x1234},       // unchanged
        {-1, 0x1234, 0xFFFF, 0x1234},      // below the scale: unchanged
        {INT_MIN, 0x1234, 0xFFFF, 0x1234}, // far below
        {33, 0x1234, 0xF81F, 0xF81F},      // above the scale: stored
        {INT_MAX, 0x1234, 0xF81F, 0xF81F}, // far above
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(testing::Message() << "level " << k.level);
        GuardedScreen screen(Plain(4, 4));
        screen.SetBack(std::vector<std::uint16_t>(16, k.before));
        fx::FillColor(1, 1, 2, 2, k.colour, k.level, 0x2);
        const auto back = screen.Back();
        EXPECT_EQ(back[5], k.after);
        EXPECT_EQ(back[10], k.after);
        EXPECT_EQ(back[0], k.before);
        EXPECT_EQ(back[15], k.before);
        EXPECT_TRUE(screen.CanariesIntact());
    }
}

// Every target pixel value at every level, for a few colours, against the
// per-channel formula.
TEST(FillColorRect, BlendsEveryPixelValueAtEveryLevel)
{
    GuardedScreen screen(Plain(256, 256));
    std::vector<std::uint16_t> all(65536);
    for (std::size_t i = 0; i < all.size(); ++i) {
        all[i] = static_cast<std::uint16_t>(i);
    }
    for (std::uint16_t colour : {0x0000, 0xFFFF, 0x8410, 0xF81F, 0x07E0, 0x1234}) {
        for (int level = 0; level <= 32; ++level) {
            screen.SetBack(all);
            fx::FillColor(0, 0, 256, 256, colour, level, 0x2);
            const auto back = screen.Back();
            for (std::size_t i = 0; i < all.size(); ++i) {
                ASSERT_EQ(back[i], reference::Blend(all[i], colour, level))
                    << "pixel " << i << " colour " << colour << " level " << level;
            }
        }
    }
}

// Rectangles in window coordinates against a 10 x 8 screen whose window
// origin is (ox, oy); the expected area is given in buffer coordinates.
struct RectCase {
    int ox, oy;
    int x, y, w, h;
    int left, top, right, bottom; // expected area, empty when left >= right
};

TEST(FillColorRect, FillsOnlyThePartInsideTheBuffer)
{
    static constexpr RectCase kCases[] = {
        {0, 0, 2, 3, 4, 2, 2, 3, 6, 5},             // inside
        {3, 2, 2, 3, 4, 2, 5, 5, 9, 7},             // window origin added
        {0, 0, -3, -2, 6, 5, 0, 0, 3, 3},           // across the top left
        {0, 0, 8, 6, 5, 5, 8, 6, 10, 8},            // across the bottom right
        {0, 0, -5, 0, 30, 1, 0, 0, 10, 1},          // wider than the buffer
        {0, 0, 10, 0, 3, 3, 0, 0, 0, 0},            // just right of it
        {0, 0, 0, 8, 3, 3, 0, 0, 0, 0},             // just below it
        {0, 0, 2, 2, 0, 3, 0, 0, 0, 0},             // zero width
        {0, 0, 2, 2, 3, -1, 0, 0, 0, 0},            // negative height
        {0, 0, 5, 5, -3, -3, 0, 0, 0, 0},           // negative both
        {0, 0, INT_MAX, 0, INT_MAX, 8, 0, 0, 0, 0}, // far right, huge width
        {0, 0, INT_MIN, 0, INT_MAX, 8, 0, 0, 0, 0}, // ends before the buffer
        {0, 0, INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, 0, 0},
        {0, 0, -1, -1, INT_MAX, INT_MAX, 0, 0, 10, 8}, // covers all
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX, 4, 4, 0, 0, 0, 0},
        {INT_MIN, 0, INT_MIN, 0, 4, 4, 0, 0, 0, 0},
        {INT_MAX, 0, INT_MIN, 0, 4, 4, 0, 0, 3, 4}, // the sums cancel: x' = -1
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(testing::Message() << "origin (" << k.ox << ", " << k.oy << ") rect (" << k.x << ", " << k.y
                                        << ", " << k.w << ", " << k.h << ")");
        GuardedScreen screen(Plain(10, 8));
        fx_impl::context.windowRect = {k.ox, k.oy, k.ox, k.oy};
        auto expected = screen.Back();
        for (int r = k.top; r < k.bottom; ++r) {
            for (int c = k.left; c < k.right; ++c) {
                expected[static_cast<std::size_t>(r) * 10 + c] = 0xABCD;
            }
        }
        fx::FillColor(k.x, k.y, k.w, k.h, 0xABCD, 32, 0x2);
        EXPECT_EQ(screen.Back(), expected);
        EXPECT_TRUE(screen.CanariesIntact());
        // The blended path walks the same area.
        GuardedScreen blended(Plain(10, 8));
        fx_impl::context.windowRect = {k.ox, k.oy, k.ox, k.oy};
        auto mixed = blended.Back();
        for (int r = k.top; r < k.bottom; ++r) {
            for (int c = k.left; c < k.right; ++c) {
                auto& p = mixed[static_cast<std::size_t>(r) * 10 + c];
                p = reference::Blend(p, 0xABCD, 9);
            }
        }
        fx::FillColor(k.x, k.y, k.w, k.h, 0xABCD, 9, 0x2);
        EXPECT_EQ(blended.Back(), mixed);
        EXPECT_TRUE(blended.CanariesIntact());
    }
}

// Every run length from 1 to 300 and every start offset within a few
// pixels, so that the head, the doubling copies and the tail of a run all
// end exactly where they should.
TEST(FillColorRect, EveryWidthFillsExactlyItsRun)
{
    GuardedScreen screen(Plain(304, 3));
    for (int w = 1; w <= 300; ++w) {
        for (int x : {0, 1, 3}) {
            auto expected = screen.Back();
            reference::FillRect(expected, screen.model, x, 1, w, 2, static_cast<std::uint16_t>(w), 32);
            fx::FillColor(x, 1, w, 2, static_cast<std::uint16_t>(w), 32, 0x2);
            ASSERT_EQ(screen.Back(), expected) << "width " << w << " at " << x;
        }
        GuardedImage image(w, 2, std::vector<std::uint16_t>(static_cast<std::size_t>(w) * 2, 0));
        fx::FillColor(image.image, 0x4321);
        ASSERT_EQ(image.Pixels(), std::vector<std::uint16_t>(static_cast<std::size_t>(w) * 2, 0x4321)) << w;
        ASSERT_TRUE(image.CanariesIntact()) << w;
    }
    EXPECT_TRUE(screen.CanariesIntact());
}

TEST(FillColorRect, IgnoresTheClipRectangle)
{
    GuardedScreen screen(Plain(6, 6));
    fx_impl::context.clipRect = {0, 0, 1, 1};
    fx::FillColor(2, 2, 2, 2, 0x0F0F, 32, 0);
    EXPECT_EQ(screen.Panel().pixels[2 * 6 + 2], 0x0F0F);
    EXPECT_EQ(screen.Panel().pixels[3 * 6 + 3], 0x0F0F);
}

TEST(FillColorDrawTarget, MissingBufferIsLeftAlone)
{
    // A lock that gave no memory leaves a null buffer behind.
    GuardedScreen screen(Plain(4, 4));
    fx_impl::context.backBuffer = nullptr;
    fx_impl::context.screenBuffer = nullptr;
    fx::FillColor(0x1111, 0x2);
    fx::FillColor(0x1111, 0x0);
    fx::FillColor(0, 0, 4, 4, 0x1111, 32, 0x2);
    fx::FillColor(0, 0, 4, 4, 0x1111, 7, 0x0);
    EXPECT_EQ(fx_impl::context.drawTarget, nullptr);
    EXPECT_TRUE(screen.CanariesIntact());
}

TEST(FillColorDrawTarget, DoesNothingBeforeStartUp)
{
    GuardedScreen screen(Plain(4, 4));
    fx_impl::context.initialised = false;
    const auto back = screen.Back();
    std::vector<std::uint16_t> pixels(4, 7);
    GuardedImage image(2, 2, pixels);
    fx::FillColor(0x1111, 0x2);
    fx::FillColor(0, 0, 4, 4, 0x1111, 32, 0x2);
    fx::FillColor(image.image, 0x1111);
    fx::FillColor(image.image, 0, 0, 2, 2, 0x1111);
    EXPECT_EQ(fx_impl::context.drawTarget, nullptr);
    EXPECT_EQ(screen.Back(), back);
    EXPECT_EQ(image.Pixels(), pixels);
}

TEST(FillColorImage, FillsEveryPixelAndLeavesAlpha)
{
    GuardedScreen screen(Plain(2, 2));
    GuardedImage image(5, 3, std::vector<std::uint16_t>(15, 0));
    unsigned char alpha[15] = {};
    image.image.alpha = alpha;
    fx::FillColor(image.image, 0x7E0);
    image.image.alpha = nullptr;
    EXPECT_EQ(image.Pixels(), std::vector<std::uint16_t>(15, 0x7E0));
    EXPECT_EQ(std::count(alpha, alpha + 15, 0), 15);
    EXPECT_TRUE(image.CanariesIntact());
}

struct ImageShapeCase {
    int width;
    int height;
};

TEST(FillColorImage, EmptyOrPixellessImagesAreLeftAlone)
{
    GuardedScreen screen(Plain(2, 2));
    static constexpr ImageShapeCase kShapes[] = {{0, 4}, {4, 0}, {-2, -3}, {-2, 3}, {INT_MIN, INT_MIN}};
    for (const auto& k : kShapes) {
        SCOPED_TRACE(testing::Message() << k.width << " x " << k.height);
        GuardedImage image(k.width, k.height, {});
        fx::FillColor(image.image, 0x1111);
        fx::FillColor(image.image, 0, 0, 4, 4, 0x1111);
        EXPECT_TRUE(image.CanariesIntact());
    }
    fx::Image none;
    none.width = 8;
    none.height = 8;
    fx::FillColor(none, 0x1111);
    fx::FillColor(none, 0, 0, 8, 8, 0x1111);
    EXPECT_EQ(none.pixels, nullptr);
}

TEST(FillColorImage, RectFillsOnlyThePartInsideTheImage)
{
    GuardedScreen screen(Plain(2, 2));
    // Same table as the buffer fill, against a 10 x 8 image; the window
    // origin plays no part in image fills.
    static constexpr RectCase kCases[] = {
        {0, 0, 2, 3, 4, 2, 2, 3, 6, 5},
        {5, 5, 2, 3, 4, 2, 2, 3, 6, 5},
        {0, 0, -3, -2, 6, 5, 0, 0, 3, 3},
        {0, 0, 8, 6, 5, 5, 8, 6, 10, 8},
        {0, 0, 10, 0, 3, 3, 0, 0, 0, 0},
        {0, 0, 2, 2, -3, 3, 0, 0, 0, 0},
        {0, 0, INT_MAX, INT_MAX, INT_MAX, INT_MAX, 0, 0, 0, 0},
        {0, 0, INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, 0, 0},
        {0, 0, -1, -1, INT_MAX, INT_MAX, 0, 0, 10, 8},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(testing::Message() << "rect (" << k.x << ", " << k.y << ", " << k.w << ", " << k.h << ")");
        fx_impl::context.windowRect = {k.ox, k.oy, k.ox, k.oy};
        std::mt19937 random(7);
        GuardedImage image(10, 8, velt_test::RandomPixels(random, 80));
        auto expected = image.Pixels();
        for (int r = k.top; r < k.bottom; ++r) {
            for (int c = k.left; c < k.right; ++c) {
                expected[static_cast<std::size_t>(r) * 10 + c] = 0x5555;
            }
        }
        fx::FillColor(image.image, k.x, k.y, k.w, k.h, 0x5555);
        EXPECT_EQ(image.Pixels(), expected);
        EXPECT_TRUE(image.CanariesIntact());
    }
}

} // namespace
