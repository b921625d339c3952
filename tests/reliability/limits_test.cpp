// The size limits of the imaging service, whatever a file says: a side over
// 16384 or more than 64 megapixels is refused from the headers, before any
// large allocation, by every decoder and by LoadImageW. The files are crafted
// headers that promise such pictures (complete where the format lets a
// decoder check, so that the limit and nothing else refuses them).
#include "load/picture_files.h"
#include "platform/imaging_objects.h"
#include "platform/picture.h"
#include "support/display_session.h"
#include "support/failing_allocator.h"

#include <velt/velt.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>
#include <zlib.h>

#if defined(__SANITIZE_ADDRESS__)
#define VELT_WATCH_MALLOC 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELT_WATCH_MALLOC 1
#endif
#endif
#if defined(VELT_WATCH_MALLOC)
// The sanitizer runtime's hook (declared here: GCC ships no header for it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
#endif

namespace {

using velt_test::Bytes;
using velt_test::PngHeader;
using velt_test::PutLe16;
using velt_test::PutLe32;
namespace allocation = velt_test::allocation;

// The largest single allocation made while a watch is on: operator new
// always (the decoders' pixel buffers), and under the address sanitizer
// every malloc too (the C libraries' own buffers).
std::size_t largestMalloc = 0;
bool watchingMalloc = false;

#if defined(VELT_WATCH_MALLOC)
void OnMalloc(const volatile void*, std::size_t size)
{
    if (watchingMalloc)
        largestMalloc = std::max(largestMalloc, size);
}
void OnFree(const volatile void*) {}
const bool hooksInstalled = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
#endif

template <typename Call> std::size_t LargestAllocation(Call call)
{
#if defined(VELT_WATCH_MALLOC)
    EXPECT_TRUE(hooksInstalled);
#endif
    largestMalloc = 0;
    watchingMalloc = true;
    allocation::StartRecording();
    call();
    const int count = allocation::StopRecording();
    watchingMalloc = false;
    std::size_t largest = largestMalloc;
    for (int i = 0; i < count; ++i)
        largest = std::max(largest, allocation::Recorded(i));
    return largest;
}

// A real 8 x 8 JPEG (baseline or progressive) whose frame header is patched
// to the size.
Bytes JpegHeader(std::uint32_t width, std::uint32_t height, bool progressive)
{
    velt_test::JpegOptions options;
    options.progressive = progressive;
    Bytes jpeg = velt_test::EncodeJpeg(velt_test::Solid(8, 8, 0xFF808080u), options);
    const std::uint8_t marker = progressive ? 0xC2 : 0xC0;
    for (std::size_t i = 0; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == marker) {
            jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<std::uint8_t>(height);
            jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<std::uint8_t>(width);
            return jpeg;
        }
    }
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

// A 1 x 1 GIF with its logical screen and its frame patched: the canvas is
// the screen grown to hold the frame at its offset.
Bytes GifHeader(std::uint32_t screenW, std::uint32_t screenH, std::uint32_t left, std::uint32_t top,
                std::uint32_t frameW, std::uint32_t frameH)
{
    Bytes gif = velt_test::EncodeGif(1, 1, {0}, {0x000000, 0xFFFFFF});
    PutLe16(gif, 6, screenW);
    PutLe16(gif, 8, screenH);
    // The global colour table follows the 13-byte screen descriptor; the
    // frame's descriptor (',' left top width height) comes next.
    const std::size_t table = gif[10] & 0x80 ? 3u << ((gif[10] & 7) + 1) : 0;
    const std::size_t frame = 13 + table;
    EXPECT_EQ(gif[frame], ',');
    PutLe16(gif, frame + 1, left);
    PutLe16(gif, frame + 3, top);
    PutLe16(gif, frame + 5, frameW);
    PutLe16(gif, frame + 7, frameH);
    return gif;
}

// A complete 1-bit BMP of the size (negative height: top-down), every row
// present, so that only the limit can refuse it.
Bytes BmpOfSize(std::int32_t width, std::int32_t height)
{
    Bytes bmp = velt_test::EncodeBmp(velt_test::Solid(4, 4, 0xFF000000u), velt_test::BmpKind::Indexed1, false);
    const std::uint32_t offset = bmp[10] | (bmp[11] << 8) | (bmp[12] << 16) | (static_cast<std::uint32_t>(bmp[13]) << 24);
    const std::uint64_t rows = static_cast<std::uint64_t>(height < 0 ? -static_cast<std::int64_t>(height) : height);
    const std::uint64_t rowBytes = (std::uint64_t(width) + 31) / 32 * 4;
    bmp.resize(offset + rowBytes * rows, 0x55);
    PutLe32(bmp, 2, static_cast<std::uint32_t>(bmp.size()));
    PutLe32(bmp, 18, static_cast<std::uint32_t>(width));
    PutLe32(bmp, 22, static_cast<std::uint32_t>(height));
    PutLe32(bmp, 34, 0);
    return bmp;
}

struct Crafted {
    std::string name;
    Bytes bytes;
};

std::vector<Crafted> OverTheLimits()
{
    std::vector<Crafted> files;
    for (const bool progressive : {false, true}) {
        const std::string kind = progressive ? "progressive jpeg " : "jpeg ";
        files.push_back({kind + "16385 x 8", JpegHeader(16385, 8, progressive)});
        files.push_back({kind + "8 x 16385", JpegHeader(8, 16385, progressive)});
        files.push_back({kind + "8192 x 8193", JpegHeader(8192, 8193, progressive)});
        files.push_back({kind + "65535 x 65535", JpegHeader(65535, 65535, progressive)});
    }
    files.push_back({"png 16385 x 1", PngHeader(16385, 1)});
    files.push_back({"png 1 x 16385", PngHeader(1, 16385)});
    files.push_back({"png 8192 x 8193", PngHeader(8192, 8193)});
    files.push_back({"png 2^31-1 square", PngHeader(0x7FFFFFFF, 0x7FFFFFFF)});
    files.push_back({"gif screen 16385 x 1", GifHeader(16385, 1, 0, 0, 1, 1)});
    files.push_back({"gif frame past 16384", GifHeader(1, 1, 16384, 0, 1, 1)});
    files.push_back({"gif frame 8192 x 8193", GifHeader(1, 1, 0, 0, 8192, 8193)});
    files.push_back({"gif offsets and sizes at 65535", GifHeader(65535, 65535, 65535, 65535, 65535, 65535)});
    files.push_back({"bmp 16385 x 1", BmpOfSize(16385, 1)});
    files.push_back({"bmp 1 x 16385", BmpOfSize(1, 16385)});
    files.push_back({"bmp top-down 1 x -16385", BmpOfSize(1, -16385)});
    files.push_back({"bmp 8192 x 8193", BmpOfSize(8192, 8193)});
    return files;
}

// Well-formed headers on the limits' edges, to show the files above are
// refused for their size and not for some other fault of the crafting.
std::vector<Crafted> OnTheLimits()
{
    return {
        {"jpeg 16384 x 8", JpegHeader(16384, 8, false)},
        {"jpeg 8192 x 8192", JpegHeader(8192, 8192, false)},
        {"png 16384 x 1", PngHeader(16384, 1)},
        {"png 8192 x 8192", PngHeader(8192, 8192)},
        {"gif screen 16384 x 1", GifHeader(16384, 1, 0, 0, 1, 1)},
        {"gif frame 8192 x 8192", GifHeader(1, 1, 0, 0, 8192, 8192)},
        {"bmp 16384 x 1", BmpOfSize(16384, 1)},
        {"bmp 8192 x 8192", BmpOfSize(8192, 8192)},
    };
}

// No allocation of more than this is needed to refuse a file (beyond a copy
// of the file itself, when it is read from disk).
constexpr std::size_t kSmallAllocation = 1 << 20;

TEST(Limits, HeadersOnTheLimitsOpen)
{
    for (const Crafted& file : OnTheLimits()) {
        SCOPED_TRACE(file.name);
        plat::imaging::PictureInfo info;
        EXPECT_TRUE(plat::imaging::ReadPictureInfo(file.bytes.data(), file.bytes.size(), &info));
    }
}

TEST(Limits, DecodersRefuseOverTheLimitsBeforeAnyLargeAllocation)
{
    for (const Crafted& file : OverTheLimits()) {
        SCOPED_TRACE(file.name);
        bool opened = true;
        bool decoded = true;
        plat::imaging::Picture picture;
        const std::size_t largest = LargestAllocation([&] {
            plat::imaging::PictureInfo info;
            opened = plat::imaging::ReadPictureInfo(file.bytes.data(), file.bytes.size(), &info);
            decoded = plat::imaging::DecodePicture(file.bytes.data(), file.bytes.size(), 1, 1, &picture);
        });
        EXPECT_FALSE(opened);
        EXPECT_FALSE(decoded);
        EXPECT_EQ(picture.argb, nullptr);
        EXPECT_LE(largest, kSmallAllocation);
    }
}

TEST(Limits, LoadImageRefusesOverTheLimitsAndKeepsTheRecord)
{
    velt_test::DisplaySession session(velt_test::Display(240, 320));
    ASSERT_TRUE(session.StartFullScreen());
    velt_test::DeviceFolder folder;
    for (const Crafted& file : OverTheLimits()) {
        SCOPED_TRACE(file.name);
        const std::wstring path = folder.Put("crafted", file.bytes);
        fx::Image image;
        fx::CreateImage(image, 3, 2, false);
        unsigned short* const pixels = image.pixels;
        bool bySize = true;
        bool byScale = true;
        const std::size_t largest = LargestAllocation([&] {
            bySize = fx::LoadImageW(image, path.c_str(), 20, 10, 0x400);
            byScale = fx::LoadImageW(image, path.c_str(), 0.001, 0.001, InterpolationHintBilinear, 0);
        });
        EXPECT_FALSE(bySize);
        EXPECT_FALSE(byScale);
        EXPECT_EQ(image.pixels, pixels);
        EXPECT_EQ(image.width, 3);
        EXPECT_EQ(image.height, 2);
        EXPECT_LE(largest, file.bytes.size() + kSmallAllocation);
    }
}

} // namespace
