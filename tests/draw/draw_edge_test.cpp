// The placement, flag, stepping and nine-slice cases that callers rely on,
// checked against values worked out by hand from the drawing rules.
#include "blit/blit.h"
#include "draw/draw_model.h"
#include "draw/draw_support.h"
#include "support/screen_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using draw_model::Blend;
using draw_test::Tag;
using draw_test::TaggedImage;

// Each fresh screen is filled with this value in both buffers, so any other value marks a written
// pixel.
constexpr std::uint16_t kFill = 0x1234;

// Places moved after n steps of S over D: ceil(n * S / D) - 1.
int Moved(int n, int S, int D) { return (n * S + D - 1) / D - 1; }

// Each test starts on a 40x30 screen built by the field initialiser. Use replaces it when a test
// needs a clean or differently sized one.
class DrawEdges : public ::testing::Test {
protected:
    void Use(int width, int height)
    {
        // The old screen is destroyed before the new one is built, so two never exist at once.
        screen_.reset();
        screen_ = std::make_unique<velt_test::MemoryScreen>(width, height, kFill);
    }

    velt_test::MemoryScreen& S() { return *screen_; }
    std::uint16_t Back(int x, int y) { return S().Back(x, y); }
    std::uint16_t Screen(int x, int y)
    {
        // The screen buffer is read row-major with the width held in the library context, not in
        // the screen object.
        return S().screen[static_cast<std::size_t>(y) * fx_impl::context.screenWidth + x];
    }
    // Width and Height read the library context, so they follow whichever screen Use last made.
    int Width() const { return fx_impl::context.screenWidth; }
    int Height() const { return fx_impl::context.screenHeight; }

    // Every back-buffer pixel inside `visible` (buffer coordinates) holds the
    // image pixel Tag(x - left, y - top), every other one the fill.
    void ExpectPlaced(int left, int top, tagRECT visible)
    {
        for (int y = 0; y < Height(); ++y) {
            for (int x = 0; x < Width(); ++x) {
                const bool inside = x >= visible.left && x < visible.right && y >= visible.top && y < visible.bottom;
                const std::uint16_t want = inside ? Tag(x - left, y - top) : kFill;
                ASSERT_EQ(Back(x, y), want) << "at (" << x << "," << y << ")";
            }
        }
    }

    // Only the back buffer is checked. Screen-buffer writes go unnoticed here.
    bool BackUnchanged()
    {
        for (auto p : S().back) {
            if (p != kFill) {
                return false;
            }
        }
        return true;
    }

    std::unique_ptr<velt_test::MemoryScreen> screen_ = std::make_unique<velt_test::MemoryScreen>(40, 30, kFill);
};

// --- Placement and clipping, 1:1 --------------------------------------------

struct PlacementCase {
    const char* name;
    int x, y;          // window position
    tagRECT clip;
    int originX, originY;
    tagRECT visible;   // expected drawn rectangle, buffer coordinates
};

// Each case draws a 10x10 image opaquely into the back buffer. For example, at (10, 10) the image
// covers 10..19, and the clip from 15 and 12 leaves {15, 12, 20, 20}.
TEST_F(DrawEdges, UnscaledPlacementAndClipping)
{
    const PlacementCase cases[] = {
        {"10x10 at (-5,-5) shows its lower-right quarter at (0,0)", -5, -5, {0, 0, 40, 30}, 0, 0, {0, 0, 5, 5}},
        {"right edge exactly on the clip right is drawn whole", 30, 3, {0, 0, 40, 30}, 0, 0, {30, 3, 40, 13}},
        {"bottom edge exactly on the clip bottom is drawn whole", 3, 20, {0, 0, 40, 30}, 0, 0, {3, 20, 13, 30}},
        {"x' = clip right draws nothing", 40, 3, {0, 0, 40, 30}, 0, 0, {0, 0, 0, 0}},
        {"y' = clip bottom draws nothing", 3, 30, {0, 0, 40, 30}, 0, 0, {0, 0, 0, 0}},
        {"right edge on the clip left draws nothing", -10, 3, {0, 0, 40, 30}, 0, 0, {0, 0, 0, 0}},
        {"cut on all four sides", 0, 0, {3, 2, 7, 8}, 0, 0, {3, 2, 7, 8}},
        {"cut at the left and top by a clip", 10, 10, {15, 12, 30, 25}, 0, 0, {15, 12, 20, 20}},
        {"right edge touching the clip left draws nothing", 10, 10, {20, 12, 30, 25}, 0, 0, {0, 0, 0, 0}},
        {"window origin is added", -3, -4, {0, 0, 40, 30}, 3, 4, {0, 0, 10, 10}},
        {"window origin moves into the clip", 0, 0, {5, 5, 40, 30}, 2, 2, {5, 5, 12, 12}},
        {"empty clip rectangle", 5, 5, {0, 0, 0, 0}, 0, 0, {0, 0, 0, 0}},
    };
    fx::Image image = TaggedImage(10, 10);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Use(40, 30);
        fx_impl::context.clipRect = c.clip;
        // The window origin is the windowRect's left and top. Its right and bottom only keep the
        // rectangle 40x30.
        fx_impl::context.windowRect = {c.originX, c.originY, c.originX + 40, c.originY + 30};
        // Flags 0x2 selects the back buffer without the plane, so every visible pixel is a plain
        // copy.
        fx::DrawImage(image, c.x, c.y, 0x2);
        ExpectPlaced(c.x + c.originX, c.y + c.originY, c.visible);
    }
}

