// Screenshots: RGB565 pixels written as 8-bit RGB PNG files through libpng.
// Each channel is widened by repeating its top bits in the freed low bits,
// so that full channels stay full (0x1F -> 0xFF) and black stays black.
#include "platform/platform_state.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace plat {
namespace {

// Rows wider than this would overflow libpng's row byte count.
constexpr int maxSide = 1 << 24;

void WidenRow(const std::uint16_t* pixels, int width, png_byte* row)
{
    for (int x = 0; x < width; ++x) {
        const std::uint32_t p = pixels[x];
        const std::uint32_t r = (p >> 11) & 0x1F;
        const std::uint32_t g = (p >> 5) & 0x3F;
        const std::uint32_t b = p & 0x1F;
        row[3 * x] = static_cast<png_byte>((r << 3) | (r >> 2));
        row[3 * x + 1] = static_cast<png_byte>((g << 2) | (g >> 4));
        row[3 * x + 2] = static_cast<png_byte>((b << 3) | (b >> 2));
    }
}

// Kept apart from everything with a destructor: libpng reports errors by
// jumping back to the setjmp here.
bool Encode(std::FILE* file, const std::uint16_t* pixels, int width, int height, png_byte* row)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        WidenRow(pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width), width, row);
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool WritePng(const std::string& path, const std::uint16_t* pixels, int width, int height)
{
    if (path.empty() || pixels == nullptr || width <= 0 || height <= 0 || width > maxSide || height > maxSide)
        return false;
    std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool encoded = Encode(file, pixels, width, height, row.data());
    const bool closed = std::fclose(file) == 0;
    if (!encoded || !closed) {
        std::error_code error;
        std::filesystem::remove(path, error); // no half-written picture left behind
        return false;
    }
    return true;
}

bool SaveScreenPng(const std::string& path)
{
    const std::vector<std::uint16_t> pixels = ScreenPixels();
    const DisplayConfig& c = detail::Display();
    return WritePng(path, pixels.data(), c.width, c.height);
}

} // namespace plat
