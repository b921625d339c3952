// LoadImageW end to end: files written by the tests, loaded through the
// imaging service into fx::Image records.
#include "load/load_fixture.h"

#include <velt/platform_control.h>

#include <sys/stat.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

using namespace velt_test;

using LoadImage = StartedLoader;

// Every pixel and alpha level of `image` against the source picture.
void ExpectConverted(const fx::Image& image, const Argb& source, bool withAlpha)
{
    ASSERT_EQ(image.width, source.width);
    ASSERT_EQ(image.height, source.height);
    ASSERT_NE(image.pixels, nullptr);
    ASSERT_EQ(image.alpha != nullptr, withAlpha);
    int wrong = 0;
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < source.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * source.width + x;
            wrong += image.pixels[i] != Reference565(source.At(x, y));
            if (withAlpha)
                wrong += image.alpha[i] != ReferenceLevel(source.At(x, y));
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Nothing has started the imaging service here, so both overloads must refuse the file and leave
// the record exactly as FillOldPicture made it.
TEST(LoadImageBeforeStartup, ReturnsFalseAndKeepsTheRecord)
{
    DeviceFolder folder;
    const std::wstring path = folder.Put("a.png", EncodePng(Gradient(8, 8, false), PngKind::Rgba));
    fx::Image image;
    // The plane pointers are saved before any load so that ExpectOldPicture can check that a
    // refused load neither freed nor replaced them.
    FillOldPicture(image);
    const unsigned short* pixels = image.pixels;
    const unsigned char* alpha = image.alpha;
    // The shared context is marked as not started, so only that flag separates this test from a
    // working load.
    fx_impl::context.initialised = false;
    EXPECT_FALSE(fx::LoadImageW(image, path.c_str(), 1.0, 1.0, InterpolationHintAveraging, 0x400));
    // This is the size overload, where -1 x -1 asks for the picture's own size, as the ownSize
    // cases below show.
    EXPECT_FALSE(fx::LoadImageW(image, path.c_str(), -1, -1, 0x400));
    ExpectOldPicture(image, pixels, alpha);
}

TEST(LoadImageWithoutFactory, ReturnsFalseAfterShutdownOrFailedStartup)
{
    DeviceFolder folder;
    const std::wstring path = folder.Put("a.png", EncodePng(Gradient(8, 8, false), PngKind::Rgba));
    fx::Image image;
    FillOldPicture(image);
    const unsigned short* pixels = image.pixels;
    const unsigned char* alpha = image.alpha;
    // The context counts as started, so these refusals come only from the missing factory.
    fx_impl::context.initialised = true;

    // An injected factory failure makes startup return false and leave the factory null. A load
    // with no factory must fail rather than use a stale pointer.
    plat::Failures failures;
    failures.imagingFactory = true;
    plat::InjectFailures(failures);
    EXPECT_FALSE(fx_impl::ImagingStartup());
    EXPECT_EQ(fx_impl::context.imagingFactory, nullptr);
    EXPECT_FALSE(fx::LoadImageW(image, path.c_str(), 1.0, 1.0, InterpolationHintAveraging, 0x400));
    // The injection is reset with a default Failures before the next startup, or that startup
    // would fail too.
    plat::InjectFailures(plat::Failures{});

    ASSERT_TRUE(fx_impl::ImagingStartup());
    // A second shutdown reports false because nothing is left to release, and a load after
    // shutdown fails just as one after a failed startup.
    EXPECT_TRUE(fx_impl::ImagingShutdown());
    EXPECT_FALSE(fx_impl::ImagingShutdown());
    EXPECT_FALSE(fx::LoadImageW(image, path.c_str(), 1.0, 1.0, InterpolationHintAveraging, 0x400));
    ExpectOldPicture(image, pixels, alpha);
    // The global flag is cleared again because this test, not a fixture, set it.
    fx_impl::context.initialised = false;
}

TEST_F(LoadImage, StartupTwiceKeepsOneWorkingFactory)
{
    ImagingFactory* first = fx_impl::context.imagingFactory;
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(fx_impl::ImagingStartup()); // releases the first one (the leak checker watches)
    ASSERT_NE(fx_impl::context.imagingFactory, nullptr);
    const std::wstring path = folder.Put("a.png", EncodePng(Gradient(6, 4, true), PngKind::Rgb));
    fx::Image image;
    // A second startup must still leave a working factory, and a real load through it proves that.
    EXPECT_TRUE(fx::LoadImageW(image, path.c_str(), 1.0, 1.0, InterpolationHintAveraging, 0x400));
}

TEST_F(LoadImage, FilesThatCannotBeOpenedKeepTheOldPicture)
{
    // These are six bytes of text under a picture name. Together with an empty file, a folder, a
    // missing name and a named pipe, they cover the ways a path can fail to give a picture.
    const std::wstring text = folder.Put("notes.png", Bytes{'h', 'e', 'l', 'l', 'o', '\n'});
    const std::wstring empty = folder.Put("empty.jpg", Bytes{});
    const std::wstring directory = folder.MakeFolder("pictures.png");
    const std::wstring missing = L"\\missing.png";
    // The named pipe is made in the host folder behind the device root, so that L"\\pipe.png"
    // reaches it.
    ASSERT_EQ(mkfifo((folder.host() + "/pipe.png").c_str(), 0600), 0);
    const std::wstring pipe = L"\\pipe.png"; // no writer: opening it must not wait
    fx::Image image;
    FillOldPicture(image);
    const unsigned short* pixels = image.pixels;
    const unsigned char* alpha = image.alpha;
    // Each bad path is tried through both overloads. The size overload with flags 0 is the
    // covering mode.
    for (const std::wstring& path : {text, empty, directory, missing, pipe}) {
        // The wide path is narrowed one character at a time, which keeps these ASCII names
        // readable in the trace.
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        EXPECT_FALSE(fx::LoadImageW(image, path.c_str(), 1.0, 1.0, InterpolationHintAveraging, 0x400));
        EXPECT_FALSE(fx::LoadImageW(image, path.c_str(), 20, 20, 0));
        ExpectOldPicture(image, pixels, alpha);
    }
    // A null path is refused like a bad file, and the old picture stays.
    EXPECT_FALSE(fx::LoadImageW(image, nullptr, 1.0, 1.0, InterpolationHintAveraging, 0x400));
    ExpectOldPicture(image, pixels, alpha);
}

TEST_F(LoadImage, DamagedBodiesFailAndKeepTheOldPicture)
{
    // Headers whole, pixels cut short: the file opens, the bitmap fails.
    std::vector<Bytes> files = {EncodePng(Gradient(75, 40, false), PngKind::Rgba), EncodeJpeg(Gradient(75, 40, true)),
                                EncodeGif(75, 40, std::vector<std::uint8_t>(75 * 40, 1), {0x102030, 0x405060})};
    fx::Image image;
    FillOldPicture(image);
    const unsigned short* pixels = image.pixels;
    const unsigned char* alpha = image.alpha;
    // The loop takes each entry by reference because resize cuts the stored bytes in place.
    for (Bytes& bytes : files) {
        // Two thirds are kept: a 300-byte file becomes 200 bytes, which leaves the header whole
        // but the pixel data short.
        bytes.resize(bytes.size() * 2 / 3);
        // Every cut file reuses the name "cut", so each pass overwrites the one before.
        const std::wstring path = folder.Put("cut", bytes);
        EXPECT_FALSE(fx::LoadImageW(image, path.c_str(), 1.0, 1.0, InterpolationHintAveraging, 0x400));
        EXPECT_TRUE(image.widthPadded); // 75 is odd: set before the bitmap was asked for
        // The flag left by the failed load is cleared by hand, so the next call and the
        // old-picture check start from the old record.
        image.widthPadded = false;
        // The covering load with an even 30 x 30 target must fail on the same damaged body.
        EXPECT_FALSE(fx::LoadImageW(image, path.c_str(), 30, 30, 0));
        ExpectOldPicture(image, pixels, alpha);
    }
}

TEST_F(LoadImage, PngAtItsOwnSizeConvertsEveryPixelAndAlphaLevel)
{
    const Argb source = Gradient(64, 48, false);
    const std::wstring path = folder.Put("alpha.png", EncodePng(source, PngKind::Rgba));
    fx::Image image;
    ASSERT_TRUE(fx::LoadImageW(image, path.c_str(), 1.0, 1.0, InterpolationHintAveraging, 0x400));
    ExpectConverted(image, source, true);
    // A width of 64 is even, so no padding column is added and the flag stays false.
    EXPECT_FALSE(image.widthPadded);
}

TEST_F(LoadImage, ConversionExamples)
{
    // alpha 0xFF, grey 0x80: 0x8410 at level 31; alpha 0, white: 0xFFFF at level 0.
    Argb source = Solid(2, 1, 0);
    // Each value is ARGB with alpha in the top byte. 0xFF808080 is opaque grey and 0x00FFFFFF is
    // fully transparent white.
    source.pixels = {0xFF808080u, 0x00FFFFFFu};
    const std::wstring path = folder.Put("two.png", EncodePng(source, PngKind::Rgba));
    fx::Image image;
    // Nearest-neighbour at scale 1.0 keeps the two pixels unmixed, so the exact values can be
    // checked.
    ASSERT_TRUE(fx::LoadImageW(image, path.c_str(), 1.0, 1.0, InterpolationHintNearestNeighbor, 0x400));
    ASSERT_NE(image.alpha, nullptr);
    EXPECT_EQ(image.pixels[0], 0x8410);
    EXPECT_EQ(image.alpha[0], 31);
    EXPECT_EQ(image.pixels[1], 0xFFFF);
    EXPECT_EQ(image.alpha[1], 0);
}

TEST(PixelConversion, MatchesTheReferenceForEveryColourAndAlpha)
{
    // Every RGB triple, each with an alpha from a seeded sequence, plus every
    // alpha value.
    const unsigned seed = 20261212;
    // A fixed seed makes the alpha sequence the same on every run, and the seed is printed on
    // failure so that a run can be repeated.
    std::mt19937 random(seed);
    int wrong = 0;
    // The loop runs 1 << 24 = 16,777,216 times, once per RGB triple, with no pixel skipped.
    for (std::uint32_t rgb = 0; rgb < (1u << 24); ++rgb) {
        // A random alpha byte is placed above the triple. The 565 colour must ignore it, and the
        // level must still match the reference.
        const std::uint32_t p = (static_cast<std::uint32_t>(random() & 0xFF) << 24) | rgb;
        wrong += fx_impl::ArgbTo565(p) != Reference565(p);
        wrong += fx_impl::ArgbToAlphaLevel(p) != ReferenceLevel(p);
    }
    // Across all 256 alpha values the level is the value divided by 8 and truncated: 200 gives 25
    // and 255 gives 31. The RGB bits must not matter.
    for (std::uint32_t a = 0; a < 256; ++a)
        wrong += fx_impl::ArgbToAlphaLevel(a << 24 | 0x123456) != a / 8;
    EXPECT_EQ(wrong, 0) << "seed " << seed;
    EXPECT_EQ(fx_impl::ArgbToAlphaLevel(0xFFFFFFFFu), 31); // never 32
}

// A 75-wide picture loads as 76 wide with the flag set. An 80-wide picture later leaves a flag
// already set untouched.
TEST_F(LoadImage, OddWidthIsPaddedByOneColumn)
{
    const std::wstring odd = folder.Put("odd.png", EncodePng(Gradient(75, 40, true), PngKind::Rgb));
    const std::wstring even = folder.Put("even.png", EncodePng(Gradient(80, 40, true), PngKind::Rgb));
    fx::Image image;
    ASSERT_TRUE(fx::LoadImageW(image, odd.c_str(), 1.0, 1.0, InterpolationHintAveraging, 0x400));
    EXPECT_EQ(image.width, 76);
    EXPECT_EQ(image.height, 40);
    EXPECT_TRUE(image.widthPadded);
    // An even width does not clear the flag.
    ASSERT_TRUE(fx::LoadImageW(image, even.c_str(), 1.0, 1.0, InterpolationHintAveraging, 0x400));
    // 80 is even, so the width stays as it is.
    EXPECT_EQ(image.width, 80);
    EXPECT_TRUE(image.widthPadded);
}

// scaleOverload chooses which overload a case calls. Only scaleX and scaleY matter when it is
// true, and only width and height when it is false.
struct SizeCase {
    const char* name;
    int pictureWidth, pictureHeight;
    bool scaleOverload;
    double scaleX, scaleY; // scale-factor overload
    int width, height;     // size overload
    int flags;
    int expectWidth, expectHeight;
};

class LoadSizes : public StartedLoader, public testing::WithParamInterface<SizeCase> {};

TEST_P(LoadSizes, TargetSizeFollowsFactorsAndFlags)
{
    const SizeCase& c = GetParam();
    const std::wstring path =
        folder.Put("p.png", EncodePng(Gradient(c.pictureWidth, c.pictureHeight, true), PngKind::Rgb));
    fx::Image image;
    // The same picture goes through whichever overload the case names, and the check is only on
    // the resulting size.
    const bool loaded =
        c.scaleOverload ? fx::LoadImageW(image, path.c_str(), c.scaleX, c.scaleY, InterpolationHintAveraging, c.flags)
                        : fx::LoadImageW(image, path.c_str(), c.width, c.height, c.flags);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(image.width, c.expectWidth);
    EXPECT_EQ(image.height, c.expectHeight);
}

// In the truncated case, 100 × 0.333 = 33.3 truncates to 33, which is odd and is padded to 34,
// while 60 × 0.333 = 19.98 gives 19. With -1 as the width, the picture's own size is used for both
// sides, so a height of 5 is ignored: 30 x 20 doubles to 60 x 40. In sizeOnly, 41 is padded to 42,
// but the covering mode with flags 0 keeps 41.
INSTANTIATE_TEST_SUITE_P(Cases, LoadSizes,
                         testing::Values(SizeCase{"factor1_5", 100, 60, true, 1.5, 1.5, 0, 0, 0x400, 150, 90},
                                         SizeCase{"truncated", 100, 60, true, 0.333, 0.333, 0, 0, 0x400, 34,
                                                  19}, // 33.3 -> 33 -> 34
                                         SizeCase{"ownSizeHalf", 200, 100, false, 0, 0, -1, -1, 0x404, 100, 50},
                                         SizeCase{"halfWinsOverDouble", 200, 100, false, 0, 0, -1, -1, 0x406, 100, 50},
                                         SizeCase{"ownSizeDouble", 30, 20, false, 0, 0, -1, 5, 0x402, 60, 40},
                                         SizeCase{"sizeTimesFactor", 30, 20, false, 0, 0, 25, 12, 0x402, 50, 24},
                                         SizeCase{"sizeOnly", 30, 20, false, 0, 0, 41, 12, 0x400, 42, 12},
                                         SizeCase{"coveringKeepsOddWidth", 30, 20, false, 0, 0, 41, 12, 0x000, 41, 12}),
                         [](const testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

TEST(LoadFlags, FactorAndHintTable)
{
    struct Row {
        int flags;
        double factor;
        InterpolationHint hint;
    };
    // According to the table, 0x002 doubles and 0x004 halves, with halving winning when both are
    // set. 0x020, 0x060 and 0x0E0 give default, nearest and bilinear, and 0x200 gives bicubic
    // whatever the bits under it. Flags that set none of these give factor 1 and averaging.
    const Row rows[] = {
        {0x000, 1.0, InterpolationHintAveraging},       {0x400, 1.0, InterpolationHintAveraging},
        {0x002, 2.0, InterpolationHintAveraging},       {0x004, 0.5, InterpolationHintAveraging},
        {0x006, 0.5, InterpolationHintAveraging},       {0x020, 1.0, InterpolationHintDefault},
        {0x060, 1.0, InterpolationHintNearestNeighbor}, {0x0E0, 1.0, InterpolationHintBilinear},
        {0x2E0, 1.0, InterpolationHintBicubic},         {0x200, 1.0, InterpolationHintBicubic},
        {0x404, 0.5, InterpolationHintAveraging},       {0x100, 1.0, InterpolationHintAveraging},
        {~0x7E6, 1.0, InterpolationHintAveraging}, // no meaningful bit set
    };
    for (const Row& row : rows) {
        // An exact comparison of doubles is fine here because 0.5, 1.0 and 2.0 are exact in
        // binary.
        EXPECT_EQ(fx_impl::LoadFlagsFactor(row.flags), row.factor) << std::hex << row.flags;
        EXPECT_EQ(fx_impl::LoadFlagsHint(row.flags), row.hint) << std::hex << row.flags;
    }
}

TEST_F(LoadImage, HintFlagsReachTheResampler)
{
    // A 2 x 1 black-and-white picture doubled: nearest copies whole pixels,
    // averaging blends the two in the middle.
    Argb source = Solid(2, 1, 0);
    source.pixels = {0xFF000000u, 0xFFFFFFFFu};
    const std::wstring path = folder.Put("bw.png", EncodePng(source, PngKind::Rgb));
    fx::Image nearest;
    fx::Image averaged;
    // Both loads double the 2 x 1 picture to 4 x 1 through the size overload and differ only in
    // the hint bits.
    ASSERT_TRUE(fx::LoadImageW(nearest, path.c_str(), 4, 1, 0x440));
    ASSERT_TRUE(fx::LoadImageW(averaged, path.c_str(), 4, 1, 0x400));
    ASSERT_EQ(nearest.width, 4);
    // Doubling by nearest neighbour maps columns 0 and 1 to the black pixel and columns 2 and 3 to
    // the white one. Averaging must mix them at columns 1 and 2.
    EXPECT_EQ(nearest.pixels[1], 0x0000);
    EXPECT_EQ(nearest.pixels[2], 0xFFFF);
    EXPECT_NE(averaged.pixels[1], 0x0000);
    EXPECT_NE(averaged.pixels[2], 0xFFFF);
}

TEST_F(LoadImage, JpegGetsNoAlphaPlaneAndDropsAnOldOne)
{
    const std::wstring png = folder.Put("cloud.png", EncodePng(Gradient(40, 30, false), PngKind::Rgba));
    const std::wstring jpeg = folder.Put("fox.jpg", EncodeJpeg(Gradient(40, 30, true)));
    fx::Image image;
    ASSERT_TRUE(fx::LoadImageW(image, png.c_str(), 1.0, 1.0, InterpolationHintAveraging, 0x400));
    // The PNG load leaves an alpha plane, so the JPEG load below has to drop it.
    ASSERT_NE(image.alpha, nullptr);
    ASSERT_TRUE(fx::LoadImageW(image, jpeg.c_str(), 1.0, 1.0, InterpolationHintAveraging, 0x400));
    // After an opaque JPEG the record has no alpha plane, not the old plane from the PNG.
    EXPECT_EQ(image.alpha, nullptr);
    EXPECT_EQ(image.width, 40);
}

TEST_F(LoadImage, TransparentGifAndBmpWithAlphaGetAlphaPlanes)
{
    GifOptions transparent;
    transparent.transparentIndex = 0;
    // The indices are row-major for 3 x 2: row 0 is 0, 1, 1 and row 1 is 0, 1, 0. Index 0 is the
    // transparent one.
    const std::vector<std::uint8_t> indices = {0, 1, 1, 0, 1, 0};
    const std::wstring gif = folder.Put("t.gif", EncodeGif(3, 2, indices, {0x000000, 0xFF8000}, transparent));
    fx::Image image;
    ASSERT_TRUE(fx::LoadImageW(image, gif.c_str(), 2, 2, 0x440)); // nearest, 3 x 2 -> 2 x 2
    ASSERT_NE(image.alpha, nullptr);
    EXPECT_EQ(image.alpha[0], 0);  // source (0, 0): transparent
    EXPECT_EQ(image.alpha[1], 31); // source (1, 0): orange
    // The opaque orange entry converts as ARGB 0xFFFF8000.
    EXPECT_EQ(image.pixels[1], Reference565(0xFFFF8000u));

    const Argb source = Gradient(10, 6, false);
    // A 32-bit BMP carries its own alpha, and its even width of 10 lets ExpectConverted compare it
    // pixel for pixel.
    const std::wstring bmp = folder.Put("a.bmp", EncodeBmp(source, BmpKind::Argb32, false));
    ASSERT_TRUE(fx::LoadImageW(image, bmp.c_str(), 1.0, 1.0, InterpolationHintAveraging, 0x400));
    ExpectConverted(image, source, true);
}

TEST_F(LoadImage, OpaquePaletteAndGreyPicturesGetNoAlphaPlane)
{
    const Argb source = Pattern(10, 10, {0xFF102030u, 0xFFA0B0C0u, 0xFF000000u});
    const std::wstring gif =
        folder.Put("p.gif", EncodeGif(10, 10, std::vector<std::uint8_t>(100, 1), {0x102030, 0xA0B0C0}));
    const std::wstring grey = folder.Put("g.png", EncodePng(source, PngKind::Gray));
    const std::wstring bmp16 = folder.Put("h.bmp", EncodeBmp(source, BmpKind::Rgb565, false));
    for (const std::wstring& path : {gif, grey, bmp16}) {
        // Each path gets a fresh record holding an old picture, so a null alpha after the load
        // shows that the old plane was dropped and not kept.
        fx::Image image;
        FillOldPicture(image);
        ASSERT_TRUE(fx::LoadImageW(image, path.c_str(), 1.0, 1.0, InterpolationHintAveraging, 0x400));
        EXPECT_EQ(image.alpha, nullptr);
    }
}

TEST_F(LoadImage, LoadingTwiceReplacesThePlanes)
{
    // The leak checker of the sanitizer build sees any plane not released.
    const std::wstring a = folder.Put("a.png", EncodePng(Gradient(30, 20, false), PngKind::Rgba));
    const std::wstring b = folder.Put("b.png", EncodePng(Gradient(12, 10, false), PngKind::Rgba));
    fx::Image image;
    ASSERT_TRUE(fx::LoadImageW(image, a.c_str(), 1.0, 1.0, InterpolationHintAveraging, 0x400));
    ASSERT_TRUE(fx::LoadImageW(image, b.c_str(), 1.0, 1.0, InterpolationHintAveraging, 0x400));
    // The third load goes through the covering overload at 20 x 20 and still gets an alpha plane
    // from the PNG.
    ASSERT_TRUE(fx::LoadImageW(image, a.c_str(), 20, 20, 0));
    EXPECT_EQ(image.width, 20);
    EXPECT_EQ(image.height, 20);
    EXPECT_NE(image.alpha, nullptr);
}

TEST_F(LoadImage, CoveringCropsTheCentreOfTheScaledPicture)
{
    // 640 x 480 into 240 x 320: the height ratio wins, decoded 426 x 320,
    // window left 213 - 120 = 93, top 0.
    const std::wstring path = folder.Put("back.png", EncodePng(Gradient(640, 480, true), PngKind::Rgb));
    fx::Image covering;
    fx::Image whole;
    ASSERT_TRUE(fx::LoadImageW(covering, path.c_str(), 240, 320, 0));
    // The reference is the whole picture at the decoded size of 426 x 320. 426 is even, so it gets
    // no padding and the offset of 93 applies directly.
    ASSERT_TRUE(fx::LoadImageW(whole, path.c_str(), 426, 320, 0x400));
    ASSERT_EQ(covering.width, 240);
    ASSERT_EQ(covering.height, 320);
    EXPECT_FALSE(covering.widthPadded);
    ASSERT_EQ(whole.width, 426);
    int wrong = 0;
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 240; ++x)
            wrong += covering.pixels[y * 240 + x] != whole.pixels[y * 426 + x + 93];
    EXPECT_EQ(wrong, 0);
}

TEST_F(LoadImage, CoveringShortOfTheTargetRepeatsTheEdges)
{
    // 10 x 100 covering 20 x 150 decodes at 15 x 150 (16 wide once padded):
    // the window starts at column 7 - 10 = -3 and ends past the picture.
    const std::wstring path = folder.Put("thin.png", EncodePng(Gradient(10, 100, false), PngKind::Rgba));
    fx::Image covering;
    fx::Image whole;
    ASSERT_TRUE(fx::LoadImageW(covering, path.c_str(), 20, 150, 0));
    ASSERT_TRUE(fx::LoadImageW(whole, path.c_str(), 15, 150, 0x400));
    // The 15-wide decode gains a padding column, which makes 16 the row stride of the reference.
    ASSERT_EQ(whole.width, 16);
    ASSERT_EQ(covering.width, 20);
    ASSERT_EQ(covering.height, 150);
    ASSERT_NE(covering.alpha, nullptr);
    int wrong = 0;
    for (int y = 0; y < 150; ++y) {
        for (int x = 0; x < 20; ++x) {
            // Columns left of the picture repeat column 0, and those past it repeat column 15, the
            // padding column. For example, x = 0 reads 0, x = 5 reads 2 and x = 19 reads 15.
            const int from = std::clamp(x - 3, 0, 15);
            wrong += covering.pixels[y * 20 + x] != whole.pixels[y * 16 + from];
            wrong += covering.alpha[y * 20 + x] != whole.alpha[y * 16 + from];
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(LoadImage, TargetsTheServiceCannotMakeFailAndKeepTheRecord)
{
    const std::wstring path = folder.Put("p.png", EncodePng(Gradient(20, 10, false), PngKind::Rgba));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    fx::Image image;
    FillOldPicture(image);
    const unsigned short* pixels = image.pixels;
    const unsigned char* alpha = image.alpha;
    struct Factors {
        double x, y;
        int flags;
    };
    // The factors are zero, negative, NaN, or so large that the target cannot be made. For
    // example, 1000 × 20 = 20000 is past the 16384 limit, as it is in both modes.
    for (const Factors f :
         {Factors{0.0, 1.0, 0x400}, Factors{1.0, 0.0, 0x400}, Factors{-1.0, 1.0, 0x400}, Factors{0.0, 1.0, 0},
          Factors{-2.0, -2.0, 0}, Factors{1e12, 1.0, 0x400}, Factors{1e12, 1e12, 0}, Factors{nan, 1.0, 0x400},
          Factors{nan, nan, 0}, Factors{1000.0, 1000.0, 0x400}, Factors{1000.0, 1000.0, 0}}) {
        SCOPED_TRACE(testing::Message() << f.x << " x " << f.y << " flags " << f.flags);
        EXPECT_FALSE(fx::LoadImageW(image, path.c_str(), f.x, f.y, InterpolationHintAveraging, f.flags));
        // Failing loads may set widthPadded, so it is cleared before each old-picture check.
        image.widthPadded = false;
        ExpectOldPicture(image, pixels, alpha);
    }
    struct Size {
        int w, h, flags;
    };
    // The sizes include an empty side, one past 16384, and sizes that overflow int once doubled.
    // For example, 1073741824 × 2 = 2147483648, which is one past INT_MAX.
    for (const Size s : {Size{0, 10, 0x400}, Size{10, 0, 0x400}, Size{0, 0, 0}, Size{0, 10, 0}, Size{16385, 2, 0x400},
                         Size{16385, 2, 0}, Size{8192, 8193, 0}, Size{2147483647, 1, 0x400},
                         Size{2147483647, 2147483647, 0x402}, Size{1073741824, 4, 0x402}}) {
        SCOPED_TRACE(testing::Message() << s.w << " x " << s.h << " flags " << s.flags);
        EXPECT_FALSE(fx::LoadImageW(image, path.c_str(), s.w, s.h, s.flags));
        image.widthPadded = false;
        ExpectOldPicture(image, pixels, alpha);
    }
}

TEST_F(LoadImage, OddTargetThatFailsStillSetsWidthPadded)
{
    const std::wstring path = folder.Put("p.png", EncodePng(Gradient(20, 10, true), PngKind::Rgb));
    fx::Image image;
    // A target of 16385 is odd, so the flag is set before the size check fails. The record was
    // empty, so no pixel plane appears.
    EXPECT_FALSE(fx::LoadImageW(image, path.c_str(), 16385, 3, 0x400));
    EXPECT_TRUE(image.widthPadded);
    EXPECT_EQ(image.pixels, nullptr);
}

} // namespace
