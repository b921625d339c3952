// The colour filters against a reference of the HSV round trip written
// separately: 64-bit arithmetic stands in for the 16.16 helpers, and every
// step is redone from the rules (truncations, tie order, sector table).
#include "color/filters.h"

#include <velt/velt.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

// --- Reference ---------------------------------------------------------------
namespace ref {

// 16.16 product, truncated toward zero, magnitude kept to 32 bits.
std::int32_t Mul(std::int32_t a, std::int32_t b)
{
    const std::int64_t q = (static_cast<std::int64_t>(a) * b) / 65536; // C++ division truncates toward zero
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(q)));
}

// 16.16 quotient a / b, truncated toward zero, magnitude kept to 32 bits.
std::int32_t Div(std::int32_t a, std::int32_t b)
{
    const std::int64_t q = (static_cast<std::int64_t>(a) * 65536) / b;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(q)));
}

struct Hsv {
    std::int32_t h;
    std::int32_t s;
    std::int32_t v;
};

Hsv ToHsv(std::int32_t r, std::int32_t g, std::int32_t b)
{
    const std::int32_t hi = std::max({r, g, b});
    const std::int32_t lo = std::min({r, g, b});
    if (hi == 0) {
        return {0, 0, 0};
    }
    const std::int32_t s = Div(hi - lo, hi);
    if (s == 0) {
        return {0, 0, hi};
    }
    const std::int32_t d = hi - lo;
    const std::int32_t rc = Div(hi - r, d);
    const std::int32_t gc = Div(hi - g, d);
    const std::int32_t bc = Div(hi - b, d);
    // Priority on ties: blue, then green, then red.
    std::int32_t h;
    if (b == hi) {
        h = gc - rc + 0x40000;
    } else if (g == hi) {
        h = rc - bc + 0x20000;
    } else {
        h = bc - gc;
    }
    std::int32_t hue = Mul(h, 60 << 16);
    if (hue < 0) {
        hue += 360 << 16;
    }
    return {hue, s, hi};
}

// Writes into rgb[0..2] only for sectors 0..5 (after the remainder).
void ToRgb(const Hsv& c, std::int32_t rgb[3])
{
    const std::int32_t d = Div(c.h, 60 << 16);
    const std::int32_t sector = d / 65536 - (d < 0 && d % 65536 != 0 ? 1 : 0); // arithmetic shift = floor
    const std::int32_t f = d & 0xFFFF;
    const std::int32_t v = c.v;
    const std::int32_t p = Mul(v, 0x10000 - c.s);
    const std::int32_t q = Mul(v, 0x10000 - Mul(f, c.s));
    const std::int32_t t = Mul(v, 0x10000 - Mul(0x10000 - f, c.s));
    const std::int32_t rows[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
    const std::int32_t k = sector % 6;
    if (k < 0) {
        return;
    }
    rgb[0] = rows[k][0];
    rgb[1] = rows[k][1];
    rgb[2] = rows[k][2];
}

enum class Filter { Hue, Color, BlackWhite };

std::uint16_t Apply(Filter filter, std::uint32_t colour, std::uint16_t pixel)
{
    const std::int32_t cr = Div(static_cast<std::int32_t>(colour & 0xFF) << 16, 0xFF0000);
    const std::int32_t cg = Div(static_cast<std::int32_t>((colour >> 8) & 0xFF) << 16, 0xFF0000);
    const std::int32_t cb = Div(static_cast<std::int32_t>((colour >> 16) & 0xFF) << 16, 0xFF0000);
    const Hsv tint = ToHsv(cr, cg, cb);

    const int red = pixel >> 11;
    const int green = (pixel >> 5) & 63;
    const int blue = pixel & 31;
    std::int32_t rgb[3] = {Div(red << 16, 31 << 16), Div(green << 16, 63 << 16), Div(blue << 16, 31 << 16)};
    Hsv c = ToHsv(rgb[0], rgb[1], rgb[2]);
    switch (filter) {
    case Filter::Hue:
        c.h = tint.h;
        break;
    case Filter::Color:
        c.h = tint.h;
        c.s = tint.s;
        break;
    case Filter::BlackWhite:
        c.s = ToHsv(0xFF0000, 0xFF0000, 0xFF0000).s;
        break;
    }
    ToRgb(c, rgb);
    const std::int32_t r5 = Mul(rgb[0], 31 << 16) >> 16;
    const std::int32_t g6 = Mul(rgb[1], 63 << 16) >> 16;
    const std::int32_t b5 = Mul(rgb[2], 31 << 16) >> 16;
    return static_cast<std::uint16_t>((r5 << 11) | (g6 << 5) | b5);
}

} // namespace ref

