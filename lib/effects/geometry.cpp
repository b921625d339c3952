#include "effects/geometry.h"

#include "core/context.h"

#include <cmath>

namespace fx_impl {

Vector3::Vector3(float x, float y, float z)
    : x(static_cast<double>(x)), y(static_cast<double>(y)), z(static_cast<double>(z))
{
}

void Vector3::Add(const Vector3& other)
{
    x += other.x;
    y += other.y;
    z += other.z;
}

int AngleIndex(int degrees)
{
    // Angles inside the table keep their own entry (the table holds both
    // -180 and 180, whose sines differ in the last bits); only those outside
    // are folded into [-180, 180).
    if (degrees >= -180 && degrees <= 180)
        return degrees + 180;
    const std::int64_t folded = ((static_cast<std::int64_t>(degrees) + 180) % 360 + 360) % 360;
    return static_cast<int>(folded);
}

void Vector3::RotateX(int degrees)
{
    const int i = AngleIndex(degrees);
    const double c = context.cosTable[i];
    const double s = context.sinTable[i];
    const double newY = y * c + z * s;
    const double newZ = z * c - y * s;
    y = newY;
    z = newZ;
}

void Vector3::RotateY(int degrees)
{
    const int i = AngleIndex(degrees);
    const double c = context.cosTable[i];
    const double s = context.sinTable[i];
    const double newX = x * c - z * s;
    const double newZ = z * c + x * s;
    x = newX;
    z = newZ;
}

namespace {

// A double held to the projection limit and truncated toward zero; the
// conversion of an out-of-range double to int would be undefined.
int TruncateToLimit(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= kProjectLimit)
        return kProjectLimit;
    if (v <= -kProjectLimit)
        return -kProjectLimit;
    return static_cast<int>(v);
}

int ProjectAxis(double v, double d, double depth)
{
    const double scaled = v * d;
    if (!(depth > 0.0)) {
        if (scaled > 0.0)
            return kProjectLimit;
        return scaled < 0.0 ? -kProjectLimit : 0;
    }
    return TruncateToLimit(scaled / depth);
}

} // namespace

void Vector3::Project(int& screenX, int& screenY) const
{
    if (context.distance <= 0) {
        screenX = TruncateToLimit(x);
        screenY = TruncateToLimit(y);
        return;
    }
    const double d = static_cast<double>(context.distance);
    const double depth = z + d;
    screenX = ProjectAxis(x, d, depth);
    screenY = ProjectAxis(y, d, depth);
}

} // namespace fx_impl

namespace fx {

void SetDistance(int distance)
{
    fx_impl::context.distance = distance;
}

} // namespace fx
