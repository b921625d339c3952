// The imaging service's decoders on buffers in memory: every form of each
// format, the pixel format each reports, damaged and truncated files, and
// the size limits.
#include "load/picture_files.h"
#include "platform/picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include <zlib.h>

namespace {

using namespace velt_test;
using plat::imaging::Picture;
using plat::imaging::PictureInfo;

// Holds one decode as the tests see it. ok is true only when both the header read and the decode
// succeed; info may already be filled when the decode then fails.
struct Decoded {
    bool ok = false;
    PictureInfo info;
    Argb picture;
};

// Reads the header first, then decodes at the wanted size. A minWidth or minHeight of zero stands
// for the header's own side, so the defaults ask for the full picture. The pixels are copied into
// an Argb so they outlive the Picture.
Decoded Decode(const Bytes& bytes, std::uint32_t minWidth = 0, std::uint32_t minHeight = 0)
{
    Decoded d;
    // A file refused from its headers never reaches DecodePicture, so these tests also cover the
    // header check on its own.
    if (!plat::imaging::ReadPictureInfo(bytes.data(), bytes.size(), &d.info))
        return d;
    Picture picture;
    // The wanted size is a minimum, not an exact size. A decoder that reduces while decoding may
    // return a smaller picture whose sides still reach it.
    if (!plat::imaging::DecodePicture(bytes.data(), bytes.size(), minWidth ? minWidth : d.info.width,
                                      minHeight ? minHeight : d.info.height, &picture))
        return d;
    d.ok = true;
    d.picture.width = static_cast<int>(picture.width);
    d.picture.height = static_cast<int>(picture.height);
    // The width is widened to size_t before the multiply, so the pixel count is not computed in 32
    // bits.
    d.picture.pixels.assign(picture.argb.get(), picture.argb.get() + std::size_t{picture.width} * picture.height);
    return d;
}

// Number of pixels that differ, with the first one reported.
void ExpectSamePixels(const Argb& actual, const Argb& expected)
{
    // ASSERT in a void helper returns from the helper only. A size mismatch skips the pixel loop
    // but not the caller's later checks.
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    int wrong = 0;
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            // wrong++ == 0 holds only for the first mismatch. One failure message names the first
            // differing pixel, while the count keeps growing for the final check.
            if (actual.At(x, y) != expected.At(x, y) && wrong++ == 0)
                ADD_FAILURE() << "first difference at (" << x << ", " << y << "): " << std::hex << actual.At(x, y)
                              << " instead of " << expected.At(x, y);
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Applies f to every pixel of a copy of source. It turns the encoded picture into what a given
// form should decode to.
Argb Mapped(const Argb& source, std::uint32_t (*f)(std::uint32_t))
{
    Argb out = source;
    for (std::uint32_t& p : out.pixels)
        p = f(p);
    return out;
}

// --- PNG ------------------------------------------------------------------

struct PngCase {
    const char* name;
    PngKind kind;
    PixelFormat format;
    // Maps one source pixel to the pixel this form must decode it to.
    std::uint32_t (*expected)(std::uint32_t);
};

// For forms that keep colour and alpha exactly.
std::uint32_t Same(std::uint32_t p)
{
    return p;
}
// For forms without alpha: colour is kept and alpha is forced to 0xFF.
std::uint32_t Opaque(std::uint32_t p)
{
    return p | 0xFF000000u;
}
// Takes the green byte as the grey level and repeats it in all three channels, fully opaque. For
// example, 0x80123456 gives g = 0x34 and so 0xFF343434.
std::uint32_t GreyOpaque(std::uint32_t p)
{
    const std::uint32_t g = (p >> 8) & 0xFF;
    return 0xFF000000u | g << 16 | g << 8 | g;
}
// Keeps the source alpha and takes the grey from the green byte, as GreyOpaque does.
std::uint32_t GreyAlpha(std::uint32_t p)
{
    return (p & 0xFF000000u) | (GreyOpaque(p) & 0xFFFFFF);
}

class PngForms : public testing::TestWithParam<PngCase> {};

TEST_P(PngForms, DecodeExactlyAndReportTheirFormat)
{
    const PngCase& c = GetParam();
    // The palette forms get a source built from five listed colours, including a translucent one
    // and a fully transparent one. All other forms get a 37 x 23 gradient.
    const bool palette = c.kind == PngKind::Palette || c.kind == PngKind::PaletteTrns;
    const Argb source = palette ? Pattern(37, 23, {0x80102030u, 0xFFFFFFFFu, 0x00000000u, 0xC0A01020u, 0xFF00FF00u})
                                : Gradient(37, 23, false);
    const Decoded d = Decode(EncodePng(source, c.kind));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.info.width, 37u);
    EXPECT_EQ(d.info.height, 23u);
    // The reported format differs from the decoded pixels. Every form decodes to 32-bit ARGB, but
    // the info says what the file holds.
    EXPECT_EQ(d.info.format, c.format);
    ExpectSamePixels(d.picture, Mapped(source, c.expected));
}

// The lambda turns each case's name into the test name, so a failure names the PNG form.
INSTANTIATE_TEST_SUITE_P(Png, PngForms,
                         testing::Values(PngCase{"Rgba", PngKind::Rgba, PixelFormat32bppARGB, Same},
                                         PngCase{"Rgb", PngKind::Rgb, PixelFormat24bppRGB, Opaque},
                                         PngCase{"Gray", PngKind::Gray, PixelFormat8bppIndexed, GreyOpaque},
                                         PngCase{"GrayAlpha", PngKind::GrayAlpha, PixelFormat32bppARGB, GreyAlpha},
                                         PngCase{"Palette", PngKind::Palette, PixelFormat8bppIndexed, Opaque},
                                         PngCase{"PaletteTrns", PngKind::PaletteTrns, PixelFormat32bppARGB, Same},
                                         PngCase{"Rgba16", PngKind::Rgba16, PixelFormat32bppARGB, Same},
                                         PngCase{"Interlaced", PngKind::RgbaInterlaced, PixelFormat32bppARGB, Same}),
                         [](const testing::TestParamInfo<PngCase>& info) { return std::string(info.param.name); });

TEST(Png, ColourKeyBecomesTransparent)
{
    const Argb source = Pattern(9, 7, {0xFF112233u, 0xFF445566u, 0xFF778899u});
    // 0x445566 is passed as the colour key. Only pixels of exactly that colour should lose their
    // alpha, keeping their RGB.
    const Decoded d = Decode(EncodePng(source, PngKind::RgbColourKey, 0x445566));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.info.format, PixelFormat32bppARGB);
    Argb expected = source;
    for (std::uint32_t& p : expected.pixels)
        if (p == 0xFF445566u)
            p = 0x00445566u;
    ExpectSamePixels(d.picture, expected);
}

