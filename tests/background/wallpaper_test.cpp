// The wallpaper backdrop: the lookup order (the desktop settings' "Wall"
// value, then the standard files of the orientation, then black) against a
// device root and a registry made by each test, with the library started on
// the in-memory display.
#include "background/wallpaper.h"
#include "core/context.h"
#include "support/display_session.h"

#include <velt/platform.h>
#include <velt/platform_control.h>
#include <velt/velt.h>

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Builds the string from the slot's characters up to the first null, so a slot whose first
// character is null reads as empty.
std::wstring SlotText(const fx_impl::WallpaperSlot& slot)
{
    return std::wstring(slot.data());
}

// --- The tables ------------------------------------------------------------------

TEST(WallpaperTables, PathsInOrder)
{
    // Both tables are indexed by the same slot numbers, so one row below checks the portrait and
    // landscape path of that slot together.
    const auto& portrait = fx_impl::PortraitWallpapers();
    const auto& landscape = fx_impl::LandscapeWallpapers();
    struct Slot {
        int index;
        const wchar_t* portrait;
        const wchar_t* landscape;
    };
    // A sample of the slots. Slots 8, 11, 46 and 47 hold names without a size, which are the same
    // in both tables.
    const Slot slots[] = {
        {0, L"\\Windows\\tdywater_240_320.gif", L"\\Windows\\tdywater_320_240.gif"},
        {1, L"\\Windows\\tdywater_240_320.jpg", L"\\Windows\\tdywater_320_240.jpg"},
        {2, L"\\Windows\\tdywater_240_320.png", L"\\Windows\\tdywater_320_240.png"},
        {3, L"\\Windows\\tdywater_240_320.bmp", L"\\Windows\\tdywater_320_240.bmp"},
        {4, L"\\Windows\\tdywater_480_640.gif", L"\\Windows\\tdywater_640_480.gif"},
        {8, L"\\Windows\\tdywater.gif", L"\\Windows\\tdywater.gif"},
        {11, L"\\Windows\\tdywater.bmp", L"\\Windows\\tdywater.bmp"},
        {12, L"\\Windows\\stwater_240_320.gif", L"\\Windows\\stwater_320_240.gif"},
        {24, L"\\Windows\\Default_tdywater_240_320.gif", L"\\Windows\\Default_tdywater_320_240.gif"},
        {36, L"\\Windows\\Default_stwater_240_320.gif", L"\\Windows\\Default_stwater_320_240.gif"},
        {46, L"\\Windows\\Default_stwater.png", L"\\Windows\\Default_stwater.png"},
        {47, L"\\Windows\\Default_stwater.bmp", L"\\Windows\\Default_stwater.bmp"},
    };
    for (const Slot& s : slots) {
        EXPECT_EQ(SlotText(portrait[s.index]), s.portrait) << "slot " << s.index;
        EXPECT_EQ(SlotText(landscape[s.index]), s.landscape) << "slot " << s.index;
    }
    // Slots 0..47 must be filled and slots 48..79 empty in both tables, so the last path sits at
    // slot 47.
    for (int i = 0; i < 80; ++i) {
        EXPECT_EQ(SlotText(portrait[i]).empty(), i >= 48) << "portrait slot " << i;
        EXPECT_EQ(SlotText(landscape[i]).empty(), i >= 48) << "landscape slot " << i;
    }
}

// --- Files for the device ----------------------------------------------------------

