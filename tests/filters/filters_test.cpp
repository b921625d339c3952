// The colour filters against a reference of the HSV round trip written
// separately: 64-bit arithmetic stands in for the 16.16 helpers, and every
// step is redone from the rules (truncations, tie order, sector table).
#include "color/filters.h"
#include "filters/filter_reference.h"

#include <velt/velt.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

namespace ref = filters_test::ref;
using filters_test::ApplyFilter;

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
            SCOPED_TRACE(::testing::Message() << Name(filter) << " colour 0x" << std::hex << colour << std::dec
                                              << " (random colours from seed " << seed << ")");
            fx::Image image = MakeImage(all, 256, 256);
            ApplyFilter(filter, image, colour);
            filters_test::ExpectReferencePixels(filter, colour, all, image.pixels);
            if (filter == ref::Filter::BlackWhite) {
                break; // takes no colour
            }
        }
    }
}

// A picture repeats its colours: each filter computes a colour once and
// gives every later pixel of it the same result, at every size (small
// pictures are computed pixel by pixel, larger ones through a memo).
TEST(ColourFilters, RepeatedColoursMatchTheReferenceAtEverySize)
{
    struct Size {
        int width;
        int height;
    };
    const Size sizes[] = {{1, 1}, {63, 64}, {64, 64}, {65, 64}, {240, 320}};
    const std::uint32_t seed = 20261212;
    std::mt19937 random(seed);
    std::vector<std::uint16_t> palette(40);
    for (auto& colour : palette) {
        colour = static_cast<std::uint16_t>(random());
    }
    for (const Size& size : sizes) {
        std::vector<std::uint16_t> pixels(static_cast<std::size_t>(size.width) * size.height);
        for (auto& pixel : pixels) {
            pixel = palette[random() % palette.size()];
        }
        for (ref::Filter filter : {ref::Filter::Hue, ref::Filter::Color, ref::Filter::BlackWhite}) {
            for (std::uint32_t colour : {0x000000FFu, 0x00336699u}) {
                SCOPED_TRACE(::testing::Message() << Name(filter) << " " << size.width << "x" << size.height);
                fx::Image image = MakeImage(pixels, size.width, size.height);
                ApplyFilter(filter, image, colour);
                filters_test::ExpectReferencePixels(filter, colour, pixels, image.pixels);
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
