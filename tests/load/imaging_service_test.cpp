// The platform's imaging service through its own interface: the component
// runtime, the factory's bitmaps for every hint, and locking.
#include "load/picture_files.h"
#include "platform/imaging.h"
#include "platform/imaging_objects.h"

#include <velt/platform_control.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

using namespace velt_test;

// Before the runtime is initialised, creation of the factory fails. Afterwards, each malformed
// request fails, an injected factory failure makes even a valid request fail, and once the
// injection is cleared a valid request succeeds. Every failure also nulls the out pointer.
TEST(ComponentRuntime, CreatesOnlyTheImagingFactoryAfterInitialisation)
{
    // The out pointer starts at 1 rather than null, so a call that fails without clearing it is
    // caught by the check below.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_LT(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_ImagingFactory, &object), 0);
    EXPECT_EQ(object, nullptr);

    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    // A second initialisation is accepted and counted, which is why CoUninitialize is called twice
    // at the end.
    EXPECT_GE(CoInitializeEx(nullptr, COINIT_MULTITHREADED), 0); // again: fine, counted
    Guid otherClass = CLSID_ImagingFactory;
    // Flipping the lowest bit of the last byte gives a class id that differs from the factory's in
    // that single bit.
    otherClass.data4[7] ^= 1;
    int outer = 0;
    struct Request {
        const char* name;
        Guid classId;
        void* outer;
        std::uint32_t context;
        Guid interfaceId;
    };
    // Each request differs from the valid one in one field only: an unknown class, the class id
    // passed as the interface id, a non-null outer object (aggregation), or context 4 instead of
    // in-process.
    for (const Request& r :
         {Request{"other class", otherClass, nullptr, CLSCTX_INPROC_SERVER, IID_ImagingFactory},
          Request{"other interface", CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, CLSID_ImagingFactory},
          Request{"aggregated", CLSID_ImagingFactory, &outer, CLSCTX_INPROC_SERVER, IID_ImagingFactory},
          Request{"out of process", CLSID_ImagingFactory, nullptr, 4, IID_ImagingFactory}}) {
        object = reinterpret_cast<void*>(1);
        EXPECT_LT(CoCreateInstance(r.classId, r.outer, r.context, r.interfaceId, &object), 0) << r.name;
        EXPECT_EQ(object, nullptr) << r.name;
    }

    plat::Failures failures;
    failures.imagingFactory = true;
    // While the injected factory failure is active, even the valid request below must fail.
    plat::InjectFailures(failures);
    EXPECT_LT(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_ImagingFactory, &object), 0);
    EXPECT_EQ(object, nullptr);
    // Default-constructed Failures clears every injection, so the next creation succeeds.
    plat::InjectFailures(plat::Failures{});

    ASSERT_EQ(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_ImagingFactory, &object), S_OK);
    ASSERT_NE(object, nullptr);
    // A release count of 0 shows the caller's reference was the only one held.
    EXPECT_EQ(static_cast<ImagingFactory*>(object)->Release(), 0u);
    CoUninitialize();
    CoUninitialize();
}