// One-colour GIF of w x h; the palette holds the colour's 565 channels in
// the top bits of each byte, so decoding gives the colour back exactly.
bool WriteGif(const fs::path& file, std::uint16_t colour, int w, int h)
{
    int error = 0;
    GifFileType* gif = EGifOpenFileName(file.c_str(), false, &error);
    if (gif == nullptr)
        return false;
    // Only entry 0 is used, because every pixel written below is index 0; the second entry stays
    // black.
    GifColorType colours[2] = {};
    // Each 565 channel is shifted to the top of its byte. For example, kTeal 0x0410 gives red 0,
    // green (0x20 << 2) = 0x80 and blue (0x10 << 3) = 0x80, and taking the top bits of those bytes
    // again returns 0x0410.
    colours[0].Red = static_cast<GifByteType>((colour >> 11) << 3);
    colours[0].Green = static_cast<GifByteType>(((colour >> 5) & 0x3F) << 2);
    colours[0].Blue = static_cast<GifByteType>((colour & 0x1F) << 3);
    ColorMapObject* map = GifMakeMapObject(2, colours);
    // The screen descriptor carries the global map. The image descriptor has no local map and is
    // not interlaced, so lines are written top to bottom.
    bool ok = map != nullptr && EGifPutScreenDesc(gif, w, h, 1, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
    // One row of palette index 0, reused for every line.
    std::vector<GifPixelType> row(static_cast<std::size_t>(w), 0);
    for (int y = 0; ok && y < h; ++y)
        ok = EGifPutLine(gif, row.data(), w) == GIF_OK;
    GifFreeMapObject(map);
    // The file is closed even when a write failed, so the handle is always released. The result is
    // true only if the writes and the close all succeeded.
    return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

bool WritePng(const fs::path& file, std::uint16_t colour, int w, int h)
{
    // Row-major 565 pixels, all the same colour. The count w * h is computed in size_t.
    const std::vector<std::uint16_t> pixels(static_cast<std::size_t>(w) * h, colour);
    return plat::WritePng(file.string(), pixels.data(), w, h);
}

void WriteGarbage(const fs::path& file)
{
    std::ofstream out(file, std::ios::binary);
    // Bytes that match no picture format, so every loader has to reject the file.
    out << "this is not a picture of any kind";
}

// A device root of its own (with an empty "\Windows\" folder) and a
// registry file of its own, on a fresh 240 x 320 in-memory display.
class Wallpaper : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and a per-process counter give each test its own folder, even when
        // several test processes run at once.
        static int counter = 0;
        root = fs::temp_directory_path() /
               ("velt_wallpaper_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        // Clears anything left under the same name by an earlier run before the empty "Windows"
        // folder is made.
        fs::remove_all(root);
        fs::create_directories(root / "Windows");
        // The platform's current root and registry are saved here and put back in TearDown, so
        // tests that run later see them unchanged.
        oldRoot = plat::DeviceRoot();
        oldRegistry = plat::RegistryFile();
        plat::SetDeviceRoot(root.string());
        plat::SetRegistryFile((root / "registry").string());
    }

    void TearDown() override
    {
        // The library is released first, while this test's root and registry are still in force.
        // Only then are the saved settings restored and the folder deleted.
        fx::GraphRelease();
        plat::SetDeviceRoot(oldRoot);
        plat::SetRegistryFile(oldRegistry);
        fs::remove_all(root);
    }

    // A failed ASSERT inside this helper returns only from the helper, not from the test that
    // called it.
    void StartFullScreen() { ASSERT_TRUE(session.StartFullScreen()); }

    // Each wide character is narrowed by truncation, so only ASCII paths map faithfully. For
    // example, "\Windows\tdywater.gif" becomes root/Windows/tdywater.gif once the leading
    // separator is dropped.
    fs::path Device(const std::wstring& systemPath) const
    {
        // "\Windows\x" under the test's device root.
        std::string narrow(systemPath.begin(), systemPath.end());
        for (char& ch : narrow)
            if (ch == '\\')
                ch = '/';
        return root / narrow.substr(1);
    }

    // Writes the "Wall" string into the registry file this test owns, under the key the lookup
    // reads.
    void SetWall(const std::wstring& value)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"\\Software\\Microsoft\\Today\\", &key), ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key, L"Wall", REG_SZ, value.c_str()), ERROR_SUCCESS);
        RegCloseKey(key);
    }

    // The backdrop has the given size and every pixel the given colour.
    static void ExpectBackdrop(std::uint16_t colour, int width, int height)
    {
        // Reads the library's background image directly. ASSERT on each pixel stops at the first
        // wrong one, so a bad backdrop reports one pixel rather than 76,800.
        const fx::Image& b = fx_impl::context.background;
        ASSERT_NE(b.pixels, nullptr);
        ASSERT_EQ(b.width, width);
        ASSERT_EQ(b.height, height);
        for (int i = 0; i < width * height; ++i)
            ASSERT_EQ(b.pixels[i], colour) << "pixel " << i;
    }

    fs::path root;
    std::string oldRoot;
    std::string oldRegistry;
    // Made at 240 x 320 but not started until StartFullScreen or session.StartWindow is called.
    velt_test::DisplaySession session{velt_test::Display(240, 320)};
};

// 565 colours. kRed, kGreen and kBlue fill one channel each. kTeal (green 0x20, blue 0x10) and
// kGrey (0x10, 0x20, 0x10) survive the GIF palette round trip exactly.
constexpr std::uint16_t kRed = 0xF800;
constexpr std::uint16_t kGreen = 0x07E0;
constexpr std::uint16_t kBlue = 0x001F;
constexpr std::uint16_t kTeal = 0x0410;
constexpr std::uint16_t kGrey = 0x8410;

