/*
 * Sets up the demo tests' surroundings: copying the source tree's demo pictures into a scratch
 * folder, and writing or removing the install-folder value by running a separate tool that must
 * exit with 0. ReferenceScreen configures the in-memory display before it creates its window and
 * starts graphics, so expected frames can be drawn in this process and read back as a Picture. Its
 * destructor releases graphics before destroying the window.
 */
#include "demos/demo_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace velt_demo_test {

namespace fs = std::filesystem;

namespace {

// Returns 0 for WM_PAINT instead of handing it on, so painting the reference window never reaches
// the default procedure; every other message goes to DefWindowProcW.
LRESULT QuietProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT)
        return 0;
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

std::string SourceResources()
{
    return std::string(VELT_DEMOS_SOURCE) + "/Resources";
}

void CopyResources(const std::string& folder, const std::vector<std::string>& skip)
{
    const fs::path target = fs::path(folder) / "Resources";
    fs::create_directories(target);
    // Exactly these five names are copied, minus any listed in skip; existing copies are
    // overwritten, and std::filesystem::copy_file throws if a source picture is absent.
    for (const char* name : {"back.jpg", "fox.jpg", "flower.jpg", "cloud.png", "palette.jpg"}) {
        if (std::find(skip.begin(), skip.end(), name) != skip.end())
            continue;
        fs::copy_file(fs::path(SourceResources()) / name, target / name, fs::copy_options::overwrite_existing);
    }
}

void WriteInstallFolder(const std::string& registry, const std::wstring& systemPath)
{
    std::string narrow;
    // Each wide character is cast to char, so the path reaches the tool unchanged only while it
    // uses single-byte characters.
    for (wchar_t c : systemPath)
        narrow += static_cast<char>(c);
    std::vector<std::string> arguments = {"--registry", registry};
    if (systemPath.empty()) {
        arguments.push_back("--remove");
    } else {
        arguments.push_back("--system");
        arguments.push_back(narrow);
    }
    const RunResult result = RunProgram(VELT_DEMO_FOLDER_TOOL, arguments, registry, "/");
    // A fatal assertion here returns from this helper only; the calling test keeps running after
    // the failure is recorded.
    ASSERT_EQ(result.exitCode, 0) << result.output;
}

ReferenceScreen::ReferenceScreen(int width, int height)
{
    plat::DisplayConfig config;
    config.width = width;
    config.height = height;
    // The display must be configured before the window is created and graphics started below.
    plat::ConfigureDisplay(config, plat::Backend::Memory);
    plat::SetDeviceRoot("/");

    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = QuietProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"DemoReference";
    RegisterClassW(&windowClass);
    window_ = CreateWindowExW(WS_EX_TOPMOST, L"DemoReference", L"", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                              windowClass.hInstance, nullptr);
    // started_ is true only when the window exists and full-screen start succeeded; otherwise
    // GraphInitFullscreen is not called.
    started_ = window_ != nullptr && fx::GraphInitFullscreen(window_);
}

ReferenceScreen::~ReferenceScreen()
{
    // Released even when start failed, before the window it was started on is destroyed.
    fx::GraphRelease();
    if (window_ != nullptr)
        DestroyWindow(window_);
}

bool ReferenceScreen::Load(fx::Image& image, const std::string& hostPath, double scale)
{
    const std::wstring path = SystemPath(hostPath);
    return fx::LoadImageW(image, path.c_str(), scale, scale, InterpolationHintAveraging, 0x400);
}

Picture ReferenceScreen::Screen() const
{
    Picture picture;
    // Size comes from the display as currently configured, not from the constructor's arguments.
    const plat::DisplayConfig config = plat::CurrentDisplay();
    picture.width = config.width;
    picture.height = config.height;
    picture.pixels = plat::ScreenPixels();
    return picture;
}

void SavePicture(const Picture& picture, const std::string& path)
{
    plat::WritePng(path, picture.pixels.data(), picture.width, picture.height);
}

} // namespace velt_demo_test
