#include "effects/trapezoid.h"

#include "effects/reference.h"
#include "support/screen_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using fx_impl::context;
using velt_test::MemoryScreen;

void FillRandom(fx::Image& image, int width, int height, std::mt19937& rng)
{
    fx::CreateImage(image, width, height, false);
    std::uniform_int_distribution<int> pixel(0, 0xFFFF);
    for (int i = 0; i < width * height; ++i)
        image.pixels[i] = static_cast<unsigned short>(pixel(rng));
}

void FillPlain(fx::Image& image, int width, int height, unsigned short colour)
{
    fx::CreateImage(image, width, height, false);
    for (int i = 0; i < width * height; ++i)
        image.pixels[i] = colour;
}

struct Call {
    bool rows;
    bool smooth;
    int a, b, count, at, centre, first, end;
};

void Draw(const fx::Image& image, const Call& c)
{
    if (c.rows) {
        (c.smooth ? fx_impl::DrawRowTrapezoidSmooth : fx_impl::DrawRowTrapezoid)(image, c.a, c.b, c.count, c.centre,
                                                                                 c.at, c.first, c.end);
    } else {
        (c.smooth ? fx_impl::DrawColumnTrapezoidSmooth : fx_impl::DrawColumnTrapezoid)(image, c.a, c.b, c.count, c.at,
                                                                                       c.centre, c.first, c.end);
    }
}

void DrawReference(velt_ref::Canvas& canvas, const velt_ref::Picture& src, const Call& c)
{
    if (c.rows)
        velt_ref::RowTrapezoid(canvas, src, c.smooth, c.a, c.b, c.count, c.centre, c.at, c.first, c.end);
    else
        velt_ref::ColumnTrapezoid(canvas, src, c.smooth, c.a, c.b, c.count, c.at, c.centre, c.first, c.end);
}

std::string Describe(const Call& c)
{
    return std::string(c.rows ? "row" : "column") + (c.smooth ? " smooth" : " nearest") + " a=" + std::to_string(c.a) +
           " b=" + std::to_string(c.b) + " count=" + std::to_string(c.count) + " at=" + std::to_string(c.at) +
           " centre=" + std::to_string(c.centre) + " source=" + std::to_string(c.first) + ".." + std::to_string(c.end);
}

int CountDifferences(const std::vector<std::uint16_t>& a, const std::vector<std::uint16_t>& b)
{
    int n = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        n += a[i] != b[i];
    return n;
}

// Random trapezoids of both orientations and qualities, over random clip
// rectangles, against the plain reference. Each seed is one case.
TEST(Trapezoid, MatchesReferenceOnRandomCases)
{
    const int width = 96, height = 80;
    for (unsigned seed = 1; seed <= 4000; ++seed) {
        std::mt19937 rng(seed);
        auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        MemoryScreen screen(width, height);
        for (auto& p : screen.back)
            p = static_cast<std::uint16_t>(uni(0, 0xFFFF));
        tagRECT clip{0, 0, width, height};
        if (uni(0, 2) != 0) {
            clip.left = uni(0, width - 1);
            clip.right = uni(clip.left + 1, width);
            clip.top = uni(0, height - 1);
            clip.bottom = uni(clip.top + 1, height);
        }
        context.clipRect = clip;

        fx::Image image;
        const int iw = uni(2, 40), ih = uni(2, 40);
        FillRandom(image, iw, ih, rng);
        Call c{};
        c.rows = uni(0, 1) == 0;
        c.smooth = uni(0, 1) == 0;
        c.a = uni(-20, 160);
        c.b = uni(0, 3) == 0 ? c.a : uni(-20, 160);
        c.count = uni(-2, 140);
        c.at = uni(-120, c.rows ? height + 20 : width + 20);
        c.centre = uni(-60, c.rows ? width + 60 : height + 60);
        const int sourceSize = c.rows ? ih : iw;
        c.first = uni(0, sourceSize - 1);
        c.end = uni(c.first, sourceSize);

        velt_ref::Canvas expected{width, height, clip, screen.back};
        DrawReference(expected, velt_ref::FromImage(image), c);
        Draw(image, c);
        const int differences = CountDifferences(screen.back, expected.pixels);
        ASSERT_EQ(differences, 0) << "seed " << seed << ": " << Describe(c) << " clip (" << clip.left << "," << clip.top
                                  << "," << clip.right << "," << clip.bottom << ") image " << iw << "x" << ih;
    }
}