TEST_F(DrawEdges, RowAndColumnBandsLandAtTheirPosition)
{
    fx::Image image = TaggedImage(12, 24);
    fx_impl::context.drawTarget = fx_impl::context.backBuffer;
    // Image rows 10..19 land at y 2..11 and cover image columns 0..11 at x 4..15.
    fx_impl::BlitRows(image, 4, 2, 10, 20);
    for (int y = 0; y < Height(); ++y) {
        for (int x = 0; x < Width(); ++x) {
            const bool inside = x >= 4 && x < 16 && y >= 2 && y < 12;
            ASSERT_EQ(Back(x, y), inside ? Tag(x - 4, y - 2 + 10) : kFill) << x << "," << y;
        }
    }

    Use(40, 30);
    fx_impl::context.drawTarget = fx_impl::context.backBuffer;
    // Image columns 5..7 land at x 1..3 and cover all 24 rows at y 3..26.
    fx_impl::BlitColumns(image, 1, 3, 5, 8);
    for (int y = 0; y < Height(); ++y) {
        for (int x = 0; x < Width(); ++x) {
            const bool inside = x >= 1 && x < 4 && y >= 3 && y < 27;
            ASSERT_EQ(Back(x, y), inside ? Tag(x - 1 + 5, y - 3) : kFill) << x << "," << y;
        }
    }

    // An empty band (7..7) and a reversed band (9..3) must both draw nothing, through rows and
    // through columns alike.
    for (auto band : {std::pair{7, 7}, std::pair{9, 3}}) {
        Use(40, 30);
        fx_impl::context.drawTarget = fx_impl::context.backBuffer;
        fx_impl::BlitRows(image, 0, 0, band.first, band.second);
        fx_impl::BlitColumns(image, 0, 0, band.first, band.second);
        EXPECT_TRUE(BackUnchanged()) << band.first << ".." << band.second;
    }
}

// --- Flags, draw target and levels -------------------------------------------

