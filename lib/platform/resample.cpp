// Resampling a decoded picture to an exact size, through pixman.
//
// pixman filters premultiplied pixels. Opaque pictures are their own
// premultiplied form; pictures with alpha are premultiplied first and
// divided back afterwards, so that the colour of a transparent pixel (often
// black) does not bleed into its neighbours as a dark fringe.
//
// The averaging and bicubic filters are pixman's separable convolutions:
// per axis, a reconstruction kernel convolved with a sampling kernel widened
// by the shrink factor. Their cost grows with the square of the factor, so a
// very large shrink is first brought down to a factor under four by plain
// block averaging, which is the same box filter done the cheap way.
#include "platform/picture.h"

#include <pixman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace plat::imaging {
namespace {

constexpr int kSubsampleBits = 4;

std::uint32_t Premultiplied(std::uint32_t p)
{
    const std::uint32_t a = p >> 24;
    if (a == 0xFF)
        return p;
    if (a == 0)
        return 0;
    // Two channels at once: red and blue in 0x00FF00FF, green alone; the
    // (t + (t >> 8) + 0x80) >> 8 form divides by 255 with rounding.
    std::uint32_t rb = (p & 0x00FF00FFu) * a + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    std::uint32_t g = (p & 0x0000FF00u) * a + 0x00008000u;
    g = ((g + ((g >> 8) & 0x0000FF00u)) >> 8) & 0x0000FF00u;
    return (a << 24) | rb | g;
}

// 255 / a in 16.16, rounded: c * 255 / a without a division per channel.
struct Reciprocals {
    std::uint32_t table[256];
    Reciprocals()
    {
        table[0] = 0;
        for (std::uint32_t a = 1; a < 256; ++a)
            table[a] = (255u * 65536u + a / 2) / a;
    }
};

void Unpremultiply(std::uint32_t* pixels, std::size_t count)
{
    static const Reciprocals reciprocals;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = pixels[i];
        const std::uint32_t a = p >> 24;
        if (a == 0xFF)
            continue;
        if (a == 0) {
            pixels[i] = 0;
            continue;
        }
        const std::uint32_t r = reciprocals.table[a];
        // A filter with negative lobes can leave a channel above its alpha.
        auto channel = [&](int shift) {
            const std::uint32_t c = (((p >> shift) & 0xFF) * r + 0x8000) >> 16;
            return std::min<std::uint32_t>(c, 255) << shift;
        };
        pixels[i] = (a << 24) | channel(16) | channel(8) | channel(0);
    }
}

// Averages blocks of fx x fy pixels (smaller blocks at the right and bottom
// edges) into a new picture. Works on premultiplied pixels.
bool ReduceByBlocks(Picture* picture, std::uint32_t fx, std::uint32_t fy)
{
    const std::uint32_t width = (picture->width + fx - 1) / fx;
    const std::uint32_t height = (picture->height + fy - 1) / fy;
    Picture reduced;
    if (!AllocatePicture(&reduced, width, height))
        return false;
    std::unique_ptr<std::uint64_t[]> sums(new (std::nothrow) std::uint64_t[std::size_t{4} * width]);
    if (!sums)
        return false;
    const std::uint32_t* source = picture->argb.get();
    for (std::uint32_t by = 0; by < height; ++by) {
        std::fill(sums.get(), sums.get() + std::size_t{4} * width, 0);
        const std::uint32_t y0 = by * fy;
        const std::uint32_t y1 = std::min(y0 + fy, picture->height);
        for (std::uint32_t y = y0; y < y1; ++y) {
            const std::uint32_t* row = source + std::size_t{y} * picture->width;
            for (std::uint32_t x = 0; x < picture->width; ++x) {
                std::uint64_t* s = sums.get() + std::size_t{4} * (x / fx);
                const std::uint32_t p = row[x];
                s[0] += p >> 24;
                s[1] += (p >> 16) & 0xFF;
                s[2] += (p >> 8) & 0xFF;
                s[3] += p & 0xFF;
            }
        }
        std::uint32_t* out = reduced.argb.get() + std::size_t{by} * width;
        for (std::uint32_t bx = 0; bx < width; ++bx) {
            const std::uint32_t x0 = bx * fx;
            const std::uint64_t n = std::uint64_t{std::min(x0 + fx, picture->width) - x0} * (y1 - y0);
            const std::uint64_t* s = sums.get() + std::size_t{4} * bx;
            auto mean = [&](int i) { return static_cast<std::uint32_t>((s[i] + n / 2) / n); };
            out[bx] = (mean(0) << 24) | (mean(1) << 16) | (mean(2) << 8) | mean(3);
        }
    }
    *picture = std::move(reduced);
    return true;
}

