// Device screens and input devices that cannot be had: one line on standard
// error naming the device and the cause, the in-memory panel standing in,
// and start-up failing. Nothing here opens a real screen: every device named
// is missing or not a device.
#include "platform/display.h"
#include "platform/input_evdev.h"
#include "platform/platform_fixture.h"
#include "support/display_session.h"

#include <velt/platform_control.h>
#include <velt/velt.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string RegularFile()
{
    // The process id in the name keeps concurrent test processes from sharing one file.
    const std::string path = ::testing::TempDir() + "velt_not_a_device_" + std::to_string(getpid());
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::fputs("not a device\n", f);
    std::fclose(f);
    return path;
}

class DeviceErrors : public velt_test::PlatformTest {
protected:
    // Both variables are unset and the file removed here as well, so a case that stopped early
    // leaves nothing behind for the next test.
    void TearDown() override
    {
        unsetenv("VELT_FBDEV");
        unsetenv("VELT_DRM_CARD");
        if (!file_.empty())
            std::remove(file_.c_str());
        velt_test::PlatformTest::TearDown();
    }
    std::string file_;
};

struct ScreenCase {
    const char* name;
    plat::Backend backend;
    const char* variable;
    // When true, the path is the regular file made for the test and path is nullptr.
    bool regularFile;
    const char* path;
    std::string cause;
};

TEST_F(DeviceErrors, AScreenThatCannotBeHadFailsStartUpWithOneLine)
{
    file_ = RegularFile();
    const ScreenCase cases[] = {
        {"missing framebuffer", plat::Backend::Fbdev, "VELT_FBDEV", false, "/nonexistent/fb7",
         "No such file or directory"},
        {"framebuffer that is a file", plat::Backend::Fbdev, "VELT_FBDEV", true, nullptr, "not a framebuffer device"},
        {"framebuffer that is another device", plat::Backend::Fbdev, "VELT_FBDEV", false, "/dev/null",
         "not a framebuffer device"},
        {"missing DRM card", plat::Backend::Drm, "VELT_DRM_CARD", false, "/nonexistent/card7",
         "No such file or directory"},
        {"DRM card that is a file", plat::Backend::Drm, "VELT_DRM_CARD", true, nullptr,
         "not a DRM display device (no mode setting)"},
        {"DRM card that is another device", plat::Backend::Drm, "VELT_DRM_CARD", false, "/dev/null",
         "not a DRM display device (no mode setting)"},
    };
    for (const ScreenCase& c : cases) {
        const std::string path = c.regularFile ? file_ : c.path;
        setenv(c.variable, path.c_str(), 1);
        ::testing::internal::CaptureStderr();
        // Standard error is captured around configuration only, so the error line is the whole of
        // what is compared.
        plat::ConfigureDisplay(velt_test::Display(240, 320), c.backend);
        const std::string said = ::testing::internal::GetCapturedStderr();
        // Unset before the checks so the next case starts without it.
        unsetenv(c.variable);
#if !VELT_TEST_HAVE_DRM
        // Builds without DRM report that instead of the device's cause; such DRM cases are
        // skipped.
        if (c.backend == plat::Backend::Drm && said.find("built without") != std::string::npos)
            continue;
#endif
        // Exactly one line: the prefix, the path as given, then the cause.
        EXPECT_EQ(said, "velt: " + path + ": " + c.cause + "\n") << c.name;
        // Configuration falls back to the in-memory backend, yet creating a display object and
        // starting full screen must both fail.
        EXPECT_EQ(plat::CurrentBackend(), plat::Backend::Memory) << c.name;
        DisplayObject* object = nullptr;
        EXPECT_TRUE(Failed(DirectDrawCreate(nullptr, &object, nullptr))) << c.name;
        EXPECT_EQ(object, nullptr) << c.name;
        HWND window = velt_test::CreateTestWindow(0, 0, 240, 320);
        EXPECT_FALSE(fx::GraphInitFullscreen(window)) << c.name;
        fx::GraphRelease();
        DestroyWindow(window);
    }
    // The in-memory panel asked for again works as before.
    plat::ConfigureDisplay(velt_test::Display(240, 320), plat::Backend::Memory);
    // Asked for explicitly, the in-memory backend gives a working display object again.
    DisplayObject* object = nullptr;
    EXPECT_FALSE(Failed(DirectDrawCreate(nullptr, &object, nullptr)));
    ASSERT_NE(object, nullptr);
    object->Release();
}

TEST_F(DeviceErrors, InputDevicesThatCannotBeOpenedSayWhy)
{
    file_ = RegularFile();
    std::string error;
    // Open reports failure through a null result, and its message has no "velt:" prefix.
    EXPECT_EQ(plat::detail::EvdevDevice::Open("/nonexistent/event9", &error), nullptr);
    EXPECT_EQ(error, "/nonexistent/event9: No such file or directory");
#if VELT_TEST_HAVE_EVDEV
    error.clear();
    EXPECT_EQ(plat::detail::EvdevDevice::Open(file_, &error), nullptr);
    // rfind(..., 0) == 0 checks only the prefix; the text after it is not fixed.
    EXPECT_EQ(error.rfind(file_ + ": not an input device", 0), 0u) << error;
    error.clear();
    EXPECT_EQ(plat::detail::EvdevDevice::Open("/dev/null", &error), nullptr);
    EXPECT_EQ(error.rfind("/dev/null: not an input device", 0), 0u) << error;
#endif
}

} // namespace
