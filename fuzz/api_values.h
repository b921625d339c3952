// How the drawing API's fuzz target reads the arguments of its calls from
// the input: mostly values that land on or near a small screen, sometimes
// any 16- or 32-bit value, sometimes a value on the int limits.
#pragma once

#include "fuzz_input.h"

#include <velt/platform.h>

#include <climits>
#include <cstdint>

namespace velt_fuzz {

// Images larger than this are not asked for (see api_fuzzer.cpp).
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 17;

// Coordinates on the int limits and where sums with a size or the window
// origin would overflow.
constexpr int kSpecialInts[16] = {INT_MIN, INT_MAX,       INT_MIN + 1, INT_MAX - 1, 0x40000000, -0x40000000,
                                  0x7FFF,  -0x8000,       0x10000,     0,           -1,         1,
                                  2,       INT_MAX / 2 + 1, -320,      1 << 24};

inline int Coordinate(FuzzInput& in)
{
    const int tag = in.Byte();
    switch (tag & 7) {
    case 0:
    case 1:
    case 2:
    case 3: // a position on or near a small screen, most often
        return static_cast<std::int8_t>(in.Byte()) * ((tag >> 3) + 1);
    case 4:
        return in.Short();
    case 5:
        return in.Int();
    case 6:
        return kSpecialInts[(tag >> 3) % 16];
    default:
        return in.Byte();
    }
}

inline int Level(FuzzInput& in)
{
    const int tag = in.Byte();
    if (tag < 200)
        return tag % 33;
    constexpr int odd[8] = {-1, 33, 64, 255, INT_MIN, INT_MAX, -32, 1000};
    return odd[tag % 8];
}

inline int Flags(FuzzInput& in)
{
    const int tag = in.Byte();
    return tag == 0xFF ? in.Int() : tag;
}

inline int Side(FuzzInput& in)
{
    const int tag = in.Byte();
    switch (tag & 3) {
    case 0:
        return in.Byte() % 64;
    case 1:
        return in.Byte();
    case 2:
        return in.Short();
    default: {
        constexpr int odd[8] = {0, -1, INT_MAX, INT_MIN, 46341, 65536, 1 << 20, 16385};
        return odd[(tag >> 2) % 8];
    }
    }
}

// True when the harness lets an image of that size be asked for: small
// enough to stay quick, or beyond what can be allocated at all.
inline bool SizeAsked(int w, int h)
{
    const std::int64_t n = std::int64_t{w} * h;
    return w < 0 || h < 0 || n <= kMaxPixels || n > 0x7FFFFFFF;
}

inline tagRECT Rectangle(FuzzInput& in)
{
    tagRECT r;
    r.left = Coordinate(in);
    r.top = Coordinate(in);
    r.right = Coordinate(in);
    r.bottom = Coordinate(in);
    return r;
}

} // namespace velt_fuzz
