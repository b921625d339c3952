// Writes the seed corpora of the four loader targets: small pictures of
// every kind each format has, each behind a header of load arguments (see
// load_target.h). Run once by hand when the seeds change:
//   velt_fuzz_load_seeds <fuzz/corpus folder>
#include "load/picture_files.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using velt_test::Bytes;

// Holds the fields in the order of the input header that load_target.h lays out. Write stores each
// field byte by byte, low byte first, so the struct's own layout and padding never reach the file.
struct Header {
    std::uint8_t route;
    std::uint16_t flags;
    // Signed, as RunLoadInput reads them; a negative width or height there makes the load keep the
    // picture's own size, which is why the first header uses -1, -1.
    std::int16_t width;
    std::int16_t height;
    std::uint8_t extra;
};

// Both overloads, whole-picture and covering, shrinking and enlarging, with
// every hint, records that start full, drawing afterwards.
const Header kHeaders[] = {
    {0x0, 0x400, -1, -1, 0},         // own size, whole picture
    {0x4, 0x000, 7, 5, 0},           // cover 7 x 5, averaging, drawn
    {0x2, 0x600, 20, 9, 0},          // whole at 20 x 9, bicubic, over a full record
    {0x5, 0x400, 32, 32, (0 << 3) | 2}, // scale 0.5 x 0.5, bilinear, drawn
    {0x9, 0x000, 128, 64, (0 << 3) | 1}, // scale 2 x 1, nearest, covering, twice
    {0x0, 0x044, 30, 3, 0},          // cover 15 x 1.5 -> halved, nearest
    {0x1, 0x400, 100, 100, (0 << 3) | 4}, // scale 1.56, bicubic
    {0x0, 0x0A2, 5, 40, 0},          // cover doubled, bilinear
};

// Writes two seed files, "name-0" and "name-1", each with the same picture behind a different
// header. The headers are taken in pairs at (variant * 2 + i) modulo the table's eight entries.
// For example, variant 5 takes entries 10 % 8 = 2 and 11 % 8 = 3.
void Write(const std::string& folder, const std::string& name, const Bytes& file, int variant)
{
    for (int i = 0; i < 2; ++i) {
        const Header& h = kHeaders[(variant * 2 + i) % (sizeof kHeaders / sizeof kHeaders[0])];
        Bytes out;
        out.push_back(h.route);
        out.push_back(static_cast<std::uint8_t>(h.flags));
        out.push_back(static_cast<std::uint8_t>(h.flags >> 8));
        // Casting to uint16_t before the shift keeps a negative side in two's complement, so -1 is
        // stored as the bytes FF FF, which the target reads back as -1.
        out.push_back(static_cast<std::uint8_t>(h.width));
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(h.width) >> 8));
        out.push_back(static_cast<std::uint8_t>(h.height));
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(h.height) >> 8));
        out.push_back(h.extra);
        out.insert(out.end(), file.begin(), file.end());
        const std::string path = folder + "/" + name + "-" + std::to_string(i);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()),
                                                    static_cast<std::streamsize>(out.size()));
    }
}

} // namespace