TEST_F(DrawEdges, FlagsChooseTargetAndPlane)
{
    // plain has no plane. clear, solid and half carry planes of 0, 32 and 16, as the case names
    // state.
    fx::Image plain = TaggedImage(4, 4);
    fx::Image clear = TaggedImage(4, 4, 0);
    fx::Image solid = TaggedImage(4, 4, 32);
    fx::Image half = TaggedImage(4, 4, 16);

    struct Case {
        const char* name;
        std::function<void()> draw;
        bool toBack;
        // rule maps a fill pixel and the image pixel to the value expected in the drawn buffer.
        std::function<std::uint16_t(std::uint16_t target, std::uint16_t source)> rule;
    };
    const auto copy = [](std::uint16_t, std::uint16_t s) { return s; };
    const auto keep = [](std::uint16_t d, std::uint16_t) { return d; };
    const Case cases[] = {
        {"flags 10 without a plane draws opaque into the back buffer", [&] { fx::DrawImage(plain, 1, 1, 10); }, true,
         copy},
        {"flags 10 through a plane of 0 leaves the target", [&] { fx::DrawImage(clear, 1, 1, 10); }, true, keep},
        {"flags 10 through a plane of 32 is opaque", [&] { fx::DrawImage(solid, 1, 1, 10); }, true, copy},
        {"flags 2 ignores the plane", [&] { fx::DrawImage(clear, 1, 1, 2); }, true, copy},
        {"flags 10 through a plane of 16 blends halfway", [&] { fx::DrawImage(half, 1, 1, 10); }, true,
         [](std::uint16_t d, std::uint16_t s) { return Blend(d, s, 16); }},
        {"flags 1 draws into the screen buffer", [&] { fx::DrawImage(plain, 1, 1, 1); }, false, copy},
        {"flags 0 draws into the screen buffer", [&] { fx::DrawImage(plain, 1, 1, 0); }, false, copy},
        {"level 32 with flags 2 is opaque", [&] { fx::DrawImage(plain, 1, 1, 32, 2); }, true, copy},
        {"level 0 leaves the back buffer", [&] { fx::DrawImage(plain, 1, 1, 0, 2); }, true, keep},
        {"level 8 with flags 10 and no plane blends by the level alone", [&] { fx::DrawImage(plain, 1, 1, 8, 10); },
         true, [](std::uint16_t d, std::uint16_t s) { return Blend(d, s, 8); }},
        {"level 8 through a plane of 16 blends twice, plane first",
         [&] { fx::DrawImage(half, 1, 1, 8, 10); }, true,
         [](std::uint16_t d, std::uint16_t s) { return Blend(d, Blend(d, s, 16), 8); }},
        {"ten arguments, flags 10, no plane: level alone",
         [&] { fx::DrawImage(plain, 1, 1, 4, 4, 8, 0, 0, 4, 4, 10); }, true,
         [](std::uint16_t d, std::uint16_t s) { return Blend(d, s, 8); }},
        {"ten arguments at level 32 are opaque", [&] { fx::DrawImage(plain, 1, 1, 4, 4, 32, 0, 0, 4, 4, 2); }, true,
         copy},
        {"five arguments, flags 10, no plane: opaque", [&] { fx::DrawImage(plain, 1, 1, 4, 4, 10); }, true, copy},
        {"six arguments, flags 10, no plane: level alone", [&] { fx::DrawImage(plain, 1, 1, 4, 4, 8, 10); }, true,
         [](std::uint16_t d, std::uint16_t s) { return Blend(d, s, 8); }},
    };
    // A fresh 8x8 screen per case puts the 4x4 image at (1, 1), so it covers x and y from 1 to 4.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Use(8, 8);
        c.draw();
        EXPECT_EQ(fx_impl::context.drawTarget, c.toBack ? fx_impl::context.backBuffer : fx_impl::context.screenBuffer);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const bool inside = x >= 1 && x < 5 && y >= 1 && y < 5;
                const std::uint16_t drawn = c.toBack ? Back(x, y) : Screen(x, y);
                const std::uint16_t other = c.toBack ? Screen(x, y) : Back(x, y);
                ASSERT_EQ(drawn, inside ? c.rule(kFill, Tag(x - 1, y - 1)) : kFill) << x << "," << y;
                // The buffer the flags did not select must keep the fill everywhere.
                ASSERT_EQ(other, kFill) << x << "," << y;
            }
        }
    }
}

// Every overload, for the draw-target rule.
std::vector<std::pair<const char*, std::function<void(fx::Image&, int, int, int)>>> AllOverloads()
{
    return {
        {"3", [](fx::Image& i, int x, int y, int f) { fx::DrawImage(i, x, y, f); }},
        {"4", [](fx::Image& i, int x, int y, int f) { fx::DrawImage(i, x, y, 16, f); }},
        {"5", [](fx::Image& i, int x, int y, int f) { fx::DrawImage(i, x, y, 6, 6, f); }},
        {"6", [](fx::Image& i, int x, int y, int f) { fx::DrawImage(i, x, y, 6, 6, 16, f); }},
        {"8", [](fx::Image& i, int x, int y, int f) { fx::DrawImage(i, x, y, 6, 6, 16, 1, 1, f); }},
        {"10", [](fx::Image& i, int x, int y, int f) { fx::DrawImage(i, x, y, 6, 6, 16, 0, 0, 4, 4, f); }},
        {"12", [](fx::Image& i, int x, int y, int f) { fx::DrawImage(i, x, y, 6, 6, 16, 1, 1, x, y, 6, 6, f); }},
    };
}

