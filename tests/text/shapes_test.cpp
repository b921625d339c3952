// Shapes with anti-aliasing off against an independent model of pixel
// coverage (a pixel is in when its centre is), and with anti-aliasing on:
// only pixels at an edge of the model differ from it.
#include "canvas_fixture.h"

#include <cmath>
#include <functional>
#include <string>

namespace {

using velt_test::GuardedDC;
using velt_test::To565;

// Black paper; the pen and brush colours narrow to RGB565 values distinct from it and from each
// other.
constexpr std::uint16_t paper = 0x0000;
constexpr COLORREF penColour = RGB(0xFF, 0x20, 0x10);
constexpr COLORREF brushColour = RGB(0x30, 0x60, 0xF0);

// What the model says of a pixel centre: paper, brush or pen, or "too close
// to call" when it lies within `slack` pixels of an edge of the model (cairo
// flattens curves to within a tenth of a pixel).
enum class Cover { Paper, Brush, Pen, Unsure };
using Model = std::function<Cover(double cx, double cy)>;

// Margin around a model edge within which a centre is not judged; wider than the tenth of a pixel
// by which flattening may move a curve.
constexpr double slack = 0.15;

// Signed distance-like value for an axis-aligned ellipse, in pixels:
// negative inside. Scaled by the smaller radius, close enough near the edge.
double EllipseDistance(double x, double y, double cx, double cy, double rx, double ry)
{
    // A zero or negative radius gives 1e9, so an inner ellipse that has vanished counts as outside
    // everywhere. Example: centre (0, 0), rx = ry = 10, point (12, 0): u 1.2, f 0.2, result 2, two
    // pixels outside.
    if (rx <= 0 || ry <= 0)
        return 1e9;
    const double u = (x - cx) / rx, v = (y - cy) / ry;
    const double f = std::sqrt(u * u + v * v) - 1;
    return f * std::min(rx, ry);
}

// One shape: a name whose " pen N" suffix gives the pen width, the drawing call and the model it
// must match.
struct ShapeCase {
    std::string name;
    std::function<bool(HDC)> draw;
    Model model;
};

// Unsure is decided first, so a centre near either edge is never judged; then outside the shape is
// paper, the pen band (or the whole shape when it is not hollow) is pen, and the rest is brush.
Cover Classify(double outer, double inner, bool hollow)
{
    // outer, inner: distances to the shape's edge and to the pen band's
    // inner edge (negative inside).
    if (std::abs(outer) < slack || (hollow && std::abs(inner) < slack))
        return Cover::Unsure;
    if (outer > 0)
        return Cover::Paper;
    if (!hollow || inner > 0)
        return Cover::Pen;
    return Cover::Brush;
}

// The pen band lies inside the shape's bounds. Example: rectangle 5..60, centre at x 5.5: outer
// -0.5, inside; with w 2 the inner edge is at 7, so inner 1.5 and the pixel is pen.
Model RectangleModel(int l, int t, int r, int b, int w)
{
    return [=](double x, double y) {
        const double outer = -std::min({x - l, r - x, y - t, b - y});
        // Hollow only when the two pen bands leave room between them on both axes; the thin
        // rectangle 3..8 with pen 3 gives 6 < 5, false, so it is all pen.
        const bool hollow = 2 * w < r - l && 2 * w < b - t;
        const double inner = -std::min({x - (l + w), (r - w) - x, y - (t + w), (b - w) - y});
        return Classify(outer, inner, hollow);
    };
}

Model EllipseModel(int l, int t, int r, int b, int w)
{
    return [=](double x, double y) {
        const double cx = (l + r) / 2.0, cy = (t + b) / 2.0, rx = (r - l) / 2.0, ry = (b - t) / 2.0;
        // The inner edge is the same ellipse with both radii shortened by the pen width.
        const bool hollow = 2 * w < r - l && 2 * w < b - t;
        return Classify(EllipseDistance(x, y, cx, cy, rx, ry), EllipseDistance(x, y, cx, cy, rx - w, ry - w), hollow);
    };
}

// ew and eh are the corner ellipse's full width and height, halved into radii; the inner radii
// shrink by w and stop at 0, where the inner shape becomes a plain rectangle.
Model RoundRectModel(int l, int t, int r, int b, int ew, int eh, int w)
{
    // Distance to a rounded rectangle: the rectangle's where the point faces
    // a side, the corner ellipse's inside a corner square.
    const auto distance = [](double x, double y, double l, double t, double r, double b, double rx, double ry) {
        // Radii larger than half the side are cut to it.
        rx = std::min(rx, (r - l) / 2);
        ry = std::min(ry, (b - t) / 2);
        // The nearest point of the rectangle shrunk by the radii; if the point had to move on both
        // axes it lies in a corner square and the corner ellipse decides.
        const double cx = x < l + rx ? l + rx : x > r - rx ? r - rx : x;
        const double cy = y < t + ry ? t + ry : y > b - ry ? b - ry : y;
        if (cx != x && cy != y)
            return EllipseDistance(x, y, cx, cy, rx, ry);
        return -std::min({x - l, r - x, y - t, b - y});
    };
    return [=](double x, double y) {
        const bool hollow = 2 * w < r - l && 2 * w < b - t;
        return Classify(distance(x, y, l, t, r, b, ew / 2.0, eh / 2.0),
                        distance(x, y, l + w, t + w, r - w, b - w, std::max(ew / 2.0 - w, 0.0),
                                 std::max(eh / 2.0 - w, 0.0)),
                        hollow);
    };
}

// A line of width w from the centre of pixel a to the centre of pixel b,
// starting half a pixel early and ending half a pixel early.
Model LineModel(POINT a, POINT b, int w)
{
    // Example: 3,20 to 50,20 covers along -0.5 to 46.5, so centres 3.5 to 49.5, pixels 3 to 49;
    // pixel 50 stays paper.
    return [=](double x, double y) {
        const double ax = a.x + 0.5, ay = a.y + 0.5;
        const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
        const double ux = dx / length, uy = dy / length;
        // The centre's position in the line's own frame, measured from a's centre: along the line
        // and across it.
        const double along = (x - ax) * ux + (y - ay) * uy;
        const double across = std::abs(-(x - ax) * uy + (y - ay) * ux);
        // Positive when any of the three limits is passed: before the start, past the end, or
        // farther than half the width from the axis.
        const double outside = std::max({-0.5 - along, along - (length - 0.5), across - w / 2.0});
        if (std::abs(outside) < slack)
            return Cover::Unsure;
        return outside < 0 ? Cover::Pen : Cover::Paper;
    };
}

// The triangle through three pixel centres, filled with the brush; no pen.
Model TriangleModel(POINT p0, POINT p1, POINT p2)
{
    // Each edge runs between vertex centres, so the sample is shifted back half a pixel; the sign
    // of the area flips d so that inside is positive for either winding, and worst keeps the
    // largest amount outside any edge.
    return [=](double x, double y) {
        const POINT p[3] = {p0, p1, p2};
        double worst = -1e9;
        double area = (p1.x - p0.x) * double(p2.y - p0.y) - (p2.x - p0.x) * double(p1.y - p0.y);
        for (int i = 0; i < 3; ++i) {
            const POINT a = p[i], b = p[(i + 1) % 3];
            const double ex = b.x - a.x, ey = b.y - a.y, len = std::hypot(ex, ey);
            double d = (ex * (y - a.y - 0.5) - ey * (x - a.x - 0.5)) / len;
            if (area < 0)
                d = -d;
            worst = std::max(worst, -d);
        }
        if (std::abs(worst) < slack)
            return Cover::Unsure;
        return worst < 0 ? Cover::Brush : Cover::Paper;
    };
}

// Every shape at pen widths 1, 2, 3 and 7, then one triangle drawn with the null pen.
std::vector<ShapeCase> Cases()
{
    std::vector<ShapeCase> cases;
    for (int w : {1, 2, 3, 7}) {
        const std::string pen = " pen " + std::to_string(w);
        // The draw lambdas do not depend on w; the test selects the pen, taking its width from the
        // name.
        cases.push_back({"rectangle" + pen, [](HDC dc) { return Rectangle(dc, 5, 7, 60, 41); },
                         RectangleModel(5, 7, 60, 41, w)});
        cases.push_back({"thin rectangle" + pen, [](HDC dc) { return Rectangle(dc, 3, 3, 8, 30); },
                         RectangleModel(3, 3, 8, 30, w)});
        cases.push_back({"ellipse" + pen, [](HDC dc) { return Ellipse(dc, 4, 6, 61, 47); },
                         EllipseModel(4, 6, 61, 47, w)});
        cases.push_back({"circle" + pen, [](HDC dc) { return Ellipse(dc, 10, 10, 31, 31); },
                         EllipseModel(10, 10, 31, 31, w)});
        cases.push_back({"rounded" + pen, [](HDC dc) { return RoundRect(dc, 2, 3, 70, 45, 16, 10); },
                         RoundRectModel(2, 3, 70, 45, 16, 10, w)});
        cases.push_back({"horizontal line" + pen,
                         [](HDC dc) { return MoveToEx(dc, 3, 20, nullptr) && LineTo(dc, 50, 20); },
                         LineModel({3, 20}, {50, 20}, w)});
        cases.push_back({"vertical line" + pen,
                         [](HDC dc) { return MoveToEx(dc, 30, 40, nullptr) && LineTo(dc, 30, 2); },
                         LineModel({30, 40}, {30, 2}, w)});
        cases.push_back({"slanted line" + pen,
                         [](HDC dc) { return MoveToEx(dc, 4, 5, nullptr) && LineTo(dc, 57, 33); },
                         LineModel({4, 5}, {57, 33}, w)});
    }
    cases.push_back({"triangle", [](HDC dc) {
                         SelectObject(dc, static_cast<HPEN>(GetStockObject(NULL_PEN)));
                         const POINT p[3] = {{5, 5}, {60, 12}, {20, 44}};
                         return Polygon(dc, p, 3);
                     },
                     TriangleModel({5, 5}, {60, 12}, {20, 44})});
    return cases;
}

// 5 is the length of " pen "; a name without it, the triangle's, gets width 1.
int PenWidthOf(const std::string& name)
{
    const auto at = name.find(" pen ");
    return at == std::string::npos ? 1 : std::stoi(name.substr(at + 5));
}

class ShapesTest : public velt_test::PlatformTest {};

TEST_F(ShapesTest, AliasedShapesFollowTheCoverageModel)
{
    for (const ShapeCase& c : Cases()) {
        // Both an even and an odd row length.
        for (int width : {80, 81}) {
            SCOPED_TRACE(c.name + ", width " + std::to_string(width));
            GuardedDC canvas(width, 50, paper);
            HPEN pen = CreatePen(PS_SOLID, PenWidthOf(c.name), penColour);
            HBRUSH brush = CreateSolidBrush(brushColour);
            SelectObject(canvas.dc(), pen);
            SelectObject(canvas.dc(), brush);
            SetShapeQuality(canvas.dc(), NONANTIALIASED_QUALITY);
            ASSERT_TRUE(c.draw(canvas.dc()));
            int unsure = 0, wrong = 0, covered = 0;
            for (int y = 0; y < 50; ++y)
                for (int x = 0; x < width; ++x) {
                    // The model is asked at the pixel's centre.
                    const Cover m = c.model(x + 0.5, y + 0.5);
                    const std::uint16_t p = canvas.At(x, y);
                    if (m == Cover::Unsure) {
                        ++unsure;
                        continue;
                    }
                    const std::uint16_t expected =
                        m == Cover::Paper ? paper : m == Cover::Pen ? To565(penColour) : To565(brushColour);
                    covered += m != Cover::Paper;
                    // Every mismatch counts, but only the first four are reported.
                    if (p != expected && ++wrong < 5)
                        ADD_FAILURE() << "pixel " << x << "," << y << " is " << p << ", model says " << expected;
                }
            EXPECT_EQ(wrong, 0);
            // The shape must cover more than 10 pixels, so an empty drawing cannot pass.
            EXPECT_GT(covered, 10);
            // Lines of even width have their edges through pixel centres,
            // where the model cannot call; otherwise it decides most pixels.
            if (PenWidthOf(c.name) % 2 == 1) {
                EXPECT_LT(unsure, covered) << "the model decides most pixels";
            }
            EXPECT_TRUE(canvas.GuardIntact());
            DeleteObject(pen);
            DeleteObject(brush);
        }
    }
}

TEST_F(ShapesTest, AntialiasingChangesOnlyEdgePixels)
{
    for (const ShapeCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        GuardedDC aliased(80, 50, paper), smooth(80, 50, paper);
        // Both canvases get identical objects; only `aliased` turns anti-aliasing off.
        for (GuardedDC* canvas : {&aliased, &smooth}) {
            HPEN pen = CreatePen(PS_SOLID, PenWidthOf(c.name), penColour);
            HBRUSH brush = CreateSolidBrush(brushColour);
            SelectObject(canvas->dc(), pen);
            SelectObject(canvas->dc(), brush);
            if (canvas == &aliased)
                SetShapeQuality(canvas->dc(), NONANTIALIASED_QUALITY);
            ASSERT_TRUE(c.draw(canvas->dc()));
            DeleteObject(pen);
            DeleteObject(brush);
        }
        EXPECT_EQ(GetShapeQuality(smooth.dc()), ANTIALIASED_QUALITY) << "anti-aliased by default";
        int differing = 0;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 80; ++x) {
                if (aliased.At(x, y) == smooth.At(x, y))
                    continue;
                ++differing;
                // An edge pixel: the model does not give its whole
                // neighbourhood one answer.
                bool edge = false;
                // A pixel whose own centre is unsure also counts as an edge.
                const Cover here = c.model(x + 0.5, y + 0.5);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        edge = edge || c.model(x + 0.5 + dx, y + 0.5 + dy) != here || here == Cover::Unsure;
                EXPECT_TRUE(edge) << "pixel " << x << "," << y << " away from any edge differs";
            }
        // Rectangles at every width and axis-aligned lines of odd width have all edges on pixel
        // boundaries and must match exactly; axis lines of even width get no count check, and
        // every other shape must differ somewhere.
        const bool straight = c.name.find("rectangle") != std::string::npos ||
                              ((c.name.find("horizontal") != std::string::npos ||
                                c.name.find("vertical") != std::string::npos) &&
                               PenWidthOf(c.name) % 2 == 1);
        if (straight) {
            EXPECT_EQ(differing, 0) << "edges on whole pixels need no smoothing";
        } else if (c.name.find("horizontal") == std::string::npos && c.name.find("vertical") == std::string::npos) {
            EXPECT_GT(differing, 0) << "curves and slants are smoothed";
        }
    }
}

