// Perspective geometry of the 3D transitions: a point turned about the X or
// Y axis by whole degrees through the angle tables and projected with the
// perspective distance.
//
// Coordinates: x to the right, y down, z away from the viewer, in pixels.
// Callers put the origin at the centre of the turn and add the screen
// position of that centre to the projected offsets themselves.
#pragma once

#include <cstdint>

namespace fx_impl {

// Projected offsets are held to this magnitude: far beyond any screen, small
// enough that the effects can add a centre and double a width in 32 bits.
constexpr std::int32_t kProjectLimit = 1 << 22;

struct Vector3 {
    double x;
    double y;
    double z;

    // Callers convert their integer pixel coordinates to float first; each
    // component is then widened to double.
    Vector3(float x, float y, float z);

    void Add(const Vector3& other);
    // In place, from the old components; x (RotateX) or y (RotateY) is kept.
    // Whole degrees; angles outside -180..180 are taken modulo 360.
    void RotateX(int degrees);
    void RotateY(int degrees);
    // x * D / (z + D) and y * D / (z + D), truncated toward zero, with D the
    // context's perspective distance. A distance of 0 or less projects
    // without perspective (the offsets are x and y truncated). A point at or
    // behind the viewer (z + D <= 0) lands at the limit in the direction of
    // its offset, where a point just in front of the viewer would go.
    void Project(int& screenX, int& screenY) const;
};

// The index of `degrees` in the angle tables (degrees + 180), after taking
// an angle outside -180..180 modulo 360 into that range.
int AngleIndex(int degrees);

} // namespace fx_impl