TEST_F(DrawEdges, DrawTargetStaysSelectedAndNothingHappensBeforeStartUp)
{
    fx::Image image = TaggedImage(4, 4, 20);
    for (const auto& [name, draw] : AllOverloads()) {
        SCOPED_TRACE(name);
        Use(8, 8);
        fx_impl::context.drawTarget = nullptr;
        // (100, 100) lies far outside the 8x8 screen, so these calls can only change the selected
        // target, never pixels.
        draw(image, 100, 100, 0x2 | 0x8); // wholly clipped away
        EXPECT_EQ(fx_impl::context.drawTarget, fx_impl::context.backBuffer);
        draw(image, 100, 100, 0x8);
        EXPECT_EQ(fx_impl::context.drawTarget, fx_impl::context.screenBuffer);
        EXPECT_TRUE(BackUnchanged());

        // Before start-up, no overload may draw or change the target, even with 0x2 asking for the
        // back buffer.
        fx_impl::context.initialised = false;
        fx_impl::context.drawTarget = fx_impl::context.screenBuffer;
        draw(image, 1, 1, 0x2 | 0x8);
        EXPECT_EQ(fx_impl::context.drawTarget, fx_impl::context.screenBuffer);
        EXPECT_TRUE(BackUnchanged());
        fx_impl::context.initialised = true;
    }
}

TEST_F(DrawEdges, LevelsAndPlanesAtTheEndsOfTheScale)
{
    std::mt19937 rng(7);
    fx::Image image = draw_test::MakeImage(6, 5, true, rng);
    Use(8, 8);
    // 0xA is 0x2 | 0x8: back buffer through the plane.
    fx::DrawImage(image, 1, 1, 32, 0xA);
    const auto planeThen32 = S().back;
    Use(8, 8);
    fx::DrawImage(image, 1, 1, 0xA);
    EXPECT_EQ(S().back, planeThen32) << "level 32 after the plane is the plane alone";
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) {
            const int i = y * 6 + x;
            // Each pixel blends over the fill by its own plane value.
            ASSERT_EQ(Back(x + 1, y + 1), Blend(kFill, image.pixels[i], image.alpha[i]));
        }
    }
    Use(8, 8);
    // Level 0 must leave the back buffer untouched, even with the plane applied.
    fx::DrawImage(image, 1, 1, 0, 0xA);
    EXPECT_TRUE(BackUnchanged());
}

// --- Stretching ---------------------------------------------------------------

struct StretchCase {
    const char* name;
    int imageW, imageH;
    int x, y, w, h;
    tagRECT clip;
    // Expected source pixel (column, row) of each drawn pixel, by buffer
    // position; {-1,-1} where nothing is drawn.
    std::function<std::pair<int, int>(int x, int y)> source;
};

