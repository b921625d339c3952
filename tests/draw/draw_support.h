// Test support for the drawing tests: a render context whose two buffers sit
// between guard zones (support/guarded_buffer.h), and images whose arrays
// have exactly their size.
#pragma once

#include "color/blend.h"
#include "core/context.h"
#include "draw/draw_model.h"
#include "support/guarded_buffer.h"
#include "support/screen_fixture.h"

#include <velt/velt.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace draw_test {

using velt_test::GuardedBuffer;

// A started render context on two guarded buffers of random content.
class GuardedContext {
public:
    GuardedContext(int width, int height, std::mt19937& rng)
        : width_(width), height_(height), back_(PixelCount(width, height), rng), screen_(PixelCount(width, height), rng)
    {
        velt_test::AttachMemoryContext(width, height, back_.data(), screen_.data());
    }
    ~GuardedContext() { velt_test::DetachMemoryContext(); }
    GuardedContext(const GuardedContext&) = delete;
    GuardedContext& operator=(const GuardedContext&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    GuardedBuffer& back() { return back_; }
    GuardedBuffer& screen() { return screen_; }

    // Window origin: the window rectangle's left and top.
    void SetOrigin(int x, int y) { fx_impl::context.windowRect = {x, y, x + width_, y + height_}; }

    // The model's view of one buffer under the current clip and origin.
    draw_model::Canvas Canvas(std::vector<std::uint16_t>* pixels) const
    {
        const auto& c = fx_impl::context;
        return {pixels, width_, height_, c.clipRect, c.windowRect.left, c.windowRect.top};
    }

private:
    static std::size_t PixelCount(int width, int height)
    {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    }

    int width_;
    int height_;
    GuardedBuffer back_;
    GuardedBuffer screen_;
};

// An image with arrays of exactly width x height elements (none when either
// is 0 or less), random pixels, and alpha levels 0..32 with a few stray
// larger bytes when `strayAlpha` is set.
inline fx::Image MakeImage(int width, int height, bool withAlpha, std::mt19937& rng, bool strayAlpha = false)
{
    fx::Image image;
    image.width = width;
    image.height = height;
    if (width <= 0 || height <= 0) {
        return image;
    }
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    image.pixels = new unsigned short[n];
    for (std::size_t i = 0; i < n; ++i) {
        image.pixels[i] = static_cast<unsigned short>(rng());
    }
    if (withAlpha) {
        image.alpha = new unsigned char[n];
        for (std::size_t i = 0; i < n; ++i) {
            const unsigned r = rng() % 40;
            image.alpha[i] = static_cast<unsigned char>(r < 33 ? r : strayAlpha ? 33 + rng() % 223 : 32);
        }
    }
    return image;
}

// Pixel (x, y) of image coordinates packed as a recognisable value.
inline std::uint16_t Tag(int x, int y)
{
    return static_cast<std::uint16_t>((y << 8) | x);
}

// An image whose pixel (x, y) holds Tag(x, y), alpha plane all `alpha`.
inline fx::Image TaggedImage(int width, int height, int alpha = -1)
{
    fx::Image image;
    image.width = width;
    image.height = height;
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    image.pixels = new unsigned short[n];
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.pixels[static_cast<std::size_t>(y) * width + x] = Tag(x, y);
        }
    }
    if (alpha >= 0) {
        image.alpha = new unsigned char[n];
        std::fill(image.alpha, image.alpha + n, static_cast<unsigned char>(alpha));
    }
    return image;
}

} // namespace draw_test
