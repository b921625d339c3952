/*
 * Checks fx_impl::Vector3 against the shared fx_impl::context, with the trig tables built before
 * each test and a perspective distance of 500 set for it. Construction widens floats to double and
 * Add sums the components. RotateX and RotateY apply the cosine and sine read at degrees plus 180,
 * and other angles wrap modulo 360. Project truncates x*d/(z+d) toward zero, draws flat when d is
 * not positive, and holds points at or behind the viewer to kProjectLimit.
 */
#include "effects/geometry.h"

#include "color/blend.h"
#include "core/context.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>

namespace {

using fx_impl::context;
using fx_impl::Vector3;

// Every test shares the global context, so SetUp saves the distance and TearDown puts it back;
// otherwise a later test would project with another test's distance.
class Geometry : public ::testing::Test {
protected:
    void SetUp() override
    {
        fx_impl::BuildTables();
        saved = context.distance;
        // 500 is the distance the worked examples assume: a point at z = 500 lands at half its
        // offset.
        context.distance = 500;
    }
    void TearDown() override { context.distance = saved; }
    int saved = 0;
};

struct Projected {
    int x;
    int y;
};

Projected ProjectOf(float x, float y, float z)
{
    Projected p{};
    Vector3(x, y, z).Project(p.x, p.y);
    return p;
}

TEST_F(Geometry, ConstructorWidensEachFloat)
{
    const Vector3 v(0.1f, -3.5f, 16777217.0f);
    // Compared with the widened float, not with 0.1: the double keeps the float's rounding error,
    // so an exact 0.1 would not match.
    EXPECT_EQ(v.x, static_cast<double>(0.1f));
    EXPECT_EQ(v.y, -3.5);
    EXPECT_EQ(v.z, 16777216.0); // the float already rounded it
}

TEST_F(Geometry, AddIsComponentwise)
{
    Vector3 v(1, 2, 3);
    v.Add(Vector3(-4, 0.5f, 10));
    EXPECT_EQ(v.x, -3.0);
    EXPECT_EQ(v.y, 2.5);
    EXPECT_EQ(v.z, 13.0);
}

TEST_F(Geometry, ZeroDegreesLeaveTheVectorAlone)
{
    Vector3 v(12.25f, -7, 300);
    v.RotateX(0);
    v.RotateY(0);
    EXPECT_EQ(v.x, 12.25);
    EXPECT_EQ(v.y, -7.0);
    EXPECT_EQ(v.z, 300.0);
}

TEST_F(Geometry, QuarterTurns)
{
    Vector3 a(0, 0, 1);
    // For (0, 0, 1) RotateX gives y = 0*c + 1*s and z = 1*c - 0*s, so z is the table cosine
    // itself, while x never changes.
    a.RotateX(90);
    EXPECT_EQ(a.x, 0.0);
    EXPECT_NEAR(a.y, 1.0, 1e-9);
    EXPECT_NEAR(a.z, 0.0, 1e-9);
    EXPECT_EQ(a.z, context.cosTable[270]); // the table's tiny cosine of 90 degrees

    Vector3 b(1, 0, 0);
    b.RotateY(90);
    EXPECT_NEAR(b.x, 0.0, 1e-9);
    EXPECT_EQ(b.y, 0.0);
    EXPECT_NEAR(b.z, 1.0, 1e-9);
}

// Every whole degree, random components: the rotations are the table
// formulas, computed from the old components, bit for bit.
TEST_F(Geometry, RotationsUseTheTableAtDegreesPlus180)
{
    std::mt19937 rng(4101);
    std::uniform_real_distribution<float> coord(-1000.0f, 1000.0f);
    // -180 to 180 inclusive reaches every one of the 361 table entries, index 0 to 360.
    for (int d = -180; d <= 180; ++d) {
        const float x = coord(rng), y = coord(rng), z = coord(rng);
        const double c = context.cosTable[d + 180], s = context.sinTable[d + 180];
        const double dx = x, dy = y, dz = z;
        Vector3 rx(x, y, z);
        rx.RotateX(d);
        EXPECT_EQ(rx.x, dx) << d;
        EXPECT_EQ(rx.y, dy * c + dz * s) << d;
        EXPECT_EQ(rx.z, dz * c - dy * s) << d;
        Vector3 ry(x, y, z);
        ry.RotateY(d);
        EXPECT_EQ(ry.x, dx * c - dz * s) << d;
        EXPECT_EQ(ry.y, dy) << d;
        EXPECT_EQ(ry.z, dz * c + dx * s) << d;
    }
}

TEST_F(Geometry, ProjectionExamples)
{
    // With z = 0 the factor d/(0+d) is 1; with z = 500, 100*500/1000 = 50 and 50*500/1000 = 25.
    const Projected flat = ProjectOf(100, 50, 0);
    EXPECT_EQ(flat.x, 100);
    EXPECT_EQ(flat.y, 50);
    const Projected far = ProjectOf(100, 50, 500);
    EXPECT_EQ(far.x, 50);
    EXPECT_EQ(far.y, 25);
    // -127 * 500 / 5000 = -12.7 and 127 * 500 / 5000 = 12.7 truncate toward zero.
    const Projected neg = ProjectOf(-127, 127, 4500);
    EXPECT_EQ(neg.x, -12);
    EXPECT_EQ(neg.y, 12);
    const Projected fraction = ProjectOf(-12.7f, 12.7f, 0);
    EXPECT_EQ(fraction.x, -12);
    EXPECT_EQ(fraction.y, 12);
}

TEST_F(Geometry, ProjectionIsProductThenSumThenDivide)
{
    std::mt19937 rng(4102);
    std::uniform_real_distribution<float> coord(-400.0f, 400.0f);
    // z stays within ±400 and d is at least 450, so z + d is at least 50 and no point reaches the
    // viewer.
    std::uniform_int_distribution<int> distance(450, 5000);
    for (int i = 0; i < 2000; ++i) {
        context.distance = distance(rng);
        const float x = coord(rng), y = coord(rng), z = coord(rng);
        const double d = context.distance;
        const Projected p = ProjectOf(x, y, z);
        // The product x*d comes before the division by z + d, in double, then the cast; another
        // order could differ in the last bit and fail EXPECT_EQ.
        EXPECT_EQ(p.x, static_cast<int>(static_cast<double>(x) * d / (static_cast<double>(z) + d)));
        EXPECT_EQ(p.y, static_cast<int>(static_cast<double>(y) * d / (static_cast<double>(z) + d)));
    }
}

TEST_F(Geometry, LargerDistanceFlattensThePerspective)
{
    context.distance = 250;
    // At 250, 200*250/350 = 142.86 gives 142; at 5000, 200*5000/5100 = 196.08 gives 196, nearer
    // the flat 200.
    const Projected nearView = ProjectOf(200, 100, 100);
    context.distance = 5000;
    const Projected farView = ProjectOf(200, 100, 100);
    EXPECT_LT(nearView.x, farView.x);
    EXPECT_LT(farView.x, 200);
}

TEST_F(Geometry, SetDistanceStoresAnyValueWithoutStartUp)
{
    const bool wasInitialised = context.initialised;
    context.initialised = false;
    fx::SetDistance(-7);
    EXPECT_EQ(context.distance, -7);
    fx::SetDistance(1234);
    EXPECT_EQ(context.distance, 1234);
    context.initialised = wasInitialised;
}

// Angles outside the table are taken modulo 360: the same table entries as
// the angle inside it, and no index leaves the table.
TEST_F(Geometry, AnglesOutsideTheTableWrapAround)
{
    struct Case {
        int outside;
        int index; // of the same angle inside -180..179
    };
    // INT_MAX leaves 127 after 5965232 turns of 360, so it lands at index 307; 540 is 180, which
    // the wrap sends to -180, index 0.
    const Case cases[] = {{270, 90},   {-270, 270}, {360, 180},     {540, 0},
                          {-181, 359}, {181, 1},    {INT_MAX, 307}, {INT_MIN, 52}};
    for (const Case& c : cases) {
        EXPECT_EQ(fx_impl::AngleIndex(c.outside), c.index) << c.outside;
        const int inside = c.index - 180;
        Vector3 a(3, 5, 7), b(3, 5, 7);
        a.RotateX(c.outside);
        b.RotateX(inside);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.z, b.z);
        a.RotateY(c.outside);
        b.RotateY(inside);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.z, b.z);
    }
    EXPECT_EQ(fx_impl::AngleIndex(180), 360);
    EXPECT_EQ(fx_impl::AngleIndex(-180), 0);
}

