// What the drawing functions do with input outside their limits: nothing is
// read or written outside an image or the draw target (the images' arrays
// have exactly their size and the buffers sit between poisoned guard zones,
// so the sanitizer build stops at the first stray access), and each case
// has a defined result.
#include "blit/blit.h"
#include "draw/draw_model.h"
#include "draw/draw_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using draw_model::Blend;
using draw_test::GuardedContext;
using draw_test::Tag;
using draw_test::TaggedImage;

// Default arguments for every entry point. They draw a 9 x 7 picture at (2, 2), well inside the 24
// x 20 target. The box covers the whole target and the band runs from 0 to 3. Tests override only
// the fields a case is about.
struct Args {
    int x = 2, y = 2, w = 9, h = 7, level = 20;
    int sx = 0, sy = 0, sw = 4, sh = 4;
    int cw = 1, ch = 1;
    int bx = 0, by = 0, bw = 24, bh = 20;
    int first = 0, end = 3;
    int flags = 0xA;
};

// Every worker and overload, each drawing into the back buffer.
std::vector<std::pair<std::string, std::function<void(fx::Image&, const Args&)>>> EveryEntryPoint()
{
    using namespace fx_impl;
    // The fx_impl workers draw into context.drawTarget, so each one is wrapped to point it at the
    // back buffer first. The public fx::DrawImage overloads below are called as they are.
    const auto worker = [](auto f) {
        return [f](fx::Image& i, const Args& a) {
            context.drawTarget = context.backBuffer;
            f(i, a);
        };
    };
    // Each name ends in the argument count of its overload. The names are used in traces and to
    // pick out the box-bound entry points.
    return {
        {"BlitOpaque", worker([](fx::Image& i, const Args& a) { BlitOpaque(i, a.x, a.y); })},
        {"BlitAlphaPlane", worker([](fx::Image& i, const Args& a) { BlitAlphaPlane(i, a.x, a.y); })},
        {"BlitConstAlpha", worker([](fx::Image& i, const Args& a) { BlitConstAlpha(i, a.x, a.y, a.level); })},
        {"BlitAlphaPlaneConst",
         worker([](fx::Image& i, const Args& a) { BlitAlphaPlaneConst(i, a.x, a.y, a.level); })},
        {"BlitRows", worker([](fx::Image& i, const Args& a) { BlitRows(i, a.x, a.y, a.first, a.end); })},
        {"BlitColumns", worker([](fx::Image& i, const Args& a) { BlitColumns(i, a.x, a.y, a.first, a.end); })},
        {"BlitSubRectAlpha", worker([](fx::Image& i, const Args& a) {
             BlitSubRectAlpha(a.x, a.y, a.sx, a.sy, a.w, a.h, a.level, i);
         })},
        {"StretchOpaque", worker([](fx::Image& i, const Args& a) { StretchOpaque(i, a.x, a.y, a.w, a.h); })},
        {"StretchAlphaPlane",
         worker([](fx::Image& i, const Args& a) { StretchAlphaPlane(i, a.x, a.y, a.w, a.h); })},
        {"StretchConstAlpha",
         worker([](fx::Image& i, const Args& a) { StretchConstAlpha(i, a.x, a.y, a.w, a.h, a.level); })},
        {"StretchAlphaPlaneConst",
         worker([](fx::Image& i, const Args& a) { StretchAlphaPlaneConst(i, a.x, a.y, a.w, a.h, a.level); })},
        {"StretchSubRectConst", worker([](fx::Image& i, const Args& a) {
             StretchSubRectConst(i, a.x, a.y, a.w, a.h, a.level, a.sx, a.sy, a.sw, a.sh);
         })},
        {"StretchSubRectAlpha", worker([](fx::Image& i, const Args& a) {
             StretchSubRectAlpha(i, a.x, a.y, a.w, a.h, a.level, a.sx, a.sy, a.sw, a.sh);
         })},
        {"StretchSubRectAlphaBoxed", worker([](fx::Image& i, const Args& a) {
             StretchSubRectAlphaBoxed(i, a.x, a.y, a.w, a.h, a.level, a.sx, a.sy, a.sw, a.sh, a.bx, a.by, a.bw, a.bh);
         })},
        {"DrawImage3", [](fx::Image& i, const Args& a) { fx::DrawImage(i, a.x, a.y, a.flags); }},
        {"DrawImage4", [](fx::Image& i, const Args& a) { fx::DrawImage(i, a.x, a.y, a.level, a.flags); }},
        {"DrawImage5", [](fx::Image& i, const Args& a) { fx::DrawImage(i, a.x, a.y, a.w, a.h, a.flags); }},
        {"DrawImage6",
         [](fx::Image& i, const Args& a) { fx::DrawImage(i, a.x, a.y, a.w, a.h, a.level, a.flags); }},
        {"DrawImage8",
         [](fx::Image& i, const Args& a) { fx::DrawImage(i, a.x, a.y, a.w, a.h, a.level, a.cw, a.ch, a.flags); }},
        {"DrawImage10",
         [](fx::Image& i, const Args& a) {
             fx::DrawImage(i, a.x, a.y, a.w, a.h, a.level, a.sx, a.sy, a.sw, a.sh, a.flags);
         }},
        {"DrawImage12",
         [](fx::Image& i, const Args& a) {
             fx::DrawImage(i, a.x, a.y, a.w, a.h, a.level, a.cw, a.ch, a.bx, a.by, a.bw, a.bh, a.flags);
         }},
    };
}