// Each case draws opaquely into the back buffer and maps every buffer pixel to the source pixel it
// must hold. For example, halving 4 columns gives Moved(1, 4, 2) = 1 and Moved(2, 4, 2) = 3.
TEST_F(DrawEdges, StretchMappings)
{
    const tagRECT full = {0, 0, 40, 30};
    const StretchCase cases[] = {
        {"halving 4x4 takes (1,1), (3,1), (1,3), (3,3)", 4, 4, 5, 5, 2, 2, full,
         [](int x, int y) -> std::pair<int, int> {
             if (x < 5 || x > 6 || y < 5 || y > 6) return {-1, -1};
             return {2 * (x - 5) + 1, 2 * (y - 5) + 1};
         }},
        {"doubling 2x2 repeats each pixel in a 2x2 block", 2, 2, 5, 5, 4, 4, full,
         [](int x, int y) -> std::pair<int, int> {
             if (x < 5 || x > 8 || y < 5 || y > 8) return {-1, -1};
             // Moved(n, 2, 4) for n = 1..4 gives 0, 0, 1, 1, which is (x - 5) / 2.
             return {(x - 5) / 2, (y - 5) / 2};
         }},
        {"3 of 10 columns cut at the left show columns 2..8", 10, 1, -3, 5, 10, 1, full,
         [](int x, int y) -> std::pair<int, int> {
             // Three skipped columns start at Moved(3, 10, 10) = 2, and each visible column then
             // steps by one, so x = 0..6 shows columns 2..8.
             if (x > 6 || y != 5) return {-1, -1};
             return {x + 2, 0};
         }},
        {"cut only at the right shows columns 0..6", 10, 1, 33, 5, 10, 1, full,
         [](int x, int y) -> std::pair<int, int> {
             // Nothing is skipped on the left, so the visible x 33..39 shows columns 0..6.
             if (x < 33 || y != 5) return {-1, -1};
             return {x - 33, 0};
         }},
        {"half outside at the left samples with the rounded-up visible span", 10, 1, -8, 5, 16, 1, full,
         [](int x, int y) -> std::pair<int, int> {
             if (x > 7 || y != 5) return {-1, -1};
             // 8 skipped columns move the start to ceil(8*10/16) - 1 = 4;
             // the visible 8 columns step a span of ceil(8*10/16) = 5.
             return {4 + Moved(x + 1, 5, 8), 0};
         }},
        {"three source columns over two", 3, 1, 5, 5, 2, 1, full,
         [](int x, int y) -> std::pair<int, int> {
             if (x < 5 || x > 6 || y != 5) return {-1, -1};
             // Moved(1, 3, 2) = 1 and Moved(2, 3, 2) = 2 pick columns 1 and 2, skipping column 0.
             return {x - 5 + 1, 0};
         }},
        {"rows cut at the top step like columns", 1, 10, 5, -3, 1, 10, full,
         [](int x, int y) -> std::pair<int, int> {
             if (x != 5 || y > 6) return {-1, -1};
             return {0, y + 2};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Use(40, 30);
        fx_impl::context.clipRect = c.clip;
        fx::Image image = TaggedImage(c.imageW, c.imageH);
        fx::DrawImage(image, c.x, c.y, c.w, c.h, 0x2);
        for (int y = 0; y < Height(); ++y) {
            for (int x = 0; x < Width(); ++x) {
                const auto [sx, sy] = c.source(x, y);
                ASSERT_EQ(Back(x, y), sx < 0 ? kFill : Tag(sx, sy)) << "at (" << x << "," << y << ")";
            }
        }
    }
}

TEST_F(DrawEdges, StretchTouchingTheClipEdgeMatchesTheDirectScheme)
{
    // At x' = clip left exactly the clipped scheme runs; its pixels must be
    // those of the same stretch one pixel further in, where the direct
    // scheme runs.
    fx::Image image = TaggedImage(7, 5);
    const tagRECT clip = {4, 3, 36, 27};
    // The sizes cover enlarging, shrinking, same-size and large stretches of the 7x5 image. All
    // fit inside the clip at (5, 4).
    for (auto [w, h] : {std::pair{11, 9}, std::pair{3, 2}, std::pair{7, 5}, std::pair{20, 13}}) {
        Use(40, 30);
        fx_impl::context.clipRect = clip;
        fx::DrawImage(image, 4, 3, w, h, 0x2);
        std::vector<std::uint16_t> touching;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                touching.push_back(Back(4 + x, 3 + y));
            }
        }
        Use(40, 30);
        fx_impl::context.clipRect = clip;
        fx::DrawImage(image, 5, 4, w, h, 0x2);
        std::vector<std::uint16_t> inside;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                inside.push_back(Back(5 + x, 4 + y));
            }
        }
        EXPECT_EQ(touching, inside) << w << "x" << h;
    }
}

TEST_F(DrawEdges, FullSizeStretchEqualsTheUnscaledDraw)
{
    std::mt19937 rng(11);
    fx::Image image = draw_test::MakeImage(9, 7, true, rng);
    // Placements cut at the right or bottom, or not at all.
    for (auto [x, y] : {std::pair{3, 4}, std::pair{35, 2}, std::pair{1, 26}, std::pair{36, 27}, std::pair{0, 0}}) {
        // Each placement is checked both opaque (0x2) and through the plane (0xA).
        for (int flags : {0x2, 0xA}) {
            Use(40, 30);
            fx::DrawImage(image, x, y, flags);
            const auto unscaled = S().back;
            Use(40, 30);
            fx::DrawImage(image, x, y, 9, 7, flags);
            EXPECT_EQ(S().back, unscaled) << x << "," << y << " flags " << flags;
        }
    }
}