void ApplyFilter(ref::Filter filter, fx::Image& image, std::uint32_t colour)
{
    switch (filter) {
    case ref::Filter::Hue:
        fx::blendHue(image, colour);
        break;
    case ref::Filter::Color:
        fx::blendColor(image, colour);
        break;
    case ref::Filter::BlackWhite:
        fx::blendBlackWhite(image);
        break;
    }
}

const char* Name(ref::Filter filter)
{
    switch (filter) {
    case ref::Filter::Hue:
        return "blendHue";
    case ref::Filter::Color:
        return "blendColor";
    case ref::Filter::BlackWhite:
        return "blendBlackWhite";
    }
    return "?";
}

// An image of the given pixels in one row, with an alpha plane of a pattern.
fx::Image MakeImage(const std::vector<std::uint16_t>& pixels, int width, int height)
{
    fx::Image image;
    image.width = width;
    image.height = height;
    image.pixels = new std::uint16_t[pixels.size()];
    std::copy(pixels.begin(), pixels.end(), image.pixels);
    image.alpha = new std::uint8_t[pixels.size()];
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        image.alpha[i] = static_cast<std::uint8_t>(i % 33);
    }
    return image;
}

std::vector<std::uint16_t> AllPixels()
{
    std::vector<std::uint16_t> all(65536);
    for (std::size_t i = 0; i < all.size(); ++i) {
        all[i] = static_cast<std::uint16_t>(i);
    }
    return all;
}

// --- Exhaustive comparison with the reference ---------------------------------

TEST(ColourFilters, EveryPixelMatchesTheReferenceForASpreadOfColours)
{
    const std::uint32_t seed = 20240611;
    std::mt19937 random(seed);
    std::vector<std::uint32_t> colours = {0x000000FF, 0x0000FF00, 0x00FF0000, 0x00808080, 0x00000000,
                                          0x00FFFFFF, 0x0000FFFF, 0x00FF00FF, 0x007F3F1F, 0xFF123456};
    for (int i = 0; i < 6; ++i) {
        colours.push_back(random());
    }
    const std::vector<std::uint16_t> all = AllPixels();
    for (ref::Filter filter : {ref::Filter::Hue, ref::Filter::Color, ref::Filter::BlackWhite}) {
        for (std::uint32_t colour : colours) {
            // Rows of 256: the row walk and the pixel count both take part.
            fx::Image image = MakeImage(all, 256, 256);
            ApplyFilter(filter, image, colour);
            int mismatches = 0;
            for (std::size_t i = 0; i < all.size() && mismatches < 5; ++i) {
                const std::uint16_t want = ref::Apply(filter, colour, all[i]);
                if (image.pixels[i] != want) {
                    ++mismatches;
                    ADD_FAILURE() << Name(filter) << " colour 0x" << std::hex << colour << " pixel 0x" << all[i]
                                  << ": got 0x" << image.pixels[i] << ", want 0x" << want << std::dec
                                  << " (random colours from seed " << seed << ")";
                }
            }
            if (filter == ref::Filter::BlackWhite) {
                break; // takes no colour
            }
        }
    }
}

// --- The worked examples -------------------------------------------------------

struct Example {
    ref::Filter filter;
    std::uint32_t colour;
    std::uint16_t before;
    std::uint16_t after;
};

TEST(ColourFilters, WorkedExamples)
{
    const Example examples[] = {
        // Greyscale by HSV value: pure colours become white.
        {ref::Filter::BlackWhite, 0, 0xF800, 0xFFFF},
        {ref::Filter::BlackWhite, 0, 0x07E0, 0xFFFF},
        {ref::Filter::BlackWhite, 0, 0x001F, 0xFFFF},
        {ref::Filter::BlackWhite, 0, 0xFFFF, 0xFFFF},
        {ref::Filter::BlackWhite, 0, 0x0000, 0x0000},
        {ref::Filter::BlackWhite, 0, 0x8410, 0x7C0F},
        // Colours are in the platform's order: 0x0000FF is red.
        {ref::Filter::Hue, 0x0000FF, 0x07E0, 0xF800},
        {ref::Filter::Hue, 0x0000FF, 0x001F, 0xF800},
        {ref::Filter::Hue, 0x0000FF, 0xFFFF, 0xFFFF},
        {ref::Filter::Hue, 0x0000FF, 0x0000, 0x0000},
        {ref::Filter::Hue, 0x00FF00, 0xF800, 0x07E0},
        {ref::Filter::Hue, 0xFF0000, 0xF800, 0x001F},
        {ref::Filter::Hue, 0xFF0000FF, 0x07E0, 0xF800}, // the top byte is ignored
        {ref::Filter::Color, 0x0000FF, 0xFFFF, 0xF800},
        {ref::Filter::Color, 0x0000FF, 0x8410, 0x7800},
        // Truncation in both directions: repeated filtering drifts.
        {ref::Filter::Hue, 0x0000FF, 0x0007, 0x3000},
        {ref::Filter::Hue, 0x0000FF, 0x3000, 0x2800},
        {ref::Filter::BlackWhite, 0, 0x0007, 0x31C6},
        {ref::Filter::BlackWhite, 0, 0x31C6, 0x31A6},
    };
    for (const Example& e : examples) {
        fx::Image image = MakeImage({e.before}, 1, 1);
        ApplyFilter(e.filter, image, e.colour);
        EXPECT_EQ(image.pixels[0], e.after)
            << Name(e.filter) << " colour 0x" << std::hex << e.colour << " pixel 0x" << e.before;
    }
}

