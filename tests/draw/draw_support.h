// Test support for the drawing tests: a render context whose two buffers sit
// between guard zones (filled with a canary pattern and, in sanitizer builds,
// poisoned so that any read or write there stops the test), and images
// whose arrays have exactly their size.
#pragma once

#include "color/blend.h"
#include "core/context.h"
#include "draw/draw_model.h"
#include "support/screen_fixture.h"

#include <velt/velt.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define DRAW_TEST_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define DRAW_TEST_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define DRAW_TEST_POISON(p, n) ((void)(p), (void)(n))
#define DRAW_TEST_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace draw_test {

inline constexpr std::uint16_t kCanary = 0xA5C3;

// One buffer of width x height pixels with guard zones before and after.
class GuardedBuffer {
public:
    static constexpr std::size_t kGuard = 64; // pixels on each side

    GuardedBuffer(int width, int height, std::mt19937& rng)
        : count_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)),
          storage_(kGuard + count_ + kGuard + 8, kCanary)
    {
        for (std::size_t i = 0; i < count_; ++i) {
            storage_[kGuard + i] = static_cast<std::uint16_t>(rng());
        }
        DRAW_TEST_POISON(storage_.data(), kGuard * 2);
        // The zone after the pixels, from the first 8-byte boundary on
        // (the sanitizer tracks memory in 8-byte granules).
        poisonFrom_ = ((kGuard + count_) * 2 + 7) / 8 * 8;
        DRAW_TEST_POISON(Bytes() + poisonFrom_, storage_.size() * 2 - poisonFrom_);
    }
    ~GuardedBuffer() { DRAW_TEST_UNPOISON(storage_.data(), storage_.size() * 2); }
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;

    std::uint16_t* data() { return storage_.data() + kGuard; }
    std::vector<std::uint16_t> Pixels() const
    {
        return {storage_.begin() + kGuard, storage_.begin() + static_cast<std::ptrdiff_t>(kGuard + count_)};
    }
    void SetPixels(const std::vector<std::uint16_t>& pixels) { std::copy(pixels.begin(), pixels.end(), data()); }

    bool GuardsIntact()
    {
        DRAW_TEST_UNPOISON(storage_.data(), storage_.size() * 2);
        bool intact = true;
        for (std::size_t i = 0; i < storage_.size(); ++i) {
            if ((i < kGuard || i >= kGuard + count_) && storage_[i] != kCanary) {
                intact = false;
            }
        }
        DRAW_TEST_POISON(storage_.data(), kGuard * 2);
        DRAW_TEST_POISON(Bytes() + poisonFrom_, storage_.size() * 2 - poisonFrom_);
        return intact;
    }

private:
    unsigned char* Bytes() { return reinterpret_cast<unsigned char*>(storage_.data()); }

    std::size_t count_;
    std::vector<std::uint16_t> storage_;
    std::size_t poisonFrom_ = 0;
};

// A started render context on two guarded buffers of random content.
class GuardedScreen {
public:
    GuardedScreen(int width, int height, std::mt19937& rng)
        : width_(width), height_(height), back_(width, height, rng), screen_(width, height, rng)
    {
        velt_test::AttachMemoryContext(width, height, back_.data(), screen_.data());
    }
    ~GuardedScreen() { velt_test::DetachMemoryContext(); }
    GuardedScreen(const GuardedScreen&) = delete;
    GuardedScreen& operator=(const GuardedScreen&) = delete;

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