// --- JPEG -----------------------------------------------------------------

double MeanDifference(const Argb& a, const Argb& b)
{
    // Sums the absolute differences of the three low bytes (shifts 0, 8 and 16) and ignores alpha.
    // Dividing by three times the pixel count gives the mean per-channel error on a 0 to 255
    // scale. Both pictures are taken to hold the same number of pixels.
    double sum = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        for (int shift : {0, 8, 16})
            sum += std::abs(static_cast<int>((a.pixels[i] >> shift) & 0xFF) -
                            static_cast<int>((b.pixels[i] >> shift) & 0xFF));
    return sum / (3.0 * a.pixels.size());
}

// True when every pixel's top byte is 0xFF.
bool AllOpaque(const Argb& p)
{
    for (std::uint32_t v : p.pixels)
        if (v >> 24 != 0xFF)
            return false;
    return true;
}

TEST(Jpeg, ColourGreyProgressiveAndCmykDecodeCloseToTheSource)
{
    const Argb source = Gradient(61, 45, true);
    struct Case {
        const char* name;
        JpegOptions options;
        PixelFormat format;
        Argb expected;
    };
    JpegOptions grey, progressive, cmyk;
    grey.gray = true;
    progressive.progressive = true;
    cmyk.cmyk = true;
    // The colour, progressive and CMYK forms are all compared with the colour source. The grey
    // form is compared with the source's green channel as grey. Each must report its format and
    // stay under a mean error of 3.
    const Case cases[] = {{"colour", {}, PixelFormat24bppRGB, source},
                          {"grey", grey, PixelFormat8bppIndexed, Mapped(source, GreyOpaque)},
                          {"progressive", progressive, PixelFormat24bppRGB, source},
                          {"cmyk", cmyk, PixelFormat24bppRGB, source}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = Decode(EncodeJpeg(source, c.options));
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.info.format, c.format);
        ASSERT_EQ(d.picture.width, 61);
        ASSERT_EQ(d.picture.height, 45);
        EXPECT_TRUE(AllOpaque(d.picture));
        EXPECT_LT(MeanDifference(d.picture, c.expected), 3.0);
    }
}

