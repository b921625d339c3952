// Where the back buffer and the screen buffer hold pixels, for the fills and
// grabs that must never step outside them whatever rectangle they are given.
// All arithmetic is 64-bit: window origin plus caller position plus size
// can exceed 32 bits.
#pragma once

#include <algorithm>
#include <cstdint>

namespace fx_impl {

// A half-open range [begin, end) of columns, rows or buffer indexes.
struct Interval {
    std::int64_t begin;
    std::int64_t end;

    bool Empty() const { return begin >= end; }
    std::int64_t Length() const { return Empty() ? 0 : end - begin; }
};

inline Interval Intersect(Interval a, Interval b)
{
    return {std::max(a.begin, b.begin), std::min(a.end, b.end)};
}

// `length` elements from `position`; a length of zero or less is empty.
inline Interval Run(std::int64_t position, std::int64_t length)
{
    return {position, position + std::max<std::int64_t>(length, 0)};
}

// Pixels in a buffer of the screen's size: screenWidth x screenHeight, or 0
// when either is not positive.
std::int64_t BufferPixels();

// The indexes of `screenBuffer` that hold the screen's pixels. A rotated
// panel without the hi-res offset holds them on both sides of the pointer;
// the range is the one the presenter writes (the lowest to the highest
// index of a logical pixel). Without a layout (orientation 2) the memory is
// taken to be laid out like the back buffer.
Interval ScreenBufferExtent();

} // namespace fx_impl