// Holds a guarded 24 x 20 context. It also keeps the back and front pixels as they were before
// each draw, so a test can tell exactly what a call changed.
class DrawBadInput : public ::testing::Test {
protected:
    static constexpr int kW = 24;
    static constexpr int kH = 20;

    // Destroys the old context before building a new one. Then it takes fresh snapshots, so every
    // case starts from an untouched screen.
    void Fresh()
    {
        screen_.reset();
        screen_ = std::make_unique<GuardedContext>(kW, kH, rng_);
        back_ = screen_->back().Pixels();
        front_ = screen_->screen().Pixels();
    }
    // True only if neither buffer differs from its snapshot.
    bool Unchanged() { return screen_->back().Pixels() == back_ && screen_->screen().Pixels() == front_; }
    bool GuardsIntact() { return screen_->back().GuardsIntact() && screen_->screen().GuardsIntact(); }
    // Back reads the snapshot taken before the draw, while Now reads the live back buffer.
    std::uint16_t Back(int x, int y) const { return back_[static_cast<std::size_t>(y) * kW + x]; }
    std::uint16_t Now(int x, int y) { return screen_->back().data()[y * kW + x]; }

    // Expects pixel (x, y) of the back buffer to be `want(x, y)`, or as it
    // was where `want` gives -1.
    void ExpectBack(const std::function<int(int x, int y)>& want)
    {
        // ASSERT stops at the first wrong pixel rather than listing the whole rest of the screen.
        // The guards are checked after the full scan.
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const int w = want(x, y);
                ASSERT_EQ(Now(x, y), w < 0 ? Back(x, y) : w) << "at (" << x << "," << y << ")";
            }
        }
        EXPECT_TRUE(GuardsIntact());
    }

    // A fixed seed, so the starting pixels are the same on every run and failures can be
    // reproduced.
    std::mt19937 rng_{20240601};
    // Members are initialised in declaration order. rng_ therefore exists before screen_ uses it,
    // and screen_ exists before back_ and front_ copy its pixels.
    std::unique_ptr<GuardedContext> screen_ = std::make_unique<GuardedContext>(kW, kH, rng_);
    std::vector<std::uint16_t> back_ = screen_->back().Pixels();
    std::vector<std::uint16_t> front_ = screen_->screen().Pixels();
};

TEST_F(DrawBadInput, ImagesWithoutPixelsOrSizeDrawNothing)
{
    struct Shape {
        const char* name;
        int width, height;
        bool pixels, alpha;
    };
    // Covers null pixel arrays with a size set, and zero or negative sizes on images that do have
    // arrays. Every entry point must leave both buffers as they were.
    const Shape shapes[] = {
        {"null pixels, size set", 8, 8, false, false},
        {"null pixels with an alpha plane", 8, 8, false, true},
        {"width 0", 0, 5, true, true},
        {"height 0", 5, 0, true, true},
        {"negative width", -3, 4, true, true},
        {"negative height", 4, -3, true, true},
        {"both negative", -2, -2, true, false},
    };
    for (const auto& shape : shapes) {
        for (const auto& [name, draw] : EveryEntryPoint()) {
            SCOPED_TRACE(std::string(shape.name) + ", " + name);
            Fresh();
            fx::Image image;
            image.width = shape.width;
            image.height = shape.height;
            // One element: anything read past it is a fault.
            image.pixels = shape.pixels ? new unsigned short[1]{0xFFFF} : nullptr;
            image.alpha = shape.alpha ? new unsigned char[1]{32} : nullptr;
            // Default Args, so nothing but the bad image can explain a skipped draw.
            draw(image, Args{});
            EXPECT_TRUE(Unchanged());
            EXPECT_TRUE(GuardsIntact());
        }
    }
}

