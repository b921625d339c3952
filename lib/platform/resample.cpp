// Resampling a decoded picture to an exact size.
//
// Filters work on premultiplied pixels. Opaque pictures are their own
// premultiplied form; pictures with alpha are premultiplied first and
// divided back afterwards, so that the colour of a transparent pixel (often
// black) does not bleed into its neighbours as a dark fringe.
//
// Nearest neighbour and bilinear go through pixman, whose fast paths for
// these two are hard to beat. Averaging and bicubic are separable
// convolutions done here in two passes (rows, then columns) with weights
// computed once per axis: pixman's own separable convolution walks the full
// two-dimensional footprint for every pixel, which made loading a photograph
// cost three times its decode. A very large shrink is first brought down to
// a factor under four by plain block averaging (the same box filter done the
// cheap way), which keeps the footprints, and the row cache, small.
//
// Averaging and bicubic also run as a sink of decoded rows
// (StreamingResampler): each row is premultiplied, summed into its block and
// filtered across as it comes, and every output row is summed down as soon
// as its last source row is in, with the same arithmetic as Resample, so
// the results are the same bytes without the picture ever being held.
#include "platform/picture.h"
#include "platform/resample_rows.h"

#include <pixman.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

namespace plat::imaging {
namespace {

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

enum class Kernel { Averaging, Bicubic };

// Keys' cubic with a = -0.5 (Catmull-Rom): interpolates, sharp, with small
// negative lobes.
double Keys(double t)
{
    t = std::fabs(t);
    if (t < 1.0)
        return (1.5 * t - 2.5) * t * t + 1.0;
    if (t < 2.0)
        return ((-0.5 * t + 2.5) * t - 4.0) * t + 2.0;
    return 0.0;
}

// The taps of one axis. Source pixels past either end fold onto the edge
// pixel (the edge repeats). Every output gets the same number of taps, the
// most any output needs, made even where the source allows so that the
// SSE2 loop can take them in pairs; the extra taps weigh nothing.
struct AxisWeights {
    std::uint32_t taps = 0;
    std::vector<std::uint32_t> first;
    std::vector<std::int16_t> weights; // taps per output