// A factory and an image object opened from bytes, released at the end.
class Service : public testing::Test {
protected:
    // The factory is taken directly from the platform call, not through CoCreateInstance, so these
    // tests do not depend on the class-id checks above.
    void SetUp() override
    {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        factory = plat::imaging::NewImagingFactory();
        ASSERT_NE(factory, nullptr);
    }
    // Images are released before the factory, and the runtime is uninitialised last, matching the
    // single initialisation in SetUp.
    void TearDown() override
    {
        for (ImageObject* image : images)
            image->Release();
        factory->Release();
        CoUninitialize();
    }
    // Only non-null images are recorded for TearDown to release. A failed open is reported through
    // EXPECT and returns null, so callers that go on must check it.
    ImageObject* Open(const Bytes& bytes)
    {
        ImageObject* image = nullptr;
        EXPECT_EQ(plat::imaging::OpenImageFromBuffer(bytes, &image), S_OK);
        if (image)
            images.push_back(image);
        return image;
    }
    // The bitmap's pixels, or an empty picture when creation failed.
    Argb Resampled(ImageObject* image, std::uint32_t width, std::uint32_t height, InterpolationHint hint)
    {
        BitmapObject* bitmap = nullptr;
        Argb out;
        // A failed creation returns the default Argb, whose empty pixels let a caller assert on
        // the size.
        if (factory->CreateBitmapFromImage(image, width, height, PixelFormat32bppARGB, hint, &bitmap) < 0)
            return out;
        // The rectangle's right and bottom edges are exclusive, so {0, 0, width, height} covers
        // the whole bitmap.
        const tagRECT all = {0, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
        BitmapData data = {};
        EXPECT_EQ(bitmap->LockBits(&all, ImageLockModeRead | ImageLockModeWrite, PixelFormat32bppARGB, &data), S_OK);
        // The stride must be exactly four bytes per pixel with no row padding, so the single
        // contiguous copy below reads width x height words in row order.
        EXPECT_EQ(data.stride, static_cast<std::int32_t>(4 * width));
        const auto* p = static_cast<const std::uint32_t*>(data.scan0);
        out.width = static_cast<int>(width);
        out.height = static_cast<int>(height);
        out.pixels.assign(p, p + std::size_t{width} * height);
        EXPECT_EQ(bitmap->UnlockBits(&data), S_OK);
        // The bitmap is released here, so no reference outlives this helper.
        EXPECT_EQ(bitmap->Release(), 0u);
        return out;
    }

    ImagingFactory* factory = nullptr;
    std::vector<ImageObject*> images;
};

// These are the five hints that the per-hint loops below cover.
constexpr InterpolationHint kHints[] = {InterpolationHintDefault, InterpolationHintNearestNeighbor,
                                        InterpolationHintBilinear, InterpolationHintAveraging,
                                        InterpolationHintBicubic};

// Returns the 8-bit channel at the given bit offset of an ARGB word: 24 alpha, 16 red, 8 green, 0
// blue. For example, Channel(0xFF3C78B4, 8) is 0x78, or 120.
int Channel(std::uint32_t p, int shift)
{
    return static_cast<int>((p >> shift) & 0xFF);
}

// An RGBA PNG is reported as 33 x 17 in 32-bit ARGB. A null info pointer fails, and a three-byte
// buffer that is no complete picture fails to open and nulls the preset out pointer.
TEST_F(Service, ImageInfoReportsSizeAndFormat)
{
    ImageObject* image = Open(EncodePng(Gradient(33, 17, false), PngKind::Rgba));
    ASSERT_NE(image, nullptr);
    ImageInfo info = {};
    ASSERT_EQ(image->GetImageInfo(&info), S_OK);
    EXPECT_EQ(info.width, 33u);
    EXPECT_EQ(info.height, 17u);
    EXPECT_EQ(info.pixelFormat, PixelFormat32bppARGB);
    EXPECT_LT(image->GetImageInfo(nullptr), 0);

    ImageObject* none = reinterpret_cast<ImageObject*>(1);
    EXPECT_LT(plat::imaging::OpenImageFromBuffer(Bytes{'G', 'I', 'F'}, &none), 0);
    EXPECT_EQ(none, nullptr);
}

// Every channel of every output pixel must stay within 1 of the source colour. This covers the
// same size, 1 x 1, enlargements, shrinks, and the extreme 400 x 3 aspect, for all five hints.
TEST_F(Service, SolidColourStaysSolidForEveryHintAndSize)
{
    ImageObject* image = Open(EncodePng(Solid(40, 30, 0xFF3C78B4u), PngKind::Rgb));
    ASSERT_NE(image, nullptr);
    struct Size {
        std::uint32_t w, h;
    };
    // The "wrong" count covers individual channels, so one bad pixel can add up to four.
    for (const InterpolationHint hint : kHints) {
        for (const Size s : {Size{40, 30}, Size{1, 1}, Size{7, 5}, Size{13, 90}, Size{97, 61}, Size{400, 3}}) {
            const Argb out = Resampled(image, s.w, s.h, hint);
            ASSERT_EQ(out.pixels.size(), std::size_t{s.w} * s.h) << "hint " << hint;
            int wrong = 0;
            for (std::uint32_t p : out.pixels)
                for (int shift : {0, 8, 16, 24})
                    wrong += std::abs(Channel(p, shift) - Channel(0xFF3C78B4u, shift)) > 1;
            EXPECT_EQ(wrong, 0) << "hint " << hint << " at " << s.w << " x " << s.h;
        }
    }
}

// A 5 x 3 source enlarged exactly three times each way must copy source pixel (x / 3, y / 3)
// exactly, with no tolerance. For example, output (7, 4) must equal source (2, 1).
TEST_F(Service, NearestRepeatsWholePixels)
{
    const Argb source = Gradient(5, 3, false);
    ImageObject* image = Open(EncodePng(source, PngKind::Rgba));
    const Argb out = Resampled(image, 15, 9, InterpolationHintNearestNeighbor);
    ASSERT_EQ(out.width, 15);
    int wrong = 0;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 15; ++x)
            wrong += out.At(x, y) != source.At(x / 3, y / 3);
    EXPECT_EQ(wrong, 0);
}

