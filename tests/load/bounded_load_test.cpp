// The bounds of a load: the work budget (progressive JPEGs whose scans
// multiply the work), the memory budget (pictures whose bitmap and planes
// would not fit), rows resampled as they are decoded, and files read only
// as far as their pictures go. The files are large pictures that are small
// on disk, written by the tests.
#include "load/large_files.h"
#include "load/load_fixture.h"
#include "platform/imaging_objects.h"
#include "platform/picture.h"

#include <velt/platform_control.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

using namespace velt_test;
using plat::imaging::ByteSource;
using plat::imaging::DecodePlan;
using plat::imaging::Status;

DecodePlan PlanOf(const Bytes& bytes, std::uint32_t w, std::uint32_t h, Status expected = Status::Ok)
{
    ByteSource source(bytes.data(), bytes.size());
    DecodePlan plan;
    EXPECT_EQ(plat::imaging::Plan(source, w, h, &plan), expected);
    return plan;
}

TEST(WorkBudget, CountsTheBlocksEveryScanVisits)
{
    // 64 x 48 grey: 8 x 6 blocks. Colour 4:2:0: MCUs of 16 x 16 (4 x 3 of
    // them), six blocks each in the interleaved DC scan, the luma's own 8 x 6
    // and each chroma's 4 x 3 in the single-component scans; the output pass
    // transforms 48 + 12 + 12 blocks once more.
    struct Case {
        const char* name;
        FlatJpeg jpeg;
        std::uint64_t work;
    };
    for (const Case& c : {Case{"grey baseline", {64, 48, false, false, 0}, 48 + 48},
                          Case{"colour baseline", {64, 48, true, false, 0}, 12 * 6 + 72},
                          Case{"grey ordinary", {64, 48, false, true, 0}, 4 * 48 + 48},
                          Case{"colour ordinary", {64, 48, true, true, 0}, 12 * 6 + 3 * 48 + 6 * 12 + 72},
                          Case{"grey 8 levels", {64, 48, false, true, 8}, (1 + 63 * 8) * 48 + 48}}) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = EncodeFlatJpeg(c.jpeg);
        EXPECT_EQ(PlanOf(bytes, 64, 48).work, c.work);
        // And the file decodes: a flat mid-grey.
        plat::imaging::Picture picture;
        ASSERT_TRUE(plat::imaging::DecodePicture(bytes.data(), bytes.size(), 64, 48, &picture));
        EXPECT_EQ(picture.argb[0], 0xFF808080u);
        EXPECT_EQ(picture.argb[64 * 48 - 1], 0xFF808080u);
    }
}

TEST(WorkBudget, RefusesScanBombsAndKeepsOrdinaryProgressivePhotographs)
{
    // The bomb: 505 scans over 16384 x 4096, a file of about 140 KB.
    const FlatJpeg bomb{16384, 4096, false, true, 8};
    ASSERT_EQ(FlatJpegScans(bomb), 505);
    const Bytes bombBytes = EncodeFlatJpeg(bomb);
    EXPECT_LT(bombBytes.size(), 200u * 1024);
    for (std::uint32_t side : {1u, 240u, 16384u})
        EXPECT_GT(PlanOf(bombBytes, side, side / 4 + 1).work, plat::imaging::kWorkBudget);
    // 630 scans of 4096 x 4096.
    EXPECT_GT(PlanOf(EncodeFlatJpeg({4096, 4096, false, true, 10}), 4096, 4096).work, plat::imaging::kWorkBudget);
    // A 40-megapixel colour photograph in ten scans is well inside.
    const FlatJpeg photo{7744, 5184, true, true, 0};
    ASSERT_EQ(FlatJpegScans(photo), 10);
    EXPECT_LT(PlanOf(EncodeFlatJpeg(photo), 240, 320).work, plat::imaging::kWorkBudget / 4);
}

class BoundedLoad : public StartedLoader {
protected:
    void TearDown() override
    {
        plat::SetLoadMemoryBudget(0);
        StartedLoader::TearDown();
    }
};