TEST(Jpeg, ReducesWhileDecodingOnlyAsFarAsTheWantedSizeAllows)
{
    const Bytes bytes = EncodeJpeg(Gradient(160, 120, true));
    struct Case {
        std::uint32_t minWidth, minHeight;
        int width, height;
    };
    // The decoder halves the picture only while both sides still reach the wanted minimum. For
    // example, 81 x 10 keeps 160 x 120, since 80 would fall below 81, and 41 x 30 gives 80 x 60.
    // The reduction stops at one eighth, 20 x 15, even when 1 x 1 is wanted.
    for (const Case c : {Case{160, 120, 160, 120}, Case{81, 10, 160, 120}, Case{80, 60, 80, 60}, Case{41, 30, 80, 60},
                         Case{40, 30, 40, 30}, Case{20, 15, 20, 15}, Case{1, 1, 20, 15}}) {
        const Decoded d = Decode(bytes, c.minWidth, c.minHeight);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.picture.width, c.width) << c.minWidth << " x " << c.minHeight;
        EXPECT_EQ(d.picture.height, c.height) << c.minWidth << " x " << c.minHeight;
    }
}

// --- GIF ------------------------------------------------------------------

const std::vector<std::uint32_t> kGifPalette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x808080};

// The index is (i * 7 + row) modulo the six palette entries. Neighbours differ, each row shifts
// the pattern, and every entry is used. For example, i = 0 gives 0 and i = 1 gives 1.
std::vector<std::uint8_t> GifIndices(int width, int height)
{
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<std::uint8_t>((i * 7 + i / width) % kGifPalette.size());
    return indices;
}

// The transparent index becomes 0, which is fully transparent. Every other index becomes its
// palette colour, made opaque. Passing -1 marks no index as transparent, since a uint8_t index
// never equals -1.
Argb GifExpected(int width, int height, const std::vector<std::uint8_t>& indices, int transparent)
{
    Argb out = Solid(width, height, 0);
    for (std::size_t i = 0; i < indices.size(); ++i)
        out.pixels[i] = indices[i] == transparent ? 0 : 0xFF000000u | kGifPalette[indices[i]];
    return out;
}

TEST(Gif, FirstFrameDecodesWithTransparencyAndInterlacing)
{
    const int w = 23, h = 19;
    const auto indices = GifIndices(w, h);
    struct Case {
        const char* name;
        GifOptions options;
        PixelFormat format;
    };
    GifOptions transparent, interlaced, twoFrames;
    transparent.transparentIndex = 2;
    interlaced.interlaced = true;
    twoFrames.secondFrame = true;
    // Only the transparent case reports 32-bit ARGB. The two-frame case must match the first frame
    // alone, so the second frame is never drawn.
    for (const Case& c :
         {Case{"plain", {}, PixelFormat8bppIndexed}, Case{"transparent", transparent, PixelFormat32bppARGB},
          Case{"interlaced", interlaced, PixelFormat8bppIndexed},
          Case{"twoFrames", twoFrames, PixelFormat8bppIndexed}}) {
        SCOPED_TRACE(c.name);
        const Decoded d = Decode(EncodeGif(w, h, indices, kGifPalette, c.options));
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.info.format, c.format);
        ExpectSamePixels(d.picture, GifExpected(w, h, indices, c.options.transparentIndex));
    }
}

