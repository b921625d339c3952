#include "blit/image.h"

#include <algorithm>
#include <new>

namespace fx_impl {

void ReleaseImage(fx::Image& image)
{
    delete[] image.pixels;
    image.pixels = nullptr;
    delete[] image.alpha;
    image.alpha = nullptr;
}

std::int64_t ElementCount(int width, int height)
{
    // The product is taken in 64 bits: a 32-bit product could wrap to a
    // small count and leave the size fields promising more than was given.
    const std::int64_t n = static_cast<std::int64_t>(width) * height;
    if (n < 0 || n > 0x7FFFFFFF)
        return -1;
    // Two negative sides, or a side of 0, make an image of no size, which
    // everything that reads images leaves alone: it gets an array of no
    // elements, however large the product of its sides.
    if (width <= 0 || height <= 0)
        return 0;
    return n;
}

unsigned short* AllocatePixels(int width, int height)
{
    const std::int64_t n = ElementCount(width, height);
    if (n < 0)
        return nullptr;
    return new (std::nothrow) unsigned short[static_cast<std::size_t>(n)];
}

unsigned char* AllocateAlpha(int width, int height)
{
    const std::int64_t n = ElementCount(width, height);
    if (n < 0)
        return nullptr;
    return new (std::nothrow) unsigned char[static_cast<std::size_t>(n)];
}

} // namespace fx_impl

namespace fx {

// A new image starts black and, with an alpha plane, fully transparent:
// never with whatever the memory held before.
void CreateImage(Image& image, int width, int height, bool withAlpha)
{
    fx_impl::ReleaseImage(image);
    image.width = width;
    image.height = height;
    image.pixels = fx_impl::AllocatePixels(width, height);
    if (image.pixels == nullptr)
        throw 1;
    const auto count = static_cast<std::size_t>(fx_impl::ElementCount(width, height));
    std::fill_n(image.pixels, count, static_cast<unsigned short>(0));
    if (withAlpha) {
        image.alpha = fx_impl::AllocateAlpha(width, height);
        if (image.alpha == nullptr)
            throw 1;
        std::fill_n(image.alpha, count, static_cast<unsigned char>(0));
    }
}

} // namespace fx