TEST(ColourFilters, GreyOrBlackTintActsAsGreyscale)
{
    const std::vector<std::uint16_t> all = AllPixels();
    fx::Image grey = MakeImage(all, 65536, 1);
    fx::blendBlackWhite(grey);
    for (std::uint32_t colour : {0x00000000u, 0x00808080u, 0x00FFFFFFu}) {
        fx::Image tinted = MakeImage(all, 65536, 1);
        fx::blendColor(tinted, colour);
        EXPECT_TRUE(std::equal(grey.pixels, grey.pixels + 65536, tinted.pixels)) << "colour 0x" << std::hex << colour;
    }
}

TEST(ColourFilters, RepeatedFilteringDriftsStepByStep)
{
    fx::Image image = MakeImage({0x0007}, 1, 1);
    fx::blendBlackWhite(image);
    EXPECT_EQ(image.pixels[0], 0x31C6);
    fx::blendBlackWhite(image);
    EXPECT_EQ(image.pixels[0], 0x31A6);
}

TEST(ColourFilters, AlphaPlaneAndPaddingFlagUntouched)
{
    const std::vector<std::uint16_t> all = AllPixels();
    for (ref::Filter filter : {ref::Filter::Hue, ref::Filter::Color, ref::Filter::BlackWhite}) {
        fx::Image image = MakeImage(all, 512, 128);
        image.widthPadded = true;
        const std::vector<std::uint8_t> alphaBefore(image.alpha, image.alpha + all.size());
        ApplyFilter(filter, image, 0x00336699);
        EXPECT_TRUE(std::equal(alphaBefore.begin(), alphaBefore.end(), image.alpha)) << Name(filter);
        EXPECT_TRUE(image.widthPadded);
        EXPECT_EQ(image.width, 512);
        EXPECT_EQ(image.height, 128);
    }
}

// --- The pieces of the round trip --------------------------------------------

TEST(HsvRoundTrip, ChannelFractionsTruncateBothWays)
{
    // 16 of 31 becomes 0x8421 and comes back as 15.
    const fx_impl::RgbFractions half = fx_impl::PixelFractions(16 << 11);
    EXPECT_EQ(half.red, 0x8421);
    EXPECT_EQ(fx_impl::FractionsToPixel(half), 15 << 11);
    const fx_impl::RgbFractions full = fx_impl::PixelFractions(0xFFFF);
    EXPECT_EQ(full.red, 0x10000);
    EXPECT_EQ(full.green, 0x10000);
    EXPECT_EQ(full.blue, 0x10000);
    EXPECT_EQ(fx_impl::FractionsToPixel(full), 0xFFFF);
    const fx_impl::RgbFractions colour = fx_impl::ColourFractions(0xAA80FF00);
    EXPECT_EQ(colour.red, 0);
    EXPECT_EQ(colour.green, 0x10000);
    EXPECT_EQ(colour.blue, ref::Div(0x80 << 16, 0xFF0000));
}

TEST(HsvRoundTrip, FullFractionsNeverReachTheNeighbourChannel)
{
    // The largest channel a filter can hand back is 1.0 on every channel.
    EXPECT_EQ(fx_impl::FractionsToPixel({0x10000, 0, 0}), 0xF800);
    EXPECT_EQ(fx_impl::FractionsToPixel({0, 0x10000, 0}), 0x07E0);
    EXPECT_EQ(fx_impl::FractionsToPixel({0, 0, 0x10000}), 0x001F);
}

TEST(HsvRoundTrip, ChannelsComeBackWithinOneSoPackingCannotSpill)
{
    // The pixel is packed without masks; that is sound only while every
    // channel the round trip gives back lies in 0..1.0. Every pixel's value
    // with the extreme hues and saturations a colour can have:
    const std::int32_t hues[] = {0, 1, 0x3BFFFF, 0x3C0000, 0xB40000, 0x167FFFF};
    const std::int32_t saturations[] = {0, 1, 0x8000, 0xFFFF, 0x10000};
    for (int p = 0; p < 65536; ++p) {
        const fx_impl::RgbFractions rgb = fx_impl::PixelFractions(static_cast<std::uint16_t>(p));
        std::int32_t h = 0, s = 0, v = 0;
        fx_impl::RgbToHsv(rgb.red, rgb.green, rgb.blue, h, s, v);
        for (std::int32_t hue : hues) {
            for (std::int32_t saturation : saturations) {
                std::int32_t out[3] = {-1, -1, -1};
                fx_impl::HsvToRgb(hue, saturation, v, out[0], out[1], out[2]);
                for (std::int32_t channel : out) {
                    ASSERT_GE(channel, 0) << std::hex << "pixel " << p << " hue " << hue << " s " << saturation;
                    ASSERT_LE(channel, 0x10000) << std::hex << "pixel " << p << " hue " << hue << " s " << saturation;
                }
            }
        }
    }
}