TEST_F(DrawBadInput, NoDrawTargetDrawsNothing)
{
    // A 6 x 6 image with alpha 20, drawn with every entry point while the back buffer is null.
    fx::Image image = TaggedImage(6, 6, 20);
    for (const auto& [name, draw] : EveryEntryPoint()) {
        SCOPED_TRACE(name);
        Fresh();
        fx_impl::context.backBuffer = nullptr; // a lock that gave no memory
        // For the wrapped workers, the wrapper copies the null back buffer into drawTarget before
        // drawing.
        draw(image, Args{});
        fx_impl::BlitOpaque(image, 1, 1); // the workers see it as their target
        EXPECT_TRUE(Unchanged());
        EXPECT_TRUE(GuardsIntact());
    }
}

TEST_F(DrawBadInput, EmptyClipRectangleStopsEveryBlit)
{
    fx::Image image = TaggedImage(6, 6, 32);
    for (const auto& [name, draw] : EveryEntryPoint()) {
        SCOPED_TRACE(name);
        Fresh();
        // An empty clip must stop every draw, even though the default arguments would otherwise
        // land inside the screen.
        fx_impl::context.clipRect = {0, 0, 0, 0};
        Args a;
        a.x = 0;
        a.y = 0;
        a.bw = 0; // the box bounds the boxed pieces instead of the clip
        draw(image, a);
        EXPECT_TRUE(Unchanged());
        EXPECT_TRUE(GuardsIntact());
    }
}

// The cases cut the source rectangle to the image. "reaches left" (sx -2, width 5) keeps columns 0
// to 2 of columns -2 to 2. Column 0 still lands at 4 + 2 = 6, where it would have been, because
// cutting does not shift the destination.
TEST_F(DrawBadInput, SourceRectangleOfTheUnscaledWorkerIsCutToTheImage)
{
    // Image 6 x 5 at (4, 4): the part of the source rectangle inside the
    // image lands where it would have; the rest is not read.
    struct Case {
        const char* name;
        int sx, sy, w, h;
        tagRECT drawn; // image pixels drawn, image coordinates
    };
    const Case cases[] = {
        {"reaches left", -2, 0, 5, 3, {0, 0, 3, 3}},
        {"reaches up", 1, -3, 2, 5, {1, 0, 3, 2}},
        {"reaches right and down", 3, 2, 10, 10, {3, 2, 6, 5}},
        {"larger than the image all round", -4, -4, 20, 20, {0, 0, 6, 5}},
        {"starts past the right", 6, 0, 3, 3, {0, 0, 0, 0}},
        {"starts past the bottom", 0, 5, 3, 3, {0, 0, 0, 0}},
        {"ends before the image", -5, -5, 4, 4, {0, 0, 0, 0}},
        {"negative size", 1, 1, -2, 3, {0, 0, 0, 0}},
    };
    // Alpha 32 with level 32 must copy the tags unchanged; the expectation is Tag itself.
    fx::Image image = TaggedImage(6, 5, 32);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        fx_impl::context.drawTarget = fx_impl::context.backBuffer;
        fx_impl::BlitSubRectAlpha(4, 4, c.sx, c.sy, c.w, c.h, 32, image);
        // Source pixel (sx + i, sy + j) lands at (4 + i, 4 + j).
        ExpectBack([&](int x, int y) {
            const int ix = x - 4 + c.sx;
            const int iy = y - 4 + c.sy;
            const bool in = ix >= c.drawn.left && ix < c.drawn.right && iy >= c.drawn.top && iy < c.drawn.bottom;
            return in ? Tag(ix, iy) : -1;
        });
    }
}

