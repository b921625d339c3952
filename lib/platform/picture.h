// Decoded pictures of the imaging service and the decoders that make them.
//
// Every decoder reads its file through a ByteSource, as it goes, and hands
// the picture over one row at a time, top row first, to a RowSink: the
// imaging factory's sinks copy the rows into a bitmap or resample them on
// the fly, so a picture is held whole only where its format or the chosen
// filter needs it. Each decoder can also be driven straight from a buffer,
// as a fuzz target does:
//
//   plat::imaging::PictureInfo info;
//   if (plat::imaging::ReadPictureInfo(bytes, size, &info)) {
//       plat::imaging::Picture picture;
//       plat::imaging::DecodePicture(bytes, size, info.width, info.height, &picture);
//   }
//
// A decoder never reads outside its data, never ends the process on a
// damaged file (the libraries' own error handlers are replaced), and
// refuses a picture over the size limits below before it allocates for its
// pixels. Before decoding, Plan tells what a decode will cost (the memory
// the decoder holds at once, and its work), so that a caller can refuse a
// file over its budgets before any large allocation or long loop. A
// truncated or corrupt file fails as a whole: no half-decoded picture.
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

#include "platform/byte_source.h"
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

// Why a decode did not happen: kept inside the service, and handed to its
// callers as the result codes of imaging.h.
enum class Status { Ok, Unreadable, UnknownFormat, Corrupt, TooLarge, OverMemoryBudget, OverWorkBudget, OutOfMemory };

// The result code of imaging.h for a status.
HRESULT ResultOf(Status status);

enum class FileFormat { Unknown, Png, Gif, Jpeg, Bmp };

struct PictureInfo {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    PixelFormat format = 0;
};

// What decoding a picture for a wanted size will take.
struct DecodePlan {
    std::uint32_t width = 0;  // the size the decoder delivers (a JPEG can
    std::uint32_t height = 0; // reduce while decoding; others: full size)
    std::uint64_t bytes = 0;  // memory the decoder holds at once
    std::uint64_t work = 0;   // see kWorkBudget
};

// The work a decode may take, in units of about 25 ns on a small machine:
// one 8 x 8 block entropy-decoded in one scan (or transformed in the output
// pass) of a JPEG, or two pixels of a format without blocks. 50 million keep
// a decode near a second and a half; an ordinary progressive photograph of
// 40 megapixels and ten scans costs about 5 million, a PNG at the size
// limits 32 million. Only JPEG's scans can multiply the work past the size
// limits.
constexpr std::uint64_t kWorkBudget = 50'000'000;

// Receives the decoded rows, top first. Begin is called once, before any
// row, with the size the decoder delivers; Row with each row's width
// values, which the sink may change in place. False from either stops the
// decode (the sink ran out of memory).
class RowSink {
public:
    virtual bool Begin(std::uint32_t width, std::uint32_t height) = 0;
    virtual bool Row(std::uint32_t* argb) = 0;

protected:
    ~RowSink() = default;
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

// The format by its signature, strongest signature first; reads the first
// bytes of the source and leaves it at the start.
FileFormat SniffFormat(ByteSource& source);
FileFormat SniffFormat(const std::uint8_t* data, std::size_t size);

// Size and pixel format from the file's headers.
Status ReadInfo(ByteSource& source, PictureInfo* info);
// The plan of a decode that delivers at least minWidth x minHeight where
// the full size allows.
Status Plan(ByteSource& source, std::uint32_t minWidth, std::uint32_t minHeight, DecodePlan* plan);
// Decodes the picture into the sink, as planned.
Status Decode(ByteSource& source, std::uint32_t minWidth, std::uint32_t minHeight, RowSink& sink);

// The same on a buffer: false for an unknown, damaged or over-limit file,
// or one whose decode is over the work budget. DecodePicture delivers the
// picture whole.
bool ReadPictureInfo(const std::uint8_t* data, std::size_t size, PictureInfo* info);
bool DecodePicture(const std::uint8_t* data, std::size_t size, std::uint32_t minWidth, std::uint32_t minHeight,
                   Picture* picture);

// One set per format, called by the functions above; each starts from the
// beginning of the source.
Status ReadJpegInfo(ByteSource& source, PictureInfo* info);
Status PlanJpeg(ByteSource& source, std::uint32_t minWidth, std::uint32_t minHeight, DecodePlan* plan);
Status DecodeJpeg(ByteSource& source, std::uint32_t minWidth, std::uint32_t minHeight, RowSink& sink);
Status ReadPngInfo(ByteSource& source, PictureInfo* info);
Status PlanPng(ByteSource& source, DecodePlan* plan);
Status DecodePng(ByteSource& source, RowSink& sink);
Status ReadGifInfo(ByteSource& source, PictureInfo* info);
Status PlanGif(ByteSource& source, DecodePlan* plan);
Status DecodeGif(ByteSource& source, RowSink& sink);
Status ReadBmpInfo(ByteSource& source, PictureInfo* info);
Status PlanBmp(ByteSource& source, DecodePlan* plan);
Status DecodeBmp(ByteSource& source, RowSink& sink);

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

// A sink that resamples rows as they come into a width x height target, for
// the hints whose filters run in two separable passes (averaging, bicubic
// and the default): it holds a few filtered rows, never the picture. The
// output equals Resample's.
class StreamingResampler final : public RowSink {
public:
    StreamingResampler(bool hasAlpha, std::uint32_t width, std::uint32_t height, InterpolationHint hint,
                       std::uint32_t* target);
    ~StreamingResampler();
    bool Begin(std::uint32_t width, std::uint32_t height) override;
    bool Row(std::uint32_t* argb) override;
    // True once every target row is written.
    bool Done() const;

    // Memory it holds for a source of sourceWidth x sourceHeight.
    static std::uint64_t Bytes(std::uint32_t sourceWidth, std::uint32_t sourceHeight, std::uint32_t width,
                               std::uint32_t height, InterpolationHint hint);
    static bool Streams(InterpolationHint hint);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace plat::imaging
