// The desktop wallpaper as the backdrop. The lookup goes from the most
// specific to the most general: the wallpaper named in the desktop settings,
// then the platform's standard files for the screen's orientation, each at
// the device's own sizes before the generic one, and last a black backdrop,
// so that once the library is started there is always a backdrop.
#include "background/wallpaper.h"

#include "core/context.h"

#include <velt/platform.h>
#include <velt/velt.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace fx_impl {

namespace {

constexpr void Append(WallpaperSlot& slot, std::size_t& length, const wchar_t* text)
{
    // Indexing past the slot stops the compilation: the table is built
    // at compile time.
    while (*text != L'\0')
        slot[length++] = *text++;
}

// Slot order: base name, then size suffix (the two device sizes, then none),
// then extension. portrait "_240_320" / "_480_640", landscape "_320_240" /
// "_640_480".
constexpr WallpaperTable MakeTable(const wchar_t* smallSize, const wchar_t* largeSize)
{
    const wchar_t* const bases[] = {L"tdywater", L"stwater", L"Default_tdywater", L"Default_stwater"};
    const wchar_t* const sizes[] = {smallSize, largeSize, L""};
    const wchar_t* const extensions[] = {L".gif", L".jpg", L".png", L".bmp"};
    WallpaperTable table{};
    std::size_t slot = 0;
    for (const wchar_t* base : bases) {
        for (const wchar_t* size : sizes) {
            for (const wchar_t* extension : extensions) {
                std::size_t length = 0;
                Append(table[slot], length, L"\\Windows\\");
                Append(table[slot], length, base);
                Append(table[slot], length, size);
                Append(table[slot], length, extension);
                table[slot][length] = L'\0';
                ++slot;
            }
        }
    }
    return table;
}

constexpr WallpaperTable kPortrait = MakeTable(L"_240_320", L"_480_640");
constexpr WallpaperTable kLandscape = MakeTable(L"_320_240", L"_640_480");
static_assert(kPortrait[47][0] != L'\0' && kPortrait[48][0] == L'\0');

constexpr const wchar_t* kSettingsKey = L"\\Software\\Microsoft\\Today\\";
constexpr const wchar_t* kWallpaperFolder = L"\\Windows\\";
// Loaded resampled to the whole backdrop.
constexpr int kLoadFlags = 0x400;

// The "Wall" value of the desktop settings: the base name of the current
// wallpaper in the wallpaper folder. A value that does not fit the 32
// characters is not used: a cut name would name some other file.
bool ReadWallpaperName(wchar_t (&name)[32])
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    std::uint32_t type = 0;
    std::uint32_t size = sizeof name;
    const LONG_RESULT result =
        RegQueryValueExW(key, L"Wall", nullptr, &type, reinterpret_cast<std::uint8_t*>(name), &size);
    RegCloseKey(key);
    name[31] = L'\0';
    return result == ERROR_SUCCESS && type == REG_SZ;
}

// The name of the first file matching `pattern`, or an empty string.
std::wstring FindFirst(const wchar_t* pattern)
{
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return {};
    FindClose(search);
    found.cFileName[MAX_PATH - 1] = L'\0';
    return found.cFileName;
}

bool LoadWallpaper(const wchar_t* path)
{
    auto& c = context;
    return fx::LoadImageW(c.background, path, c.windowRect.right, c.windowRect.bottom, kLoadFlags);
}

} // namespace

const WallpaperTable& PortraitWallpapers()
{
    return kPortrait;
}

const WallpaperTable& LandscapeWallpapers()
{
    return kLandscape;
}

} // namespace fx_impl

namespace fx {

bool SetBackground(DRA::DisplayMode mode)
{
    if (!fx_impl::context.initialised)
        return false;

    wchar_t name[32] = {};
    if (fx_impl::ReadWallpaperName(name)) {
        const std::wstring pattern = std::wstring(fx_impl::kWallpaperFolder) + name + L".*";
        const std::wstring file = fx_impl::FindFirst(pattern.c_str());
        if (!file.empty() && fx_impl::LoadWallpaper((fx_impl::kWallpaperFolder + file).c_str()))
            return true;
    }

    const fx_impl::WallpaperTable& table =
        mode == DRA::Landscape ? fx_impl::LandscapeWallpapers() : fx_impl::PortraitWallpapers();
    for (const fx_impl::WallpaperSlot& slot : table) {
        if (slot[0] == L'\0')
            continue;
        // A file that is there but does not decode is passed over like a
        // missing one.
        if (!fx_impl::FindFirst(slot.data()).empty() && fx_impl::LoadWallpaper(slot.data()))
            return true;
    }

    return SetBackground(static_cast<unsigned short>(0));
}

} // namespace fx