TEST_F(ShapesTest, FillRectIsExactAndTakesOnlyBrushes)
{
    GuardedDC canvas(33, 20, paper);
    HBRUSH brush = CreateSolidBrush(brushColour);
    HPEN pen = CreatePen(PS_SOLID, 1, penColour);
    // The rectangle runs off the left and bottom, so it is cut to x 0 to 11 and y 3 to 19; its
    // right edge is excluded, so column 12 stays paper.
    const tagRECT r{-4, 3, 12, 50};
    EXPECT_TRUE(FillRect(canvas.dc(), &r, brush));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 33; ++x)
            ASSERT_EQ(canvas.At(x, y), x < 12 && y >= 3 ? To565(brushColour) : paper);
    EXPECT_FALSE(FillRect(canvas.dc(), &r, reinterpret_cast<HBRUSH>(pen))) << "a pen is no brush";
    // The null brush counts as a brush, so the call succeeds.
    EXPECT_TRUE(FillRect(canvas.dc(), &r, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))));
    EXPECT_TRUE(canvas.GuardIntact());
    DeleteObject(brush);
    DeleteObject(pen);
}

TEST_F(ShapesTest, DashedPenLeavesGaps)
{
    GuardedDC canvas(80, 20, paper);
    HPEN dashed = CreatePen(PS_DASH, 2, penColour);
    SelectObject(canvas.dc(), dashed);
    SetShapeQuality(canvas.dc(), NONANTIALIASED_QUALITY);
    MoveToEx(canvas.dc(), 0, 10, nullptr);
    LineTo(canvas.dc(), 80, 10);
    int on = 0, off = 0;
    // Row 10 lies in the 2-wide band; dashes of 6 and gaps of 2 repeat every 8 pixels, 10 times in
    // 80, giving 60 and 20.
    for (int x = 0; x < 80; ++x)
        (canvas.At(x, 10) == To565(penColour) ? on : off) += 1;
    // Dashes three widths long, gaps one width long.
    EXPECT_EQ(on, 60);
    EXPECT_EQ(off, 20);
    DeleteObject(dashed);
}

