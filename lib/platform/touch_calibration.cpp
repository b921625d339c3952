#include "platform/touch_calibration.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>

namespace plat::detail {
namespace {

// v in [from.minimum, from.maximum] scaled onto [0, size - 1], rounded to the
// nearest pixel.
long long Scale(long long v, const AxisRange& from, int size)
{
    const long long span = static_cast<long long>(from.maximum) - from.minimum;
    if (span <= 0 || size <= 1)
        return 0;
    const long long num = (v - from.minimum) * (size - 1);
    // Round half away from zero, for either sign.
    return num >= 0 ? (2 * num + span) / (2 * span) : -((-2 * num + span) / (2 * span));
}

long long Divide(long long num, long long s)
{
    if (s < 0) {
        num = -num;
        s = -s;
    }
    return num >= 0 ? (2 * num + s) / (2 * s) : -((-2 * num + s) / (2 * s));
}

} // namespace

TouchPoint MapTouch(const TouchCalibration& c, const TouchTarget& t, int rawX, int rawY)
{
    long long x = rawX;
    long long y = rawY;
    AxisRange xr = c.x;
    AxisRange yr = c.y;
    if (c.swapAxes) {
        std::swap(x, y);
        std::swap(xr, yr);
    }
    if (c.invertX)
        x = static_cast<long long>(xr.maximum) - x + xr.minimum;
    if (c.invertY)
        y = static_cast<long long>(yr.maximum) - y + yr.minimum;

    long long px = 0;
    long long py = 0;
    if (c.affine) {
        const long long* k = c.coefficients;
        px = Divide(k[0] * x + k[1] * y + k[2], k[6]);
        py = Divide(k[3] * x + k[4] * y + k[5], k[6]);
    } else {
        px = Scale(x, xr, t.scanoutWidth);
        py = Scale(y, yr, t.scanoutHeight);
    }

    // The panel's own pixel: the panel is W x H, or H x W on its side.
    const bool sideways = t.orientation == 1 || t.orientation == 4;
    const int panelWidth = sideways ? t.screenHeight : t.screenWidth;
    const int panelHeight = sideways ? t.screenWidth : t.screenHeight;
    const long long col = std::clamp<long long>(px - t.originX, 0, std::max(panelWidth - 1, 0));
    const long long row = std::clamp<long long>(py - t.originY, 0, std::max(panelHeight - 1, 0));
    const int W = t.screenWidth;
    const int H = t.screenHeight;
    switch (t.orientation) {
    case 1: // logical (x, y) at row W-1-x, column y
        return {static_cast<int>(W - 1 - row), static_cast<int>(col)};
    case 4: // at row x, column H-1-y
        return {static_cast<int>(row), static_cast<int>(H - 1 - col)};
    case 2: // at row H-1-y, column W-1-x
        return {static_cast<int>(W - 1 - col), static_cast<int>(H - 1 - row)};
    default:
        return {static_cast<int>(col), static_cast<int>(row)};
    }
}

std::optional<TouchCalibration> ReadCalibrationFile(const std::string& path, std::string* error)
{
    std::ifstream file(path);
    if (!file) {
        if (error != nullptr)
            *error = "cannot be read";
        return std::nullopt;
    }
    std::string text;
    std::getline(file, text);
    std::istringstream in(text);
    TouchCalibration c;
    for (long long& k : c.coefficients) {
        // Whole numbers that fit comfortably: the products with raw
        // coordinates must stay far from overflow.
        if (!(in >> k) || k < -(1LL << 40) || k > (1LL << 40)) {
            if (error != nullptr)
                *error = "does not start with seven whole numbers \"a b c d e f s\"";
            return std::nullopt;
        }
    }
    if (c.coefficients[6] == 0) {
        if (error != nullptr)
            *error = "has a divisor s of 0";
        return std::nullopt;
    }
    c.affine = true;
    return c;
}

} // namespace plat::detail
