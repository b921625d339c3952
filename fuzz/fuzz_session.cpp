#include "fuzz_session.h"

#include <velt/velt.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace velt_fuzz {
namespace {

LRESULT WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

Session::Session()
{
    char pattern[] = "/tmp/velt-fuzz-XXXXXX";
    if (const char* made = ::mkdtemp(pattern))
        folder_ = made;
    else
        std::abort();
    plat::SetDeviceRoot(folder_);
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
    return L"\\input";
}

Session& TheSession()
{
    static Session session;
    return session;
}

} // namespace velt_fuzz