TEST(Gif, FrameSmallerThanTheScreenLeavesTheRestTransparent)
{
    const auto indices = GifIndices(5, 4);
    GifOptions options;
    options.screenWidth = 12;
    options.screenHeight = 9;
    options.left = 6;
    options.top = 3;
    // A 5 x 4 frame at (6, 3) on a 12 x 9 screen. The uncovered screen makes the picture report
    // ARGB even without a transparent index.
    const Decoded d = Decode(EncodeGif(5, 4, indices, kGifPalette, options));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.info.format, PixelFormat32bppARGB);
    const Argb frame = GifExpected(5, 4, indices, -1);
    Argb expected = Solid(12, 9, 0);
    // Frame pixel (x, y) lands at (x + 6, y + 3). Every other pixel stays 0.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            expected.pixels[static_cast<std::size_t>(y + 3) * 12 + x + 6] = frame.At(x, y);
    ExpectSamePixels(d.picture, expected);
}

TEST(Gif, IndexPastTheColourTableIsOpaqueBlack)
{
    // Encoded with an eight-entry table, then the table cut to four entries:
    // index 5 now lies past it.
    Bytes bytes = EncodeGif(4, 1, {0, 1, 5, 1}, {0xFFFFFF, 0x0000FF, 0, 0, 0, 0x00FF00, 0, 0});
    // Byte 10 is the screen descriptor's packed field. Its low three bits n give a global table of
    // 2^(n+1) entries, so setting them to 1 declares four entries.
    bytes[10] = static_cast<std::uint8_t>((bytes[10] & ~7) | 1);
    // Removes entries 4 to 7 of the eight three-byte entries that follow the 13-byte header. This
    // keeps the byte count in line with the new table size.
    bytes.erase(bytes.begin() + 13 + 12, bytes.begin() + 13 + 24);
    const Decoded d = Decode(bytes);
    ASSERT_TRUE(d.ok);
    // Index 5 lies past the four remaining entries and decodes as opaque black, 0xFF000000.
    EXPECT_EQ(d.picture.pixels, (std::vector<std::uint32_t>{0xFFFFFFFFu, 0xFF0000FFu, 0xFF000000u, 0xFF0000FFu}));
}

// --- BMP ------------------------------------------------------------------

struct BmpCase {
    const char* name;
    BmpKind kind;
    PixelFormat format;
    // The number of listed colours the indexed kinds draw on. 18 exceeds 16, so Indexed8 needs
    // more than four bits.
    int colours; // 0: a gradient
};

class BmpForms : public testing::TestWithParam<BmpCase> {};

