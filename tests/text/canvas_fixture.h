// A memory device context over pixels the test owns, with guard pixels after
// its last row that no drawing may touch.
#pragma once

#include "platform/device_context.h"
#include "platform/platform_fixture.h"

#include <velt/platform.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace velt_test {

constexpr std::uint16_t guardValue = 0xA5A5;

// RGB565 of a colour reference, narrowed by truncation as the platform does.
inline std::uint16_t To565(COLORREF c)
{
    return static_cast<std::uint16_t>((((c & 0xFF) >> 3) << 11) | ((((c >> 8) & 0xFF) >> 2) << 5) |
                                      (((c >> 16) & 0xFF) >> 3));
}

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0; // half-open; empty when right <= left
    bool Empty() const { return right <= left || bottom <= top; }
};

class GuardedDC {
public:
    // `margin` guard pixels follow the DC's pixels, so a write past its
    // last pixel is seen; writes before the first are the sanitizer's.
    GuardedDC(int width, int height, std::uint16_t fill) : width_(width), height_(height)
    {
        pixels_ = std::make_shared<std::vector<std::uint16_t>>(static_cast<std::size_t>(width) * height + margin,
                                                                fill);
        for (std::size_t i = static_cast<std::size_t>(width) * height; i < pixels_->size(); ++i)
            (*pixels_)[i] = guardValue;
        dc_ = plat::detail::CreateMemoryDC(pixels_, width, height);
    }
    ~GuardedDC() { plat::detail::DestroyDC(dc_); }
    GuardedDC(const GuardedDC&) = delete;
    GuardedDC& operator=(const GuardedDC&) = delete;

    HDC dc() const { return dc_; }
    int width() const { return width_; }
    int height() const { return height_; }
    std::uint16_t At(int x, int y) const { return (*pixels_)[static_cast<std::size_t>(y) * width_ + x]; }
    std::vector<std::uint16_t> Pixels() const
    {
        return {pixels_->begin(), pixels_->begin() + static_cast<std::ptrdiff_t>(width_) * height_};
    }
    bool GuardIntact() const
    {
        for (std::size_t i = static_cast<std::size_t>(width_) * height_; i < pixels_->size(); ++i)
            if ((*pixels_)[i] != guardValue)
                return false;
        return true;
    }
    // The bounding box of the pixels that differ from `background`.
    Box Ink(std::uint16_t background) const
    {
        Box b{width_, height_, 0, 0};
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                if (At(x, y) != background) {
                    b.left = std::min(b.left, x);
                    b.top = std::min(b.top, y);
                    b.right = std::max(b.right, x + 1);
                    b.bottom = std::max(b.bottom, y + 1);
                }
        return b;
    }
    void Fill(std::uint16_t value)
    {
        std::fill(pixels_->begin(), pixels_->begin() + static_cast<std::ptrdiff_t>(width_) * height_, value);
    }

    static constexpr int margin = 64;

private:
    int width_;
    int height_;
    std::shared_ptr<std::vector<std::uint16_t>> pixels_;
    HDC dc_ = nullptr;
};

// A font of the default face at a character height in pixels.
inline HFONT MakeFont(int height, std::int32_t weight = FW_NORMAL, std::uint8_t quality = DEFAULT_QUALITY)
{
    LOGFONTW f{};
    f.lfHeight = -height;
    f.lfWeight = weight;
    f.lfQuality = quality;
    return CreateFontIndirectW(&f);
}

} // namespace velt_test