TEST_F(DrawBadInput, BandsAreCutToTheImage)
{
    // A 5 x 6 image drawn at (3, 2). Only the rows or columns in [first, end), cut to the image,
    // are drawn.
    fx::Image image = TaggedImage(5, 6);
    struct Case {
        const char* name;
        bool rows;
        int first, end;
        int drawnFirst, drawnEnd;
    };
    // Band bounds outside the image are cut to it. INT_MIN..INT_MAX keeps all five columns. All of
    // them sit at offsets near 2^31 from x = 3, so nothing shows on the screen.
    const Case cases[] = {
        {"rows from -2", true, -2, 3, 0, 3},   {"rows past the end", true, 4, 40, 4, 6},
        {"rows all outside", true, 7, 9, 0, 0}, {"columns from -3", false, -3, 2, 0, 2},
        {"columns past the end", false, 3, 9, 3, 5}, {"columns INT_MIN..INT_MAX", false, INT_MIN, INT_MAX, 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        fx_impl::context.drawTarget = fx_impl::context.backBuffer;
        if (c.rows) {
            fx_impl::BlitRows(image, 3, 2, c.first, c.end);
        } else {
            fx_impl::BlitColumns(image, 3, 2, c.first, c.end);
        }
        // Band index k = first + offset lands at offset from (3, 2); with a
        // huge band that offset is off the screen.
        ExpectBack([&](int x, int y) {
            // 64-bit arithmetic, because x - 3 + first would overflow int when first is INT_MIN.
            const std::int64_t ix = c.rows ? x - 3 : std::int64_t{x} - 3 + c.first;
            const std::int64_t iy = c.rows ? std::int64_t{y} - 2 + c.first : y - 2;
            const std::int64_t k = c.rows ? iy : ix;
            const bool in = ix >= 0 && ix < 5 && iy >= 0 && iy < 6 && k >= c.drawnFirst && k < c.drawnEnd;
            return in ? Tag(static_cast<int>(ix), static_cast<int>(iy)) : -1;
        });
    }
}

TEST_F(DrawBadInput, ZeroAndNegativeSourceSizesOfTheStretches)
{
    // The destination is a 4 x 1 strip at (2, 3). A valid case fills all four pixels with the one
    // sampled tag.
    fx::Image image = TaggedImage(6, 5, 32);
    struct Case {
        const char* name;
        int sx, sy, sw, sh;
        int column, row; // the one source pixel sampled, or -1: nothing drawn
    };
    // A zero or negative source size repeats one column or row. A start at the image's width or
    // height, or a negative sx, draws nothing. With one destination row, the expected row for sy 0
    // and sh 2 is row 1.
    const Case cases[] = {
        {"sw 0 at sx = width reads past the row: nothing", 6, 0, 0, 1, -1, -1},
        {"sh 0 at sy = height reads past the image: nothing", 0, 5, 1, 0, -1, -1},
        {"sw 0 inside the image repeats column sx", 3, 2, 0, 1, 3, 2},
        {"sw and sh 0 repeat one pixel", 5, 4, 0, 0, 5, 4},
        {"negative sw repeats column sx", 3, 0, -2, 2, 3, 1},
        {"negative sw from the last column", 5, 0, -5, 2, 5, 1},
        {"negative sw and sh repeat one pixel", 2, 3, -1, -1, 2, 3},
        {"negative sw at sx = width reads past the row: nothing", 6, 0, -2, 1, -1, -1},
        {"negative sh at sy = height reads past the image: nothing", 0, 5, 0, -1, -1, -1},
        {"negative sx: nothing", -1, 0, 2, 1, -1, -1},
    };
    for (const auto& c : cases) {
        for (bool boxed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (boxed ? ", boxed" : ""));
            Fresh();
            fx_impl::context.drawTarget = fx_impl::context.backBuffer;
            if (boxed) {
                // The box spans the whole target, so the boxed result must equal the unboxed one.
                fx_impl::StretchSubRectAlphaBoxed(image, 2, 3, 4, 1, 32, c.sx, c.sy, c.sw, c.sh, 0, 0, kW, kH);
            } else {
                fx_impl::StretchSubRectAlpha(image, 2, 3, 4, 1, 32, c.sx, c.sy, c.sw, c.sh);
            }
            ExpectBack([&](int x, int y) {
                const bool in = c.column >= 0 && x >= 2 && x < 6 && y == 3;
                return in ? Tag(c.column, c.row) : -1;
            });
        }
    }
}

