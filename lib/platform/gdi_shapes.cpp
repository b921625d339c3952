// Lines and shapes on device contexts, drawn with cairo.
//
// Geometry, in DC pixels (pixel (x, y) covers [x, x+1) x [y, y+1)):
//   rectangle-like shapes fill [left, right) x [top, bottom); their outline
//   is a band `pen width` wide along the inside of the edge, so a shape never
//   reaches beyond its rectangle;
//   lines run through pixel centres from the first point up to the last,
//   which is left out, so that joined lines do not draw a pixel twice.
// With anti-aliasing off a pixel is drawn when its centre lies inside.
#include "platform/device_context.h"
#include "platform/gdi_canvas.h"
#include "platform/gdi_objects.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace plat::detail {
namespace {

bool InRange(std::int64_t v) { return v >= -MAX_COORDINATE && v <= MAX_COORDINATE; }

struct Shape {
    HDC dc;
    DrawTools tools;
};

// Resolves the DC's tools; false for an unknown DC.
bool Begin(HDC dc, Shape* shape)
{
    shape->dc = dc;
    return ResolveTools(dc, &shape->tools);
}

void Prepare(cairo_t* cr, const DrawTools& tools)
{
    cairo_set_antialias(cr, tools.antialiasShapes ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void UsePen(cairo_t* cr, const PenAttributes& pen)
{
    SetSourceColour(cr, pen.colour);
    cairo_set_line_width(cr, pen.width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    if (pen.style == PS_DASH) {
        const double dashes[2] = {3.0 * pen.width, 1.0 * pen.width};
        cairo_set_dash(cr, dashes, 2, 0);
    } else {
        cairo_set_dash(cr, nullptr, 0, 0);
    }
}

// The rounded rectangle [x0, x1) x [y0, y1) with corner radii rx, ry (0 for
// square corners), as one closed sub-path.
void RoundedPath(cairo_t* cr, double x0, double y0, double x1, double y1, double rx, double ry)
{
    rx = std::min(rx, (x1 - x0) / 2);
    ry = std::min(ry, (y1 - y0) / 2);
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
        return;
    }
    // Each corner is a quarter circle in a space scaled to the corner's ellipse.
    const auto corner = [&](double cx, double cy, double from, double to) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, from, to);
        cairo_restore(cr);
    };
    const double quarter = M_PI / 2;
    cairo_new_sub_path(cr);
    corner(x1 - rx, y0 + ry, -quarter, 0);
    corner(x1 - rx, y1 - ry, 0, quarter);
    corner(x0 + rx, y1 - ry, quarter, 2 * quarter);
    corner(x0 + rx, y0 + ry, 2 * quarter, 3 * quarter);
    cairo_close_path(cr);
}

// A rectangle, rounded rectangle or ellipse (rx, ry the corner radii; an
// ellipse is a rectangle rounded by half its sides).
bool BoxShape(HDC dc, int left, int top, int right, int bottom, double rx, double ry)
{
    Shape s;
    if (!Begin(dc, &s))
        return false;
    if (!InRange(left) || !InRange(top) || !InRange(right) || !InRange(bottom))
        return false;
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (left == right || top == bottom)
        return true;
    const bool withPen = s.tools.pen.style != PS_NULL;
    if (s.tools.brush.null && !withPen)
        return true;
    Canvas canvas(dc, {left, top, right, bottom});
    cairo_t* cr = canvas.Context();
    if (cr == nullptr)
        return true;
    Prepare(cr, s.tools);
    const double x0 = left, y0 = top, x1 = right, y1 = bottom;
    if (!s.tools.brush.null) {
        RoundedPath(cr, x0, y0, x1, y1, rx, ry);
        SetSourceColour(cr, s.tools.brush.colour);
        cairo_fill(cr);
    }
    if (!withPen)
        return true;
    const double w = s.tools.pen.width;
    const bool hollowInside = 2 * w < x1 - x0 && 2 * w < y1 - y0;
    if (s.tools.pen.style == PS_DASH && hollowInside) {
        // Dashes follow the middle of the band.
        UsePen(cr, s.tools.pen);
        RoundedPath(cr, x0 + w / 2, y0 + w / 2, x1 - w / 2, y1 - w / 2, std::max(rx - w / 2, 0.0),
                    std::max(ry - w / 2, 0.0));
        cairo_stroke(cr);
        return true;
    }
    // A solid band: the shape less the same shape moved in by the pen width,
    // so both edges are exact curves of the shape's own kind.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    RoundedPath(cr, x0, y0, x1, y1, rx, ry);
    if (hollowInside)
        RoundedPath(cr, x0 + w, y0 + w, x1 - w, y1 - w, std::max(rx - w, 0.0), std::max(ry - w, 0.0));
    SetSourceColour(cr, s.tools.pen.colour);
    cairo_fill(cr);
    return true;
}

// Lines through the pixel centres of `points`; the last point is left out.
bool Lines(HDC dc, const POINT* points, int count, bool closed, bool fill)
{
    Shape s;
    if (!Begin(dc, &s) || points == nullptr || count < (closed ? 3 : 2) || count > MAX_POINTS)
        return false;
    std::int64_t minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (int i = 0; i < count; ++i) {
        if (!InRange(points[i].x) || !InRange(points[i].y))
            return false;
        minX = std::min<std::int64_t>(minX, points[i].x);
        maxX = std::max<std::int64_t>(maxX, points[i].x);
        minY = std::min<std::int64_t>(minY, points[i].y);
        maxY = std::max<std::int64_t>(maxY, points[i].y);
    }
    const bool withPen = s.tools.pen.style != PS_NULL;
    const bool withBrush = fill && !s.tools.brush.null;
    if (!withPen && !withBrush)
        return true;
    // Mitred joints reach out up to the miter limit (10) times half the width.
    const std::int64_t margin = withPen ? 6 * static_cast<std::int64_t>(s.tools.pen.width) + 2 : 2;
    const tagRECT area{static_cast<std::int32_t>(minX - margin), static_cast<std::int32_t>(minY - margin),
                       static_cast<std::int32_t>(maxX + margin), static_cast<std::int32_t>(maxY + margin)};
    Canvas canvas(dc, area);
    cairo_t* cr = canvas.Context();
    if (cr == nullptr)
        return true;
    Prepare(cr, s.tools);
    const auto centre = [&](int i) { return std::pair<double, double>(points[i].x + 0.5, points[i].y + 0.5); };
    if (withBrush) {
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        for (int i = 0; i < count; ++i)
            cairo_line_to(cr, centre(i).first, centre(i).second);
        cairo_close_path(cr);
        SetSourceColour(cr, s.tools.brush.colour);
        cairo_fill(cr);
    }
    if (!withPen)
        return true;
    UsePen(cr, s.tools.pen);
    if (closed) {
        for (int i = 0; i < count; ++i)
            cairo_line_to(cr, centre(i).first, centre(i).second);
        cairo_close_path(cr);
        cairo_stroke(cr);
        return true;
    }
    // An open line starts half a pixel before the first centre and stops half
    // a pixel before the last, so it covers the first pixel and leaves out
    // the last one whole.
    const auto moved = [&](int from, int towards, double by) {
        const double dx = points[towards].x - points[from].x;
        const double dy = points[towards].y - points[from].y;
        const double length = std::hypot(dx, dy);
        auto p = centre(from);
        if (length > 0) {
            p.first += by * dx / length;
            p.second += by * dy / length;
        }
        return p;
    };
    const auto start = moved(0, 1, -0.5);
    cairo_move_to(cr, start.first, start.second);
    for (int i = 1; i + 1 < count; ++i)
        cairo_line_to(cr, centre(i).first, centre(i).second);
    const auto end = moved(count - 1, count - 2, 0.5);
    cairo_line_to(cr, end.first, end.second);
    cairo_stroke(cr);
    return true;
}

} // namespace
} // namespace plat::detail