    AxisTaps View() const { return {taps, first.data(), weights.data()}; }
};

bool ComputeWeights(std::uint32_t from, std::uint32_t to, Kernel kernel, AxisWeights* axis)
{
    // Source pixel j covers [j, j + 1); output i is centred on (i + 0.5) * ratio.
    const double ratio = static_cast<double>(from) / to;
    const double scale = std::max(ratio, 1.0);
    // Averaging: the footprint of the output pixel when shrinking (an area
    // average), a tent one pixel each way when enlarging (linear). Bicubic:
    // the cubic, widened to the footprint when shrinking.
    const double radius = kernel == Kernel::Bicubic ? 2.0 * scale : ratio >= 1.0 ? ratio / 2 : 1.0;
    auto weightOf = [&](std::int64_t j, double centre) {
        if (kernel == Kernel::Bicubic)
            return Keys((j + 0.5 - centre) / scale);
        if (ratio >= 1.0)
            return std::max(0.0, std::min(j + 1.0, centre + ratio / 2) - std::max<double>(j, centre - ratio / 2));
        return std::max(0.0, 1.0 - std::fabs(j + 0.5 - centre));
    };
    // Every output's weights by source pixel, folded at the edges, over a
    // window of `room` pixels from start[i].
    const auto room = static_cast<std::uint32_t>(std::min<double>(from, std::ceil(2 * radius) + 2));
    std::vector<double> raw;
    std::vector<std::uint32_t> start;
    try {
        raw.assign(std::size_t{to} * room, 0.0);
        start.assign(to, 0);
        axis->first.assign(to, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::uint32_t span = 1;
    for (std::uint32_t i = 0; i < to; ++i) {
        const double centre = (i + 0.5) * ratio;
        const auto low = static_cast<std::int64_t>(std::floor(centre - radius));
        const auto high = static_cast<std::int64_t>(std::ceil(centre + radius));
        start[i] = static_cast<std::uint32_t>(std::clamp<std::int64_t>(low, 0, from - room));
        double* w = raw.data() + std::size_t{i} * room;
        for (std::int64_t j = low; j <= high; ++j)
            w[std::clamp<std::int64_t>(j, 0, from - 1) - start[i]] += weightOf(j, centre);
        // Zero weights at either end cost taps and change nothing.
        std::uint32_t lo = 0, hi = room;
        while (lo + 1 < hi && w[lo] == 0.0)
            ++lo;
        while (hi - 1 > lo && w[hi - 1] == 0.0)
            --hi;
        axis->first[i] = start[i] + lo;
        span = std::max(span, hi - lo);
    }
    if (span % 2 != 0 && span < from)
        ++span;
    try {
        axis->weights.assign(std::size_t{to} * span, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    axis->taps = span;
    for (std::uint32_t i = 0; i < to; ++i) {
        // Move the window back where it would run past the end.
        const std::uint32_t first = std::min(axis->first[i], from - span);
        axis->first[i] = first;
        const double* w = raw.data() + std::size_t{i} * room;
        double sum = 0;
        for (std::uint32_t k = 0; k < room; ++k)
            sum += w[k];
        std::int16_t* fixed = axis->weights.data() + std::size_t{i} * span;
        std::int32_t total = 0;
        std::uint32_t largest = 0;
        for (std::uint32_t k = 0; k < room; ++k) {
            if (w[k] == 0.0)
                continue;
            const std::uint32_t at = start[i] + k - first; // inside the span: the trimmed range fits
            fixed[at] = static_cast<std::int16_t>(std::lround(w[k] / sum * (1 << kWeightBits)));
            total += fixed[at];
            if (fixed[at] > fixed[largest])
                largest = at;
        }
        // Rounding must not brighten or darken a flat area.
        fixed[largest] = static_cast<std::int16_t>(fixed[largest] + (1 << kWeightBits) - total);
    }
    return true;
}

// Two passes with a cache of filtered rows: each source row is filtered
// across once, when the first output row that needs it comes up; the window
// of rows an output reads only moves down, so `taps` rows suffice.
bool ResampleSeparable(const Picture& source, std::uint32_t width, std::uint32_t height, Kernel kernel,
                       std::uint32_t* target)
{
    static_assert(std::endian::native == std::endian::little);
    AxisWeights across;
    AxisWeights down;
    if (!ComputeWeights(source.width, width, kernel, &across) || !ComputeWeights(source.height, height, kernel, &down))
        return false;
    const std::size_t rowBytes = std::size_t{4} * width;
    std::unique_ptr<std::uint8_t[]> cache(new (std::nothrow) std::uint8_t[down.taps * rowBytes]);
    std::unique_ptr<const std::uint8_t*[]> rows(new (std::nothrow) const std::uint8_t*[down.taps]);
    if (!cache || !rows)
        return false;
    const RowKernels& kernels = ActiveRowKernels();
    const AxisTaps acrossTaps = across.View();

    std::int64_t filtered = -1; // the last source row in the cache
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint32_t first = down.first[y];
        for (std::int64_t r = std::max<std::int64_t>(filtered + 1, first); r < std::int64_t{first} + down.taps; ++r) {
            const auto* in =
                reinterpret_cast<const std::uint8_t*>(source.argb.get() + static_cast<std::size_t>(r) * source.width);
            kernels.across(in, acrossTaps, width, cache.get() + static_cast<std::size_t>(r % down.taps) * rowBytes);
            filtered = r;
        }
        for (std::uint32_t t = 0; t < down.taps; ++t)
            rows[t] = cache.get() + std::size_t{(first + t) % down.taps} * rowBytes;
        kernels.down(rows.get(), down.weights.data() + std::size_t{y} * down.taps, down.taps, 0, rowBytes,
                     reinterpret_cast<std::uint8_t*>(target + std::size_t{y} * width));
    }
    return true;
}

struct PixmanImage {
    pixman_image_t* image;
    ~PixmanImage()
    {
        if (image)
            pixman_image_unref(image);
    }
};

// Destination pixel centres map to source positions (x + 0.5) * ratio;
// pixels past the edges repeat the edge.
bool ResampleWithPixman(Picture& source, std::uint32_t width, std::uint32_t height, pixman_filter_t filter,
                        std::uint32_t* target)
{
    PixmanImage from{pixman_image_create_bits(PIXMAN_a8r8g8b8, static_cast<int>(source.width),
                                              static_cast<int>(source.height), source.argb.get(),
                                              static_cast<int>(source.width * 4))};
    PixmanImage to{pixman_image_create_bits(PIXMAN_a8r8g8b8, static_cast<int>(width), static_cast<int>(height), target,
                                            static_cast<int>(width * 4))};
    if (!from.image || !to.image)
        return false;
    pixman_transform_t transform;
    pixman_transform_init_scale(&transform, pixman_double_to_fixed(static_cast<double>(source.width) / width),
                                pixman_double_to_fixed(static_cast<double>(source.height) / height));
    if (!pixman_image_set_transform(from.image, &transform) || !pixman_image_set_filter(from.image, filter, nullptr, 0))
        return false;
    pixman_image_set_repeat(from.image, PIXMAN_REPEAT_PAD);
    pixman_image_composite32(PIXMAN_OP_SRC, from.image, nullptr, to.image, 0, 0, 0, 0, 0, 0, static_cast<int>(width),
                             static_cast<int>(height));
    return true;
}

// Memory of the weights of an axis of `to` outputs (at most 20 taps each,
// and the raw weights while they are worked out).
std::uint64_t WeightBytes(std::uint32_t to)
{
    return std::uint64_t{to} * (20 * (sizeof(double) + sizeof(std::int16_t)) + 2 * sizeof(std::uint32_t));
}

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
    bool done;
    if (nearest || hint == InterpolationHintBilinear) {
        done = ResampleWithPixman(*source, width, height, nearest ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR,
                                  target);
    } else {
        const std::uint32_t fx = BlockFactor(source->width, width);
        const std::uint32_t fy = BlockFactor(source->height, height);
        done = (fx == 1 && fy == 1) || ReduceByBlocks(source, fx, fy);
        done =
            done && ResampleSeparable(*source, width, height,
                                      hint == InterpolationHintBicubic ? Kernel::Bicubic : Kernel::Averaging, target);
    }
    if (done && premultiply)
        Unpremultiply(target, std::size_t{width} * height);
    return done;
}

} // namespace plat::imaging

namespace plat::imaging {

struct StreamingResampler::State {
    bool premultiply = false;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    Kernel kernel = Kernel::Averaging;
    std::uint32_t* target = nullptr;

    // The block stage: source rows summed into blocks of fx x fy.
    std::uint32_t sourceWidth = 0;
    std::uint32_t sourceHeight = 0;
    std::uint32_t fx = 1;
    std::uint32_t fy = 1;
    std::uint32_t reducedWidth = 0;
    std::uint32_t sourceRow = 0;
    std::uint32_t rowsInBlock = 0;
    std::unique_ptr<std::uint64_t[]> sums;
    std::unique_ptr<std::uint32_t[]> reduced;

    // The separable stage over the reduced rows.
    AxisWeights across;
    AxisWeights down;
    std::unique_ptr<std::uint8_t[]> cache;
    std::unique_ptr<const std::uint8_t*[]> rows;
    const RowKernels* kernels = nullptr;
    std::uint32_t reducedRow = 0;
    std::uint32_t nextOut = 0;

    void Feed(const std::uint32_t* row)
    {
        const std::uint32_t r = reducedRow++;
        const std::size_t rowBytes = std::size_t{4} * width;
        // Rows before the window of the next output are needed by none.
        if (nextOut >= height || r < down.first[nextOut])
            return;
        kernels->across(reinterpret_cast<const std::uint8_t*>(row), across.View(), width,
                        cache.get() + std::size_t{r % down.taps} * rowBytes);
        while (nextOut < height && down.first[nextOut] + down.taps - 1 <= r) {
            const std::uint32_t first = down.first[nextOut];
            for (std::uint32_t t = 0; t < down.taps; ++t)
                rows[t] = cache.get() + std::size_t{(first + t) % down.taps} * rowBytes;
            std::uint32_t* out = target + std::size_t{nextOut} * width;
            kernels->down(rows.get(), down.weights.data() + std::size_t{nextOut} * down.taps, down.taps, 0, rowBytes,
                          reinterpret_cast<std::uint8_t*>(out));
            if (premultiply)
                Unpremultiply(out, width);
            ++nextOut;
        }
    }

    // The block of rows is complete: its averages, as ReduceByBlocks makes them.
    void EmitBlock()
    {
        for (std::uint32_t bx = 0; bx < reducedWidth; ++bx) {
            const std::uint32_t x0 = bx * fx;
            const std::uint64_t n = std::uint64_t{std::min(x0 + fx, sourceWidth) - x0} * rowsInBlock;
            const std::uint64_t* s = sums.get() + std::size_t{4} * bx;
            auto mean = [&](int i) { return static_cast<std::uint32_t>((s[i] + n / 2) / n); };
            reduced[bx] = (mean(0) << 24) | (mean(1) << 16) | (mean(2) << 8) | mean(3);
        }
        std::fill(sums.get(), sums.get() + std::size_t{4} * reducedWidth, 0);
        rowsInBlock = 0;
        Feed(reduced.get());
    }
};

StreamingResampler::StreamingResampler(bool hasAlpha, std::uint32_t width, std::uint32_t height, InterpolationHint hint,
                                       std::uint32_t* target)
    : state_(new (std::nothrow) State)
{
    if (!state_)
        return;
    state_->premultiply = hasAlpha;
    state_->width = width;
    state_->height = height;
    state_->kernel = hint == InterpolationHintBicubic ? Kernel::Bicubic : Kernel::Averaging;
    state_->target = target;
}

StreamingResampler::~StreamingResampler() = default;

bool StreamingResampler::Streams(InterpolationHint hint)
{
    return hint == InterpolationHintDefault || hint == InterpolationHintAveraging || hint == InterpolationHintBicubic;
}

std::uint64_t StreamingResampler::Bytes(std::uint32_t sourceWidth, std::uint32_t, std::uint32_t width,
                                        std::uint32_t height, InterpolationHint)
{
    // The row cache (at most 20 rows), the weights of both axes, the block
    // sums and row.
    return std::uint64_t{width} * 4 * 20 + WeightBytes(width) + WeightBytes(height) + std::uint64_t{sourceWidth} * 40 +
           64 * 1024;
}

bool StreamingResampler::Begin(std::uint32_t sourceWidth, std::uint32_t sourceHeight)
{
    State* s = state_.get();
    if (!s || !SizeAllowed(sourceWidth, sourceHeight) || !SizeAllowed(s->width, s->height))
        return false;
    s->sourceWidth = sourceWidth;
    s->sourceHeight = sourceHeight;
    s->fx = BlockFactor(sourceWidth, s->width);
    s->fy = BlockFactor(sourceHeight, s->height);
    s->reducedWidth = (sourceWidth + s->fx - 1) / s->fx;
    const std::uint32_t reducedHeight = (sourceHeight + s->fy - 1) / s->fy;
    if (s->fx != 1 || s->fy != 1) {
        s->sums.reset(new (std::nothrow) std::uint64_t[std::size_t{4} * s->reducedWidth]());
        s->reduced.reset(new (std::nothrow) std::uint32_t[s->reducedWidth]);
        if (!s->sums || !s->reduced)
            return false;
    }
    if (!ComputeWeights(s->reducedWidth, s->width, s->kernel, &s->across) ||
        !ComputeWeights(reducedHeight, s->height, s->kernel, &s->down))
        return false;
    s->cache.reset(new (std::nothrow) std::uint8_t[std::size_t{s->down.taps} * 4 * s->width]);
    s->rows.reset(new (std::nothrow) const std::uint8_t*[s->down.taps]);
    s->kernels = &ActiveRowKernels();
    return s->cache && s->rows;
}

bool StreamingResampler::Row(std::uint32_t* argb)
{
    State* s = state_.get();
    if (s->sourceRow >= s->sourceHeight)
        return false;
    ++s->sourceRow;
    if (s->premultiply)
        for (std::uint32_t x = 0; x < s->sourceWidth; ++x)
            argb[x] = Premultiplied(argb[x]);
    if (s->fx == 1 && s->fy == 1) {
        s->Feed(argb);
        return true;
    }
    for (std::uint32_t x = 0; x < s->sourceWidth; ++x) {
        std::uint64_t* sum = s->sums.get() + std::size_t{4} * (x / s->fx);
        const std::uint32_t p = argb[x];
        sum[0] += p >> 24;
        sum[1] += (p >> 16) & 0xFF;
        sum[2] += (p >> 8) & 0xFF;
        sum[3] += p & 0xFF;
    }
    if (++s->rowsInBlock == s->fy || s->sourceRow == s->sourceHeight)
        s->EmitBlock();
    return true;
}

bool StreamingResampler::Done() const
{
    return state_ && state_->nextOut == state_->height && state_->sourceRow == state_->sourceHeight;
}

} // namespace plat::imaging