TEST(HsvRoundTrip, HueStaysBelow360ForEveryPixel)
{
    for (int p = 0; p < 65536; ++p) {
        const fx_impl::RgbFractions rgb = fx_impl::PixelFractions(static_cast<std::uint16_t>(p));
        std::int32_t h = -1, s = -1, v = -1;
        fx_impl::RgbToHsv(rgb.red, rgb.green, rgb.blue, h, s, v);
        ASSERT_GE(h, 0) << std::hex << p;
        ASSERT_LT(h, 0x1680000) << std::hex << p;
        ASSERT_GE(s, 0) << std::hex << p;
        ASSERT_LE(s, 0x10000) << std::hex << p;
    }
}

TEST(HsvRoundTrip, SectorsFollowTheHueAndANegativeHueLeavesTheOutputs)
{
    struct Case {
        std::int32_t hue;
        std::int32_t red, green, blue;
    };
    const std::int32_t v = 0x10000;
    // Saturation 1.0: p = 0; f = 0 at every whole sector, so t = 0 and q = v.
    const Case cases[] = {
        {0 << 16, v, 0, 0},   {60 << 16, v, v, 0},  {120 << 16, 0, v, 0}, {180 << 16, 0, v, v},
        {240 << 16, 0, 0, v}, {300 << 16, v, 0, v}, {360 << 16, v, 0, 0}, // sector 6 wraps to 0
    };
    for (const Case& c : cases) {
        std::int32_t r = -7, g = -7, b = -7;
        fx_impl::HsvToRgb(c.hue, 0x10000, v, r, g, b);
        EXPECT_EQ(r, c.red) << "hue " << (c.hue >> 16);
        EXPECT_EQ(g, c.green) << "hue " << (c.hue >> 16);
        EXPECT_EQ(b, c.blue) << "hue " << (c.hue >> 16);
    }
    for (std::int32_t hue : {-(1 << 16), -(60 << 16), -(300 << 16), std::numeric_limits<std::int32_t>::min()}) {
        std::int32_t r = 11, g = 22, b = 33;
        fx_impl::HsvToRgb(hue, 0x8000, 0x8000, r, g, b);
        EXPECT_EQ(r, 11) << hue;
        EXPECT_EQ(g, 22) << hue;
        EXPECT_EQ(b, 33) << hue;
    }
}

// --- Images the filters must leave alone ---------------------------------------

TEST(ColourFilters, ImagesWithoutPixelsOrSizeAreLeftAlone)
{
    struct Shape {
        int width;
        int height;
    };
    // The array holds 4 pixels; none of these shapes may touch any of them.
    // 65536 x 65537 wraps to 65536 in 32 bits and must not be walked.
    const Shape shapes[] = {{0, 4}, {4, 0}, {-1, 4}, {4, -1}, {-4, -1}, {65536, 65537}, {0x7FFFFFFF, 2}};
    for (const Shape& shape : shapes) {
        fx::Image image = MakeImage({0xF800, 0x07E0, 0x001F, 0x1234}, shape.width, shape.height);
        fx::blendHue(image, 0x00FF00);
        fx::blendColor(image, 0x00FF00);
        fx::blendBlackWhite(image);
        EXPECT_EQ(image.pixels[0], 0xF800) << shape.width << "x" << shape.height;
        EXPECT_EQ(image.pixels[3], 0x1234) << shape.width << "x" << shape.height;
    }
    fx::Image empty;
    empty.width = 8;
    empty.height = 8;
    fx::blendHue(empty, 0xFF);
    fx::blendColor(empty, 0xFF);
    fx::blendBlackWhite(empty);
    EXPECT_EQ(empty.pixels, nullptr);
}

TEST(ColourFilters, OnlyWidthTimesHeightPixelsAreRewritten)
{
    fx::Image image = MakeImage({0xF800, 0xF800, 0xF800, 0xF800, 0xF800, 0xF800, 0xF800}, 3, 2);
    fx::blendHue(image, 0x00FF00);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(image.pixels[i], 0x07E0) << i;
    }
    EXPECT_EQ(image.pixels[6], 0xF800);
}

} // namespace