bool LineTo(HDC dc, int x, int y)
{
    POINT from;
    if (!GetCurrentPositionEx(dc, &from))
        return false;
    const POINT line[2] = {from, {x, y}};
    const bool drawn = plat::detail::Lines(dc, line, 2, false, false);
    if (drawn)
        MoveToEx(dc, x, y, nullptr);
    return drawn;
}

bool Polyline(HDC dc, const POINT* points, int count) { return plat::detail::Lines(dc, points, count, false, false); }

bool Polygon(HDC dc, const POINT* points, int count) { return plat::detail::Lines(dc, points, count, true, true); }

bool Rectangle(HDC dc, int left, int top, int right, int bottom)
{
    return plat::detail::BoxShape(dc, left, top, right, bottom, 0, 0);
}

bool RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height)
{
    if (!plat::detail::InRange(width) || !plat::detail::InRange(height))
        return false;
    return plat::detail::BoxShape(dc, left, top, right, bottom, std::max(width, 0) / 2.0, std::max(height, 0) / 2.0);
}

bool Ellipse(HDC dc, int left, int top, int right, int bottom)
{
    const double rx = std::abs(static_cast<double>(right) - left) / 2;
    const double ry = std::abs(static_cast<double>(bottom) - top) / 2;
    return plat::detail::BoxShape(dc, left, top, right, bottom, rx, ry);
}

bool FillRect(HDC dc, const tagRECT* rect, HBRUSH brush)
{
    plat::detail::BrushAttributes attributes;
    tagRECT bounds;
    if (rect == nullptr || !plat::detail::FindBrush(brush, &attributes) || !plat::detail::PixelBounds(dc, &bounds))
        return false;
    if (attributes.null)
        return true;
    // Whole-pixel edges: cairo fills them exactly, in place where it can.
    plat::detail::Canvas canvas(dc, *rect);
    if (cairo_t* cr = canvas.Context()) {
        plat::detail::SetSourceColour(cr, attributes.colour);
        cairo_paint(cr);
    }
    return true;
}