// An unclipped rectangle: w pixels wide on every row, the outermost pixel on
// each side at half strength, the others at full strength.
TEST(Trapezoid, RectangleHasHalfStrengthSides)
{
    MemoryScreen screen(64, 32, 0x0000);
    fx::Image white;
    FillPlain(white, 20, 10, 0xFFFF);
    fx_impl::DrawRowTrapezoid(white, 20, 20, 10, 30, 5, 0, 10);
    const int leftStart = 30 - 10;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            std::uint16_t want = 0;
            if (y >= 5 && y < 15 && x >= leftStart && x <= leftStart + 19)
                want = (x == leftStart || x == leftStart + 19) ? 0x8410 : 0xFFFF;
            ASSERT_EQ(screen.Back(x, y), want) << x << "," << y;
        }
    }
}

// The column rectangle: h inner pixels and the bottom end at half strength,
// no half-strength pixel at the top.
TEST(Trapezoid, ColumnRectangleEndsWithHalfStrengthBottom)
{
    MemoryScreen screen(32, 64, 0x0000);
    fx::Image white;
    FillPlain(white, 10, 20, 0xFFFF);
    fx_impl::DrawColumnTrapezoid(white, 20, 20, 10, 5, 30, 0, 10);
    // Equal heights: h = 20 and dH = 0, so the first column already drops
    // two rows (one at each end) and keeps that loss.
    for (int x = 5; x < 15; ++x) {
        for (int y = 0; y < 64; ++y) {
            std::uint16_t want = 0;
            if (y >= 21 && y < 39)
                want = 0xFFFF;
            else if (y == 39)
                want = 0x8410;
            ASSERT_EQ(screen.Back(x, y), want) << x << "," << y;
        }
    }
    EXPECT_EQ(screen.Back(4, 30), 0);
    EXPECT_EQ(screen.Back(15, 30), 0);
}

// A single output row shows the last row of the band.
TEST(Trapezoid, OneRowShowsTheLastSourceRow)
{
    MemoryScreen screen(40, 10, 0);
    fx::Image image;
    fx::CreateImage(image, 8, 6, false);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            image.pixels[y * 8 + x] = static_cast<unsigned short>(0x100 * y);
    fx_impl::DrawRowTrapezoid(image, 12, 12, 1, 20, 4, 1, 5);
    EXPECT_EQ(screen.Back(20, 4), 0x400);
}

TEST(Trapezoid, NarrowRowsAreLeftOutAndShortColumnsKeepTheirEnd)
{
    MemoryScreen screen(40, 40, 0);
    fx::Image white;
    FillPlain(white, 8, 8, 0xFFFF);
    // topWidth 2 with equal widths: every row is 1 pixel wide, so nothing.
    fx_impl::DrawRowTrapezoid(white, 2, 2, 5, 20, 10, 0, 8);
    for (auto p : screen.back)
        ASSERT_EQ(p, 0);
    // A column of visible height 1: one inner pixel and the end below it.
    fx_impl::DrawColumnTrapezoid(white, 3, 3, 1, 7, 20, 0, 8);
    int inner = 0, ends = 0;
    for (int y = 0; y < 40; ++y) {
        inner += screen.Back(7, y) == 0xFFFF;
        ends += screen.Back(7, y) == 0x8410;
    }
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(ends, 1);
}

// Clipping at the top, bottom and left keeps every pixel where the unclipped
// trapezoid put it; at the right edge rows get their end pixels at the clip.
TEST(Trapezoid, ClippingDoesNotMoveTheTexture)
{
    std::mt19937 rng(77);
    fx::Image image;
    FillRandom(image, 30, 25, rng);
    const tagRECT clip{13, 9, 70, 41};
    for (bool smooth : {false, true}) {
        for (bool rows : {true, false}) {
            const Call c =
                rows ? Call{true, smooth, 20, 70, 40, 0, 30, 0, 25} : Call{false, smooth, 20, 60, 50, 0, 25, 0, 30};
            MemoryScreen whole(80, 50, 0x1234);
            Draw(image, c);
            const std::vector<std::uint16_t> unclipped = whole.back;
            MemoryScreen cut(80, 50, 0x1234);
            context.clipRect = clip;
            Draw(image, c);
            for (int y = 0; y < 50; ++y) {
                for (int x = 0; x < 80; ++x) {
                    const bool inside = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
                    const std::uint16_t got = cut.Back(x, y);
                    if (!inside) {
                        ASSERT_EQ(got, 0x1234) << x << "," << y;
                    } else if (!rows || x < clip.right - 2) {
                        ASSERT_EQ(got, unclipped[y * 80 + x]) << x << "," << y << " rows " << rows;
                    }
                }
            }
        }
    }
}