TEST_F(DrawEdges, SourceRectangleBounds)
{
    struct Case {
        const char* name;
        int sx, sy, sw, sh;
        bool draws;
    };
    // A source rectangle reaching outside the image is refused whole rather than clipped.
    const Case cases[] = {
        {"sx + sw = width is accepted", 4, 0, 6, 10, true},
        {"sy + sh = height is accepted", 0, 3, 10, 7, true},
        {"sx + sw = width + 1 draws nothing", 4, 0, 7, 10, false},
        {"sy + sh = height + 1 draws nothing", 0, 3, 10, 8, false},
        {"sx = -1 draws nothing", -1, 0, 5, 5, false},
        {"sy = -1 draws nothing", 0, -1, 5, 5, false},
    };
    fx::Image image = TaggedImage(10, 10);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Use(40, 30);
        fx::DrawImage(image, 2, 2, 8, 8, 32, c.sx, c.sy, c.sw, c.sh, 0x2);
        EXPECT_EQ(!BackUnchanged(), c.draws);
        if (c.draws) {
            // The first destination pixel samples Moved(1, s, 8) into the source. For sw = 6 that
            // is (6 + 7) / 8 - 1 = 0, and for sh = 10 it is 1.
            EXPECT_EQ(Back(2, 2), Tag(c.sx + Moved(1, c.sw, 8), c.sy + Moved(1, c.sh, 8)));
            // The last destination pixel always maps to the last source pixel, since Moved(8, s,
            // 8) = s - 1.
            EXPECT_EQ(Back(9, 9), Tag(c.sx + c.sw - 1, c.sy + c.sh - 1));
        }
    }
}

// --- Nine-slice frames --------------------------------------------------------

// Expected source pixel of frame pixel (i, j) of a w x h frame drawn from a
// W x H image with corners cw x ch, by the pieces and the stepping rule.
std::pair<int, int> FrameSource(int i, int j, int w, int h, int W, int H, int cw, int ch)
{
    const auto axis = [](int k, int size, int image, int corner) {
        if (k < corner) {
            return k;
        }
        if (k >= size - corner) {
            return image - corner + (k - (size - corner));
        }
        // Here the span is image - 2 * corner source pixels over size - 2 * corner frame pixels,
        // counted from the first middle pixel.
        return corner + Moved(k - corner + 1, image - 2 * corner, size - 2 * corner);
    };
    return {axis(i, w, W, cw), axis(j, h, H, ch)};
}

TEST_F(DrawEdges, NineSliceFrameOfThirtyDrawnAtHundredByFifty)
{
    // The uniform plane of 32 makes every piece an exact copy.
    fx::Image image = TaggedImage(30, 30, 32);
    for (bool boxed : {false, true}) {
        SCOPED_TRACE(boxed ? "twelve arguments, box = destination" : "eight arguments");
        Use(120, 80);
        if (boxed) {
            // A box equal to the destination must give the same frame as the eight-argument call.
            fx::DrawImage(image, 5, 6, 100, 50, 32, 10, 10, 5, 6, 100, 50, 0xA);
        } else {
            fx::DrawImage(image, 5, 6, 100, 50, 32, 10, 10, 0xA);
        }
        for (int y = 0; y < 80; ++y) {
            for (int x = 0; x < 120; ++x) {
                const bool inside = x >= 5 && x < 105 && y >= 6 && y < 56;
                if (!inside) {
                    ASSERT_EQ(Back(x, y), kFill) << x << "," << y;
                    continue;
                }
                const auto [sx, sy] = FrameSource(x - 5, y - 6, 100, 50, 30, 30, 10, 10);
                ASSERT_EQ(Back(x, y), Tag(sx, sy)) << x << "," << y;
            }
        }
    }
}

