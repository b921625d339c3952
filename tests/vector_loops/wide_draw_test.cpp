// The workers on rows wider than the vector loops' stack runs (256 pixels)
// and the small screens of the drawing tests, against the plain drawing
// model: 1:1 and stretched blends (up, down and uneven), opaque stretches,
// the blended fill, and the smooth row trapezoid of the 3D effects, at
// random positions across the clip edges. This
// program runs twice under CTest: with the instruction set the processor
// chooses and with VELT_SIMD=off.
#include "blit/blit.h"
#include "draw/draw_model.h"
#include "draw/draw_support.h"
#include "effects/reference.h"
#include "effects/trapezoid.h"

#include <velt/velt.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using draw_model::Rule;
using draw_test::GuardedContext;

// At 640 pixels a row spans two whole 256-pixel runs plus a 128-pixel tail, so the vector loops
// must carry their runs across a row.
constexpr int kScreenW = 640;
constexpr int kScreenH = 24;

// A random integer in the closed range [lo, hi], so both ends can come up: Between(rng, 0, 3)
// yields one of four shapes.
int Between(std::mt19937& rng, int lo, int hi)
{
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

// Each entry gives a name for the failure messages, the rule the plain model applies, and whether
// the model and the library stretch or draw 1:1.
struct Worker {
    const char* name;
    Rule rule;
    bool stretched;
};

const Worker kWorkers[] = {
    {"BlitConstAlpha", Rule::Level, false},
    {"BlitAlphaPlane", Rule::Plane, false},
    {"BlitAlphaPlaneConst", Rule::PlaneLevel, false},
    {"StretchOpaque", Rule::Copy, true},
    {"StretchConstAlpha", Rule::Level, true},
    {"StretchAlphaPlane", Rule::Plane, true},
    {"StretchAlphaPlaneConst", Rule::PlaneLevel, true},
};

// The 1:1 workers ignore w and h. Copy always goes to StretchOpaque, since the table lists it only
// as stretched. The level reaches only the Level and PlaneLevel calls.
void DrawLibrary(const Worker& worker, const fx::Image& image, int x, int y, int w, int h, int level)
{
    using namespace fx_impl;
    switch (worker.rule) {
    case Rule::Copy:
        StretchOpaque(image, x, y, w, h);
        break;
    case Rule::Level:
        worker.stretched ? StretchConstAlpha(image, x, y, w, h, level) : BlitConstAlpha(image, x, y, level);
        break;
    case Rule::Plane:
        worker.stretched ? StretchAlphaPlane(image, x, y, w, h) : BlitAlphaPlane(image, x, y);
        break;
    case Rule::PlaneLevel:
        worker.stretched ? StretchAlphaPlaneConst(image, x, y, w, h, level) : BlitAlphaPlaneConst(image, x, y, level);
        break;
    }
}

TEST(WideDrawTest, WorkersMatchModelOnWideRows)
{
    for (const Worker& worker : kWorkers) {
        // Seeding afresh for each seed makes a failure printed with its seed repeatable alone.
        for (std::uint32_t seed = 1; seed <= 30; ++seed) {
            std::mt19937 rng(seed);
            const int imageW = Between(rng, 200, 600);
            const int imageH = Between(rng, 1, 20);
            fx::Image image = draw_test::MakeImage(imageW, imageH, true, rng, true);
            GuardedContext live(kScreenW, kScreenH, rng);
            // The clip keeps full height but trims 0 to 20 columns at each side, so draws cross
            // the left and right clip edges.
            fx_impl::context.clipRect = {Between(rng, 0, 20), 0, Between(rng, kScreenW - 20, kScreenW), kScreenH};
            fx_impl::context.drawTarget = live.back().data();
            // Destination widths: double, half, an uneven ratio, or 1:1.
            const int shape = Between(rng, 0, 3);
            // For imageW 300 the shapes give widths 600, 151, 217 (2100 / 7 + 3) and 300. The 1:1
            // workers still use w to place x.
            const int w = shape == 0   ? imageW * 2
                          : shape == 1 ? imageW / 2 + 1
                          : shape == 2 ? imageW * 5 / 7 + 3
                                       : imageW;
            const int h = Between(rng, 1, 30);
            // For w 600, x falls in -200..340, so the image can start left of the screen and run
            // past its right edge.
            const int x = Between(rng, -w / 3, kScreenW - w / 2);
            const int y = Between(rng, -4, kScreenH - 2);
            const int level = Between(rng, 0, 32);

            // The copy is taken before either draw. The model then draws into it through the
            // canvas, while the library draws into the live buffer, and the two are compared.
            std::vector<std::uint16_t> expected = live.back().Pixels();
            draw_model::Canvas canvas = live.Canvas(&expected);
            if (worker.stretched) {
                draw_model::Stretch(canvas, image, x, y, w, h, 0, 0, imageW, imageH, worker.rule, level);
            } else {
                draw_model::BlitWhole(canvas, image, x, y, worker.rule, level);
            }
            DrawLibrary(worker, image, x, y, w, h, level);
            ASSERT_EQ(live.back().Pixels(), expected)
                << worker.name << " seed " << seed << " image " << imageW << "x" << imageH << " at (" << x << "," << y
                << ") " << w << "x" << h << " level " << level;
            // The pixels can match while a write past the screen's ends corrupts neighbouring
            // memory, so the guards are checked as well.
            ASSERT_TRUE(live.back().GuardsIntact()) << worker.name << " seed " << seed;
        }
    }
}

TEST(WideDrawTest, BlendedFillMatchesFormula)
{
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        std::mt19937 rng(seed);
        GuardedContext live(kScreenW, kScreenH, rng);
        // x may be as low as -10 and w as high as 660, so fills overhang both edges, and many rows
        // are wider than one 256-pixel run.
        const int x = Between(rng, -10, kScreenW - 1);
        const int y = Between(rng, -2, kScreenH - 1);
        const int w = Between(rng, 1, kScreenW + 20);
        const int h = Between(rng, 1, kScreenH);
        const int level = Between(rng, 0, 31);
        const auto colour = static_cast<std::uint16_t>(rng());
        std::vector<std::uint16_t> expected = live.back().Pixels();
        // The expected fill is clamped to the screen. For x -10 and w 30 it blends columns 0
        // through 19.
        for (int r = std::max(y, 0); r < std::min(y + h, kScreenH); ++r) {
            for (int c = std::max(x, 0); c < std::min(x + w, kScreenW); ++c) {
                auto& p = expected[static_cast<std::size_t>(r) * kScreenW + c];
                p = draw_model::Blend(p, colour, level);
            }
        }
        fx::FillColor(x, y, w, h, colour, level, 0x2);
        ASSERT_EQ(live.back().Pixels(), expected)
            << "seed " << seed << " (" << x << "," << y << ") " << w << "x" << h << " level " << level;
        ASSERT_TRUE(live.back().GuardsIntact()) << "seed " << seed;
    }
}