TEST_F(Wallpaper, NotStartedSetsNothing)
{
    // A file in portrait slot 0 is present, yet both calls fail because the library has not been
    // started.
    ASSERT_TRUE(WriteGif(Device(fx_impl::PortraitWallpapers()[0].data()), kRed, 8, 8));
    EXPECT_FALSE(fx::SetBackground(DRA::Portrait));
    EXPECT_FALSE(fx::SetBackground(DRA::Landscape));
}

TEST_F(Wallpaper, NoFileAtAllGivesBlack)
{
    StartFullScreen();
    // A plain backdrop is set first, so the black checked below must come from the lookup and not
    // from what was already there.
    fx::SetBackground(static_cast<unsigned short>(0xFFFF));
    EXPECT_TRUE(fx::SetBackground(DRA::Landscape));
    ExpectBackdrop(0x0000, 240, 320);
    EXPECT_TRUE(fx::SetBackground(DRA::Portrait));
    ExpectBackdrop(0x0000, 240, 320);
}

TEST_F(Wallpaper, TheSettingsWallpaperComesFirstResampledToTheScreen)
{
    // The 8 x 12 PNG is named in the registry without folder or extension. Slot 0's red GIF must
    // lose to it, and the 8 x 12 picture has to come out stretched to 240 x 320.
    ASSERT_TRUE(WritePng(root / "Windows" / "mywall.png", kTeal, 8, 12));
    ASSERT_TRUE(WriteGif(Device(fx_impl::PortraitWallpapers()[0].data()), kRed, 8, 8));
    SetWall(L"mywall");
    StartFullScreen();
    EXPECT_TRUE(fx::SetBackground(DRA::Portrait));
    ExpectBackdrop(kTeal, 240, 320);
    // Drawing the whole screen copies the backdrop into the back buffer; its first and last pixels
    // are checked.
    fx::DrawBackground(0, 0, 240, 320);
    EXPECT_EQ(fx_impl::context.backBuffer[0], kTeal);
    EXPECT_EQ(fx_impl::context.backBuffer[240 * 320 - 1], kTeal);
}

TEST_F(Wallpaper, AMissingSettingsWallpaperFallsToTheTableOfTheOrientation)
{
    SetWall(L"nosuchwall");
    // One file per kind: landscape slot 0, portrait slot 0 and the generic slot 8, which must
    // never win while a sized file exists.
    ASSERT_TRUE(WriteGif(Device(L"\\Windows\\tdywater_320_240.gif"), kRed, 8, 8));
    ASSERT_TRUE(WriteGif(Device(L"\\Windows\\tdywater_240_320.gif"), kGreen, 8, 8));
    ASSERT_TRUE(WriteGif(Device(L"\\Windows\\tdywater.gif"), kBlue, 8, 8));
    StartFullScreen();
    EXPECT_TRUE(fx::SetBackground(DRA::Landscape));
    ExpectBackdrop(kRed, 240, 320);
    EXPECT_TRUE(fx::SetBackground(DRA::Portrait));
    ExpectBackdrop(kGreen, 240, 320);
    // Every mode but landscape takes the portrait table.
    EXPECT_TRUE(fx::SetBackground(DRA::Square));
    ExpectBackdrop(kGreen, 240, 320);
}

TEST_F(Wallpaper, TheFirstSlotThatLoadsWins)
{
    struct File {
        int slot;
        enum { Gif, Png, Garbage } kind;
        std::uint16_t colour;
    };
    struct Case {
        const char* what;
        std::vector<File> files;
        std::uint16_t expected;
    };
    const Case cases[] = {
        {"device size before larger size before generic",
         {{8, File::Gif, kBlue}, {4, File::Gif, kGreen}, {2, File::Png, kRed}},
         kRed},
        {"a file that does not decode is passed over",
         {{0, File::Garbage, 0}, {1, File::Garbage, 0}, {2, File::Png, kTeal}},
         kTeal},
        {"the last path is still tried", {{47, File::Garbage, 0}, {46, File::Png, kGrey}}, kGrey},
        {"only undecodable files give black", {{0, File::Garbage, 0}, {46, File::Garbage, 0}}, 0x0000},
    };
    StartFullScreen();
    const auto& table = fx_impl::LandscapeWallpapers();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every file is removed between cases, so each case sees only its own files. The library
        // stays started across all the cases.
        for (const auto& entry : fs::directory_iterator(root / "Windows"))
            fs::remove(entry.path());
        for (const File& f : c.files) {
            // Paths come from the landscape table because each case asks for landscape.
            const fs::path file = Device(table[f.slot].data());
            switch (f.kind) {
            case File::Gif:
                ASSERT_TRUE(WriteGif(file, f.colour, 6, 6));
                break;
            case File::Png:
                ASSERT_TRUE(WritePng(file, f.colour, 6, 6));
                break;
            case File::Garbage:
                WriteGarbage(file);
                break;
            }
        }
        EXPECT_TRUE(fx::SetBackground(DRA::Landscape));
        ExpectBackdrop(c.expected, 240, 320);
    }
}

