// A reference of the colour filters' HSV round trip written separately from
// the library: 64-bit arithmetic stands in for the 16.16 helpers, and every
// step is redone from the rules (truncations, tie order, sector table).
#pragma once

#include <velt/velt.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace filters_test {

// --- Reference ---------------------------------------------------------------
namespace ref {

// 16.16 product, truncated toward zero, magnitude kept to 32 bits.
inline std::int32_t Mul(std::int32_t a, std::int32_t b)
{
    const std::int64_t q = (static_cast<std::int64_t>(a) * b) / 65536; // C++ division truncates toward zero
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(q)));
}

// 16.16 quotient a / b, truncated toward zero, magnitude kept to 32 bits.
inline std::int32_t Div(std::int32_t a, std::int32_t b)
{
    const std::int64_t q = (static_cast<std::int64_t>(a) * 65536) / b;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(q)));
}

struct Hsv {
    std::int32_t h;
    std::int32_t s;
    std::int32_t v;
};

inline Hsv ToHsv(std::int32_t r, std::int32_t g, std::int32_t b)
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
inline void ToRgb(const Hsv& c, std::int32_t rgb[3])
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

inline std::uint16_t Apply(Filter filter, std::uint32_t colour, std::uint16_t pixel)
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

// The library's filter of the same kind (blendBlackWhite takes no colour).
inline void ApplyFilter(ref::Filter filter, fx::Image& image, std::uint32_t colour)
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

// Expects pixel i of `after` to be the reference's result for `before[i]`,
// for every i; reports the first five that differ.
inline void ExpectReferencePixels(ref::Filter filter, std::uint32_t colour, const std::vector<std::uint16_t>& before,
                                  const std::uint16_t* after)
{
    int mismatches = 0;
    for (std::size_t i = 0; i < before.size() && mismatches < 5; ++i) {
        const std::uint16_t want = ref::Apply(filter, colour, before[i]);
        if (after[i] != want) {
            ++mismatches;
            ADD_FAILURE() << "pixel " << i << " (0x" << std::hex << before[i] << "): got 0x" << after[i] << ", want 0x"
                          << want;
        }
    }
}

} // namespace filters_test
