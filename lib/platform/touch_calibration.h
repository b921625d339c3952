// From a touch panel's raw coordinates to a logical screen position.
//
// The steps, in order:
//   1. swap      the raw X and Y axes (with their ranges) when the panel's
//                axes are crossed with the display's;
//   2. invert    an axis within its range (max - v + min);
//   3. to pixels with the affine calibration, when there is one:
//                  px = (a*x + b*y + c) / s,  py = (d*x + e*y + f) / s
//                (the seven numbers "a b c d e f s" that touch-calibration
//                tools write), else by scaling each axis range onto the
//                scan-out's width and height;
//   4. the panel's own pixel (minus the panel's place in the scan-out);
//   5. the screen's orientation: panel (column, row) to logical (x, y), so
//      a tap lands under the finger in every orientation.
// Positions off the screen are kept on its edge.
#pragma once

#include <optional>
#include <string>

namespace plat::detail {

struct AxisRange {
    int minimum = 0;
    int maximum = 0;
};

struct TouchCalibration {
    AxisRange x;
    AxisRange y;
    bool swapAxes = false;
    bool invertX = false; // after the swap
    bool invertY = false;
    bool affine = false;
    long long coefficients[7] = {1, 0, 0, 0, 1, 0, 1};
};

// Where the touch layer lies over the screen.
struct TouchTarget {
    int scanoutWidth = 0; // the whole area the touch layer covers
    int scanoutHeight = 0;
    int originX = 0; // the panel's place in it
    int originY = 0;
    int screenWidth = 0; // the logical screen
    int screenHeight = 0;
    int orientation = 0;
};

struct TouchPoint {
    int x = 0;
    int y = 0;
};

TouchPoint MapTouch(const TouchCalibration& calibration, const TouchTarget& target, int rawX, int rawY);

// Reads the seven numbers of a calibration file. Empty when the file cannot
// be read or does not hold seven whole numbers with s != 0 (`error` says
// which).
std::optional<TouchCalibration> ReadCalibrationFile(const std::string& path, std::string* error);

} // namespace plat::detail
