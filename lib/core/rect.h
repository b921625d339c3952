// The one vocabulary of intervals and rectangles: half-open ranges of
// columns, rows or buffer indexes, and rectangles made of two of them. All
// arithmetic is 64-bit: window origin plus caller position plus size can
// pass 32 bits, and a placement far off the screen must not wrap onto it.
#pragma once

#include <velt/platform.h>

#include <algorithm>
#include <cstdint>

namespace fx_impl {

// [begin, end); empty when begin >= end.
struct Interval {
    std::int64_t begin;
    std::int64_t end;

    bool Empty() const { return begin >= end; }
    std::int64_t Length() const { return Empty() ? 0 : end - begin; }
    bool Contains(std::int64_t v) const { return v >= begin && v < end; }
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

// Columns x rows.
struct Rect {
    Interval columns;
    Interval rows;

    bool Empty() const { return columns.Empty() || rows.Empty(); }
    std::int64_t Left() const { return columns.begin; }
    std::int64_t Top() const { return rows.begin; }
    std::int64_t Right() const { return columns.end; }
    std::int64_t Bottom() const { return rows.end; }
    std::int64_t Width() const { return columns.Length(); }
    std::int64_t Height() const { return rows.Length(); }
};

// The w x h rectangle at (x, y); a size of zero or less is empty.
inline Rect RectAt(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h)
{
    return {Run(x, w), Run(y, h)};
}

inline Rect Intersect(const Rect& a, const Rect& b)
{
    return {Intersect(a.columns, b.columns), Intersect(a.rows, b.rows)};
}

inline Rect Offset(const Rect& r, std::int64_t dx, std::int64_t dy)
{
    return {{r.columns.begin + dx, r.columns.end + dx}, {r.rows.begin + dy, r.rows.end + dy}};
}

inline Rect FromRECT(const tagRECT& r)
{
    return {{r.left, r.right}, {r.top, r.bottom}};
}

} // namespace fx_impl