TEST_F(DrawEdges, NineSliceNarrowFrames)
{
    fx::Image image = TaggedImage(30, 30, 32);
    // w = 2cw: the corners meet, the middle pieces have no width.
    fx::DrawImage(image, 2, 2, 20, 30, 32, 10, 10, 0xA);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            if (x < 2 || x >= 22 || y < 2) {
                ASSERT_EQ(Back(x, y), kFill) << x << "," << y;
            } else {
                const auto [sx, sy] = FrameSource(x - 2, y - 2, 20, 30, 30, 30, 10, 10);
                ASSERT_EQ(Back(x, y), Tag(sx, sy)) << x << "," << y;
            }
        }
    }

    // w < 2cw: the right-hand corners, drawn later, blend over the left ones
    // by 2cw - w = 4 columns.
    Use(40, 30);
    // With w = 16 and cw = 10, the right corners start at frame column 6 and use image columns
    // 20..29. At level 16 each corner blends over what lies below it.
    fx::DrawImage(image, 2, 2, 16, 20, 16, 10, 10, 0xA);
    for (int y = 2; y < 12; ++y) {
        for (int x = 2; x < 18; ++x) {
            const int i = x - 2;
            const std::uint16_t left = i < 10 ? Blend(kFill, Tag(i, y - 2), 16) : kFill;
            // For i = 8, the left corner's blend of Tag(8, j) over the fill is then blended with
            // Tag(22, j).
            const std::uint16_t want = i >= 6 ? Blend(left, Tag(20 + i - 6, y - 2), 16) : left;
            ASSERT_EQ(Back(x, y), want) << x << "," << y;
        }
    }
}

TEST_F(DrawEdges, NineSliceNeedsThePlaneAndBitEight)
{
    fx::Image withPlane = TaggedImage(12, 12, 32);
    fx::Image withoutPlane = TaggedImage(12, 12);
    // Both nine-slice overloads are checked, with a box covering the whole screen for the
    // twelve-argument one.
    const std::function<void(fx::Image&, int)> overloads[] = {
        [](fx::Image& i, int f) { fx::DrawImage(i, 1, 1, 20, 20, 32, 3, 3, f); },
        [](fx::Image& i, int f) { fx::DrawImage(i, 1, 1, 20, 20, 32, 3, 3, 0, 0, 40, 30, f); },
    };
    for (const auto& draw : overloads) {
        Use(40, 30);
        fx_impl::context.drawTarget = nullptr;
        // Without bit 0x8 nothing is drawn, yet the back buffer is still selected.
        draw(withPlane, 0x2);
        EXPECT_EQ(fx_impl::context.drawTarget, fx_impl::context.backBuffer);
        // Bit 0x8 on an image without a plane draws nothing either. The unchanged check covers
        // both draws.
        draw(withoutPlane, 0xA);
        EXPECT_TRUE(BackUnchanged());
        draw(withPlane, 0xA);
        EXPECT_FALSE(BackUnchanged());
    }
}

TEST_F(DrawEdges, NineSliceBoxCoveringTheLeftHalf)
{
    fx::Image image = TaggedImage(30, 30, 32);
    // The box {2, 3, 18, 24} covers frame columns 2..19 of the 36-wide frame at x 2..37.
    fx::DrawImage(image, 2, 3, 36, 24, 32, 6, 6, 2, 3, 18, 24, 0xA);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool frame = x >= 2 && x < 38 && y >= 3 && y < 27;
            // With 6-pixel corners, the right-hand corners occupy x 32..37 and rows 3..8 and
            // 21..26. The test expects them drawn even though they lie outside the box.
            const bool rightCorner = x >= 32 && (y < 9 || y >= 21);
            const bool inBox = x < 20;
            if (frame && (inBox || rightCorner)) {
                const auto [sx, sy] = FrameSource(x - 2, y - 3, 36, 24, 30, 30, 6, 6);
                ASSERT_EQ(Back(x, y), Tag(sx, sy)) << x << "," << y;
            } else {
                ASSERT_EQ(Back(x, y), kFill) << x << "," << y;
            }
        }
    }
}

TEST_F(DrawEdges, NineSliceLevels)
{
    std::mt19937 rng(5);
    fx::Image image = draw_test::MakeImage(12, 12, true, rng);
    // This draw uses the default 40x30 screen. Level 0 must leave it untouched, so the next draw
    // starts on pure fill.
    fx::DrawImage(image, 1, 1, 12, 12, 0, 4, 4, 0xA);
    EXPECT_TRUE(BackUnchanged()) << "level 0";
    // A 12x12 frame from a 12x12 image maps each pixel to itself, since Moved(n, 4, 4) = n - 1.
    // The result is a plane blend at the same position.
    fx::DrawImage(image, 1, 1, 12, 12, 32, 4, 4, 0xA);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            const int i = y * 12 + x;
            ASSERT_EQ(Back(x + 1, y + 1), Blend(kFill, image.pixels[i], image.alpha[i])) << x << "," << y;
        }
    }
}

} // namespace
