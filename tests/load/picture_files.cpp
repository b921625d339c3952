/*
 * Builds picture files for the load tests in memory, from small 0xAARRGGBB pictures made by
 * Gradient, Pattern and Solid. EncodePng, EncodeJpeg and EncodeGif drive libpng, libjpeg and
 * giflib, and each collects its output into a Bytes buffer through a write callback or a memory
 * destination. EncodeBmp writes the BMP headers, palette and rows by hand. ExpectedBmp gives the
 * pixels a lossless read of such a BMP should return, and PngHeader makes a PNG that states a size
 * but has no image data. DeviceFolder installs a fresh temporary folder as the platform device
 * root for its lifetime and writes files into it.
 */
#include "load/picture_files.h"

#include <velt/platform_control.h>

#include <cstdio>
#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

namespace velt_test {

// Red rises with x, green with y and blue along the diagonal. The max(…, 1) guards keep a
// one-pixel-wide or one-pixel-high picture from dividing by zero. For example, with width 5 the
// pixel at x 4 gets red 4*255/4 = 255.
Argb Gradient(int width, int height, bool opaque)
{
    Argb p{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t r = static_cast<std::uint32_t>(x * 255 / std::max(width - 1, 1));
            const std::uint32_t g = static_cast<std::uint32_t>(y * 255 / std::max(height - 1, 1));
            const std::uint32_t b = static_cast<std::uint32_t>((x + y) * 255 / std::max(width + height - 2, 1));
            // Alpha cycles through 0..255 as (7x + 3y) mod 256, so neighbouring pixels differ in
            // alpha as well as in colour.
            const std::uint32_t a = opaque ? 255 : static_cast<std::uint32_t>((x * 7 + y * 3) % 256);
            p.pixels[static_cast<std::size_t>(y) * width + x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    return p;
}

// Each row starts three colours further along the list, so rows are not copies of each other. With
// 4 colours, row 1 begins with colours[3]. An empty colour list would divide by zero here.
Argb Pattern(int width, int height, const std::vector<std::uint32_t>& colours)
{
    Argb p{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.pixels[static_cast<std::size_t>(y) * width + x] = colours[(x + 3 * y) % colours.size()];
    return p;
}

Argb Solid(int width, int height, std::uint32_t colour)
{
    return Argb{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, colour)};
}

namespace {

// The four helpers pick the alpha, red, green and blue bytes out of a 0xAARRGGBB value.
std::uint8_t A(std::uint32_t p)
{
    return static_cast<std::uint8_t>(p >> 24);
}
std::uint8_t R(std::uint32_t p)
{
    return static_cast<std::uint8_t>(p >> 16);
}
std::uint8_t G(std::uint32_t p)
{
    return static_cast<std::uint8_t>(p >> 8);
}
std::uint8_t B(std::uint32_t p)
{
    return static_cast<std::uint8_t>(p);
}

// libpng write callback: the io pointer is the Bytes buffer passed to png_set_write_fn, and every
// chunk is appended to its end.
void AppendToBytes(png_structp png, png_bytep data, std::size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
// Nothing needs flushing, because all output already sits in memory.
void NoFlush(png_structp) {}

// Distinct values in order of first appearance.
std::vector<std::uint32_t> Distinct(const std::vector<std::uint32_t>& values, std::uint32_t mask)
{
    // Linear search, so the cost is quadratic in the number of distinct colours; that is fine for
    // test-sized palettes.
    std::vector<std::uint32_t> out;
    for (std::uint32_t v : values)
        if (std::find(out.begin(), out.end(), v & mask) == out.end())
            out.push_back(v & mask);
    return out;
}

// Returns list.size() when v is absent, so callers rely on v having come from the same Distinct
// list.
std::size_t IndexOf(const std::vector<std::uint32_t>& list, std::uint32_t v)
{
    return static_cast<std::size_t>(std::find(list.begin(), list.end(), v) - list.begin());
}

} // namespace

// Each row is built in full before png_write_image. rowPointers point into rows, so both must
// outlive the write.
Bytes EncodePng(const Argb& picture, PngKind kind, std::uint32_t key)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<std::vector<std::uint8_t>> rows(static_cast<std::size_t>(picture.height));
    std::vector<png_bytep> rowPointers(rows.size());
    // libpng reports errors by jumping back here. The structs are freed and the error becomes an
    // exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("png encoder failed");
    }
    png_set_write_fn(png, &out, AppendToBytes, NoFlush);
    const auto w = static_cast<png_uint_32>(picture.width), h = static_cast<png_uint_32>(picture.height);
    int type = PNG_COLOR_TYPE_RGBA;
    int depth = 8;
    int interlace = PNG_INTERLACE_NONE;
    std::vector<std::uint32_t> palette;
    switch (kind) {
    case PngKind::Rgb:
    case PngKind::RgbColourKey:
        type = PNG_COLOR_TYPE_RGB;
        break;
    case PngKind::Gray:
        type = PNG_COLOR_TYPE_GRAY;
        break;
    case PngKind::GrayAlpha:
        type = PNG_COLOR_TYPE_GRAY_ALPHA;
        break;
    case PngKind::Palette:
    case PngKind::PaletteTrns:
        type = PNG_COLOR_TYPE_PALETTE;
        // Palette ignores alpha, so colours that differ only in alpha share one entry. PaletteTrns
        // keeps the full value, and its per-entry alpha goes into tRNS.
        palette = Distinct(picture.pixels, kind == PngKind::Palette ? 0x00FFFFFFu : 0xFFFFFFFFu);
        break;
    case PngKind::Rgba16:
        depth = 16;
        break;
    case PngKind::RgbaInterlaced:
        interlace = PNG_INTERLACE_ADAM7;
        break;
    case PngKind::Rgba:
        break;
    }
    png_set_IHDR(png, info, w, h, depth, type, interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (type == PNG_COLOR_TYPE_PALETTE) {
        std::vector<png_color> entries;
        std::vector<png_byte> alphas;
        for (std::uint32_t c : palette) {
            // Alphas are collected for every entry but written only for PaletteTrns.
            entries.push_back(png_color{R(c), G(c), B(c)});
            alphas.push_back(A(c));
        }
        png_set_PLTE(png, info, entries.data(), static_cast<int>(entries.size()));
        if (kind == PngKind::PaletteTrns)
            png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
    }
    // Colour-key transparency: for an RGB image, tRNS holds the one 16-bit colour value that
    // decodes as transparent. Only the low byte of each channel is set, which matches an 8-bit
    // image.
    if (kind == PngKind::RgbColourKey) {
        png_color_16 colour = {};
        colour.red = R(key);
        colour.green = G(key);
        colour.blue = B(key);
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    // The header chunks (IHDR, PLTE, tRNS) must be written before any pixel row.
    png_write_info(png, info);
    for (int y = 0; y < picture.height; ++y) {
        auto& row = rows[static_cast<std::size_t>(y)];
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t p = picture.At(x, y);
            switch (kind) {
            case PngKind::Rgb:
            case PngKind::RgbColourKey:
                row.insert(row.end(), {R(p), G(p), B(p)});
                break;
            case PngKind::Gray:
                // Gray and GrayAlpha take the green channel as the grey level.
                row.push_back(G(p));
                break;
            case PngKind::GrayAlpha:
                row.insert(row.end(), {G(p), A(p)});
                break;
            case PngKind::Palette:
            case PngKind::PaletteTrns:
                // Looks up the same masked value that built the palette. The cast to a byte limits
                // this to 256 entries.
                row.push_back(static_cast<std::uint8_t>(
                    IndexOf(palette, p & (kind == PngKind::Palette ? 0x00FFFFFFu : 0xFFFFFFFFu))));
                break;
            case PngKind::Rgba16:
                for (std::uint8_t v : {R(p), G(p), B(p), A(p)})
                    row.insert(row.end(), {v, v}); // v * 257, big-endian
                break;
            case PngKind::Rgba:
            case PngKind::RgbaInterlaced:
                row.insert(row.end(), {R(p), G(p), B(p), A(p)});
                break;
            }
        }
        // Interlaced output needs every row up front, because png_write_image makes the Adam7
        // passes over the whole image.
        rowPointers[static_cast<std::size_t>(y)] = row.data();
    }
    png_write_image(png, rowPointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// fillRow is called once per row, top to bottom, with a buffer of width × components bytes. Only
// one row exists at a time.
Bytes EncodeJpegRows(int width, int height, const JpegOptions& options,
                     const std::function<void(int y, std::uint8_t* row)>& fillRow)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates and grows buffer itself, so it must be freed after the copy below.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    // gray wins over cmyk when both are set: 1, 4 or 3 bytes per pixel.
    const int components = options.gray ? 1 : options.cmyk ? 4 : 3;
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = components;
    cinfo.in_color_space = options.gray ? JCS_GRAYSCALE : options.cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // Called after jpeg_set_defaults, which would otherwise reset the quality. TRUE limits the
    // quantisation tables to baseline values.
    jpeg_set_quality(&cinfo, options.quality, TRUE);
    if (options.progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * static_cast<std::size_t>(components));
    for (int y = 0; y < height; ++y) {
        // The same buffer is reused for every row. fillRow must fill all of it each time, because
        // nothing is cleared in between.
        fillRow(y, row.data());
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&cinfo, &pointer, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // The bytes are copied into a vector so the libjpeg buffer can be released with free.
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

Bytes EncodeJpeg(const Argb& picture, const JpegOptions& options)
{
    // Fills a row in the component order that EncodeJpegRows set up for the options.
    return EncodeJpegRows(picture.width, picture.height, options, [&](int y, std::uint8_t* row) {
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t p = picture.At(x, y);
            if (options.gray) {
                *row++ = G(p);
            } else {
                *row++ = R(p);
                *row++ = G(p);
                *row++ = B(p);
                if (options.cmyk) // inverted: 255 is no ink, so C = red, K = 255
                    *row++ = 255;
            }
        }
    });
}

namespace {

// giflib output callback. UserData is the Bytes buffer given to EGifOpen. Returning length reports
// the whole write as done.
int AppendGif(GifFileType* gif, const GifByteType* data, int length)
{
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// Writes one image descriptor, then its rows in GIF order. indices is read as height rows of width
// entries.
void PutFrame(GifFileType* gif, int left, int top, int width, int height, bool interlaced,
              const std::vector<std::uint8_t>& indices)
{
    if (EGifPutImageDesc(gif, left, top, width, height, interlaced, nullptr) == GIF_ERROR)
        throw std::runtime_error("gif frame");
    std::vector<int> order;
    if (interlaced) {
        // GIF interlacing writes four passes: every 8th row from 0, every 8th from 4, every 4th
        // from 2, then every 2nd from 1. For height 5 the order is 0, 4, 2, 1, 3.
        for (int start : {0, 4, 2, 1})
            for (int y = start; y < height; y += (start == 0 || start == 4) ? 8 : start == 2 ? 4 : 2)
                order.push_back(y);
    } else {
        for (int y = 0; y < height; ++y)
            order.push_back(y);
    }
    for (int y : order) {
        // Copies the row because EGifPutLine takes a non-const pointer.
        std::vector<GifPixelType> line(indices.begin() + static_cast<std::ptrdiff_t>(y) * width,
                                       indices.begin() + static_cast<std::ptrdiff_t>(y + 1) * width);
        if (EGifPutLine(gif, line.data(), width) == GIF_ERROR)
            throw std::runtime_error("gif line");
    }
}

} // namespace

Bytes EncodeGif(int width, int height, const std::vector<std::uint8_t>& indices,
                const std::vector<std::uint32_t>& palette, const GifOptions& options)
{
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, AppendGif, &error);
    // GIF colour tables hold a power of two entries, at least 2. A 5-colour palette gives 2 → 4 →
    // 8, and the unused entries stay black.
    int size = 2;
    while (size < static_cast<int>(palette.size()))
        size *= 2;
    std::vector<GifColorType> colours(static_cast<std::size_t>(size), GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < palette.size(); ++i)
        colours[i] = GifColorType{R(palette[i]), G(palette[i]), B(palette[i])};
    ColorMapObject* map = GifMakeMapObject(size, colours.data());
    // A zero size in the options means the screen matches the frame.
    const int screenWidth = options.screenWidth ? options.screenWidth : width;
    const int screenHeight = options.screenHeight ? options.screenHeight : height;
    // Marks the file as the later GIF version, which the graphics control extension below needs.
    EGifSetGifVersion(gif, true);
    if (EGifPutScreenDesc(gif, screenWidth, screenHeight, 8, 0, map) == GIF_ERROR)
        throw std::runtime_error("gif screen");
    // The extension goes before the first frame, so it applies to that frame only.
    if (options.transparentIndex >= 0) {
        GraphicsControlBlock control = {};
        control.TransparentColor = options.transparentIndex;
        GifByteType extension[4];
        const std::size_t length = EGifGCBToExtension(&control, extension);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension);
    }
    PutFrame(gif, options.left, options.top, width, height, options.interlaced, indices);
    if (options.secondFrame) {
        // The second frame shifts every index by one, modulo the palette size, so it always
        // differs from the first. With 3 colours, 2 becomes 0.
        std::vector<std::uint8_t> other(indices.size());
        for (std::size_t i = 0; i < other.size(); ++i)
            other[i] = static_cast<std::uint8_t>((indices[i] + 1) % palette.size());
        PutFrame(gif, options.left, options.top, width, height, false, other);
    }
    // The screen descriptor kept its own copy of the map, so this one can be freed before closing.
    // EGifCloseFile flushes and frees gif.
    GifFreeMapObject(map);
    EGifCloseFile(gif, &error);
    return out;
}

// The caller must already have sized b to hold the bytes at at and at + 1.
void PutLe16(Bytes& b, std::size_t at, std::uint32_t v)
{
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
// Low half first, as little-endian order needs.
void PutLe32(Bytes& b, std::size_t at, std::uint32_t v)
{
    PutLe16(b, at, v & 0xFFFF);
    PutLe16(b, at + 2, v >> 16);
}

// Built by hand so that the header can state any size, even one no encoder would accept, over an
// empty IDAT.
Bytes PngHeader(std::uint32_t width, std::uint32_t height)
{
    Bytes bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Each chunk is a 4-byte big-endian data length, the type, the data, then a CRC-32 taken over
    // the type and data but not the length.
    auto chunk = [&](const char* type, const Bytes& data) {
        for (int shift : {24, 16, 8, 0})
            bytes.push_back(static_cast<std::uint8_t>(data.size() >> shift));
        Bytes body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        bytes.insert(bytes.end(), body.begin(), body.end());
        const uLong crc = crc32(0, body.data(), static_cast<uInt>(body.size()));
        for (int shift : {24, 16, 8, 0})
            bytes.push_back(static_cast<std::uint8_t>(crc >> shift));
    };
    Bytes header;
    // Width and height go big-endian into the first 8 bytes of the IHDR data.
    for (const std::uint32_t v : {width, height})
        for (int shift : {24, 16, 8, 0})
            header.push_back(static_cast<std::uint8_t>(v >> shift));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA
    chunk("IHDR", header);
    // An empty data chunk, so a reader can learn the size but can decode no pixels.
    chunk("IDAT", {});
    chunk("IEND", {});
    return bytes;
}

namespace {

// Bits per pixel for each kind. The final return is reached only for a value outside the listed
// kinds.
int BitsOf(BmpKind kind)
{
    switch (kind) {
    case BmpKind::Indexed1:
        return 1;
    case BmpKind::Indexed4:
        return 4;
    case BmpKind::Indexed8:
        return 8;
    case BmpKind::Rgb555:
    case BmpKind::Rgb565:
        return 16;
    case BmpKind::Rgb24:
    case BmpKind::Rgb24Core:
        return 24;
    case BmpKind::Xrgb32:
    case BmpKind::Argb32:
        return 32;
    }
    return 0;
}

// Widens a channel of the given bit count to 0..255, rounding to nearest. For example, 5-bit 31
// gives 255 and 16 gives lround(131.6) = 132.
std::uint32_t Scaled(std::uint32_t value, std::uint32_t bits)
{
    const double maximum = (1u << bits) - 1;
    return static_cast<std::uint32_t>(std::lround(value * 255.0 / maximum));
}

} // namespace

// Rows are padded to 4 bytes and stored bottom-up unless topDown. The buffer starts zeroed, so
// padding, unused palette entries and the header fields not set here stay 0.
Bytes EncodeBmp(const Argb& picture, BmpKind kind, bool topDown)
{
    const int bits = BitsOf(kind);
    const bool core = kind == BmpKind::Rgb24Core;
    // A 12-byte core header, a 124-byte header with an alpha mask for Argb32, or the common
    // 40-byte header.
    const std::size_t headerSize = core ? 12 : kind == BmpKind::Argb32 ? 124 : 40;
    // Rgb565 places its three masks in the 12 bytes right after a 40-byte header.
    const std::size_t masksAfter = kind == BmpKind::Rgb565 ? 12 : 0;
    std::vector<std::uint32_t> palette;
    if (bits <= 8) {
        palette = Distinct(picture.pixels, 0x00FFFFFFu);
        if (palette.size() > (1u << bits))
            throw std::runtime_error("too many colours for the palette");
    }
    // Sub-byte depths always reserve a full table (2 or 16 entries). An 8-bit file reserves only
    // the colours used, and records that count at offset 46.
    const std::size_t paletteEntries = bits == 8 ? palette.size() : bits < 8 ? (1u << bits) : 0;
    const std::size_t offset = 14 + headerSize + masksAfter + 4 * paletteEntries;
    // Bits rounded up to a multiple of 32, then expressed in bytes. For example, 5 pixels at 24
    // bits give (120+31)/32*4 = 16 bytes.
    const std::size_t rowBytes = (static_cast<std::size_t>(bits) * picture.width + 31) / 32 * 4;
    Bytes b(offset + rowBytes * picture.height, 0);
    b[0] = 'B';
    b[1] = 'M';
    PutLe32(b, 2, static_cast<std::uint32_t>(b.size()));
    PutLe32(b, 10, static_cast<std::uint32_t>(offset));
    PutLe32(b, 14, static_cast<std::uint32_t>(headerSize));
    if (core) {
        PutLe16(b, 18, static_cast<std::uint32_t>(picture.width));
        PutLe16(b, 20, static_cast<std::uint32_t>(picture.height)); // core pictures are bottom-up only
        PutLe16(b, 22, 1);
        PutLe16(b, 24, 24);
    } else {
        PutLe32(b, 18, static_cast<std::uint32_t>(picture.width));
        // A negative height marks a top-down file. The cast keeps its two's-complement bits.
        PutLe32(b, 22, static_cast<std::uint32_t>(topDown ? -picture.height : picture.height));
        PutLe16(b, 26, 1);
        PutLe16(b, 28, static_cast<std::uint32_t>(bits));
        const bool fields = kind == BmpKind::Rgb565 || kind == BmpKind::Argb32;
        // Compression 3 means the channel layout comes from the bit masks rather than the default.
        PutLe32(b, 30, fields ? 3 : 0);
        PutLe32(b, 34, static_cast<std::uint32_t>(rowBytes * picture.height));
        if (bits == 8)
            PutLe32(b, 46, static_cast<std::uint32_t>(palette.size()));
        // Mask offsets 54, 58, 62 and 66 lie just past the 40 bytes of header fields (14 + 40 =
        // 54). In the 124-byte header they fall inside it.
        if (kind == BmpKind::Rgb565) {
            PutLe32(b, 54, 0xF800);
            PutLe32(b, 58, 0x07E0);
            PutLe32(b, 62, 0x001F);
        } else if (kind == BmpKind::Argb32) {
            PutLe32(b, 54, 0x00FF0000);
            PutLe32(b, 58, 0x0000FF00);
            PutLe32(b, 62, 0x000000FF);
            PutLe32(b, 66, 0xFF000000);
        }
    }
    // A 0x00RRGGBB value written little-endian gives the blue, green, red, 0 byte order a BMP
    // palette uses.
    for (std::size_t i = 0; i < palette.size(); ++i)
        PutLe32(b, 14 + headerSize + 4 * i, palette[i]);
    for (int y = 0; y < picture.height; ++y) {
        // Core files ignore topDown, since their header cannot state a negative height.
        const int fileRow = (topDown && !core) ? y : picture.height - 1 - y;
        const std::size_t row = offset + static_cast<std::size_t>(fileRow) * rowBytes;
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t p = picture.At(x, y);
            switch (bits) {
            case 1:
            case 4:
            case 8: {
                const std::size_t index = IndexOf(palette, p & 0x00FFFFFFu);
                // Pixels fill each byte from its high bits down. At 4 bits, x 0 uses shift 4 and x
                // 1 uses shift 0; at 1 bit, x 0 uses shift 7.
                const int perByte = 8 / bits;
                const int shift = (perByte - 1 - x % perByte) * bits;
                b[row + static_cast<std::size_t>(x / perByte)] |= static_cast<std::uint8_t>(index << shift);
                break;
            }
            case 16: {
                // Channels are truncated to 5 bits, or 6 for green in 565. For example, red 0xFF
                // gives 31 << 11 in 565 and 31 << 10 in 555.
                const std::uint32_t v = kind == BmpKind::Rgb565
                                            ? ((R(p) >> 3u) << 11) | ((G(p) >> 2u) << 5) | (B(p) >> 3u)
                                            : ((R(p) >> 3u) << 10) | ((G(p) >> 3u) << 5) | (B(p) >> 3u);
                PutLe16(b, row + 2 * static_cast<std::size_t>(x), v);
                break;
            }
            case 24:
                // 24-bit pixels are stored blue, green, red.
                b[row + 3 * static_cast<std::size_t>(x)] = B(p);
                b[row + 3 * static_cast<std::size_t>(x) + 1] = G(p);
                b[row + 3 * static_cast<std::size_t>(x) + 2] = R(p);
                break;
            case 32:
                // The fourth byte of a plain 32-bit pixel is unused: write
                // something other than 0xFF there to show it is ignored.
                PutLe32(b, row + 4 * static_cast<std::size_t>(x),
                        kind == BmpKind::Argb32 ? p : (p & 0x00FFFFFFu) | 0x5A000000u);
                break;
            }
        }
    }
    return b;
}

// Pixel values are the input as returned after a round trip through that kind.
Argb ExpectedBmp(const Argb& picture, BmpKind kind)
{
    Argb out = picture;
    for (std::uint32_t& p : out.pixels) {
        switch (kind) {
        case BmpKind::Rgb555:
            // Reproduces the truncation in EncodeBmp, then widens with Scaled. For example, a
            // channel of 0x84 keeps 16 and comes back as 132.
            p = 0xFF000000u | (Scaled(R(p) >> 3u, 5) << 16) | (Scaled(G(p) >> 3u, 5) << 8) | Scaled(B(p) >> 3u, 5);
            break;
        case BmpKind::Rgb565:
            p = 0xFF000000u | (Scaled(R(p) >> 3u, 5) << 16) | (Scaled(G(p) >> 2u, 6) << 8) | Scaled(B(p) >> 3u, 5);
            break;
        case BmpKind::Argb32:
            break;
        default:
            // Every kind except Argb32 drops alpha, so decoded pixels are opaque.
            p |= 0xFF000000u;
            break;
        }
    }
    return out;
}

// The constructor throws if the folder cannot be made, before the device root has been changed.
DeviceFolder::DeviceFolder()
{
    // mkdtemp replaces the X's in place, so the template must be a writable array.
    char name[] = "/tmp/velt_load_XXXXXX";
    if (!mkdtemp(name))
        throw std::runtime_error("mkdtemp");
    host_ = name;
    // The old root is saved before it is replaced, so the destructor can put it back.
    previousRoot_ = plat::DeviceRoot();
    plat::SetDeviceRoot(host_);
}

DeviceFolder::~DeviceFolder()
{
    // The root is restored before the folder is removed. Removal errors are ignored, so the
    // destructor never throws.
    plat::SetDeviceRoot(previousRoot_);
    std::error_code ignored;
    std::filesystem::remove_all(host_, ignored);
}

// The file is truncated if it exists. Any write failure throws.
std::wstring DeviceFolder::Put(const std::string& name, const Bytes& bytes) const
{
    std::ofstream file(host_ + "/" + name, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file)
        throw std::runtime_error("writing " + name);
    // The name is widened byte by byte, which gives the intended wide path only for ASCII names.
    return L"\\" + std::wstring(name.begin(), name.end());
}

// Throws through std::filesystem if the folder cannot be created. If it already exists it is left
// as it is.
std::wstring DeviceFolder::MakeFolder(const std::string& name) const
{
    std::filesystem::create_directory(host_ + "/" + name);
    return L"\\" + std::wstring(name.begin(), name.end());
}

} // namespace velt_test