// Takes exactly one argument, the corpus folder, and exits with 2 otherwise. Each format's seeds
// go into its own subfolder, named after its load target.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    using namespace velt_test;
    const Argb photo = Gradient(9, 7, true);
    const Argb clear = Gradient(6, 5, false);
    // Four opaque colours for the indexed pictures, so a palette of a few entries can hold every
    // colour of the pattern.
    const std::vector<std::uint32_t> four = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    const Argb palette = Pattern(7, 3, four);
    // Counts up across all four formats and is never reset. The header pairs therefore keep
    // rotating from one format's files into the next instead of starting over at the first entry.
    int variant = 0;

    const std::string png = root + "/load_png";
    const struct {
        PngKind kind;
        const char* name;
    } pngKinds[] = {{PngKind::Rgba, "rgba"},         {PngKind::Rgb, "rgb"},
                    {PngKind::Gray, "gray"},         {PngKind::GrayAlpha, "gray-alpha"},
                    {PngKind::Palette, "palette"},   {PngKind::PaletteTrns, "palette-trns"},
                    {PngKind::RgbColourKey, "rgb-key"}, {PngKind::Rgba16, "rgba16"},
                    {PngKind::RgbaInterlaced, "rgba-interlaced"}};
    for (const auto& k : pngKinds) {
        // Only the two palette kinds get the four-colour pattern; every other PNG kind encodes
        // `clear`.
        const bool indexed = k.kind == PngKind::Palette || k.kind == PngKind::PaletteTrns;
        Write(png, k.name, EncodePng(indexed ? palette : clear, k.kind, 0xFF0000FF), variant++);
    }

    const std::string jpeg = root + "/load_jpeg";
    JpegOptions gray;
    gray.gray = true;
    JpegOptions progressive;
    progressive.progressive = true;
    JpegOptions cmyk;
    cmyk.cmyk = true;
    JpegOptions low;
    low.quality = 20;
    Write(jpeg, "baseline", EncodeJpeg(photo), variant++);
    Write(jpeg, "gray", EncodeJpeg(photo, gray), variant++);
    Write(jpeg, "progressive", EncodeJpeg(Gradient(17, 9, true), progressive), variant++);
    Write(jpeg, "cmyk", EncodeJpeg(photo, cmyk), variant++);
    Write(jpeg, "low-quality", EncodeJpeg(Gradient(24, 16, true), low), variant++);

    const std::string gif = root + "/load_gif";
    const std::vector<std::uint32_t> colours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    // One palette index per pixel of the 7 x 5 frame that every GIF seed uses.
    std::vector<std::uint8_t> indices(7 * 5);
    for (std::size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<std::uint8_t>((i * 3 + i / 7) % 4);
    GifOptions plain;
    GifOptions transparent;
    transparent.transparentIndex = 2;
    GifOptions interlaced;
    interlaced.interlaced = true;
    // The 7 x 5 frame is placed at (2, 3) on an 11 x 9 logical screen. It ends at column 9 and row
    // 8, inside the screen, with margins left uncovered on every side.
    GifOptions offset;
    offset.screenWidth = 11;
    offset.screenHeight = 9;
    offset.left = 2;
    offset.top = 3;
    GifOptions frames;
    frames.secondFrame = true;
    Write(gif, "plain", EncodeGif(7, 5, indices, colours, plain), variant++);
    Write(gif, "transparent", EncodeGif(7, 5, indices, colours, transparent), variant++);
    Write(gif, "interlaced", EncodeGif(7, 5, indices, colours, interlaced), variant++);
    Write(gif, "offset-frame", EncodeGif(7, 5, indices, colours, offset), variant++);
    Write(gif, "two-frames", EncodeGif(7, 5, indices, colours, frames), variant++);

    const std::string bmp = root + "/load_bmp";
    const std::vector<std::uint32_t> two = {0xFF000000, 0xFFFFFFFF};
    const struct {
        BmpKind kind;
        const char* name;
        const Argb* picture;
    } bmpKinds[] = {
        {BmpKind::Indexed1, "indexed1", nullptr}, {BmpKind::Indexed4, "indexed4", &palette},
        {BmpKind::Indexed8, "indexed8", &palette}, {BmpKind::Rgb555, "rgb555", &photo},
        {BmpKind::Rgb565, "rgb565", &photo},      {BmpKind::Rgb24, "rgb24", &photo},
        {BmpKind::Rgb24Core, "rgb24-core", &photo}, {BmpKind::Xrgb32, "xrgb32", &photo},
        {BmpKind::Argb32, "argb32", &clear},
    };
    const Argb bits = Pattern(9, 4, two);
    for (const auto& k : bmpKinds) {
        const Argb& picture = k.picture ? *k.picture : bits;
        // Each BMP kind is written in both row orders, so each kind yields four files: two orders
        // with two headers each.
        Write(bmp, std::string(k.name) + "-bottom-up", EncodeBmp(picture, k.kind, false), variant++);
        Write(bmp, std::string(k.name) + "-top-down", EncodeBmp(picture, k.kind, true), variant++);
    }
    return 0;
}
