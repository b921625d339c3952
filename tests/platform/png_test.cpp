/*
 * Checks the PNG writer and the screen capture by writing files into a per-process temporary
 * folder and decoding them again with libpng. ReadPng is the shared decoder, and PngTest wraps the
 * display fixture so that the folder exists for each test and is removed before the display is
 * reset.
 */
#include "platform_fixture.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// Reads an 8-bit RGB PNG with libpng's simplified interface.
bool ReadPng(const std::string& path, Decoded* out)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    // Returns false before the buffer is touched when the file cannot be opened or read as a PNG;
    // width and height come from this header read.
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // Set between the two reads so that libpng converts whatever the file holds into three bytes
    // per pixel, which is what PNG_IMAGE_SIZE then counts.
    image.format = PNG_FORMAT_RGB;
    out->width = static_cast<int>(image.width);
    out->height = static_cast<int>(image.height);
    out->rgb.assign(PNG_IMAGE_SIZE(image), 0);
    return png_image_finish_read(&image, nullptr, out->rgb.data(), 0, nullptr) != 0;
}

class PngTest : public velt_test::PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        folder = fs::path(::testing::TempDir()) / ("velt_png_" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        fs::remove_all(folder);
        PlatformTest::TearDown();
    }
    fs::path folder;
};

TEST_F(PngTest, EveryPixelValueRoundTrips)
{
    // Each 16-bit value appears once, at the index equal to itself, so a 256 by 256 image covers
    // all of them.
    std::vector<std::uint16_t> pixels(65536);
    for (std::uint32_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint16_t>(i);
    const std::string path = (folder / "all.png").string();
    ASSERT_TRUE(plat::WritePng(path, pixels.data(), 256, 256));
    Decoded d;
    ASSERT_TRUE(ReadPng(path, &d));
    ASSERT_EQ(d.width, 256);
    ASSERT_EQ(d.height, 256);
    for (std::uint32_t p = 0; p < 65536; ++p) {
        // Splits the 5-6-5 value and widens each field by repeating its top bits: red 31 gives
        // 248|7 = 255, and red 1 gives 8|0 = 8.
        const std::uint32_t r = p >> 11, g = (p >> 5) & 0x3F, b = p & 0x1F;
        ASSERT_EQ(d.rgb[3 * p], (r << 3) | (r >> 2)) << p;
        ASSERT_EQ(d.rgb[3 * p + 1], (g << 2) | (g >> 4)) << p;
        ASSERT_EQ(d.rgb[3 * p + 2], (b << 3) | (b >> 2)) << p;
    }
}

TEST_F(PngTest, ScreenshotShowsTheLogicalScreen)
{
    plat::ConfigureDisplay(velt_test::Display(5, 3, 1));
    HDC screen = GetDC(nullptr);
    SetPixel(screen, 4, 0, RGB(255, 0, 0));
    SetPixel(screen, 0, 2, RGB(0, 0, 255));
    ReleaseDC(nullptr, screen);
    const std::string path = (folder / "screen.png").string();
    ASSERT_TRUE(plat::SaveScreenPng(path));
    Decoded d;
    ASSERT_TRUE(ReadPng(path, &d));
    ASSERT_EQ(d.width, 5);
    ASSERT_EQ(d.height, 3);
    EXPECT_EQ(d.rgb[3 * 4], 255);
    // Pixel (0, 2) is index 2 * 5 = 10 on the 5-wide screen, and its blue byte is at offset 2.
    EXPECT_EQ(d.rgb[3 * (2 * 5) + 2], 255);
    EXPECT_EQ(d.rgb[0], 0);
}

TEST_F(PngTest, BadArgumentsWriteNothing)
{
    const std::uint16_t pixel = 0;
    const std::string path = (folder / "bad.png").string();
    EXPECT_FALSE(plat::WritePng(path, nullptr, 1, 1));
    EXPECT_FALSE(plat::WritePng(path, &pixel, 0, 1));
    EXPECT_FALSE(plat::WritePng(path, &pixel, 1, -1));
    EXPECT_FALSE(plat::WritePng("", &pixel, 1, 1));
    // None of the refused calls may leave a file behind; the last call shows that the path itself
    // was usable.
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(plat::WritePng((folder / "no" / "such" / "folder.png").string(), &pixel, 1, 1));
    EXPECT_TRUE(plat::WritePng(path, &pixel, 1, 1));
}

} // namespace