// A distance of 0 or less draws without perspective.
TEST_F(Geometry, NoPositiveDistanceProjectsFlat)
{
    for (int d : {0, -1, -500, INT_MIN}) {
        context.distance = d;
        const Projected p = ProjectOf(-99.9f, 42.5f, 1000);
        EXPECT_EQ(p.x, -99) << d;
        EXPECT_EQ(p.y, 42) << d;
    }
}

// A point at or behind the viewer goes to the limit in the direction of its
// offset; huge offsets are held to the limit instead of overflowing an int.
TEST_F(Geometry, PointsAtOrBehindTheViewerSaturate)
{
    const int limit = fx_impl::kProjectLimit;
    struct Case {
        float x, y, z;
        int px, py;
    };
    // With d = 500, z = -500 makes z + d zero and -800 makes it negative; each axis then goes to
    // +limit, -limit or 0 by the sign of its offset, a NaN offset gives 0, and the finite y = 5 at
    // z = 0 passes through.
    const Case cases[] = {
        {10, -10, -500, limit, -limit}, // exactly at the viewer
        {-3, 0, -800, -limit, 0},       // behind it
        {0, 7, -501, 0, limit},
        {1, 1, -499.9999f, limit, limit},      // just in front: huge, held
        {3.0e38f, -3.0e38f, 0, limit, -limit}, // beyond any int
        {INFINITY, -INFINITY, 0, limit, -limit},
        {NAN, 5, 0, 0, 5},
    };
    for (const Case& c : cases) {
        const Projected p = ProjectOf(c.x, c.y, c.z);
        EXPECT_EQ(p.x, c.px) << c.x << "," << c.y << "," << c.z;
        EXPECT_EQ(p.y, c.py) << c.x << "," << c.y << "," << c.z;
    }
    context.distance = -5;
    const Projected flat = ProjectOf(1.0e20f, -1.0e20f, 0);
    EXPECT_EQ(flat.x, limit);
    EXPECT_EQ(flat.y, -limit);
}

} // namespace