TEST_F(DrawBadInput, CornersLargerThanThePictureDrawNothing)
{
    fx::Image image = TaggedImage(8, 6, 32);
    // For an 8 x 6 image each case breaks a limit. 5 x 2 corners need 10 columns, 2 x 4 corners
    // need 8 rows, and 9 x 1 also needs too many columns. The rest are negative corners and the
    // int extremes.
    const std::pair<int, int> corners[] = {{5, 2}, {2, 4}, {9, 1}, {-1, 2}, {2, -1}, {INT_MAX, 1}, {INT_MIN, 1}};
    for (auto [cw, ch] : corners) {
        for (bool boxed : {false, true}) {
            SCOPED_TRACE(std::to_string(cw) + "x" + std::to_string(ch) + (boxed ? " boxed" : ""));
            Fresh();
            if (boxed) {
                fx::DrawImage(image, 1, 1, 20, 16, 32, cw, ch, 0, 0, kW, kH, 0xA);
            } else {
                fx::DrawImage(image, 1, 1, 20, 16, 32, cw, ch, 0xA);
            }
            EXPECT_TRUE(Unchanged());
            EXPECT_TRUE(GuardsIntact());
        }
    }
    // 2cw = W and 2ch = H still fit: only corners, meeting in the middle.
    Fresh();
    // Corners 4 x 3 fill the 8 x 6 image exactly. Drawn at its own size at (1, 1), the picture
    // must be a one-to-one copy.
    fx::DrawImage(image, 1, 1, 8, 6, 32, 4, 3, 0xA);
    ExpectBack([&](int x, int y) { return x >= 1 && x < 9 && y >= 1 && y < 7 ? Tag(x - 1, y - 1) : -1; });
}

TEST_F(DrawBadInput, BoxReachingOutsideTheTargetIsCutToTheScreen)
{
    std::mt19937 rng(3);
    fx::Image image = draw_test::MakeImage(12, 10, true, rng);
    // Boxes hanging over the target's edges, spanning all of int, lying wholly above and left, or
    // starting past the target.
    const draw_model::Box boxes[] = {
        {-50, -50, 500, 500}, {-5, 3, 10, 400}, {20, -9, 100, 12}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
        {-100, -100, 50, 50}, {30, 30, 10, 10},
    };
    for (const auto& box : boxes) {
        for (auto [x, y] : {std::pair{-6, -4}, std::pair{3, 2}, std::pair{10, 8}}) {
            SCOPED_TRACE("box " + std::to_string(box.x) + "," + std::to_string(box.y) + " at " + std::to_string(x) +
                         "," + std::to_string(y));
            Fresh();
            fx::DrawImage(image, x, y, 30, 25, 24, 3, 2, static_cast<int>(box.x), static_cast<int>(box.y),
                          static_cast<int>(box.w), static_cast<int>(box.h), 0xA);
            // The reference nine-slice draws on a copy of the pre-draw snapshot. The real back
            // buffer must then match it pixel for pixel.
            std::vector<std::uint16_t> model = back_;
            auto canvas = screen_->Canvas(&model);
            draw_model::NineSlice(canvas, image, x, y, 30, 25, 24, 3, 2, &box);
            EXPECT_EQ(screen_->back().Pixels(), model);
            EXPECT_TRUE(GuardsIntact());
        }
    }
}

// Tries every entry point with coordinates and sizes near the ends of int, under a clip of (3,
// 2)–(20, 17) and three origins.
TEST_F(DrawBadInput, HugeCoordinatesStayInsideTheClipRectangle)
{
    fx::Image image = TaggedImage(7, 5, 32);
    const int positions[] = {INT_MIN, INT_MIN + 1, -(1 << 30), -3, 5, 1 << 30, INT_MAX - 1, INT_MAX};
    const int sizes[] = {INT_MAX, 1 << 30, 6, INT_MIN, -1};
    const tagRECT clip = {3, 2, 20, 17};
    int calls = 0;
    // Covers 3 origins × 8 positions × 5 sizes for each entry point. The other arguments step
    // through the same tables by the call count, so they change from call to call without more
    // nested loops.
    for (const auto& [name, draw] : EveryEntryPoint()) {
        for (int origin : {-7, 0, 7}) {
            for (int x : positions) {
                for (int w : sizes) {
                    Fresh();
                    fx_impl::context.clipRect = clip;
                    screen_->SetOrigin(origin, -origin);
                    Args a;
                    a.x = x;
                    a.y = positions[(calls + 3) % 8];
                    a.w = w;
                    a.h = sizes[(calls + 1) % 5];
                    a.bx = positions[(calls + 5) % 8];
                    a.bw = sizes[calls % 5];
                    a.first = positions[calls % 8];
                    a.end = positions[(calls + 2) % 8];
                    a.cw = 2;
                    a.ch = 2;
                    draw(image, a);
                    ++calls;
                    // Only the twelve-argument frame's boxed pieces ignore the clip.
                    const bool boxBound = name == "StretchSubRectAlphaBoxed" || name == "DrawImage12";
                    const auto now = screen_->back().Pixels();
                    for (int py = 0; py < kH; ++py) {
                        for (int px = 0; px < kW; ++px) {
                            const bool inClip = px >= clip.left && px < clip.right && py >= clip.top &&
                                                py < clip.bottom;
                            // Outside the clip, every pixel must still equal the snapshot.
                            if (!inClip && !boxBound) {
                                ASSERT_EQ(now[py * kW + px], Back(px, py))
                                    << name << " x " << x << " w " << w << " origin " << origin;
                            }
                        }
                    }
                    ASSERT_TRUE(GuardsIntact()) << name << " x " << x << " w " << w << " origin " << origin;
                }
            }
        }
    }
}

