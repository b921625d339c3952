// The loading calls beside the designed ones: host paths in UTF-8, the
// contain mode, the size of a picture without decoding it, and the reason
// of a failed load in fx::LastError. Checked against the designed loader's
// own pictures.
#include "load/large_files.h"
#include "load/load_fixture.h"

#include <velt/platform_control.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace velt_test;

using LoadingApi = StartedLoader;

void WriteHost(const std::string& name, const Bytes& bytes)
{
    // The bytes are written in binary mode, so they reach the host file unchanged.
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Both records hold the same picture.
void ExpectSameImage(const fx::Image& actual, const fx::Image& expected)
{
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    // The sizes and the presence of alpha match first, so the loop below reads both planes in the
    // same bounds.
    ASSERT_EQ(actual.alpha != nullptr, expected.alpha != nullptr);
    // The count is taken in size_t, so width times height cannot overflow int.
    const std::size_t count = static_cast<std::size_t>(actual.width) * actual.height;
    int wrong = 0;
    for (std::size_t i = 0; i < count; ++i) {
        wrong += actual.pixels[i] != expected.pixels[i];
        if (actual.alpha)
            wrong += actual.alpha[i] != expected.alpha[i];
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(LoadingApi, HostPathsInUtf8LoadWhatTheSystemPathLoads)
{
    const Bytes jpeg = EncodeJpeg(Gradient(75, 40, true));
    std::filesystem::create_directory(folder.host() + "/Fotos \xC3\xBC");
    WriteHost(folder.host() + "/Fotos \xC3\xBC/Bl\xC3\xBCte.jpg", jpeg);
    fx::Image designed;
    // The device-path load is the reference that every host-path form must reproduce.
    ASSERT_TRUE(
        fx::LoadImageW(designed, L"\\Fotos \u00FC\\Bl\u00FCte.jpg", 1.0, 1.0, InterpolationHintAveraging, 0x400));

    const std::string absolute = folder.host() + "/Fotos \xC3\xBC/Bl\xC3\xBCte.jpg";
    fx::Image byName;
    // An absolute UTF-8 host path must load the same picture. On failure, LastError explains why.
    ASSERT_TRUE(fx::LoadImageW(byName, absolute.c_str(), 1.0, 1.0, InterpolationHintAveraging, 0x400))
        << fx::LastError();
    ExpectSameImage(byName, designed);
    fx::Image byPath;
    ASSERT_TRUE(fx::LoadImageW(byPath, std::filesystem::path(u8"Fotos ü") / u8"Blüte.jpg", 1.0, 1.0,
                               InterpolationHintAveraging, 0x400) == false); // relative: not from the device root
    ASSERT_TRUE(fx::LoadImageW(byPath, std::filesystem::path(absolute), -1, -1, 0x400)) << fx::LastError();
    ExpectSameImage(byPath, designed);

    // Relative to the working folder.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.host());
    fx::Image relative;
    // A relative UTF-8 path is resolved from the working folder, and the covering load at 40 x 40
    // is compared with the same load by device path.
    const bool loaded = fx::LoadImageW(relative, "Fotos \xC3\xBC/Bl\xC3\xBCte.jpg", 40, 40, 0);
    std::filesystem::current_path(before);
    ASSERT_TRUE(loaded) << fx::LastError();
    fx::Image covering;
    ASSERT_TRUE(fx::LoadImageW(covering, L"\\Fotos \u00FC\\Bl\u00FCte.jpg", 40, 40, 0));
    ExpectSameImage(relative, covering);
}

TEST_F(LoadingApi, HostPathsAreNotMappedLikeSystemPaths)
{
    const Bytes png = EncodePng(Gradient(6, 4, false), PngKind::Rgba);
    // A backslash is part of a host name; case is not ignored; "/" is the
    // machine's root, not the device root.
    WriteHost(folder.host() + "/a\\b.png", png);
    WriteHost(folder.host() + "/Case.png", png);
    fx::Image image;
    EXPECT_TRUE(fx::LoadImageW(image, (folder.host() + "/a\\b.png").c_str(), -1, -1, 0x400)) << fx::LastError();
    EXPECT_FALSE(fx::LoadImageW(image, (folder.host() + "/a/b.png").c_str(), -1, -1, 0x400));
    EXPECT_FALSE(fx::LoadImageW(image, (folder.host() + "/case.png").c_str(), -1, -1, 0x400));
    EXPECT_TRUE(fx::LoadImageW(image, L"\\case.png", -1, -1, 0x400)); // the system ignores case
    // On the host, "/Case.png" means the machine's root, where no such file is expected.
    EXPECT_FALSE(fx::LoadImageW(image, "/Case.png", -1, -1, 0x400));
    EXPECT_FALSE(fx::LoadImageW(image, static_cast<const char*>(nullptr), -1, -1, 0x400));
    EXPECT_FALSE(fx::LoadImageW(image, nullptr, -1, -1, 0x400));
}

struct ContainCase {
    const char* name;
    int pictureWidth, pictureHeight;
    int width, height, flags;
    int expectWidth, expectHeight;
};

class Contain : public StartedLoader, public testing::WithParamInterface<ContainCase> {};

TEST_P(Contain, LargestPictureInsideTheTargetWithItsAspect)
{
    const ContainCase& c = GetParam();
    const std::wstring path =
        folder.Put("p.png", EncodePng(Gradient(c.pictureWidth, c.pictureHeight, false), PngKind::Rgba));
    fx::Image image;
    // fx::LoadContain is added to each case's own flags.
    ASSERT_TRUE(fx::LoadImageW(image, path.c_str(), c.width, c.height, c.flags | fx::LoadContain)) << fx::LastError();
    EXPECT_EQ(image.width, c.expectWidth);
    EXPECT_EQ(image.height, c.expectHeight);
    // The picture is the one covering exactly that size: nothing cropped
    // but rounding, nothing stretched.
    fx::Image covering;
    // Clearing 0x400 and the factor bits 0x002 and 0x004 gives a covering load of exactly the
    // expected size, which is the picture the contain load must equal.
    ASSERT_TRUE(fx::LoadImageW(covering, path.c_str(), c.expectWidth, c.expectHeight, c.flags & ~0x406));
    ExpectSameImage(image, covering);
}

INSTANTIATE_TEST_SUITE_P(Cases, Contain,
                         testing::Values(ContainCase{"landscapeInPortrait", 640, 480, 240, 320, 0, 240, 180},
                                         ContainCase{"portraitInLandscape", 480, 640, 320, 240, 0, 180, 240},
                                         ContainCase{"sameAspect", 480, 640, 240, 320, 0, 240, 320},
                                         ContainCase{"roundedOddWidth", 100, 300, 101, 101, 0, 34, 101},
                                         ContainCase{"oddTargetWidth", 300, 100, 101, 101, 0, 101, 34},
                                         ContainCase{"enlarged", 30, 20, 300, 300, 0, 300, 200},
                                         ContainCase{"thinAtLeastOnePixel", 1000, 2, 50, 50, 0, 50, 1},
                                         ContainCase{"winsOverWholePicture", 640, 480, 240, 320, 0x400, 240, 180},
                                         ContainCase{"halfOfTheTarget", 640, 480, 480, 640, 0x004, 240, 180},
                                         ContainCase{"ownSizeTimesFactor", 640, 480, -1, -1, 0x004, 320, 240}),
                         [](const testing::TestParamInfo<ContainCase>& info) { return std::string(info.param.name); });

TEST_F(LoadingApi, ContainRefusesEmptyTargets)
{
    const std::wstring path = folder.Put("p.png", EncodePng(Gradient(20, 10, false), PngKind::Rgba));
    fx::Image image;
    FillOldPicture(image);
    const unsigned short* pixels = image.pixels;
    const unsigned char* alpha = image.alpha;
    // A zero side leaves nothing to fit into, so both loads fail and keep the record.
    EXPECT_FALSE(fx::LoadImageW(image, path.c_str(), 0, 10, fx::LoadContain));
    EXPECT_FALSE(fx::LoadImageW(image, path.c_str(), 10, 0, fx::LoadContain));
    ExpectOldPicture(image, pixels, alpha);
    // A target past the limits is fine: only the contained size is made.
    EXPECT_TRUE(fx::LoadImageW(image, path.c_str(), 16385, 10, fx::LoadContain));
    EXPECT_EQ(image.width, 20);
}

TEST_F(LoadingApi, PictureSizeWithoutDecodingMatchesAnOwnSizeLoad)
{
    // The GIF's screen of 9 x 7 is larger than its 3 x 2 frame placed at (2, 1), and the size
    // reported is the screen's.
    GifOptions screen;
    screen.screenWidth = 9;
    screen.screenHeight = 7;
    screen.left = 2;
    screen.top = 1;
    struct Case {
        const char* name;
        Bytes file;
        int width, height;
    };
    const Case cases[] = {
        {"png", EncodePng(Gradient(75, 40, false), PngKind::Rgba), 75, 40},
        {"jpeg", EncodeJpeg(Gradient(33, 64, true)), 33, 64},
        {"progressive jpeg", EncodeJpeg(Gradient(50, 20, true), {90, false, true, false}), 50, 20},
        {"gif screen", EncodeGif(3, 2, {0, 1, 1, 0, 1, 0}, {0x000000, 0xFF8000}, screen), 9, 7},
        {"bmp", EncodeBmp(Gradient(10, 6, false), BmpKind::Argb32, false), 10, 6},
        // The size alone counts: 64 megapixels in a few kilobytes.
        {"png at the limits", EncodeZeroPng(16384, 4096), 16384, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring path = folder.Put("p", c.file);
        // The values -5 are sentinels, so a call that returns true without writing the size is
        // caught.
        int w = -5, h = -5;
        ASSERT_TRUE(fx::GetImageSize(path.c_str(), w, h)) << fx::LastError();
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        w = h = -5;
        // The same file is measured through a UTF-8 host path and through a filesystem path.
        ASSERT_TRUE(fx::GetImageSize((folder.host() + "/p").c_str(), w, h));
        EXPECT_EQ(w, c.width);
        w = h = -5;
        ASSERT_TRUE(fx::GetImageSize(std::filesystem::path(folder.host()) / "p", w, h));
        EXPECT_EQ(h, c.height);
        // Only the small pictures are decoded. The 16384 x 4096 one is measured, never loaded.
        if (c.width < 1000) {
            fx::Image image;
            ASSERT_TRUE(fx::LoadImageW(image, path.c_str(), -1, -1, 0x400));
            EXPECT_EQ(image.width, c.width + c.width % 2); // the load pads an odd width
            EXPECT_EQ(image.height, c.height);
        }
    }
    int w = 7, h = 8;
    EXPECT_FALSE(fx::GetImageSize(L"\\missing.png", w, h));
    // A failed call leaves both outputs as they were.
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 8);
    EXPECT_NE(std::string(fx::LastError()).find("no such file"), std::string::npos);
}

TEST_F(LoadingApi, EveryFailureSaysWhichFileAndWhy)
{
    Bytes truncated = EncodeJpeg(Gradient(64, 48, true));
    truncated.resize(truncated.size() / 2);
    const std::wstring text = folder.Put("notes.png", Bytes{'h', 'e', 'l', 'l', 'o', '\n'});
    const std::wstring cut = folder.Put("cut.jpg", truncated);
    // A header 16385 wide is one past the largest size the tests accept, namely 16384.
    const std::wstring huge = folder.Put("huge.png", PngHeader(16385, 1));
    const std::wstring bomb = folder.Put("bomb.jpg", EncodeFlatJpeg({16384, 4096, false, true, 8}));
    const std::wstring wide = folder.Put("wide.png", EncodeZeroPng(16384, 4096));
    const std::wstring good = folder.Put("good.png", EncodePng(Gradient(20, 10, false), PngKind::Rgba));
    folder.MakeFolder("folder.png");
    struct Case {
        const char* name;
        std::wstring path;
        int width, height, flags;
        bool started;
        const char* file;
        const char* cause;
    };
    const Case cases[] = {
        {"missing file", L"\\missing.png", -1, -1, 0x400, true, "missing.png", "no such file"},
        {"a folder", L"\\folder.png", -1, -1, 0x400, true, "folder.png", "not a readable file"},
        {"text named .png", text, -1, -1, 0x400, true, "notes.png", "not a picture"},
        {"truncated jpeg", cut, -1, -1, 0x400, true, "cut.jpg", "truncated or corrupt"},
        {"over the size limits", huge, -1, -1, 0x400, true, "huge.png", "size limits"},
        {"over the memory budget", wide, -1, -1, 0x400, true, "wide.png", "memory budget"},
        {"over the work budget", bomb, 240, 320, 0, true, "bomb.jpg", "work budget"},
        {"bad target size", good, 0, 10, 0x400, true, "good.png", "bad target size"},
        {"target over the limits", good, 16385, 2, 0x400, true, "good.png", "bad target size"},
        {"not started", good, -1, -1, 0x400, false, "good.png", "not started"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The started flag is set for each case and restored right after the load, so the good
        // load at the end of the pass always runs started.
        fx_impl::context.initialised = c.started;
        fx::Image image;
        EXPECT_FALSE(fx::LoadImageW(image, c.path.c_str(), c.width, c.height, c.flags));
        fx_impl::context.initialised = true;
        const std::string message = fx::LastError();
        EXPECT_NE(message.find(c.file), std::string::npos) << message;
        EXPECT_NE(message.find(c.cause), std::string::npos) << message;
        // Each message must name the file and the cause on a single line.
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        // A success clears it.
        ASSERT_TRUE(fx::LoadImageW(image, good.c_str(), -1, -1, 0x400));
        EXPECT_STREQ(fx::LastError(), "");
    }
}

} // namespace
