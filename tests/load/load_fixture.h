// A started library for loading tests: the render context counts as
// initialised and the imaging service runs, with no display behind it; a
// device folder of its own holds the test's picture files.
#pragma once

#include "core/context.h"
#include "load/load.h"
#include "load/picture_files.h"

#include <velt/velt.h>

#include <gtest/gtest.h>

#include <cstdint>

namespace velt_test {

class StartedLoader : public testing::Test {
protected:
    void SetUp() override
    {
        fx_impl::context.initialised = true;
        ASSERT_TRUE(fx_impl::ImagingStartup());
    }
    void TearDown() override
    {
        fx_impl::ImagingShutdown();
        fx_impl::context.initialised = false;
    }

    DeviceFolder folder;
};

// The conversions written out from their description, apart from the
// library's own: red and blue keep their top five bits, green its top six;
// the alpha level is the top five bits of alpha.
inline std::uint16_t Reference565(std::uint32_t p)
{
    const std::uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return static_cast<std::uint16_t>(((r / 8) << 11) | ((g / 4) << 5) | (b / 8));
}
inline std::uint8_t ReferenceLevel(std::uint32_t p)
{
    return static_cast<std::uint8_t>((p >> 24) / 8);
}

// A record that already holds a small picture with an alpha plane, to see
// whether a load left it alone.
inline void FillOldPicture(fx::Image& image)
{
    fx::CreateImage(image, 4, 3, true);
    for (int i = 0; i < 12; ++i) {
        image.pixels[i] = static_cast<unsigned short>(0x1234 + i);
        image.alpha[i] = static_cast<unsigned char>(i);
    }
}

inline void ExpectOldPicture(const fx::Image& image, const unsigned short* pixels, const unsigned char* alpha)
{
    EXPECT_EQ(image.pixels, pixels);
    EXPECT_EQ(image.alpha, alpha);
    ASSERT_EQ(image.width, 4);
    ASSERT_EQ(image.height, 3);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(image.pixels[i], 0x1234 + i);
        EXPECT_EQ(image.alpha[i], i);
    }
}

} // namespace velt_test
