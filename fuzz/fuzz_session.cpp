/*
 * Gives every input one shared private setup: a fresh temporary folder serves as the platform's
 * device root and registry, and holds a small wallpaper. Start releases the library, switches the
 * in-memory display to a new configuration, creates a popup window and starts the library windowed
 * or full screen on it. PutFile writes input bytes into the folder and returns the device-relative
 * path. The destructor releases the library and deletes the folder.
 */
#include "fuzz_session.h"

#include <velt/velt.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace velt_fuzz {
namespace {

LRESULT WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

// A 5 x 3 24-bit BMP as the platform's standard wallpaper, so that asking
// for the wallpaper backdrop loads a picture (smaller than any screen).
void PutWallpaper(const std::string& root)
{
    std::filesystem::create_directories(root + "/Windows");
    const int width = 5;
    const int height = 3;
    // BMP rows are padded to a multiple of 4 bytes: 5 pixels times 3 bytes is 15, rounded up to
    // 16, so the 3 rows take 48 bytes.
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    const std::uint32_t pixelBytes = static_cast<std::uint32_t>(rowBytes * height);
    // 54 bytes are the 14-byte file header plus the 40-byte info header; put32 writes the header
    // fields at their offsets, little-endian.
    std::vector<std::uint8_t> file(54 + pixelBytes, 0);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<std::uint32_t>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    // One plane and 24 bits per pixel; compression, at offset 30, stays zero.
    file[26] = 1;
    file[28] = 24;
    put32(34, pixelBytes);
    for (std::uint32_t i = 0; i < pixelBytes; ++i)
        file[54 + i] = static_cast<std::uint8_t>(i * 37);
    std::ofstream(root + "/Windows/stwater.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

} // namespace

Session::Session()
{
    char pattern[] = "/tmp/velt-fuzz-XXXXXX";
    // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array; with no
    // folder to use, the run aborts.
    if (const char* made = ::mkdtemp(pattern))
        folder_ = made;
    else
        std::abort();
    plat::SetDeviceRoot(folder_);
    plat::SetRegistryFile(folder_ + "/registry");
    PutWallpaper(folder_);
    Start(plat::DisplayConfig{});
}

Session::~Session()
{
    fx::GraphRelease();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

bool Session::Start(const plat::DisplayConfig& config, bool windowed, int x, int y, int w, int h)
{
    // Start runs for every new display, so the previous one is released before the display is
    // reconfigured.
    fx::GraphRelease();
    plat::ConfigureDisplay(config, plat::Backend::Memory);
    // The display's configuration keeps the device root, but say it again:
    // nothing here may read or write outside the private folder.
    plat::SetDeviceRoot(folder_);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"VeltFuzz";
    RegisterClassW(&windowClass); // registered before is fine
    // Full screen ignores the rectangle it is given and covers the whole configured display.
    if (!windowed) {
        x = 0;
        y = 0;
        w = config.width;
        h = config.height;
    }
    window_ = CreateWindowExW(WS_EX_TOPMOST, L"VeltFuzz", L"fuzz", WS_POPUP, x, y, w, h, nullptr, nullptr,
                              windowClass.hInstance, nullptr);
    return windowed ? fx::GraphInitWindow(window_) : fx::GraphInitFullscreen(window_);
}

std::wstring Session::PutFile(const std::uint8_t* data, std::size_t size)
{
    const std::string name = folder_ + "/input";
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (!file)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
    // The path is relative to the device root, which is the folder.
    return L"\\input";
}

Session& TheSession()
{
    // Built on the first call and destroyed at exit, which runs the destructor's cleanup.
    static Session session;
    return session;
}

} // namespace velt_fuzz