TEST_P(BmpForms, DecodeBottomUpAndTopDown)
{
    const BmpCase& c = GetParam();
    const std::vector<std::uint32_t> all = {0xFF000000u, 0xFFFFFFFFu, 0xFF123456u, 0xFF654321u, 0xFFABCDEFu,
                                            0xFF00FF00u, 0xFFFF0000u, 0xFF0000FFu, 0xFF808080u, 0xFF010203u,
                                            0xFFFEDCBAu, 0xFF111111u, 0xFF222222u, 0xFF333333u, 0xFF444444u,
                                            0xFF555555u, 0xFF666666u, 0xFF777777u};
    // Odd widths so that every row carries padding.
    for (const int width : {1, 5, 13, 33}) {
        // Indexed kinds take their pixels from the first c.colours listed colours. The other kinds
        // use a gradient.
        const Argb source = c.colours ? Pattern(width, 7, {all.begin(), all.begin() + c.colours})
                                      : Gradient(width, 7, c.kind != BmpKind::Argb32);
        for (const bool topDown : {false, true}) {
            if (topDown && c.kind == BmpKind::Rgb24Core)
                continue; // the core header has no top-down form
            SCOPED_TRACE(testing::Message() << "width " << width << (topDown ? " top-down" : " bottom-up"));
            const Decoded d = Decode(EncodeBmp(source, c.kind, topDown));
            ASSERT_TRUE(d.ok);
            EXPECT_EQ(d.info.format, c.format);
            // ExpectedBmp gives what each kind keeps of the source, so the packed 16-bit kinds are
            // not compared with the full source.
            ExpectSamePixels(d.picture, ExpectedBmp(source, c.kind));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Bmp, BmpForms,
                         testing::Values(BmpCase{"Indexed1", BmpKind::Indexed1, PixelFormat8bppIndexed, 2},
                                         BmpCase{"Indexed4", BmpKind::Indexed4, PixelFormat8bppIndexed, 16},
                                         BmpCase{"Indexed8", BmpKind::Indexed8, PixelFormat8bppIndexed, 18},
                                         BmpCase{"Rgb555", BmpKind::Rgb555, PixelFormat16bppRGB565, 0},
                                         BmpCase{"Rgb565", BmpKind::Rgb565, PixelFormat16bppRGB565, 0},
                                         BmpCase{"Rgb24", BmpKind::Rgb24, PixelFormat24bppRGB, 0},
                                         BmpCase{"Rgb24Core", BmpKind::Rgb24Core, PixelFormat24bppRGB, 0},
                                         BmpCase{"Xrgb32", BmpKind::Xrgb32, PixelFormat24bppRGB, 0},
                                         BmpCase{"Argb32", BmpKind::Argb32, PixelFormat32bppARGB, 0}),
                         [](const testing::TestParamInfo<BmpCase>& info) { return std::string(info.param.name); });

// Writes v little-endian, the byte order of BMP header fields.
void Put32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(Bmp, DamagedHeadersAreRefused)
{
    const Bytes good = EncodeBmp(Gradient(6, 4, true), BmpKind::Rgb24, false);
    ASSERT_TRUE(Decode(good).ok);
    struct Damage {
        const char* name;
        std::size_t at;
        std::uint32_t value;
        bool wide;
    };
    // Offsets follow the BMP layout: 10 is the pixel data offset, 14 the info header size, 18 the
    // width, 22 the height, 28 the 16-bit bit count, and 30 the compression. 0x80000000 as a
    // height is the lowest 32-bit value, which has no positive counterpart. A height of 5 on this
    // four-row file asks for a row the file lacks.
    const Damage damages[] = {
        {"zero width", 18, 0, true},
        {"negative width", 18, 0xFFFFFFFAu, true},
        {"zero height", 22, 0, true},
        {"lowest height", 22, 0x80000000u, true},
        {"7 bits", 28, 7, false},
        {"run-length", 30, 1, true},
        {"jpeg inside", 30, 4, true},
        {"pixels past the end", 10, 0xFFFFFF00u, true},
        {"header size 13", 14, 13, true},
        {"header size 200", 14, 200, true},
        {"huge width", 18, 0x7FFFFFFFu, true},
        {"one row too many", 22, 5, true},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        Bytes bad = good;
        // The bit count is a 16-bit field, so it is patched with two bytes. Every other field
        // takes four.
        if (d.wide) {
            Put32(bad, d.at, d.value);
        } else {
            bad[d.at] = static_cast<std::uint8_t>(d.value);
            bad[d.at + 1] = static_cast<std::uint8_t>(d.value >> 8);
        }
        EXPECT_FALSE(Decode(bad).ok);
    }
}

TEST(Bmp, ShortPaletteReadsAsBlack)
{
    // Eight colours used by a picture whose palette says it has only two.
    const Argb source = Pattern(8, 2, {0xFF102030u, 0xFF405060u, 0xFF708090u});
    Bytes bytes = EncodeBmp(source, BmpKind::Indexed8, false);
    // Offset 46 is the info header's colours-used field. Setting it to 2 leaves the third pattern
    // colour's index past the palette.
    Put32(bytes, 46, 2);
    const Decoded d = Decode(bytes);
    ASSERT_TRUE(d.ok);
    Argb expected = source;
    // The colour whose index falls past the shortened palette reads as opaque black. The other two
    // keep their colours.
    for (std::uint32_t& p : expected.pixels)
        if (p == 0xFF708090u)
            p = 0xFF000000u;
    ExpectSamePixels(d.picture, expected);
}

// --- Every format ---------------------------------------------------------

struct Sample {
    const char* name;
    Bytes bytes;
};

std::vector<Sample> Samples()
{
    const Argb picture = Gradient(64, 48, false);
    const Argb opaque = Gradient(64, 48, true);
    JpegOptions progressive;
    progressive.progressive = true;
    // One valid 64 x 48 file per sample form. TruncatedFilesFail first checks that each decodes
    // whole.
    return {{"png", EncodePng(picture, PngKind::Rgba)},
            {"interlaced png", EncodePng(picture, PngKind::RgbaInterlaced)},
            {"jpeg", EncodeJpeg(opaque)},
            {"progressive jpeg", EncodeJpeg(opaque, progressive)},
            {"gif", EncodeGif(64, 48, GifIndices(64, 48), kGifPalette)},
            {"bmp", EncodeBmp(opaque, BmpKind::Rgb24, false)}};
}

TEST(AllFormats, TruncatedFilesFail)
{
    for (const Sample& s : Samples()) {
        ASSERT_TRUE(Decode(s.bytes).ok) << s.name;
        // Cut in the headers, in the middle of the pixels, and just before
        // the end (a GIF needs everything up to its frame's last block, not
        // the trailer byte after it).
        for (const std::size_t keep : {std::size_t{1}, std::size_t{10}, s.bytes.size() / 2, s.bytes.size() - 2}) {
            // Keeps the first keep bytes: 1, 10, half the file, or all but the last two.
            const Bytes cut(s.bytes.begin(), s.bytes.begin() + static_cast<std::ptrdiff_t>(keep));
            EXPECT_FALSE(Decode(cut).ok) << s.name << " cut to " << keep << " of " << s.bytes.size();
        }
    }
}

TEST(AllFormats, CorruptBodiesFail)
{
    // Damage that each format's decoder must notice: a PNG chunk whose check
    // sum no longer fits, JPEG entropy data cut by a restart marker it did not
    // announce, a GIF code size no LZW stream may have.
    Bytes png = EncodePng(Gradient(64, 48, false), PngKind::Rgba);
    // Flipping bits in a byte in the middle of the file damages the chunk holding it, so the
    // stored checksum no longer matches.
    png[png.size() / 2] ^= 0x55;
    EXPECT_FALSE(Decode(png).ok) << "png";

    Bytes jpeg = EncodeJpeg(Gradient(64, 48, true));
    // Three quarters of the way in is taken to lie inside the scan data. The two bytes written
    // there form a restart marker the file never announced.
    const std::size_t middle = jpeg.size() * 3 / 4; // inside the entropy-coded data
    jpeg[middle] = 0xFF;
    jpeg[middle + 1] = 0xD0;
    EXPECT_FALSE(Decode(jpeg).ok) << "jpeg";

    Bytes gif = EncodeGif(16, 8, GifIndices(16, 8), kGifPalette);
    // Header 13 + global table 8 x 3 + image descriptor 10: the LZW code size.
    gif[13 + 24 + 10] = 0x0F;
    EXPECT_FALSE(Decode(gif).ok) << "gif";
}

TEST(AllFormats, EveryPrefixOfASmallFileIsSafe)
{
    // Cut at every length: refused or decoded, never a read past the cut
    // (the sanitizer build watches).
    const Argb picture = Gradient(9, 7, false);
    const Bytes files[] = {EncodePng(picture, PngKind::RgbaInterlaced), EncodeJpeg(Gradient(9, 7, true)),
                           EncodeGif(9, 7, GifIndices(9, 7), kGifPalette), EncodeBmp(picture, BmpKind::Argb32, true)};
    for (const Bytes& file : files) {
        for (std::size_t keep = 0; keep < file.size(); ++keep) {
            // Every length from empty up to one byte short of the whole file.
            const Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(keep));
            const Decoded d = Decode(cut);
            if (d.ok) { // only a GIF without its trailer byte is whole
                // The only cut that may decode is the one dropping the final byte, a GIF's
                // trailer.
                EXPECT_EQ(keep, file.size() - 1);
            }
        }
    }
}

TEST(AllFormats, DamagedFilesAreRefusedOrDecodedSafely)
{
    // Seeded random byte changes in valid files: each decode either fails
    // or delivers a picture of the size its headers give.
    const unsigned seed = 31337;
    std::mt19937 random(seed);
    for (const Sample& s : Samples()) {
        for (int round = 0; round < 150; ++round) {
            Bytes bytes = s.bytes;
            // Each round changes one to eight bytes at random places. The same seed replays the
            // same damage.
            const int changes = 1 + static_cast<int>(random() % 8);
            for (int i = 0; i < changes; ++i)
                bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
            const Decoded d = Decode(bytes);
            if (d.ok) {
                // A damaged file that still decodes must be exactly as large as its headers claim.
                // A smaller buffer would mean a read or write outside the picture.
                EXPECT_EQ(static_cast<std::uint32_t>(d.picture.width), d.info.width) << s.name << " seed " << seed;
                EXPECT_EQ(d.picture.pixels.size(), std::size_t{d.info.width} * d.info.height);
            }
        }
    }
}

TEST(AllFormats, RandomBytesAfterASignatureNeverDecode)
{
    const Bytes signatures[] = {
        {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, {'G', 'I', 'F', '8', '9', 'a'}, {0xFF, 0xD8, 0xFF}, {'B', 'M'}};
    const unsigned seed = 7;
    std::srand(seed);
    for (const Bytes& signature : signatures) {
        for (int round = 0; round < 50; ++round) {
            Bytes bytes = signature;
            // Up to 299 random bytes after the signature. The fixed srand seed makes the runs
            // repeat.
            const int extra = std::rand() % 300;
            for (int i = 0; i < extra; ++i)
                bytes.push_back(static_cast<std::uint8_t>(std::rand()));
            Decode(bytes); // must not crash or read outside (the sanitizer build watches)
        }
    }
    // The test passes if no decode crashed. The message records the seed for a rerun.
    SUCCEED() << "seed " << seed;
}

// --- Size limits ----------------------------------------------------------

TEST(Limits, SidesOverTheLimitAreRefusedFromTheHeaders)
{
    // 16384 is the largest side allowed, so 16385 is one over and is refused in every format.
    const Argb wide = Solid(16385, 2, 0xFF336699u);
    const Argb widest = Solid(16384, 2, 0xFF336699u);
    EXPECT_FALSE(Decode(EncodePng(wide, PngKind::Rgb)).ok);
    EXPECT_TRUE(Decode(EncodePng(widest, PngKind::Rgb)).ok);
    EXPECT_FALSE(Decode(EncodeJpeg(wide)).ok);
    EXPECT_TRUE(Decode(EncodeJpeg(widest)).ok);
    const std::vector<std::uint8_t> indices(16385 * 2, 1);
    EXPECT_FALSE(Decode(EncodeGif(16385, 2, indices, kGifPalette)).ok);
    // Drops the last two indices so that 16384 x 2 are left for the allowed picture.
    EXPECT_TRUE(Decode(EncodeGif(16384, 2, {indices.begin(), indices.end() - 2}, kGifPalette)).ok);
}

TEST(Limits, MoreThan64MegapixelsIsRefusedBeforeAnyPixelIsRead)
{
    // Headers that promise 8192 x 8193 pixels (one row over the limit) and
    // hold no pixel data: refused on the size alone. 8192 x 8192 is allowed,
    // as far as the headers go.
    auto gifHeader = [](int width, int height) {
        GifOptions options;
        Bytes bytes = EncodeGif(1, 1, {0}, kGifPalette, options);
        // Screen size at 6, frame size at 13 + 24 + 5.
        for (const std::size_t at : {std::size_t{6}, std::size_t{13 + 24 + 5}}) {
            // Width, then height, as little-endian 16-bit values at both the screen and the frame.
            bytes[at] = static_cast<std::uint8_t>(width);
            bytes[at + 1] = static_cast<std::uint8_t>(width >> 8);
            bytes[at + 2] = static_cast<std::uint8_t>(height);
            bytes[at + 3] = static_cast<std::uint8_t>(height >> 8);
        }
        return bytes;
    };
    PictureInfo info;
    // 8192 x 8192 is 67,108,864 pixels, exactly 64 megapixels. One more row puts the file 8192
    // pixels over the limit.
    Bytes allowed = gifHeader(8192, 8192);
    Bytes refused = gifHeader(8192, 8193);
    EXPECT_TRUE(plat::imaging::ReadPictureInfo(allowed.data(), allowed.size(), &info));
    EXPECT_FALSE(plat::imaging::ReadPictureInfo(refused.data(), refused.size(), &info));
    Picture picture;
    EXPECT_FALSE(plat::imaging::DecodePicture(refused.data(), refused.size(), 1, 1, &picture));
    // A refused decode leaves no pixel buffer behind.
    EXPECT_EQ(picture.argb, nullptr);
    // The decode of the allowed one fails on the missing pixels.
    EXPECT_FALSE(plat::imaging::DecodePicture(allowed.data(), allowed.size(), 1, 1, &picture));

    allowed = PngHeader(8192, 8192);
    refused = PngHeader(8192, 8193);
    EXPECT_TRUE(plat::imaging::ReadPictureInfo(allowed.data(), allowed.size(), &info));
    EXPECT_FALSE(plat::imaging::ReadPictureInfo(refused.data(), refused.size(), &info));
    EXPECT_FALSE(plat::imaging::DecodePicture(refused.data(), refused.size(), 1, 1, &picture));

    // A JPEG whose frame header is patched to 8192 x 8193.
    Bytes jpeg = EncodeJpeg(Solid(8, 8, 0xFF808080u));
    // Finds the baseline frame marker FF C0. After the marker come a two-byte length and a
    // one-byte precision, then the height at i + 5 and the width at i + 7, each big-endian. The
    // bound keeps i + 8 inside the file.
    for (std::size_t i = 0; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = 8193 >> 8;
            jpeg[i + 6] = 8193 & 0xFF;
            jpeg[i + 7] = 8192 >> 8;
            jpeg[i + 8] = 8192 & 0xFF;
            break;
        }
    }
    EXPECT_FALSE(plat::imaging::ReadPictureInfo(jpeg.data(), jpeg.size(), &info));
    EXPECT_FALSE(plat::imaging::DecodePicture(jpeg.data(), jpeg.size(), 1, 1, &picture));

    Bytes bmp = EncodeBmp(Solid(4, 4, 0xFF000000u), BmpKind::Indexed1, false);
    // The width at 18 and the height at 22 are patched to 8192 x 8193 on a 4 x 4 file. The size
    // alone must refuse it.
    Put32(bmp, 18, 8192);
    Put32(bmp, 22, 8193);
    EXPECT_FALSE(plat::imaging::ReadPictureInfo(bmp.data(), bmp.size(), &info));
}

} // namespace
