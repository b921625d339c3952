// Colour filters: every pixel goes through HSV and back with the hue (and
// for a tint the saturation) replaced. The arithmetic is 16.16 fixed point
// throughout, with the truncations of FixedMul and FixedDiv, so repeated
// filtering drifts exactly as it does on the device.
#include "color/filters.h"

#include "color/blend.h"

#include <velt/velt.h>

#include <cstdint>
#include <memory>
#include <new>

namespace fx_impl {

namespace {

constexpr std::int32_t kOne = 0x10000;
constexpr std::int32_t kSixty = 0x3C0000;
constexpr std::int32_t kThreeSixty = 0x1680000;

} // namespace

RgbFractions PixelFractions(std::uint16_t pixel)
{
    // Each channel is moved up to bit 16 (16.16 of its level) and divided by
    // its full level; the quotients of the 32 and 64 levels are worked out
    // once.
    struct Quotients {
        std::int32_t fives[32];
        std::int32_t sixes[64];
    };
    static const Quotients quotients = [] {
        Quotients q{};
        for (std::int32_t level = 0; level < 32; ++level) {
            q.fives[level] = FixedDiv(level << 16, 0x1F0000);
        }
        for (std::int32_t level = 0; level < 64; ++level) {
            q.sixes[level] = FixedDiv(level << 16, 0x3F0000);
        }
        return q;
    }();
    return {quotients.fives[pixel >> 11], quotients.sixes[(pixel >> 5) & 0x3F], quotients.fives[pixel & 0x1F]};
}

RgbFractions ColourFractions(unsigned long colour)
{
    const auto byte = [colour](int shift) { return static_cast<std::int32_t>((colour >> shift) & 0xFF) << 16; };
    return {FixedDiv(byte(0), 0xFF0000), FixedDiv(byte(8), 0xFF0000), FixedDiv(byte(16), 0xFF0000)};
}

std::uint16_t FractionsToPixel(const RgbFractions& rgb)
{
    const std::int32_t red5 = FixedMul(rgb.red, 0x1F0000) >> 16;
    const std::int32_t green6 = FixedMul(rgb.green, 0x3F0000) >> 16;
    const std::int32_t blue5 = FixedMul(rgb.blue, 0x1F0000) >> 16;
    return static_cast<std::uint16_t>((static_cast<std::uint32_t>(red5) << 11) |
                                      (static_cast<std::uint32_t>(green6) << 5) | static_cast<std::uint32_t>(blue5));
}

void RgbToHsv(std::int32_t red, std::int32_t green, std::int32_t blue, std::int32_t& hue, std::int32_t& saturation,
              std::int32_t& value)
{
    const std::int32_t larger = green > blue ? green : blue;
    const std::int32_t smaller = green < blue ? green : blue;
    const std::int32_t max = red >= larger ? red : larger;
    const std::int32_t min = red <= smaller ? red : smaller;
    value = max;
    if (max == 0) {
        hue = 0;
        saturation = 0;
        return;
    }
    saturation = FixedDiv(max - min, max);
    if (saturation == 0) {
        hue = 0;
        return;
    }
    const std::int32_t spread = max - min;
    const std::int32_t rc = FixedDiv(max - red, spread);
    const std::int32_t gc = FixedDiv(max - green, spread);
    const std::int32_t bc = FixedDiv(max - blue, spread);
    // The later tests override the earlier ones: on a tie blue's formula wins
    // over green's, green's over red's.
    std::int32_t sector = 0;
    if (red == max) {
        sector = bc - gc;
    }
    if (green == max) {
        sector = rc - bc + 2 * kOne;
    }
    if (blue == max) {
        sector = gc - rc + 4 * kOne;
    }
    hue = FixedMul(sector, kSixty);
    if (hue < 0) {
        hue += kThreeSixty;
    }
}

void HsvToRgb(std::int32_t hue, std::int32_t saturation, std::int32_t value, std::int32_t& red, std::int32_t& green,
              std::int32_t& blue)
{
    const std::int32_t sectors = FixedDiv(hue, kSixty);
    const std::int32_t i = sectors >> 16;
    const std::int32_t f = sectors & 0xFFFF;
    const std::int32_t p = FixedMul(value, kOne - saturation);
    const std::int32_t q = FixedMul(value, kOne - FixedMul(f, saturation));
    const std::int32_t t = FixedMul(value, kOne - FixedMul(kOne - f, saturation));
    const auto set = [&](std::int32_t r, std::int32_t g, std::int32_t b) {
        red = r;
        green = g;
        blue = b;
    };
    // The remainder of a truncating division: a negative sector gives a
    // negative remainder, which matches no row.
    switch (i % 6) {
    case 0:
        set(value, t, p);
        break;
    case 1:
        set(q, value, p);
        break;
    case 2:
        set(p, value, t);
        break;
    case 3:
        set(p, q, value);
        break;
    case 4:
        set(t, p, value);
        break;
    case 5:
        set(value, p, q);
        break;
    default:
        break;
    }
}

namespace {

// One pixel through HSV and back. `choose` (hue, saturation) replaces the
// pixel's own hue and saturation by the filter's; the value is always the
// pixel's.
template <typename Choose> std::uint16_t RecolourPixel(std::uint16_t pixel, const Choose& choose)
{
    RgbFractions rgb = PixelFractions(pixel);
    std::int32_t hue = 0;
    std::int32_t saturation = 0;
    std::int32_t value = 0;
    RgbToHsv(rgb.red, rgb.green, rgb.blue, hue, saturation, value);
    choose(hue, saturation);
    // The outputs start as the pixel's own channels, which is what a sector
    // outside the table leaves.
    HsvToRgb(hue, saturation, value, rgb.red, rgb.green, rgb.blue);
    return FractionsToPixel(rgb);
}

// Below this many pixels the memo costs more than it saves.
constexpr std::int64_t kMemoFrom = 4096;

// The walk shared by the three filters. A filter maps each of the 65536
// pixel values to one result, so pictures of any size are recoloured through
// a memo that computes each value once, on its first appearance (photographs
// repeat their colours a great deal). Without memory for the memo, every
// pixel is computed. The alpha plane is not touched.
template <typename Choose> void RecolourPixels(fx::Image& image, Choose choose)
{
    if (image.pixels == nullptr || image.width <= 0 || image.height <= 0) {
        return;
    }
    // The library never allocates more than 0x7FFFFFFF elements, so a larger
    // product means the size fields do not describe the array: leave it.
    const std::int64_t count = static_cast<std::int64_t>(image.width) * image.height;
    if (count > 0x7FFFFFFF) {
        return;
    }
    std::uint16_t* const end = image.pixels + count;
    std::unique_ptr<std::uint16_t[]> results;
    std::unique_ptr<std::uint64_t[]> known;
    if (count >= kMemoFrom) {
        results.reset(new (std::nothrow) std::uint16_t[0x10000]);
        known.reset(new (std::nothrow) std::uint64_t[0x10000 / 64]());
    }
    if (results == nullptr || known == nullptr) {
        for (std::uint16_t* pixel = image.pixels; pixel != end; ++pixel) {
            *pixel = RecolourPixel(*pixel, choose);
        }
        return;
    }
    for (std::uint16_t* pixel = image.pixels; pixel != end; ++pixel) {
        const std::uint16_t before = *pixel;
        std::uint64_t& word = known[before >> 6];
        const std::uint64_t bit = std::uint64_t{1} << (before & 63);
        if ((word & bit) == 0) {
            results[before] = RecolourPixel(before, choose);
            word |= bit;
        }
        *pixel = results[before];
    }
}

struct HueAndSaturation {
    std::int32_t hue;
    std::int32_t saturation;
};

HueAndSaturation OfColour(unsigned long colour)
{
    const RgbFractions rgb = ColourFractions(colour);
    HueAndSaturation result{};
    std::int32_t value = 0;
    RgbToHsv(rgb.red, rgb.green, rgb.blue, result.hue, result.saturation, value);
    return result;
}

} // namespace

} // namespace fx_impl

namespace fx {

void blendHue(Image& image, unsigned long colour)
{
    const std::int32_t hue = fx_impl::OfColour(colour).hue;
    fx_impl::RecolourPixels(image, [hue](std::int32_t& h, std::int32_t&) { h = hue; });
}

void blendColor(Image& image, unsigned long colour)
{
    const fx_impl::HueAndSaturation tint = fx_impl::OfColour(colour);
    fx_impl::RecolourPixels(image, [tint](std::int32_t& h, std::int32_t& s) {
        h = tint.hue;
        s = tint.saturation;
    });
}

void blendBlackWhite(Image& image)
{
    // The saturation of a grey (255, 255, 255 as whole numbers), which is 0.
    std::int32_t hue = 0;
    std::int32_t grey = 0;
    std::int32_t value = 0;
    fx_impl::RgbToHsv(0xFF0000, 0xFF0000, 0xFF0000, hue, grey, value);
    fx_impl::RecolourPixels(image, [grey](std::int32_t&, std::int32_t& s) { s = grey; });
}

} // namespace fx