TEST(Trapezoid, StartingAboveTheClipByItsHeightDrawsNothing)
{
    MemoryScreen screen(40, 40, 0x5555);
    context.clipRect = {0, 10, 40, 40};
    fx::Image white;
    FillPlain(white, 8, 8, 0xFFFF);
    fx_impl::DrawRowTrapezoidSmooth(white, 20, 30, 10, 20, 0, 0, 8);
    fx_impl::DrawColumnTrapezoidSmooth(white, 20, 30, 10, -10, 20, 0, 8);
    for (auto p : screen.back)
        ASSERT_EQ(p, 0x5555);
}

// Calls outside the rasterisers' usual range: whatever they are given, no
// pixel outside the clip rectangle changes, nothing is read outside the
// image (the sanitizer build checks the reads), and the call comes back.
TEST(Trapezoid, BadArgumentsStayInsideClipAndImage)
{
    const int width = 50, height = 40;
    const tagRECT clip{5, 6, 44, 33};
    std::mt19937 rng(99);
    fx::Image image, thin, flat;
    FillRandom(image, 9, 7, rng);
    FillRandom(thin, 1, 7, rng);
    FillRandom(flat, 9, 1, rng);
    const int big = INT_MAX, small = INT_MIN;
    const Call calls[] = {
        {true, true, 30, 30, 20, 10, 25, 0, 7},   // ordinary
        {true, true, 30, 30, 20, 10, 25, -5, 30}, // rows outside the image
        {true, true, big, small, big, small, big, small, big},
        {true, false, small, big, big, 0, 0, big, small},
        {true, true, big, big, big, -big, 25, 0, 7},      // starts far above
        {true, true, 1 << 30, 1 << 30, 30, 10, 25, 0, 7}, // far wider than the screen
        {true, true, -40, -90, 30, 8, 25, 0, 7},          // negative widths
        {false, true, 30, 30, 20, 10, 20, 0, 9},
        {false, true, 30, 30, 20, 10, 20, -4, 40},
        {false, true, big, small, big, small, big, small, big},
        {false, false, small, big, big, 0, 0, big, small},
        {false, true, 1 << 30, 1 << 30, 30, 10, 20, 0, 9},
        {false, true, -40, -90, 30, 8, 20, 0, 9},
    };
    for (const Call& c : calls) {
        for (const fx::Image* src : {&image, &thin, &flat}) {
            MemoryScreen screen(width, height, 0xABCD);
            context.clipRect = clip;
            Draw(*src, c);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) {
                        ASSERT_EQ(screen.Back(x, y), 0xABCD) << Describe(c) << " at " << x << "," << y;
                    }
                }
            }
        }
    }
}

// A one-pixel-wide source (rows) or one-row-high source (columns) has no
// neighbour for the mixes; each pixel is then mixed with itself, so the
// smooth variant draws what the nearest one draws.
TEST(Trapezoid, SingleLineSourcesMixWithThemselves)
{
    std::mt19937 rng(5);
    fx::Image thin, flat;
    FillRandom(thin, 1, 12, rng);
    FillRandom(flat, 12, 1, rng);
    for (bool rows : {true, false}) {
        const fx::Image& src = rows ? thin : flat;
        Call c = rows ? Call{true, false, 10, 30, 20, 4, 20, 0, 12} : Call{false, false, 10, 30, 20, 4, 20, 0, 12};
        MemoryScreen nearest(40, 40, 0x1111);
        Draw(src, c);
        const std::vector<std::uint16_t> expected = nearest.back;
        MemoryScreen smooth(40, 40, 0x1111);
        c.smooth = true;
        Draw(src, c);
        EXPECT_EQ(CountDifferences(smooth.back, expected), 0) << (rows ? "rows" : "columns");
    }
}

TEST(Trapezoid, NothingWithoutPixelsOrBackBufferOrCount)
{
    MemoryScreen screen(30, 30, 0x2222);
    fx::Image none;
    none.width = 10;
    none.height = 10; // sizes without pixels
    fx_impl::DrawRowTrapezoidSmooth(none, 10, 10, 10, 15, 5, 0, 10);
    fx_impl::DrawColumnTrapezoidSmooth(none, 10, 10, 10, 5, 15, 0, 10);
    fx::Image white;
    FillPlain(white, 10, 10, 0xFFFF);
    fx_impl::DrawRowTrapezoid(white, 10, 10, 0, 15, 5, 0, 10);
    fx_impl::DrawColumnTrapezoid(white, 10, 10, -3, 5, 15, 0, 10);
    for (auto p : screen.back)
        ASSERT_EQ(p, 0x2222);
    context.backBuffer = nullptr;
    fx_impl::DrawRowTrapezoid(white, 10, 10, 10, 15, 5, 0, 10);
    fx_impl::DrawColumnTrapezoid(white, 10, 10, 10, 5, 15, 0, 10);
}

} // namespace