TEST_F(Wallpaper, AnUndecodableSettingsWallpaperIsPassedOver)
{
    WriteGarbage(root / "Windows" / "broken.jpg");
    // The garbage .jpg named by "Wall" fails to decode, so this generic default from the portrait
    // table is used instead.
    ASSERT_TRUE(WriteGif(Device(L"\\Windows\\Default_stwater.gif"), kGrey, 8, 8));
    SetWall(L"broken");
    StartFullScreen();
    EXPECT_TRUE(fx::SetBackground(DRA::Portrait));
    ExpectBackdrop(kGrey, 240, 320);
}

TEST_F(Wallpaper, AnOverlongWallValueIsNotUsed)
{
    // 40 characters: more than the 31 the settings buffer holds. Neither the
    // full name nor its first 31 characters may be taken.
    const std::wstring name = L"a_wallpaper_name_that_is_far_too_long_xx";
    ASSERT_EQ(name.size(), 40u);
    const std::string narrow(name.begin(), name.end());
    ASSERT_TRUE(WritePng(root / "Windows" / (narrow + ".png"), kRed, 4, 4));
    // A file for the first 31 characters exists too, so a value cut down to fit the buffer would
    // show up as green.
    ASSERT_TRUE(WritePng(root / "Windows" / (narrow.substr(0, 31) + ".png"), kGreen, 4, 4));
    SetWall(name);
    StartFullScreen();
    EXPECT_TRUE(fx::SetBackground(DRA::Portrait));
    ExpectBackdrop(0x0000, 240, 320);
}

TEST_F(Wallpaper, AWallValueThatFitsExactlyIsUsed)
{
    // Exactly 31 characters is accepted. Together with the test above, this places the limit at
    // 31.
    const std::wstring name = L"a_wallpaper_name_of_31_letters_";
    ASSERT_EQ(name.size(), 31u);
    ASSERT_TRUE(WritePng(root / "Windows" / (std::string(name.begin(), name.end()) + ".png"), kBlue, 4, 4));
    SetWall(name);
    StartFullScreen();
    EXPECT_TRUE(fx::SetBackground(DRA::Portrait));
    ExpectBackdrop(kBlue, 240, 320);
}

TEST_F(Wallpaper, WindowModeSizesTheBackdropByTheWindowsRightAndBottom)
{
    // The window starts at (10, 40) and is 191 x 200, so its right edge is 201 and its bottom is
    // 240. The backdrop is sized 202 x 240 from those, not from the window's own size.
    ASSERT_TRUE(session.StartWindow(10, 40, 191, 200));
    ASSERT_TRUE(WriteGif(Device(L"\\Windows\\stwater.gif"), kTeal, 8, 8));
    EXPECT_TRUE(fx::SetBackground(DRA::Portrait));
    // right 201 is odd: the loader adds a column.
    ExpectBackdrop(kTeal, 202, 240);
    // The backdrop covers screen columns 10..211 and rows 40..279.
    unsigned short* back = fx_impl::context.backBuffer;
    // Pixels the backdrop does not reach stay 0xFFFF.
    std::fill_n(back, 240 * 320, 0xFFFF);
    // The request reaches far past the screen on every side; only the backdrop's own area, placed
    // at the window's origin, is drawn.
    fx::DrawBackground(-100, -100, 1000, 1000);
    // The checks that follow test the first and last covered pixel, then the pixel just outside on
    // each side.
    EXPECT_EQ(back[40 * 240 + 10], kTeal);
    EXPECT_EQ(back[279 * 240 + 211], kTeal);
    EXPECT_EQ(back[39 * 240 + 10], 0xFFFF);
    EXPECT_EQ(back[40 * 240 + 9], 0xFFFF);
    EXPECT_EQ(back[280 * 240 + 211], 0xFFFF);
    EXPECT_EQ(back[279 * 240 + 212], 0xFFFF);
}

} // namespace
