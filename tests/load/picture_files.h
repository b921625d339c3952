// Picture files made by the tests themselves: encoders for each format the
// imaging service reads (PNG, JPEG and GIF through their libraries, BMP by
// hand), a temporary device root to put them in, and small pictures to fill
// them with.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velt_test {

using Bytes = std::vector<std::uint8_t>;

// A width x height picture of 0xAARRGGBB values, rows packed.
struct Argb {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Smooth colour ramps with varied alpha (alpha 0xFF when `opaque`): every
// channel changes across the picture, so a shifted or mirrored row shows.
Argb Gradient(int width, int height, bool opaque);
// A picture of `colours` in a repeating pattern, for palette formats.
Argb Pattern(int width, int height, const std::vector<std::uint32_t>& colours);
// One colour everywhere.
Argb Solid(int width, int height, std::uint32_t colour);

enum class PngKind { Rgba, Rgb, Gray, GrayAlpha, Palette, PaletteTrns, RgbColourKey, Rgba16, RgbaInterlaced };
// PNG of the picture in the given kind. Grey kinds take the green channel;
// palette kinds need at most 256 distinct colours (alpha kept only with
// PaletteTrns); RgbColourKey makes `key` (an RGB value) transparent.
Bytes EncodePng(const Argb& picture, PngKind kind, std::uint32_t key = 0);

struct JpegOptions {
    int quality = 95;
    bool gray = false; // one component, from the green channel
    bool progressive = false;
    bool cmyk = false; // four components, Adobe's inverted CMYK
};
Bytes EncodeJpeg(const Argb& picture, const JpegOptions& options = {});
// The same encoder fed one row at a time: fillRow writes row y (width
// pixels of 1, 3 or 4 components as the options say), so a large picture is
// never held whole.
Bytes EncodeJpegRows(int width, int height, const JpegOptions& options,
                     const std::function<void(int y, std::uint8_t* row)>& fillRow);

struct GifOptions {
    int transparentIndex = -1;
    bool interlaced = false;
    // Logical screen larger than the frame, frame placed at (left, top).
    int screenWidth = 0; // 0: the frame's size
    int screenHeight = 0;
    int left = 0;
    int top = 0;
    bool secondFrame = false; // append a second, different frame
};
// GIF of a frame of palette indices (width x height) over `palette`
// (0x00RRGGBB values, up to 256).
Bytes EncodeGif(int width, int height, const std::vector<std::uint8_t>& indices,
                const std::vector<std::uint32_t>& palette, const GifOptions& options = {});

enum class BmpKind {
    Indexed1,
    Indexed4,
    Indexed8,
    Rgb555,
    Rgb565, // bit fields
    Rgb24,
    Rgb24Core, // 12-byte header
    Xrgb32,    // plain 32-bit, fourth byte unused
    Argb32,    // bit fields in a 124-byte header with an alpha mask
};
// BMP of the picture; indexed kinds need at most 2, 16 or 256 colours.
Bytes EncodeBmp(const Argb& picture, BmpKind kind, bool topDown);

// What a lossless decode of the picture in that kind gives back.
Argb ExpectedBmp(const Argb& picture, BmpKind kind);

// Little-endian 16- and 32-bit values written into `b` at `at`.
void PutLe16(Bytes& b, std::size_t at, std::uint32_t v);
void PutLe32(Bytes& b, std::size_t at, std::uint32_t v);

// A PNG of a signature, a header chunk of that size (8-bit RGBA), an empty
// data chunk and the end chunk: the size is all a reader can go by.
Bytes PngHeader(std::uint32_t width, std::uint32_t height);

// A folder of its own that stands for the device root while it lives.
class DeviceFolder {
public:
    DeviceFolder();
    ~DeviceFolder();
    DeviceFolder(const DeviceFolder&) = delete;
    DeviceFolder& operator=(const DeviceFolder&) = delete;

    // Writes the file and returns its device path ("\name").
    std::wstring Put(const std::string& name, const Bytes& bytes) const;
    std::wstring MakeFolder(const std::string& name) const;
    const std::string& host() const { return host_; }

private:
    std::string host_;
    std::string previousRoot_;
};

} // namespace velt_test