// Smooth trapezoids mix their pixels in runs of 256: rows of up to 640
// pixels on a wide screen, and the same turned by a quarter (columns of up
// to 700 on a tall one), so that every line here crosses a run or two.
// Sources are 3 to 600 pixels along the line.
TEST(WideDrawTest, SmoothTrapezoidsMatchReference)
{
    // With rows the lines run across a 640 x 24 screen. Otherwise the screen becomes 24 x 700, and
    // the lines run down columns of up to 700.
    for (const bool rows : {true, false}) {
        // Screen and image sizes along and across the lines.
        const int along = rows ? kScreenW : 700;
        const int across = kScreenH;
        const int screenW = rows ? along : across;
        const int screenH = rows ? across : along;
        for (std::uint32_t seed = 1; seed <= 60; ++seed) {
            std::mt19937 rng(seed);
            GuardedContext live(screenW, screenH, rng);
            const int alongFrom = Between(rng, 0, 30), acrossFrom = Between(rng, 0, 3);
            const int alongTo = Between(rng, along - 30, along), acrossTo = Between(rng, across - 3, across);
            // The clip trims up to 30 pixels along the lines and up to 3 across them at each end.
            // For columns, the same bounds are swapped into x and y order.
            const tagRECT clip = rows ? tagRECT{alongFrom, acrossFrom, alongTo, acrossTo}
                                      : tagRECT{acrossFrom, alongFrom, acrossTo, alongTo};
            fx_impl::context.clipRect = clip;
            const int sourceAlong = Between(rng, 3, 600), sourceAcross = Between(rng, 2, 30);
            // The image's length along the lines is sourceAlong in either orientation, and only
            // the across size changes sides.
            const fx::Image image = rows ? draw_test::MakeImage(sourceAlong, sourceAcross, false, rng)
                                         : draw_test::MakeImage(sourceAcross, sourceAlong, false, rng);
            // Sizes run from 200 to along + 60, up to 700 for rows, so lines can overhang the
            // screen and cross more than one run.
            const int firstSize = Between(rng, 200, along + 60);
            const int lastSize = Between(rng, 200, along + 60);
            const int lines = Between(rng, 1, 30);
            const int centre = Between(rng, along / 2 - 100, along / 2 + 100);
            const int start = Between(rng, -5, 10);
            // endLine is never below firstLine and at most sourceAcross, so the two may be equal.
            const int firstLine = Between(rng, 0, sourceAcross - 1);
            const int endLine = Between(rng, firstLine, sourceAcross);

            // The reference canvas starts from the same pixels and clip as the live screen.
            velt_ref::Canvas expected{screenW, screenH, clip, live.back().Pixels()};
            const velt_ref::Picture source = velt_ref::FromImage(image);
            if (rows) {
                velt_ref::RowTrapezoid(expected, source, true, firstSize, lastSize, lines, centre, start, firstLine,
                                       endLine);
                fx_impl::DrawRowTrapezoidSmooth(image, firstSize, lastSize, lines, centre, start, firstLine, endLine);
            } else {
                // The column calls take start before centre, the reverse of the row calls.
                velt_ref::ColumnTrapezoid(expected, source, true, firstSize, lastSize, lines, start, centre, firstLine,
                                          endLine);
                fx_impl::DrawColumnTrapezoidSmooth(image, firstSize, lastSize, lines, start, centre, firstLine,
                                                   endLine);
            }
            ASSERT_EQ(live.back().Pixels(), expected.pixels)
                << (rows ? "rows" : "columns") << " seed " << seed << " image " << image.width << "x" << image.height
                << " sizes " << firstSize << ".." << lastSize << " lines " << lines << " centre " << centre << " start "
                << start;
            ASSERT_TRUE(live.back().GuardsIntact()) << "seed " << seed;
        }
    }
}

} // namespace
