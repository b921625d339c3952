// Decoded pictures of the imaging service and the decoders that make them.
//
// Every decoder works on a byte buffer in memory (the imaging factory reads
// the whole file first), so each one can be driven straight from a buffer,
// as a fuzz target does:
//
//   plat::imaging::PictureInfo info;
//   if (plat::imaging::ReadPictureInfo(bytes, size, &info)) {
//       plat::imaging::Picture picture;
//       plat::imaging::DecodePicture(bytes, size, info.width, info.height, &picture);
//   }
//
// A decoder never reads outside the buffer, never ends the process on a
// damaged file (the libraries' own error handlers are replaced), and refuses
// a picture over the size limits below before it allocates for its pixels.
// A truncated or corrupt file fails as a whole: no half-decoded picture.
//
// Pixel format reported for each kind of picture (what GetImageInfo says):
//   - any picture with an alpha channel or transparency (PNG with alpha or a
//     tRNS chunk, GIF with a transparent index or a first frame that leaves
//     part of the canvas uncovered, 32-bit BMP with an alpha mask):
//     PixelFormat32bppARGB;
//   - opaque colour pictures (colour JPEG, CMYK JPEG, RGB PNG of 8 or 16 bits
//     per channel, 24-bit BMP, 32-bit BMP without an alpha mask):
//     PixelFormat24bppRGB;
//   - 16-bit BMP (5-5-5 or 5-6-5 or any masks): PixelFormat16bppRGB565;
//   - greyscale (JPEG, PNG) and palette pictures (PNG, GIF, BMP of 1, 4 or 8
//     bits) without transparency: PixelFormat8bppIndexed.
// Whatever the source, a decoded picture is 32-bit 0xAARRGGBB, not
// premultiplied; opaque pictures have alpha 0xFF everywhere.
#pragma once

#include "platform/imaging.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace plat::imaging {

// Limits that hold whatever a file says: a side over kMaxSide or an area
// over kMaxPixels is refused, for source pictures and for bitmaps asked of
// the factory alike (a decompression bomb gets no allocation).
constexpr std::uint32_t kMaxSide = 16384;
constexpr std::uint64_t kMaxPixels = std::uint64_t{64} * 1024 * 1024;

// True for a nonzero size within the limits.
constexpr bool SizeAllowed(std::uint64_t width, std::uint64_t height)
{
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

enum class FileFormat { Unknown, Png, Gif, Jpeg, Bmp };

struct PictureInfo {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    PixelFormat format = 0;
};

// width x height 0xAARRGGBB values, rows packed, not premultiplied.
struct Picture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::unique_ptr<std::uint32_t[]> argb;
};

// Gives the picture an uninitialised buffer of width x height; false when
// the size is outside the limits or memory runs out.
bool AllocatePicture(Picture* picture, std::uint32_t width, std::uint32_t height);

// The format by its signature, strongest signature first.
FileFormat SniffFormat(const std::uint8_t* data, std::size_t size);

// Size and pixel format from the file's headers; false for an unknown,
// damaged or over-limit file.
bool ReadPictureInfo(const std::uint8_t* data, std::size_t size, PictureInfo* info);

// Decodes the whole picture. A decoder that can reduce while decoding (JPEG)
// may deliver a smaller picture, never smaller than minWidth x minHeight
// where the full size allows; the others always deliver the full size.
bool DecodePicture(const std::uint8_t* data, std::size_t size, std::uint32_t minWidth, std::uint32_t minHeight,
                   Picture* picture);

// One pair per format, called by the two functions above.
bool ReadJpegInfo(const std::uint8_t* data, std::size_t size, PictureInfo* info);
bool DecodeJpeg(const std::uint8_t* data, std::size_t size, std::uint32_t minWidth, std::uint32_t minHeight,
                Picture* picture);
bool ReadPngInfo(const std::uint8_t* data, std::size_t size, PictureInfo* info);
bool DecodePng(const std::uint8_t* data, std::size_t size, Picture* picture);
bool ReadGifInfo(const std::uint8_t* data, std::size_t size, PictureInfo* info);
bool DecodeGif(const std::uint8_t* data, std::size_t size, Picture* picture);
bool ReadBmpInfo(const std::uint8_t* data, std::size_t size, PictureInfo* info);
bool DecodeBmp(const std::uint8_t* data, std::size_t size, Picture* picture);

// Resamples `source` to exactly width x height into `target` (packed rows,
// non-premultiplied 0xAARRGGBB). `hasAlpha` says whether the source can hold
// alpha below 0xFF; such pictures are filtered premultiplied so that
// transparent pixels lend no colour to their neighbours. The source buffer
// may be changed (premultiplied, reduced) on the way. False when memory runs
// out or the hint is unknown. Pixels past the edges repeat the edge.
//   hint 1 nearest neighbour;
//   2 bilinear (2 x 2 taps whatever the scale, so a large shrink aliases);
//   3 averaging: the area average of each output pixel's footprint on a
//     shrink (no aliasing), linear on an enlargement; 0 (default) is 3;
//   4 bicubic: Keys' cubic (Catmull-Rom) on an enlargement, the same kernel
//     widened to the footprint on a shrink.
bool Resample(Picture* source, bool hasAlpha, std::uint32_t width, std::uint32_t height, InterpolationHint hint,
              std::uint32_t* target);

} // namespace plat::imaging