TEST_F(BoundedLoad, OverTheBudgetsIsRefusedWithTheRecordUntouched)
{
    GifOptions wideScreen;
    wideScreen.screenWidth = 16383;
    wideScreen.screenHeight = 4096;
    GifOptions farFrame;
    farFrame.screenWidth = 1;
    farFrame.screenHeight = 1;
    farFrame.left = 16000;
    farFrame.top = 4000;
    struct Case {
        const char* name;
        Bytes file;
        const char* cause;
    };
    const Case cases[] = {
        {"scan bomb", EncodeFlatJpeg({16384, 4096, false, true, 8}), "work budget"},
        {"progressive at the limits", EncodeFlatJpeg({16384, 4096, true, true, 0}), "memory budget"},
        {"baseline at the limits", EncodeFlatJpeg({16384, 4096, true, false, 0}), "memory budget"},
        {"41-byte gif", EncodeGif(1, 1, {0}, {0x808080}, wideScreen), "memory budget"},
        {"far frame", EncodeGif(1, 1, {0}, {0x808080}, farFrame), "memory budget"},
        {"1-bit png", EncodeZeroPng(16384, 4096), "memory budget"},
        {"odd 1-bit png", EncodeZeroPng(16383, 4096), "memory budget"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring path = folder.Put("big", c.file);
        fx::Image image;
        FillOldPicture(image);
        const unsigned short* pixels = image.pixels;
        const unsigned char* alpha = image.alpha;
        EXPECT_FALSE(fx::LoadImageW(image, path.c_str(), -1, -1, 0x400));
        EXPECT_NE(std::string(fx::LastError()).find(c.cause), std::string::npos) << fx::LastError();
        image.widthPadded = false;
        ExpectOldPicture(image, pixels, alpha);
    }
}

TEST_F(BoundedLoad, SmallTargetsOfLargePicturesLoad)
{
    // The same pictures covering a small screen cost little: a GIF's canvas
    // is made row by row, a PNG's rows are resampled as they come, a JPEG
    // is reduced while it is decoded.
    GifOptions wideScreen;
    wideScreen.screenWidth = 16383;
    wideScreen.screenHeight = 4096;
    struct Case {
        const char* name;
        Bytes file;
        bool transparent;
    };
    const Case cases[] = {
        {"41-byte gif", EncodeGif(1, 1, {0}, {0x808080}, wideScreen), true},
        {"1-bit png", EncodeZeroPng(16384, 4096), false},
        {"odd 1-bit png", EncodeZeroPng(16383, 4096), false},
        {"baseline jpeg", EncodeFlatJpeg({16384, 4096, true, false, 0}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring path = folder.Put("big", c.file);
        fx::Image image;
        ASSERT_TRUE(fx::LoadImageW(image, path.c_str(), 240, 320, 0)) << fx::LastError();
        EXPECT_STREQ(fx::LastError(), "");
        ASSERT_EQ(image.width, 240);
        ASSERT_EQ(image.height, 320);
        EXPECT_EQ(image.alpha != nullptr, c.transparent);
        // Flat pictures stay flat: black, mid-grey, or wholly transparent.
        int uneven = 0;
        for (int i = 0; i < 240 * 320; ++i) {
            uneven += image.pixels[i] != image.pixels[0];
            if (c.transparent)
                uneven += image.alpha[i] != 0;
        }
        EXPECT_EQ(uneven, 0);
    }
}

TEST_F(BoundedLoad, TheBudgetIsASetting)
{
    EXPECT_EQ(plat::LoadMemoryBudget(), plat::kDefaultLoadMemoryBudget);
    const std::wstring path = folder.Put("p.png", EncodePng(Gradient(300, 200, false), PngKind::Rgba));
    fx::Image image;
    // 300 x 200 at its own size: a bitmap of 240,000 bytes and planes of
    // 180,000, besides the decoder's rows and tables (about 270,000).
    plat::SetLoadMemoryBudget(600 * 1024);
    EXPECT_FALSE(fx::LoadImageW(image, path.c_str(), -1, -1, 0x400));
    EXPECT_NE(std::string(fx::LastError()).find("memory budget"), std::string::npos);
    EXPECT_EQ(image.pixels, nullptr);
    // A small target fits the same budget.
    EXPECT_TRUE(fx::LoadImageW(image, path.c_str(), 60, 40, 0x400)) << fx::LastError();

    ASSERT_EQ(setenv("VELT_LOAD_MEMORY", "2", 1), 0);
    plat::SetLoadMemoryBudget(0);
    EXPECT_EQ(plat::LoadMemoryBudget(), std::uint64_t{2} << 20);
    EXPECT_TRUE(fx::LoadImageW(image, path.c_str(), -1, -1, 0x400)) << fx::LastError();
    ASSERT_EQ(unsetenv("VELT_LOAD_MEMORY"), 0);
    plat::SetLoadMemoryBudget(0);
    EXPECT_EQ(plat::LoadMemoryBudget(), plat::kDefaultLoadMemoryBudget);
}

TEST_F(BoundedLoad, TrailingDataIsNeverRead)
{
    // A small PNG followed by a gigabyte of zeros (a hole in the file): the
    // load reads up to the end chunk and stops.
    const Argb source = Gradient(16, 12, false);
    const std::string host = folder.host() + "/tail.png";
    WriteWithTrailingZeros(host, EncodePng(source, PngKind::Rgba), std::uint64_t{1} << 30);
    fx::Image image;
    ASSERT_TRUE(fx::LoadImageW(image, L"\\tail.png", -1, -1, 0x400)) << fx::LastError();
    ASSERT_EQ(image.width, 16);
    EXPECT_EQ(image.pixels[5], Reference565(source.At(5, 0)));
}

// --- Rows resampled as they come ------------------------------------------

// The streaming resampler fed the picture's rows, against Resample on the
// whole picture: the same bytes.
void ExpectStreamingMatchesWhole(const Argb& source, bool hasAlpha, std::uint32_t w, std::uint32_t h,
                                 InterpolationHint hint)
{
    plat::imaging::Picture whole;
    ASSERT_TRUE(plat::imaging::AllocatePicture(&whole, source.width, source.height));
    std::memcpy(whole.argb.get(), source.pixels.data(), 4 * source.pixels.size());
    std::vector<std::uint32_t> expected(std::size_t{w} * h);
    ASSERT_TRUE(plat::imaging::Resample(&whole, hasAlpha, w, h, hint, expected.data()));

    std::vector<std::uint32_t> actual(std::size_t{w} * h, 0xDEADBEEFu);
    plat::imaging::StreamingResampler sink(hasAlpha, w, h, hint, actual.data());
    ASSERT_TRUE(sink.Begin(source.width, source.height));
    std::vector<std::uint32_t> row(source.width);
    for (int y = 0; y < source.height; ++y) {
        std::memcpy(row.data(), &source.pixels[std::size_t(y) * source.width], 4 * row.size());
        ASSERT_TRUE(sink.Row(row.data()));
    }
    EXPECT_TRUE(sink.Done());
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < actual.size(); ++i)
        wrong += actual[i] != expected[i];
    EXPECT_EQ(wrong, 0u);
}

TEST(StreamingResampler, GivesTheBytesOfTheWholePictureResampler)
{
    const unsigned seed = 1213;
    std::mt19937 random(seed);
    struct Size {
        int sw, sh;
        std::uint32_t w, h;
    };
    // Shrinks under and over the block factor, enlargements, one extra
    // column (the odd-width padding), single rows and columns.
    for (const Size s :
         {Size{97, 61, 40, 30}, Size{640, 480, 426, 320}, Size{1000, 300, 37, 11}, Size{75, 40, 76, 40},
          Size{13, 9, 50, 31}, Size{300, 1, 7, 1}, Size{1, 200, 1, 9}, Size{5, 5, 1, 1}, Size{257, 129, 64, 320}}) {
        Argb source = Gradient(s.sw, s.sh, false);
        for (std::uint32_t& p : source.pixels)
            p ^= random() & 0x0F0F0F0Fu; // texture, so that every tap counts
        for (const bool alpha : {false, true}) {
            Argb picture = source;
            if (!alpha)
                for (std::uint32_t& p : picture.pixels)
                    p |= 0xFF000000u;
            for (const InterpolationHint hint :
                 {InterpolationHintDefault, InterpolationHintAveraging, InterpolationHintBicubic}) {
                SCOPED_TRACE(testing::Message() << s.sw << " x " << s.sh << " to " << s.w << " x " << s.h << " hint "
                                                << hint << (alpha ? " alpha" : "") << " seed " << seed);
                ExpectStreamingMatchesWhole(picture, alpha, s.w, s.h, hint);
            }
        }
    }
}

} // namespace