TEST_F(Service, EnlargingInterpolatesThroughTheSourcePixels)
{
    // Enlarged three times, the centre of every third output pixel falls on
    // a source pixel's centre, where an interpolating filter gives back the
    // source pixel itself.
    const Argb source = Gradient(7, 5, true);
    ImageObject* image = Open(EncodePng(source, PngKind::Rgb));
    // Nearest and default are left out: only interpolating filters are held to the centre
    // property. Alpha (shift 24) is checked too, though the RGB source is fully opaque.
    for (const InterpolationHint hint :
         {InterpolationHintBilinear, InterpolationHintAveraging, InterpolationHintBicubic}) {
        const Argb out = Resampled(image, 21, 15, hint);
        ASSERT_EQ(out.width, 21);
        int wrong = 0;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                for (int shift : {0, 8, 16, 24})
                    wrong +=
                        std::abs(Channel(out.At(3 * x + 1, 3 * y + 1), shift) - Channel(source.At(x, y), shift)) > 1;
        EXPECT_EQ(wrong, 0) << "hint " << hint;
    }
}

TEST_F(Service, HalvingAveragesEachBlockOfFour)
{
    // A fixed seed keeps the random source the same on every run. Each pixel is opaque with random
    // red, green and blue.
    std::mt19937 random(99);
    Argb source = Solid(12, 8, 0);
    for (std::uint32_t& p : source.pixels)
        p = 0xFF000000u | (random() & 0xFFFFFF);
    ImageObject* image = Open(EncodePng(source, PngKind::Rgb));
    // 12 x 8 to 6 x 4 is an exact halving, so each output pixel covers one 2 x 2 block of the
    // source.
    const Argb out = Resampled(image, 6, 4, InterpolationHintAveraging);
    ASSERT_EQ(out.width, 6);
    int wrong = 0;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            // Alpha is skipped because every source pixel is opaque.
            for (int shift : {0, 8, 16}) {
                const int sum = Channel(source.At(2 * x, 2 * y), shift) + Channel(source.At(2 * x + 1, 2 * y), shift) +
                                Channel(source.At(2 * x, 2 * y + 1), shift) +
                                Channel(source.At(2 * x + 1, 2 * y + 1), shift);
                // Comparing 4 x output with the block's sum avoids rounding the mean: a difference
                // of at most 4 means the output lies within 1 of the mean.
                wrong += std::abs(4 * Channel(out.At(x, y), shift) - sum) > 4; // within one step of the mean
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// A checkerboard of single black and white pixels.
Argb Checkerboard(int width, int height)
{
    Argb out = Solid(width, height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out.pixels[static_cast<std::size_t>(y) * width + x] = (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u;
    return out;
}

TEST_F(Service, AveragingShrinksDoNotAlias)
{
    // Shrunk by any factor, a fine checkerboard must come out an even grey;
    // a filter that samples (nearest) turns it into black or white blocks.
    struct Case {
        int width, height;
        std::uint32_t w, h;
    };
    // The cases include exact factors (64 to 16), uneven ones (96 x 60 to 37 x 23), and extreme
    // ratios such as 4096 x 8 to 3 x 2.
    for (const Case c : {Case{64, 64, 16, 16}, Case{96, 60, 37, 23}, Case{300, 200, 11, 7}, Case{4096, 8, 3, 2},
                         Case{2000, 1000, 90, 45}}) {
        ImageObject* image = Open(EncodePng(Checkerboard(c.width, c.height), PngKind::Rgb));
        for (const InterpolationHint hint :
             {InterpolationHintDefault, InterpolationHintAveraging, InterpolationHintBicubic}) {
            const Argb out = Resampled(image, c.w, c.h, hint);
            ASSERT_FALSE(out.pixels.empty());
            int worst = 0;
            for (std::uint32_t p : out.pixels)
                worst = std::max(worst, std::abs(Channel(p, 8) - 128));
            EXPECT_LE(worst, 12) << c.width << " x " << c.height << " to " << c.w << " x " << c.h << " hint " << hint;
        }
    }
}

TEST_F(Service, TransparentPixelsLendNoColourToTheirNeighbours)
{
    // Opaque red beside fully transparent black: every pixel that comes out
    // visible is red, with no dark fringe, enlarged or shrunk.
    Argb source = Solid(16, 16, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
            source.pixels[static_cast<std::size_t>(y) * 16 + x] = 0xFFFF0000u;
    ImageObject* image = Open(EncodePng(source, PngKind::Rgba));
    for (const InterpolationHint hint : kHints) {
        for (const std::uint32_t size : {5u, 9u, 16u, 50u}) {
            const Argb out = Resampled(image, size, size, hint);
            int fringe = 0;
            bool partlyTransparent = false;
            for (std::uint32_t p : out.pixels) {
                const int a = Channel(p, 24);
                partlyTransparent |= a > 0 && a < 255;
                // Pixels with alpha below 16 are too faint to judge. Any other pixel must be
                // nearly pure red: red at least 245, green and blue at most 8.
                if (a >= 16)
                    fringe += Channel(p, 16) < 245 || Channel(p, 8) > 8 || Channel(p, 0) > 8;
            }
            EXPECT_EQ(fringe, 0) << "hint " << hint << " size " << size;
            // At size 16 the mapping is one to one, and nearest never blends, so only the other
            // cases must produce some partly transparent pixels along the edge.
            if (hint != InterpolationHintNearestNeighbor && size != 16) {
                EXPECT_TRUE(partlyTransparent) << "hint " << hint << " size " << size;
            }
        }
    }
}

TEST_F(Service, BitmapRequestsOutsideTheLimitsOrFormatsFail)
{
    ImageObject* image = Open(EncodePng(Gradient(8, 8, true), PngKind::Rgb));
    struct Request {
        std::uint32_t w, h;
        PixelFormat format;
        int hint;
    };
    // Each request must fail: a zero side, a side of 16385, 8192 x 8193 (both sides within 16384
    // but the area just past 8192 x 8192), a width of 0xFFFFFFFF, a 24-bit format, and hints 5 and
    // -1. Every failure must also null the preset out pointer.
    for (const Request r : {Request{0, 8, PixelFormat32bppARGB, 3}, Request{8, 0, PixelFormat32bppARGB, 3},
                            Request{16385, 1, PixelFormat32bppARGB, 3}, Request{1, 16385, PixelFormat32bppARGB, 3},
                            Request{8192, 8193, PixelFormat32bppARGB, 3},
                            Request{0xFFFFFFFFu, 2, PixelFormat32bppARGB, 3}, Request{8, 8, PixelFormat24bppRGB, 3},
                            Request{8, 8, PixelFormat32bppARGB, 5}, Request{8, 8, PixelFormat32bppARGB, -1}}) {
        BitmapObject* bitmap = reinterpret_cast<BitmapObject*>(1);
        EXPECT_LT(
            factory->CreateBitmapFromImage(image, r.w, r.h, r.format, static_cast<InterpolationHint>(r.hint), &bitmap),
            0)
            << r.w << " x " << r.h;
        EXPECT_EQ(bitmap, nullptr);
    }
    BitmapObject* bitmap = nullptr;
    // A null source image must fail too.
    EXPECT_LT(factory->CreateBitmapFromImage(nullptr, 8, 8, PixelFormat32bppARGB, InterpolationHintAveraging, &bitmap),
              0);
}

TEST_F(Service, CorruptBodyFailsAtBitmapCreation)
{
    Bytes bytes = EncodePng(Gradient(64, 48, false), PngKind::Rgba);
    // Cutting the encoded PNG in half keeps the header intact, so the open succeeds. The broken
    // pixel data is found only when the bitmap is decoded.
    bytes.resize(bytes.size() / 2);
    ImageObject* image = Open(bytes); // the headers are whole
    ASSERT_NE(image, nullptr);
    BitmapObject* bitmap = reinterpret_cast<BitmapObject*>(1);
    EXPECT_LT(factory->CreateBitmapFromImage(image, 64, 48, PixelFormat32bppARGB, InterpolationHintAveraging, &bitmap),
              0);
    EXPECT_EQ(bitmap, nullptr);
}

TEST_F(Service, LockChecksItsArguments)
{
    ImageObject* image = Open(EncodePng(Gradient(6, 4, true), PngKind::Rgb));
    BitmapObject* bitmap = nullptr;
    ASSERT_EQ(factory->CreateBitmapFromImage(image, 6, 4, PixelFormat32bppARGB, InterpolationHintAveraging, &bitmap),
              S_OK);
    BitmapData data = {};
    const std::uint32_t mode = ImageLockModeRead | ImageLockModeWrite;
    // The rectangles are rejected in turn for a negative left edge, a right edge past width 6, a
    // bottom edge past height 4, zero width (left equal to right), and left greater than right.
    for (const tagRECT bad :
         {tagRECT{-1, 0, 6, 4}, tagRECT{0, 0, 7, 4}, tagRECT{0, 0, 6, 5}, tagRECT{3, 0, 3, 4}, tagRECT{4, 2, 2, 4}}) {
        EXPECT_LT(bitmap->LockBits(&bad, mode, PixelFormat32bppARGB, &data), 0);
    }
    const tagRECT all = {0, 0, 6, 4};
    // Lock modes 0 and 8 are rejected, as are a 565 format and a null data pointer.
    EXPECT_LT(bitmap->LockBits(&all, 0, PixelFormat32bppARGB, &data), 0);
    EXPECT_LT(bitmap->LockBits(&all, 8, PixelFormat32bppARGB, &data), 0);
    EXPECT_LT(bitmap->LockBits(&all, mode, PixelFormat16bppRGB565, &data), 0);
    EXPECT_LT(bitmap->LockBits(&all, mode, PixelFormat32bppARGB, nullptr), 0);
    // Unlocking a bitmap that holds no lock must fail.
    EXPECT_LT(bitmap->UnlockBits(&data), 0); // not locked

    ASSERT_EQ(bitmap->LockBits(&all, mode, PixelFormat32bppARGB, &data), S_OK);
    const auto* base = static_cast<const std::uint32_t*>(data.scan0);
    BitmapData second = {};
    // A second lock while the first is held must fail.
    EXPECT_LT(bitmap->LockBits(&all, mode, PixelFormat32bppARGB, &second), 0); // already locked
    ASSERT_EQ(bitmap->UnlockBits(&data), S_OK);

    // This check relies on the pixel buffer staying where the first lock reported it.
    const tagRECT part = {2, 1, 5, 3};
    ASSERT_EQ(bitmap->LockBits(&part, ImageLockModeRead, PixelFormat32bppARGB, &second), S_OK);
    // A partial lock points into the same buffer at row 1, column 2: base + 1 x 6 + 2, or 8 words
    // in. The stride stays a full row of 6 x 4 = 24 bytes, and the size is 5 - 2 = 3 by 3 - 1 = 2.
    EXPECT_EQ(second.scan0, base + 1 * 6 + 2);
    EXPECT_EQ(second.stride, 24);
    EXPECT_EQ(second.width, 3u);
    EXPECT_EQ(second.height, 2u);
    EXPECT_EQ(bitmap->UnlockBits(&second), S_OK);
    EXPECT_EQ(bitmap->Release(), 0u);
}

} // namespace