// The block size that leaves a shrink factor of at most 4 on one axis.
std::uint32_t BlockFactor(std::uint32_t from, std::uint32_t to)
{
    const std::uint32_t factor = from / to;
    return factor >= 4 ? factor / 2 : 1;
}

struct AxisFilter {
    pixman_kernel_t reconstruct;
    pixman_kernel_t sample;
    double scale;
};

AxisFilter Averaging(double ratio)
{
    // Box sampled by a box: a tent (linear) when enlarging, the box of the
    // footprint softened by one source pixel when shrinking.
    return {PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, std::max(ratio, 1.0)};
}

AxisFilter Bicubic(double ratio)
{
    if (ratio <= 1.0)
        return {PIXMAN_KERNEL_CUBIC, PIXMAN_KERNEL_IMPULSE, 1.0};
    return {PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_CUBIC, ratio};
}

struct PixmanImage {
    pixman_image_t* image;
    ~PixmanImage()
    {
        if (image)
            pixman_image_unref(image);
    }
};

} // namespace

bool Resample(Picture* source, bool hasAlpha, std::uint32_t width, std::uint32_t height, InterpolationHint hint,
              std::uint32_t* target)
{
    if (hint < InterpolationHintDefault || hint > InterpolationHintBicubic || !SizeAllowed(width, height))
        return false;
    const std::size_t sourceCount = std::size_t{source->width} * source->height;
    const bool nearest = hint == InterpolationHintNearestNeighbor;
    const bool premultiply = hasAlpha && !nearest;
    if (premultiply) {
        std::uint32_t* p = source->argb.get();
        for (std::size_t i = 0; i < sourceCount; ++i)
            p[i] = Premultiplied(p[i]);
    }
    const bool convolution = hint == InterpolationHintDefault || hint == InterpolationHintAveraging ||
                             hint == InterpolationHintBicubic;
    if (convolution) {
        const std::uint32_t fx = BlockFactor(source->width, width);
        const std::uint32_t fy = BlockFactor(source->height, height);
        if ((fx > 1 || fy > 1) && !ReduceByBlocks(source, fx, fy))
            return false;
    }

    PixmanImage from{pixman_image_create_bits(PIXMAN_a8r8g8b8, static_cast<int>(source->width),
                                              static_cast<int>(source->height), source->argb.get(),
                                              static_cast<int>(source->width * 4))};
    PixmanImage to{pixman_image_create_bits(PIXMAN_a8r8g8b8, static_cast<int>(width), static_cast<int>(height),
                                            target, static_cast<int>(width * 4))};
    if (!from.image || !to.image)
        return false;

    // Destination pixel centres map to source positions (x + 0.5) * ratio.
    const double ratioX = static_cast<double>(source->width) / width;
    const double ratioY = static_cast<double>(source->height) / height;
    pixman_transform_t transform;
    pixman_transform_init_scale(&transform, pixman_double_to_fixed(ratioX), pixman_double_to_fixed(ratioY));
    if (!pixman_image_set_transform(from.image, &transform))
        return false;
    pixman_image_set_repeat(from.image, PIXMAN_REPEAT_PAD);

    bool filtered = false;
    if (nearest) {
        filtered = pixman_image_set_filter(from.image, PIXMAN_FILTER_NEAREST, nullptr, 0);
    } else if (hint == InterpolationHintBilinear) {
        filtered = pixman_image_set_filter(from.image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    } else {
        const AxisFilter x = hint == InterpolationHintBicubic ? Bicubic(ratioX) : Averaging(ratioX);
        const AxisFilter y = hint == InterpolationHintBicubic ? Bicubic(ratioY) : Averaging(ratioY);
        int count = 0;
        pixman_fixed_t* parameters = pixman_filter_create_separable_convolution(
            &count, pixman_double_to_fixed(x.scale), pixman_double_to_fixed(y.scale), x.reconstruct, y.reconstruct,
            x.sample, y.sample, kSubsampleBits, kSubsampleBits);
        if (!parameters)
            return false;
        filtered = pixman_image_set_filter(from.image, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, parameters, count);
        std::free(parameters);
    }
    if (!filtered)
        return false;

    pixman_image_composite32(PIXMAN_OP_SRC, from.image, nullptr, to.image, 0, 0, 0, 0, 0, 0,
                             static_cast<int>(width), static_cast<int>(height));
    if (premultiply)
        Unpremultiply(target, std::size_t{width} * height);
    return true;
}

} // namespace plat::imaging