TEST_F(DrawBadInput, LevelsOutsideTheScaleCountAsItsEnds)
{
    std::mt19937 rng(8);
    fx::Image image = draw_test::MakeImage(6, 6, true, rng);
    // The draws use flags 0x2 and 0xA and cover the level-taking overloads, from plain to
    // corner-and-box.
    const std::function<void(int)> draws[] = {
        [&](int level) { fx::DrawImage(image, 2, 2, level, 0x2); },
        [&](int level) { fx::DrawImage(image, 2, 2, level, 0xA); },
        [&](int level) { fx::DrawImage(image, 2, 2, 9, 8, level, 0x2); },
        [&](int level) { fx::DrawImage(image, 2, 2, 9, 8, level, 0xA); },
        [&](int level) { fx::DrawImage(image, 2, 2, 9, 8, level, 1, 1, 4, 4, 0xA); },
        [&](int level) { fx::DrawImage(image, 2, 2, 12, 9, level, 2, 2, 0xA); },
        [&](int level) { fx::DrawImage(image, 2, 2, 12, 9, level, 2, 2, 0, 0, 10, 10, 0xA); },
    };
    for (std::size_t i = 0; i < std::size(draws); ++i) {
        SCOPED_TRACE("draw " + std::to_string(i));
        // Each pair holds an out-of-range level and the in-range end it must act like. Anything
        // below 0 acts like 0, and anything above 32 acts like 32.
        for (auto [level, same] : {std::pair{-1, 0}, std::pair{INT_MIN, 0}, std::pair{33, 32}, std::pair{INT_MAX, 32},
                                   std::pair{1000, 32}}) {
            Fresh();
            // Draws with the in-range end first. SetPixels then restores the snapshot, so both
            // draws start from the same screen.
            draws[i](same);
            const auto expected = screen_->back().Pixels();
            screen_->back().SetPixels(back_);
            draws[i](level);
            EXPECT_EQ(screen_->back().Pixels(), expected) << "level " << level;
            EXPECT_TRUE(GuardsIntact());
        }
    }
}

TEST_F(DrawBadInput, AlphaBytesAboveThirtyTwoCountAsThirtyTwo)
{
    // Both images get the same tags and differ only in their alpha byte. An alpha of 200 must draw
    // exactly like 32.
    fx::Image stray = TaggedImage(5, 5, 200);
    fx::Image solid = TaggedImage(5, 5, 32);
    const std::function<void(fx::Image&)> draws[] = {
        [](fx::Image& i) { fx::DrawImage(i, 2, 2, 0xA); },
        [](fx::Image& i) { fx::DrawImage(i, 2, 2, 12, 0xA); },
        [](fx::Image& i) { fx::DrawImage(i, 2, 2, 8, 7, 0xA); },
        [](fx::Image& i) { fx::DrawImage(i, 2, 2, 8, 7, 12, 0xA); },
        [](fx::Image& i) { fx::DrawImage(i, 2, 2, 9, 9, 12, 2, 2, 0xA); },
    };
    // Each overload draws the solid image, the screen is restored to the snapshot, then the same
    // overload draws the stray image. The two results must be equal.
    for (const auto& draw : draws) {
        Fresh();
        draw(solid);
        const auto expected = screen_->back().Pixels();
        screen_->back().SetPixels(back_);
        draw(stray);
        EXPECT_EQ(screen_->back().Pixels(), expected);
    }
}

} // namespace
