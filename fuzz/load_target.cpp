#include "load_target.h"

#include "fuzz_input.h"
#include "fuzz_trace.h"
#include "fuzz_session.h"

#include <velt/velt.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace velt_fuzz {
namespace {

// Sizes that sit on the limits or break them: the largest side allowed and
// one past it, the area limit, an int's ends.
constexpr int kSpecialSizes[8] = {0, INT_MAX, INT_MIN, 16384, 16385, 4096, -1, 65536};

// The enumeration has no fixed type, so only values that fit its bits (up
// to 7) are hints a caller can pass at all; 5 to 7 are unknown ones.
constexpr InterpolationHint kHints[8] = {
    InterpolationHintDefault,           InterpolationHintNearestNeighbor,   InterpolationHintBilinear,
    InterpolationHintAveraging,         InterpolationHintBicubic,           static_cast<InterpolationHint>(5),
    static_cast<InterpolationHint>(6), static_cast<InterpolationHint>(7)};

double Scale(int pick, int given)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double specials[16] = {std::numeric_limits<double>::quiet_NaN(),
                                     inf,
                                     -inf,
                                     0.0,
                                     -0.0,
                                     1e-300,
                                     std::numeric_limits<double>::denorm_min(),
                                     1e300,
                                     std::numeric_limits<double>::max(),
                                     -1.0,
                                     0.5,
                                     1.0,
                                     2.0,
                                     16384.0,
                                     2147483647.0 / 1.0,
                                     -2147483649.0};
    return pick < 16 ? given / 64.0 : specials[pick - 16];
}

// Reads every pixel and level the record claims, so that a buffer shorter
// than its size fields is reported by the address sanitizer.
unsigned TouchRecord(const fx::Image& image)
{
    unsigned sum = 0;
    if (image.width <= 0 || image.height <= 0)
        return sum;
    const std::size_t count = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    if (image.pixels)
        for (std::size_t i = 0; i < count; ++i)
            sum += image.pixels[i];
    if (image.alpha)
        for (std::size_t i = 0; i < count; ++i) {
            if (image.alpha[i] > 32)
                std::abort(); // a level past 32 would index past the blend tables
            sum += image.alpha[i];
        }
    return sum;
}

// VELT_FUZZ_LARGE=1: pictures of any size within the limits run.
bool LargeMode()
{
    static const bool large = [] {
        const char* value = std::getenv("VELT_FUZZ_LARGE");
        return value && value[0] == '1';
    }();
    return large;
}

// Keeps the reads of TouchRecord from being optimised away.
volatile unsigned touched = 0;

// Bitmaps the service would really make between 1 and 64 megapixels are
// legal but take a second or more each under the sanitizers; the target
// leaves them out to keep its pace. Sizes past the limits are still asked
// for (they must be refused before any large allocation), and so are the
// limits' own edges at 16384 pixels a side.
constexpr double kQuickPixels = 1024.0 * 1024;

bool SlowButLegal(const plat::imaging::PictureInfo& picture, double w, double h, bool covering)
{
    if (!(w >= 1.0 && h >= 1.0 && w < 2147483648.0 && h < 2147483648.0))
        return false;
    w = std::trunc(w);
    h = std::trunc(h);
    if (covering) {
        // The decoded size of the covering load, worked out as the loader
        // does (in float, by the side that grows more).
        const float sw = static_cast<float>(picture.width);
        const float sh = static_cast<float>(picture.height);
        const float s = (w - sw) > (h - sh) ? static_cast<float>(w) / sw : static_cast<float>(h) / sh;
        w = std::trunc(sw * s);
        h = std::trunc(sh * s);
    }
    const double area = w * h;
    return area > kQuickPixels && area <= static_cast<double>(plat::imaging::kMaxPixels) &&
           w <= plat::imaging::kMaxSide + 1.0 && h <= plat::imaging::kMaxSide + 1.0;
}

} // namespace

int RunLoadInput(plat::imaging::FileFormat format, const std::uint8_t* data, std::size_t size)
{
    FuzzInput in(data, size);
    const int route = in.Byte();
    const int flags = in.Take<std::uint16_t>();
    int width = in.Short();
    int height = in.Short();
    const int extra = in.Byte();
    if (plat::imaging::SniffFormat(in.Rest(), in.Left()) != format)
        return -1;

    plat::imaging::PictureInfo picture;
    const bool opens = plat::imaging::ReadPictureInfo(in.Rest(), in.Left(), &picture);
    const bool covering = (flags & 0x400) == 0;
    double targetWidth = 0;
    double targetHeight = 0;
    if (route & 1) {
        targetWidth = picture.width * Scale(extra >> 3, width);
        targetHeight = picture.height * Scale(extra >> 3, height);
    } else {
        if (extra & 7)
            width = kSpecialSizes[extra & 7];
        if ((extra >> 3) & 7)
            height = kSpecialSizes[(extra >> 3) & 7];
        const double factor = (flags & 0x4) ? 0.5 : (flags & 0x2) ? 2.0 : 1.0;
        const bool ownSize = width < 0 || height < 0;
        targetWidth = (ownSize ? picture.width : static_cast<double>(width)) * factor;
        targetHeight = (ownSize ? picture.height : static_cast<double>(height)) * factor;
    }
    // A source picture over a megapixel is just as slow to decode (a GIF
    // header can promise a canvas of 64 megapixels in a few bytes). The
    // large mode lets both through: the load's memory budget must then
    // refuse what does not fit before allocating it.
    const bool largeSource = static_cast<double>(picture.width) * picture.height > kQuickPixels;
    if (!LargeMode() && opens && (largeSource || SlowButLegal(picture, targetWidth, targetHeight, covering)))
        return -1;

    Session& session = TheSession();
    const std::wstring path = session.PutFile(in.Rest(), in.Left());

    fx::Image image;
    if (route & 2) {
        fx::CreateImage(image, 3, 5, true);
        fx::FillColor(image, 0x1234);
        for (int i = 0; i < 15; ++i)
            image.alpha[i] = static_cast<unsigned char>(i * 2);
    }
    const int loads = (route & 8) ? 2 : 1;
    for (int n = 0; n < loads; ++n) {
        if (route & 1) {
            const InterpolationHint hint = kHints[extra & 7];
            const double scaleX = Scale(extra >> 3, width);
            const double scaleY = Scale(extra >> 3, height);
            const bool loaded = fx::LoadImageW(image, path.c_str(), scaleX, scaleY, hint, flags);
            Trace("load %g x %g hint %d flags %#x: %s, %d x %d%s\n", scaleX, scaleY, static_cast<int>(hint), flags,
                  loaded ? "loaded" : "refused", image.width, image.height, image.alpha ? " with alpha" : "");
        } else {
            const bool loaded = fx::LoadImageW(image, path.c_str(), width, height, flags);
            Trace("load %d x %d flags %#x: %s, %d x %d%s\n", width, height, flags, loaded ? "loaded" : "refused",
                  image.width, image.height, image.alpha ? " with alpha" : "");
        }
        // Whatever the outcome, the record must be one a caller can go on
        // using: every array as large as its size fields say.
        touched = TouchRecord(image);
    }
    if (route & 4) {
        fx::DrawImage(image, -3, -2, 0x2);
        fx::DrawImage(image, 7, 9, 0x2 | 0x8);
        fx::DrawImage(image, 1, 1, 40, 30, 0x2);
    }
    return 0;
}

} // namespace velt_fuzz