TEST_F(ShapesTest, PolylineJoinsWithoutDoublingAndLeavesTheLastPoint)
{
    GuardedDC canvas(40, 40, paper);
    SetShapeQuality(canvas.dc(), NONANTIALIASED_QUALITY);
    const POINT corner[3] = {{5, 5}, {30, 5}, {30, 30}};
    ASSERT_TRUE(Polyline(canvas.dc(), corner, 3));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            // With the default black 1-pixel pen the first segment gives x 5 to 29 on row 5 and
            // the second starts at (30, 5) and gives y 5 to 29, so the corner is drawn once and
            // (30, 30) not at all.
            const bool on = (y == 5 && x >= 5 && x <= 30) || (x == 30 && y >= 5 && y < 30);
            ASSERT_EQ(canvas.At(x, y), on ? To565(RGB(0, 0, 0)) : paper) << x << "," << y;
        }
}

TEST_F(ShapesTest, StockObjectsAndSelection)
{
    GuardedDC canvas(20, 20, paper);
    // A fresh DC draws with the black pen and the white brush.
    SetShapeQuality(canvas.dc(), NONANTIALIASED_QUALITY);
    // The black pen draws the frame at (0, 0); the white brush fills the inside at (5, 5).
    ASSERT_TRUE(Rectangle(canvas.dc(), 0, 0, 10, 10));
    EXPECT_EQ(canvas.At(0, 0), 0x0000);
    EXPECT_EQ(canvas.At(5, 5), 0xFFFF);
    // SelectObject returns the previous selection, here the stock white brush.
    HGDIOBJ previous = SelectObject(canvas.dc(), GetStockObject(NULL_BRUSH));
    EXPECT_EQ(previous, GetStockObject(WHITE_BRUSH));
    SelectObject(canvas.dc(), GetStockObject(WHITE_PEN));
    // The canvas is repainted before each redraw so old pixels cannot pass the checks.
    canvas.Fill(paper);
    Rectangle(canvas.dc(), 0, 0, 10, 10);
    EXPECT_EQ(canvas.At(0, 0), 0xFFFF);
    EXPECT_EQ(canvas.At(5, 5), paper) << "the null brush fills nothing";
    // A deleted selection falls back to the stock object of its kind.
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(canvas.dc(), red);
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_FALSE(DeleteObject(red));
    canvas.Fill(paper);
    Rectangle(canvas.dc(), 0, 0, 10, 10);
    // (5, 5) is white again: the stock white brush took the deleted red one's place.
    EXPECT_EQ(canvas.At(5, 5), 0xFFFF);
    // Deleting a stock object reports success, but the object stays usable.
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN))) << "stock objects stay";
    EXPECT_NE(GetStockObject(BLACK_PEN), nullptr);
}

} // namespace
