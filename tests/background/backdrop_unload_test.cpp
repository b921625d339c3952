// The backdrop belongs to the library and goes with it: load the shared
// library, start it, set a backdrop, release, unload. While the library is
// mapped its context keeps the backdrop reachable, so only a real unload
// shows whether it is freed: the sanitizer build's leak check reports it if
// not, and the plain build sees the heap keep the backdrop's bytes.
#include <velt/platform.h>
#include <velt/platform_control.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <malloc.h>

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kHeapCountsAreMeaningful = false; // the sanitizer's allocator keeps its own books
#else
constexpr bool kHeapCountsAreMeaningful = true;
#endif

namespace {

using InitFn = bool (*)(HWND);
using SetColourFn = bool (*)(unsigned short);
using ReleaseFn = void (*)();

struct Library {
    void* handle = nullptr;
    InitFn graphInitFullscreen = nullptr;
    SetColourFn setBackground = nullptr;
    ReleaseFn graphRelease = nullptr;
};

Library Open()
{
    Library lib;
    lib.handle = dlopen(VELT_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    if (lib.handle == nullptr)
        return lib;
    lib.graphInitFullscreen =
        reinterpret_cast<InitFn>(dlsym(lib.handle, "_ZN2fx19GraphInitFullscreenEP12WindowObject"));
    lib.setBackground = reinterpret_cast<SetColourFn>(dlsym(lib.handle, "_ZN2fx13SetBackgroundEt"));
    lib.graphRelease = reinterpret_cast<ReleaseFn>(dlsym(lib.handle, "_ZN2fx12GraphReleaseEv"));
    return lib;
}

HWND FullScreenWindow()
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = L"VeltBackdropUnload";
    RegisterClassW(&windowClass);
    return CreateWindowExW(WS_EX_TOPMOST, L"VeltBackdropUnload", L"", WS_POPUP, 0, 0, 240, 320, nullptr, nullptr,
                           nullptr, nullptr);
}

// One round of load, start, backdrop, release, unload.
void LoadSetAndUnload()
{
    Library lib = Open();
    ASSERT_NE(lib.handle, nullptr) << dlerror();
    ASSERT_NE(lib.graphInitFullscreen, nullptr);
    ASSERT_NE(lib.setBackground, nullptr);
    ASSERT_NE(lib.graphRelease, nullptr);
    HWND window = FullScreenWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(lib.graphInitFullscreen(window));
    ASSERT_TRUE(lib.setBackground(0x001F));
    lib.graphRelease();
    DestroyWindow(window);
    ASSERT_EQ(dlclose(lib.handle), 0);
    // The check means nothing if the library stayed in the process.
    EXPECT_EQ(dlopen(VELT_LIBRARY_FILE, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the library was not unloaded";
}

TEST(BackdropUnload, TheBackdropIsFreedWithTheLibrary)
{
    plat::DisplayConfig config;
    config.width = 240;
    config.height = 320;
    plat::ConfigureDisplay(config, plat::Backend::Memory);
    // A first round settles what the loader and the platform keep for good.
    LoadSetAndUnload();
    const std::size_t before = mallinfo2().uordblks;
    for (int round = 0; round < 4; ++round)
        LoadSetAndUnload();
    const std::size_t after = mallinfo2().uordblks;
    if (kHeapCountsAreMeaningful) {
        // Four backdrops of 240 x 320 pixels would be 614,400 bytes.
        EXPECT_LT(after, before + 240 * 320 * 2) << "the heap grew by " << after - before << " bytes";
    }
}

} // namespace
