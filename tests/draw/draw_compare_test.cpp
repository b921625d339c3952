// Every image worker and every DrawImage overload against the plain model,
// bit for bit, over seeded random screens, clip rectangles, window origins,
// images, placements, sizes, source rectangles, levels and flags. Both
// buffers are compared whole, and their guard zones must stay untouched.
// A failure prints the seed and the call; DRAW_SEED=<seed> replays one case.
#include "blit/blit.h"
#include "draw/draw_model.h"
#include "draw/draw_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>

namespace {

using draw_model::Rule;
using draw_test::GuardedContext;

// The enumerator order carries meaning: Name indexes its table by the enumerator value,
// IsDrawImage treats every kind from DrawImage3 onward as a DrawImage overload, and the test
// derives each kind's seed range from the value. New kinds must keep the DrawImage ones last.
enum class Kind {
    BlitOpaque,
    BlitAlphaPlane,
    BlitConstAlpha,
    BlitAlphaPlaneConst,
    BlitRows,
    BlitColumns,
    BlitSubRectAlpha,
    StretchOpaque,
    StretchAlphaPlane,
    StretchConstAlpha,
    StretchAlphaPlaneConst,
    StretchSubRectConst,
    StretchSubRectAlpha,
    StretchSubRectAlphaBoxed,
    DrawImage3,
    DrawImage4,
    DrawImage5,
    DrawImage6,
    DrawImage8,
    DrawImage10,
    DrawImage12,
};

const char* Name(Kind kind)
{
    // The entries follow the enumerator order exactly, so adding or moving a Kind means editing
    // this table in step.
    static const char* const names[] = {
        "BlitOpaque",          "BlitAlphaPlane",         "BlitConstAlpha",    "BlitAlphaPlaneConst",
        "BlitRows",            "BlitColumns",            "BlitSubRectAlpha",  "StretchOpaque",
        "StretchAlphaPlane",   "StretchConstAlpha",      "StretchAlphaPlaneConst",
        "StretchSubRectConst", "StretchSubRectAlpha",    "StretchSubRectAlphaBoxed",
        "DrawImage3",          "DrawImage4",             "DrawImage5",        "DrawImage6",
        "DrawImage8",          "DrawImage10",            "DrawImage12",
    };
    return names[static_cast<int>(kind)];
}

// This holds only while the DrawImage kinds sit at the end of the enum.
bool IsDrawImage(Kind kind) { return kind >= Kind::DrawImage3; }

// One call with all the arguments any kind takes.
struct Call {
    Kind kind;
    // level is the constant alpha and may fall outside 0..32, because RandomCall sometimes draws
    // it from -40..80.
    int x, y, w, h, level;
    // The source rectangle is origin plus size. BlitSubRectAlpha uses only sx and sy, and takes
    // its size from w and h.
    int sx, sy, sw, sh;
    // Corner width and height, read only by the nine-slice overloads DrawImage8 and DrawImage12.
    int cw, ch;
    // The box is passed to StretchSubRectAlphaBoxed and to the twelve-argument nine-slice
    // overload.
    int bx, by, bw, bh;
    // The band runs from first to end for BlitRows and BlitColumns. It counts rows or columns of
    // the image, and end is not included, as the edge test shows.
    int first, end;
    // For the DrawImage kinds, bit 0x2 picks the back buffer over the screen buffer, and bit 0x8
    // asks for the alpha plane when the image has one.
    int flags;
    int target; // workers: 0 none, 1 back buffer, 2 screen buffer
};

// The random world of one case.
struct World {
    int screenW, screenH;
    tagRECT clip;
    int originX, originY;
    // When false, the DrawImage kinds draw nothing and leave the draw target alone. The worker
    // kinds ignore it.
    bool initialised;
    int imageW, imageH;
    bool withAlpha;
    // The pixel array is freed after the image is made, and the size is forced to at least 3x3.
    bool nullPixels;
    // Only the DrawImage kinds start from this target. Worker kinds start from Call::target
    // instead.
    int priorTarget; // draw target before the call: 0 null, 1 back, 2 screen
};

// Both bounds are inclusive. hi must not be below lo, so callers clamp their ranges.
int Between(std::mt19937& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
bool Chance(std::mt19937& rng, int percent) { return Between(rng, 0, 99) < percent; }

// Values are drawn in a fixed order, so one seed always rebuilds the same world. Reordering or
// inserting a draw changes every seeded case.
World RandomWorld(std::mt19937& rng)
{
    World w{};
    w.screenW = Between(rng, 1, 48);
    w.screenH = Between(rng, 1, 40);
    // Thirty percent of worlds clip to the full screen, ten percent get an empty clip, and sixty
    // percent get a random non-empty rectangle inside the screen.
    const int clipKind = Between(rng, 0, 9);
    if (clipKind < 3) {
        w.clip = {0, 0, w.screenW, w.screenH};
    } else if (clipKind == 3) {
        w.clip = {0, 0, 0, 0};
    } else {
        const int l = Between(rng, 0, w.screenW - 1);
        const int t = Between(rng, 0, w.screenH - 1);
        // The lower bounds l + 1 and t + 1 keep the clip at least one pixel wide and tall.
        w.clip = {l, t, Between(rng, l + 1, w.screenW), Between(rng, t + 1, w.screenH)};
    }
    w.originX = Chance(rng, 50) ? 0 : Between(rng, -8, 8);
    w.originY = Chance(rng, 50) ? 0 : Between(rng, -8, 8);
    w.initialised = Chance(rng, 96);
    // Three percent of images get a zero or negative size in each dimension.
    w.imageW = Chance(rng, 3) ? Between(rng, -2, 0) : Between(rng, 1, 24);
    w.imageH = Chance(rng, 3) ? Between(rng, -2, 0) : Between(rng, 1, 24);
    w.withAlpha = Chance(rng, 75);
    w.nullPixels = Chance(rng, 2);
    w.priorTarget = Between(rng, 0, 2);
    return w;
}

Call RandomCall(Kind kind, const World& world, std::mt19937& rng)
{
    // A size of at least 1 keeps the ranges below valid when the image size is zero or negative.
    const int iw = std::max(world.imageW, 1);
    const int ih = std::max(world.imageH, 1);
    Call c{};
    c.kind = kind;
    // The x range reaches from more than twice the image width left of the screen to 4 pixels past
    // its right edge. This covers placements that are wholly off, partly cut and wholly inside.
    c.x = Between(rng, -2 * iw - 6, world.screenW + 4);
    c.y = Between(rng, -2 * ih - 6, world.screenH + 4);
    // Destination sizes: mostly scaled versions of the image, some odd ones.
    const auto size = [&](int image) {
        const int pick = Between(rng, 0, 9);
        if (pick == 0) {
            return Between(rng, -3, 1);
        }
        if (pick == 1) {
            return image;
        }
        return Between(rng, 1, 3 * image + 2);
    };
    c.w = size(iw);
    c.h = size(ih);
    c.level = Chance(rng, 10) ? Between(rng, -40, 80) : Between(rng, 0, 32);
    // Source rectangles: mostly inside the image, some reaching out.
    if (Chance(rng, 80)) {
        c.sx = Between(rng, 0, iw);
        c.sy = Between(rng, 0, ih);
        c.sw = Between(rng, 0, iw - c.sx);
        c.sh = Between(rng, 0, ih - c.sy);
    } else {
        c.sx = Between(rng, -3, iw + 2);
        c.sy = Between(rng, -3, ih + 2);
        c.sw = Between(rng, -3, iw + 3);
        c.sh = Between(rng, -3, ih + 3);
    }
    if (kind == Kind::BlitSubRectAlpha) {
        // Its size is the destination size as well.
        c.w = Chance(rng, 80) ? c.sw : Between(rng, -2, iw + 3);
        c.h = Chance(rng, 80) ? c.sh : Between(rng, -2, ih + 3);
    }
    c.cw = Chance(rng, 85) ? Between(rng, 0, iw / 2) : Between(rng, -2, iw);
    c.ch = Chance(rng, 85) ? Between(rng, 0, ih / 2) : Between(rng, -2, ih);
    if (kind == Kind::DrawImage8 || kind == Kind::DrawImage12) {
        // Eighty percent of frames are at least two corners wide and tall. The rest may be
        // narrower, so the corners overlap.
        c.w = Chance(rng, 80) ? Between(rng, 2 * c.cw, 2 * c.cw + 3 * iw) : Between(rng, -2, 3 * iw);
        c.h = Chance(rng, 80) ? Between(rng, 2 * c.ch, 2 * c.ch + 3 * ih) : Between(rng, -2, 3 * ih);
    }
    const int boxPick = Between(rng, 0, 9);
    // Thirty percent of boxes equal the destination rectangle.
    if (boxPick < 3) {
        c.bx = c.x;
        c.by = c.y;
        c.bw = c.w;
        c.bh = c.h;
    } else {
        c.bx = Between(rng, -10, world.screenW + 2);
        c.by = Between(rng, -10, world.screenH + 2);
        c.bw = Between(rng, -3, world.screenW + 20);
        c.bh = Between(rng, -3, world.screenH + 20);
    }
    // BlitColumns counts its band in image columns, and every other kind counts rows.
    const int bandLimit = kind == Kind::BlitColumns ? iw : ih;
    c.first = Chance(rng, 80) ? Between(rng, 0, bandLimit) : Between(rng, -4, bandLimit + 2);
    // std::max keeps the range valid when first came from the wide branch and passed bandLimit.
    // For example, first = bandLimit + 2 yields end = first, an empty band.
    c.end = Chance(rng, 80) ? Between(rng, c.first, std::max(c.first, bandLimit)) : Between(rng, -4, bandLimit + 4);
    // Listing 10 three times makes it the most common choice, and 0xFF sets every bit.
    static const int flagChoices[] = {0, 1, 2, 8, 10, 10, 10, 11, 0xFF};
    c.flags = Chance(rng, 90) ? flagChoices[Between(rng, 0, 8)] : Between(rng, 0, 15);
    // Worker kinds get no draw target in four percent of cases.
    c.target = Chance(rng, 4) ? 0 : Between(rng, 1, 2);
    return c;
}

std::string Describe(std::uint32_t seed, const World& w, const Call& c)
{
    std::ostringstream s;
    s << "seed " << seed << " " << Name(c.kind) << "\n  screen " << w.screenW << "x" << w.screenH << " clip ("
      << w.clip.left << "," << w.clip.top << "," << w.clip.right << "," << w.clip.bottom << ") origin ("
      << w.originX << "," << w.originY << ")" << (w.initialised ? "" : " NOT STARTED") << "\n  image "
      << w.imageW << "x" << w.imageH << (w.withAlpha ? " alpha" : "") << (w.nullPixels ? " null pixels" : "")
      << "\n  x " << c.x << " y " << c.y << " w " << c.w << " h " << c.h << " level " << c.level << " src (" << c.sx
      << "," << c.sy << "," << c.sw << "," << c.sh << ") corner " << c.cw << "x" << c.ch << " box (" << c.bx << ","
      << c.by << "," << c.bw << "," << c.bh << ") band " << c.first << ".." << c.end << " flags " << c.flags
      << " target " << c.target;
    return s.str();
}

// Library calls read and write the shared fx_impl::context that RunCase prepared, including its
// drawTarget. Only the DrawImage overloads choose their own target.
void RunLibrary(const Call& c, fx::Image& image)
{
    using namespace fx_impl;
    switch (c.kind) {
    case Kind::BlitOpaque: BlitOpaque(image, c.x, c.y); break;
    case Kind::BlitAlphaPlane: BlitAlphaPlane(image, c.x, c.y); break;
    case Kind::BlitConstAlpha: BlitConstAlpha(image, c.x, c.y, c.level); break;
    case Kind::BlitAlphaPlaneConst: BlitAlphaPlaneConst(image, c.x, c.y, c.level); break;
    case Kind::BlitRows: BlitRows(image, c.x, c.y, c.first, c.end); break;
    case Kind::BlitColumns: BlitColumns(image, c.x, c.y, c.first, c.end); break;
    // The argument order differs from its neighbours: position, then source origin, then size,
    // then level, with the image last.
    case Kind::BlitSubRectAlpha: BlitSubRectAlpha(c.x, c.y, c.sx, c.sy, c.w, c.h, c.level, image); break;
    case Kind::StretchOpaque: StretchOpaque(image, c.x, c.y, c.w, c.h); break;
    case Kind::StretchAlphaPlane: StretchAlphaPlane(image, c.x, c.y, c.w, c.h); break;
    case Kind::StretchConstAlpha: StretchConstAlpha(image, c.x, c.y, c.w, c.h, c.level); break;
    case Kind::StretchAlphaPlaneConst: StretchAlphaPlaneConst(image, c.x, c.y, c.w, c.h, c.level); break;
    case Kind::StretchSubRectConst:
        StretchSubRectConst(image, c.x, c.y, c.w, c.h, c.level, c.sx, c.sy, c.sw, c.sh);
        break;
    case Kind::StretchSubRectAlpha:
        StretchSubRectAlpha(image, c.x, c.y, c.w, c.h, c.level, c.sx, c.sy, c.sw, c.sh);
        break;
    case Kind::StretchSubRectAlphaBoxed:
        StretchSubRectAlphaBoxed(image, c.x, c.y, c.w, c.h, c.level, c.sx, c.sy, c.sw, c.sh, c.bx, c.by, c.bw, c.bh);
        break;
    case Kind::DrawImage3: fx::DrawImage(image, c.x, c.y, c.flags); break;
    case Kind::DrawImage4: fx::DrawImage(image, c.x, c.y, c.level, c.flags); break;
    case Kind::DrawImage5: fx::DrawImage(image, c.x, c.y, c.w, c.h, c.flags); break;
    case Kind::DrawImage6: fx::DrawImage(image, c.x, c.y, c.w, c.h, c.level, c.flags); break;
    case Kind::DrawImage8: fx::DrawImage(image, c.x, c.y, c.w, c.h, c.level, c.cw, c.ch, c.flags); break;
    case Kind::DrawImage10:
        fx::DrawImage(image, c.x, c.y, c.w, c.h, c.level, c.sx, c.sy, c.sw, c.sh, c.flags);
        break;
    case Kind::DrawImage12:
        fx::DrawImage(image, c.x, c.y, c.w, c.h, c.level, c.cw, c.ch, c.bx, c.by, c.bw, c.bh, c.flags);
        break;
    }
}

// The model's side: both buffers and which one a call draws into.
struct ModelScreen {
    std::vector<std::uint16_t> back;
    std::vector<std::uint16_t> screen;
};

// The model draws into the copies held in m, never into the live buffers. Worker kinds use the
// buffer named by c.target, or none. An uninitialised DrawImage call returns with nothing drawn,
// and otherwise bit 0x2 chooses the buffer.
void RunModel(const Call& c, const fx::Image& image, const World& world, GuardedContext& live, ModelScreen& m)
{
    namespace dm = draw_model;
    std::vector<std::uint16_t>* target = c.target == 1 ? &m.back : c.target == 2 ? &m.screen : nullptr;
    if (IsDrawImage(c.kind)) {
        if (!world.initialised) {
            return;
        }
        target = (c.flags & 0x2) != 0 ? &m.back : &m.screen;
    }
    dm::Canvas canvas = live.Canvas(target);
    // Bit 0x8 on an image with no alpha plane falls back to the plane-less rule of each overload.
    const bool plane = (c.flags & 0x8) != 0 && image.alpha != nullptr;
    switch (c.kind) {
    case Kind::BlitOpaque: dm::BlitWhole(canvas, image, c.x, c.y, Rule::Copy, 32); break;
    case Kind::BlitAlphaPlane: dm::BlitWhole(canvas, image, c.x, c.y, Rule::Plane, 32); break;
    case Kind::BlitConstAlpha: dm::BlitWhole(canvas, image, c.x, c.y, Rule::Level, c.level); break;
    case Kind::BlitAlphaPlaneConst: dm::BlitWhole(canvas, image, c.x, c.y, Rule::PlaneLevel, c.level); break;
    case Kind::BlitRows: dm::BlitRows(canvas, image, c.x, c.y, c.first, c.end); break;
    case Kind::BlitColumns: dm::BlitColumns(canvas, image, c.x, c.y, c.first, c.end); break;
    case Kind::BlitSubRectAlpha:
        dm::Unscaled(canvas, image, c.x, c.y, c.sx, c.sy, c.w, c.h, Rule::PlaneLevel, c.level);
        break;
    case Kind::StretchOpaque:
        // A whole-image stretch is the same as a source rectangle of (0, 0, width, height).
        dm::Stretch(canvas, image, c.x, c.y, c.w, c.h, 0, 0, image.width, image.height, Rule::Copy, 32);
        break;
    case Kind::StretchAlphaPlane:
        dm::Stretch(canvas, image, c.x, c.y, c.w, c.h, 0, 0, image.width, image.height, Rule::Plane, 32);
        break;
    case Kind::StretchConstAlpha:
        dm::Stretch(canvas, image, c.x, c.y, c.w, c.h, 0, 0, image.width, image.height, Rule::Level, c.level);
        break;
    case Kind::StretchAlphaPlaneConst:
        dm::Stretch(canvas, image, c.x, c.y, c.w, c.h, 0, 0, image.width, image.height, Rule::PlaneLevel, c.level);
        break;
    case Kind::StretchSubRectConst:
        dm::Stretch(canvas, image, c.x, c.y, c.w, c.h, c.sx, c.sy, c.sw, c.sh, Rule::Level, c.level);
        break;
    case Kind::StretchSubRectAlpha:
        dm::Stretch(canvas, image, c.x, c.y, c.w, c.h, c.sx, c.sy, c.sw, c.sh, Rule::PlaneLevel, c.level);
        break;
    case Kind::StretchSubRectAlphaBoxed:
        dm::Boxed(canvas, image, c.x, c.y, c.w, c.h, c.sx, c.sy, c.sw, c.sh, c.bx, c.by, c.bw, c.bh, c.level);
        break;
    case Kind::DrawImage3: dm::BlitWhole(canvas, image, c.x, c.y, plane ? Rule::Plane : Rule::Copy, 32); break;
    case Kind::DrawImage4:
        dm::BlitWhole(canvas, image, c.x, c.y, plane ? Rule::PlaneLevel : Rule::Level, c.level);
        break;
    case Kind::DrawImage5:
        dm::Stretch(canvas, image, c.x, c.y, c.w, c.h, 0, 0, image.width, image.height,
                    plane ? Rule::Plane : Rule::Copy, 32);
        break;
    case Kind::DrawImage6:
        dm::Stretch(canvas, image, c.x, c.y, c.w, c.h, 0, 0, image.width, image.height,
                    plane ? Rule::PlaneLevel : Rule::Level, c.level);
        break;
    case Kind::DrawImage8:
        // The eight-argument overload has a model only with a plane. Otherwise the model buffers
        // must stay as copied.
        if (plane) {
            dm::NineSlice(canvas, image, c.x, c.y, c.w, c.h, c.level, c.cw, c.ch, nullptr);
        }
        break;
    case Kind::DrawImage10:
        dm::Stretch(canvas, image, c.x, c.y, c.w, c.h, c.sx, c.sy, c.sw, c.sh, plane ? Rule::PlaneLevel : Rule::Level,
                    c.level);
        break;
    case Kind::DrawImage12:
        if (plane) {
            const dm::Box box{c.bx, c.by, c.bw, c.bh};
            dm::NineSlice(canvas, image, c.x, c.y, c.w, c.h, c.level, c.cw, c.ch, &box);
        }
        break;
    }
}

// Runs one seeded case; returns false (after reporting) on a difference.
bool RunCase(Kind kind, std::uint32_t seed)
{
    // The world, the call, the image and the guarded context all draw from this one generator in
    // that order, which is what lets a seed replay a case exactly.
    std::mt19937 rng(seed);
    const World world = RandomWorld(rng);
    const Call call = RandomCall(kind, world, rng);
    fx::Image image = draw_test::MakeImage(world.imageW, world.imageH, world.withAlpha, rng, true);
    if (world.nullPixels) {
        delete[] image.pixels;
        image.pixels = nullptr;
        // Forcing at least 3x3 makes the missing pixels the only thing wrong with the image.
        image.width = std::max(world.imageW, 3);
        image.height = std::max(world.imageH, 3);
    }

    GuardedContext live(world.screenW, world.screenH, rng);
    // The library keeps its state in this global, so each case overwrites the clip, origin,
    // initialised flag and draw target before any call.
    auto& context = fx_impl::context;
    context.clipRect = world.clip;
    live.SetOrigin(world.originX, world.originY);
    context.initialised = world.initialised;
    unsigned short* const targets[] = {nullptr, live.back().data(), live.screen().data()};
    // Worker kinds draw into whatever target is already selected. DrawImage kinds select their
    // own, so they start from an unrelated prior target.
    context.drawTarget = IsDrawImage(kind) ? targets[world.priorTarget] : targets[call.target];
    // This is kept to check that workers, and DrawImage calls made before start-up, leave the
    // selected target as it was.
    unsigned short* const before = context.drawTarget;

    // Both copies are taken before either side draws, and the model runs first, so the library's
    // writes cannot reach the model's starting pixels.
    ModelScreen model{live.back().Pixels(), live.screen().Pixels()};
    RunModel(call, image, world, live, model);
    RunLibrary(call, image);

    unsigned short* expectedTarget = before;
    if (IsDrawImage(kind) && world.initialised) {
        expectedTarget = (call.flags & 0x2) != 0 ? live.back().data() : live.screen().data();
    }
    // A wrong draw target fails the case even when every pixel matches.
    bool same = context.drawTarget == expectedTarget;
    const auto back = live.back().Pixels();
    const auto screen = live.screen().Pixels();
    std::string where;
    // Both buffers cover the same screen, so one index walks both. On a 10-wide screen, index 23
    // is reported as (3, 2).
    for (std::size_t i = 0; i < back.size(); ++i) {
        if (back[i] != model.back[i] || screen[i] != model.screen[i]) {
            std::ostringstream s;
            s << "first difference at (" << i % world.screenW << "," << i / world.screenW << "): back "
              << back[i] << " model " << model.back[i] << ", screen " << screen[i] << " model " << model.screen[i];
            where = s.str();
            same = false;
            break;
        }
    }
    const bool guards = live.back().GuardsIntact() && live.screen().GuardsIntact();
    if (!same || !guards) {
        ADD_FAILURE() << Describe(seed, world, call) << "\n  " << where << (guards ? "" : "\n  GUARD ZONE WRITTEN")
                      << (context.drawTarget == expectedTarget ? "" : "\n  wrong draw target");
        return false;
    }
    return true;
}

class DrawCompare : public ::testing::TestWithParam<Kind> {};

TEST_P(DrawCompare, MatchesModelOnRandomCases)
{
    const Kind kind = GetParam();
    if (const char* replay = std::getenv("DRAW_SEED")) {
        // A replayed case reports through ADD_FAILURE, so its result is not needed here.
        RunCase(kind, static_cast<std::uint32_t>(std::strtoul(replay, nullptr, 10)));
        return;
    }
    // Each kind gets its own block of 100000 seeds. For example, BlitRows (value 4) starts at
    // 0x5EED0000 + 400000, and only the first 700 of each block run.
    const std::uint32_t base = 0x5EED0000u + static_cast<std::uint32_t>(kind) * 100000u;
    int failures = 0;
    // The loop stops after three failing seeds to keep the output readable.
    for (std::uint32_t i = 0; i < 700 && failures < 3; ++i) {
        failures += RunCase(kind, base + i) ? 0 : 1;
    }
}

// Test names come from Name, so a failing test shows the worker or overload it covers.
INSTANTIATE_TEST_SUITE_P(AllWorkers, DrawCompare,
                         ::testing::Values(Kind::BlitOpaque, Kind::BlitAlphaPlane, Kind::BlitConstAlpha,
                                           Kind::BlitAlphaPlaneConst, Kind::BlitRows, Kind::BlitColumns,
                                           Kind::BlitSubRectAlpha, Kind::StretchOpaque, Kind::StretchAlphaPlane,
                                           Kind::StretchConstAlpha, Kind::StretchAlphaPlaneConst,
                                           Kind::StretchSubRectConst, Kind::StretchSubRectAlpha,
                                           Kind::StretchSubRectAlphaBoxed, Kind::DrawImage3, Kind::DrawImage4,
                                           Kind::DrawImage5, Kind::DrawImage6, Kind::DrawImage8, Kind::DrawImage10,
                                           Kind::DrawImage12),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::string(Name(info.param)); });

} // namespace
