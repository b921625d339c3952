/*
 * Checks the emulated display: the configured panel size, orientation and display-mode size as
 * reported by system metrics, display settings and the work area. It also checks that writes
 * through a locked primary surface at the toolkit's layout-formula indexes land on the right
 * logical and panel pixels. Off-screen surfaces, injected failures and reconfiguration are covered
 * too. Small helpers build zeroed surface records, read the current mode with two queries, and
 * compute formula indexes from a reference implementation. Logical pixels are read through
 * plat::ScreenPixels and the turned panel through plat::PanelMemory.
 */
#include "platform/display.h"
#include "platform/platform_state.h"
#include "platform_fixture.h"
#include "support/reference_pixels.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using velt_test::Display;

class DisplayTest : public velt_test::PlatformTest {};

DisplayObject* CreateDisplay()
{
    DisplayObject* display = nullptr;
    // A failed create is recorded as a test failure, but the function still returns, and callers
    // use the pointer unchecked.
    EXPECT_EQ(DirectDrawCreate(nullptr, &display, nullptr), S_OK);
    return display;
}

SurfaceDescription Description(std::uint32_t flags, std::uint32_t caps, std::uint32_t width = 0,
                               std::uint32_t height = 0)
{
    // Every record starts zeroed with size set to its own size; a wrong size is refused (see
    // OffscreenSurfacesAreLinearAndWritable). Width and height default to 0 for records that carry
    // no size, such as lock records.
    SurfaceDescription d;
    std::memset(&d, 0, sizeof d);
    d.size = sizeof d;
    d.flags = flags;
    d.capabilities = caps;
    d.width = width;
    d.height = height;
    return d;
}

// The memory field sits at a 4-byte boundary in the packed record; read it by
// value (binding a reference to it, as the test macros do, is misaligned).
void* Memory(const SurfaceDescription& d) { return d.surface; }

struct ModeInfo {
    int width;
    int height;
    int orientation;
};

ModeInfo CurrentMode()
{
    // The orientation comes from a CDS_TEST query asking only for DM_DISPLAYORIENTATION.
    DisplayMode mode;
    std::memset(&mode, 0, sizeof mode);
    mode.size = sizeof mode;
    mode.fields = DM_DISPLAYORIENTATION;
    EXPECT_EQ(ChangeDisplaySettingsEx(nullptr, &mode, nullptr, CDS_TEST, nullptr), DISP_CHANGE_SUCCESSFUL);
    const int orientation = static_cast<int>(mode.orientation);
    // Zeroed again so the size query, which must also report 16 bits per pixel, starts from a
    // clean record rather than the orientation reply.
    std::memset(&mode, 0, sizeof mode);
    mode.size = sizeof mode;
    EXPECT_TRUE(EnumDisplaySettings(nullptr, ENUM_CURRENT_SETTINGS, &mode));
    EXPECT_EQ(mode.bitsPerPixel, 16u);
    return {static_cast<int>(mode.pixelWidth), static_cast<int>(mode.pixelHeight), orientation};
}

// Index of logical pixel (x, y) from the locked pointer, as the toolkit
// computes it: the layout formulas with their hi-res origins.
std::int64_t FormulaIndex(int x, int y, int w, int h, int orientation, int modeWidth, bool hiRes)
{
    // The mode width passed is the one the settings report, not the panel width, so a mismatched
    // mode yields indexes off the panel, as the mismatch test wants.
    return velt_test::reference::PanelOffset(x, y, w, h, orientation, hiRes, modeWidth).value();
}

// One panel setup: logical size, orientation, optional display-mode size, and whether the reported
// mode should count as hi-res.
struct LayoutCase {
    int width;
    int height;
    int orientation;
    int modeWidth;  // 0: the panel's own
    int modeHeight;
    bool expectHiRes;
};

class PanelLayoutTest : public DisplayTest, public ::testing::WithParamInterface<LayoutCase> {};

// Every logical pixel written through the locked pointer with the layout
// formulas lands where a person sees it: read back through ScreenPixels, and
// together they cover the whole panel.
TEST_P(PanelLayoutTest, FormulaWritesShowUpInPlace)
{
    const LayoutCase& p = GetParam();
    plat::ConfigureDisplay(Display(p.width, p.height, p.orientation, p.modeWidth, p.modeHeight));
    // System metrics give the logical size whatever the orientation.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), p.width);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), p.height);
    const ModeInfo mode = CurrentMode();
    EXPECT_EQ(mode.orientation, p.orientation);
    // Hi-res means a reported mode wider than 240 or taller than 320. 320 x 240 at orientation 4
    // is reported as 240 x 320 (see SettingsReportTheConfiguredLayout) and is not hi-res, while
    // 241 x 320 is.
    const bool hiRes = mode.width > 240 || mode.height > 320;
    EXPECT_EQ(hiRes, p.expectHiRes);

    DisplayObject* display = CreateDisplay();
    DisplaySurface* primary = nullptr;
    SurfaceDescription d = Description(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE);
    ASSERT_EQ(display->CreateSurface(&d, &primary, nullptr), S_OK);
    SurfaceDescription lock = Description(0, 0);
    // The lock of the whole primary surface gives the base pointer that formula indexes count
    // from.
    ASSERT_EQ(primary->Lock(nullptr, &lock, DDLOCK_WAITNOTBUSY, nullptr), S_OK);
    auto* screen = static_cast<std::uint16_t*>(lock.surface);
    ASSERT_NE(screen, nullptr);
    // Rows carry no padding: the pitch is exactly two bytes per pixel of the reported width.
    EXPECT_EQ(lock.pitch, static_cast<std::int32_t>(lock.width * 2));

    // Two passes, one coding x and one coding y, so that every pixel's
    // position is checked exactly.
    for (int pass = 0; pass < 2; ++pass) {
        // The value stored is the coordinate plus one, so no written pixel is 0, and a 0 left on
        // the panel marks a pixel that no formula reached.
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                screen[FormulaIndex(x, y, p.width, p.height, p.orientation, mode.width, hiRes)] =
                    static_cast<std::uint16_t>((pass == 0 ? x : y) + 1);
        // The logical image, row by row, width times height pixels.
        const auto pixels = plat::ScreenPixels();
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(p.width) * p.height);
        // Every mismatch is counted but only the first five are reported; wrong++ runs only for a
        // mismatch because && stops at a matching pixel.
        int wrong = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                if (pixels[static_cast<std::size_t>(y) * p.width + x] != (pass == 0 ? x : y) + 1 && wrong++ < 5)
                    ADD_FAILURE() << "pass " << pass << " pixel (" << x << ", " << y << ")";
        EXPECT_EQ(wrong, 0);
    }
    int nativeWidth = 0;
    int nativeHeight = 0;
    const auto panel = plat::PanelMemory(&nativeWidth, &nativeHeight);
    // Quarter turns swap the panel's native width and height; a half turn keeps them.
    const bool quarterTurn = p.orientation == 1 || p.orientation == 4;
    EXPECT_EQ(nativeWidth, quarterTurn ? p.height : p.width);
    EXPECT_EQ(nativeHeight, quarterTurn ? p.width : p.height);
    // After pass 1 each written pixel holds y + 1, so a zero here is a panel pixel that no logical
    // pixel maps to.
    for (std::size_t i = 0; i < panel.size(); ++i)
        ASSERT_NE(panel[i], 0) << "panel pixel " << i << " never written";

    primary->Unlock(nullptr);
    primary->Release();
    display->Release();
}

// Orientations 0, 1 and 4 each at a low-res and a hi-res size, a square panel, and 241 x 320, one
// column past the low-res limit, which counts as hi-res.
INSTANTIATE_TEST_SUITE_P(Orientations, PanelLayoutTest,
                         ::testing::Values(LayoutCase{240, 320, 0, 0, 0, false}, LayoutCase{480, 640, 0, 0, 0, true},
                                           LayoutCase{320, 240, 1, 0, 0, false}, LayoutCase{640, 480, 1, 0, 0, true},
                                           LayoutCase{320, 240, 4, 0, 0, false}, LayoutCase{640, 480, 4, 0, 0, true},
                                           LayoutCase{240, 240, 1, 0, 0, false}, LayoutCase{241, 320, 0, 0, 0, true}));

// When the display-mode size disagrees with the panel, the formulas give
// indexes off the panel; they must still lie inside what the platform
// allocated (the sanitizer build checks every write).
TEST_F(DisplayTest, MismatchedModeSizesStayInsideTheAllocation)
{
    // Each case pairs a panel with a mode size that is larger, smaller, very wide, very tall, or
    // off by one from it.
    const struct {
        int w, h, orientation, modeWidth, modeHeight;
    } cases[] = {
        {320, 240, 1, 480, 640}, {320, 240, 4, 480, 640}, {640, 480, 1, 240, 320}, {640, 480, 4, 240, 320},
        {320, 240, 1, 2000, 100}, {320, 240, 4, 2000, 100}, {100, 100, 1, 16384, 1}, {100, 100, 4, 16384, 1},
        {240, 320, 0, 1000, 1000}, {240, 320, 1, 241, 320}, {240, 320, 4, 1, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " o" << c.orientation << " mode " << c.modeWidth
                                          << "x" << c.modeHeight);
        plat::ConfigureDisplay(Display(c.w, c.h, c.orientation, c.modeWidth, c.modeHeight));
        const ModeInfo mode = CurrentMode();
        // The settings report the configured mode size as given, even when it matches no panel.
        EXPECT_EQ(mode.width, c.modeWidth);
        EXPECT_EQ(mode.height, c.modeHeight);
        // As in FormulaWritesShowUpInPlace, hi-res is judged from the reported mode.
        const bool hiRes = mode.width > 240 || mode.height > 320;
        DisplayObject* display = CreateDisplay();
        DisplaySurface* primary = nullptr;
        SurfaceDescription d = Description(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE);
        ASSERT_EQ(display->CreateSurface(&d, &primary, nullptr), S_OK);
        SurfaceDescription lock = Description(0, 0);
        ASSERT_EQ(primary->Lock(nullptr, &lock, 0, nullptr), S_OK);
        auto* screen = static_cast<std::uint16_t*>(lock.surface);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                screen[FormulaIndex(x, y, c.w, c.h, c.orientation, mode.width, hiRes)] = 0x1234;
        primary->Release();
        display->Release();
    }
}

TEST_F(DisplayTest, SettingsReportTheConfiguredLayout)
{
    // A half turn keeps the reported mode at the panel's 320 x 240.
    plat::ConfigureDisplay(Display(320, 240, 2));
    ModeInfo mode = CurrentMode();
    EXPECT_EQ(mode.orientation, 2);
    EXPECT_EQ(mode.width, 320);
    EXPECT_EQ(mode.height, 240);
    // Orientation 4 reports the same panel as 240 x 320.
    plat::ConfigureDisplay(Display(320, 240, 4));
    mode = CurrentMode();
    EXPECT_EQ(mode.orientation, 4);
    EXPECT_EQ(mode.width, 240);
    EXPECT_EQ(mode.height, 320);
    // A mode width of 480 is kept, and the zero mode height falls back to 320, the height this
    // quarter turn gives the panel.
    plat::ConfigureDisplay(Display(320, 240, 1, 480, 0));
    mode = CurrentMode();
    EXPECT_EQ(mode.width, 480);
    EXPECT_EQ(mode.height, 320);

    // A record of the wrong size is refused and left alone.
    DisplayMode record;
    std::memset(&record, 0, sizeof record);
    // The size field holds 100 instead of the record's own size; both calls refuse it and leave
    // the record unfilled, so pixelWidth stays zero.
    record.size = 100;
    record.fields = DM_DISPLAYORIENTATION;
    EXPECT_EQ(ChangeDisplaySettingsEx(nullptr, &record, nullptr, CDS_TEST, nullptr), DISP_CHANGE_FAILED);
    EXPECT_FALSE(EnumDisplaySettings(nullptr, ENUM_CURRENT_SETTINGS, &record));
    EXPECT_EQ(record.pixelWidth, 0u);
    // A null record fails both calls.
    EXPECT_EQ(ChangeDisplaySettingsEx(nullptr, nullptr, nullptr, CDS_TEST, nullptr), DISP_CHANGE_FAILED);
    EXPECT_FALSE(EnumDisplaySettings(nullptr, ENUM_CURRENT_SETTINGS, nullptr));
}

TEST_F(DisplayTest, MetricsWorkAreaAndDisplayMode)
{
    // Orientation 1 at 320 x 240, with the work area starting 30 pixels down.
    plat::DisplayConfig c = Display(320, 240, 1);
    c.workAreaTop = 30;
    plat::ConfigureDisplay(c);
    // Metrics give the logical size; 42, an index the platform does not answer, gives 0.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 320);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 240);
    EXPECT_EQ(GetSystemMetrics(42), 0);
    tagRECT work = {-1, -1, -1, -1};
    // The work area spans the full logical width from the configured top to the bottom; a null
    // rectangle fails.
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work.left, 0);
    EXPECT_EQ(work.top, 30);
    EXPECT_EQ(work.right, 320);
    EXPECT_EQ(work.bottom, 240);
    EXPECT_FALSE(SystemParametersInfoW(SPI_GETWORKAREA, 0, nullptr, 0));
    // The mode name follows the logical shape: wider is Landscape, taller Portrait, equal Square.
    EXPECT_EQ(DRA::GetDisplayMode(), DRA::Landscape);
    plat::ConfigureDisplay(Display(240, 320));
    EXPECT_EQ(DRA::GetDisplayMode(), DRA::Portrait);
    plat::ConfigureDisplay(Display(240, 240));
    EXPECT_EQ(DRA::GetDisplayMode(), DRA::Square);
}

TEST_F(DisplayTest, OutOfRangeConfigurationFallsBackToDefaults)
{
    // Every value is out of range: negative width, zero height, orientation 3, a negative mode
    // width and a mode height of 99999.
    plat::DisplayConfig c = Display(-5, 0, 3, -1, 99999);
    c.workAreaTop = 5000;
    plat::ConfigureDisplay(c);
    const plat::DisplayConfig now = plat::CurrentDisplay();
    // Size, orientation and mode fall back to 240 x 320, 0 and the panel's own, while the
    // work-area top of 5000 comes down to 320, the screen height.
    EXPECT_EQ(now.width, 240);
    EXPECT_EQ(now.height, 320);
    EXPECT_EQ(now.orientation, 0);
    EXPECT_EQ(now.modeWidth, 0);
    EXPECT_EQ(now.modeHeight, 0);
    EXPECT_EQ(now.workAreaTop, 320);
    EXPECT_EQ(plat::CurrentBackend(), plat::Backend::Memory);
}

TEST_F(DisplayTest, EnvironmentLayout)
{
    // Sizes are written WIDTHxHEIGHT; VELT_MODE shows an upper-case X is accepted too.
    setenv("VELT_SCREEN", "640x480", 1);
    setenv("VELT_ORIENTATION", "4", 1);
    setenv("VELT_MODE", "480X640", 1);
    setenv("VELT_WORKAREA_TOP", "52", 1);
    plat::DisplayConfig c = plat::detail::EnvironmentConfig();
    EXPECT_EQ(c.width, 640);
    EXPECT_EQ(c.height, 480);
    EXPECT_EQ(c.orientation, 4);
    EXPECT_EQ(c.modeWidth, 480);
    EXPECT_EQ(c.modeHeight, 640);
    EXPECT_EQ(c.workAreaTop, 52);
    // Malformed values leave the defaults.
    setenv("VELT_SCREEN", "640by480", 1);
    setenv("VELT_ORIENTATION", "four", 1);
    setenv("VELT_MODE", "x640", 1);
    setenv("VELT_WORKAREA_TOP", "", 1);
    c = plat::detail::EnvironmentConfig();
    // Each malformed value, the empty work-area top included, gives its default: 240 x 320,
    // orientation 0, mode width 0 and top 26.
    EXPECT_EQ(c.width, 240);
    EXPECT_EQ(c.height, 320);
    EXPECT_EQ(c.orientation, 0);
    EXPECT_EQ(c.modeWidth, 0);
    EXPECT_EQ(c.workAreaTop, 26);
    // The variables are removed so later tests do not see them.
    unsetenv("VELT_SCREEN");
    unsetenv("VELT_ORIENTATION");
    unsetenv("VELT_MODE");
    unsetenv("VELT_WORKAREA_TOP");
}

TEST_F(DisplayTest, DisplayObjectRecordsRequests)
{
    DisplayObject* display = CreateDisplay();
    const HWND someWindow = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1230));
    // Both requests succeed and are recorded in plat::detail::Requests for the checks below.
    EXPECT_EQ(display->SetCooperativeLevel(someWindow, DDSCL_FULLSCREEN), S_OK);
    EXPECT_EQ(display->SetDisplayMode(240, 320, 16, 0, 0), S_OK);
    const auto& r = plat::detail::Requests();
    EXPECT_EQ(r.cooperativeWindow, someWindow);
    EXPECT_EQ(r.cooperativeLevel, DDSCL_FULLSCREEN);
    EXPECT_EQ(r.displayModeCalls, 1);
    EXPECT_EQ(r.modeWidth, 240u);
    EXPECT_EQ(r.modeHeight, 320u);
    EXPECT_EQ(r.modeBitsPerPixel, 16u);
    // Release returns the references left, 0 for the only one.
    EXPECT_EQ(display->Release(), 0u);
    // A null out pointer is refused with E_INVALIDARG.
    EXPECT_EQ(DirectDrawCreate(nullptr, nullptr, nullptr), E_INVALIDARG);
}

TEST_F(DisplayTest, OffscreenSurfacesAreLinearAndWritable)
{
    DisplayObject* display = CreateDisplay();
    // Video-memory and system-memory surfaces are checked alike.
    for (std::uint32_t caps : {DDSCAPS_VIDEOMEMORY, DDSCAPS_SYSTEMMEMORY}) {
        DisplaySurface* surface = nullptr;
        // 37 is an odd width, so any row padding would show in the pitch; 74 bytes is exactly 37
        // pixels of 2 bytes.
        SurfaceDescription d = Description(DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH, caps, 37, 11);
        ASSERT_EQ(display->CreateSurface(&d, &surface, nullptr), S_OK);
        SurfaceDescription lock = Description(0, 0);
        ASSERT_EQ(surface->Lock(nullptr, &lock, DDLOCK_WAITNOTBUSY, nullptr), S_OK);
        EXPECT_EQ(lock.width, 37u);
        EXPECT_EQ(lock.height, 11u);
        EXPECT_EQ(lock.pitch, 74);
        EXPECT_EQ(lock.bitsPerPixel, 16u);
        auto* pixels = static_cast<std::uint16_t*>(lock.surface);
        // A new surface starts all zero.
        for (int i = 0; i < 37 * 11; ++i)
            EXPECT_EQ(pixels[i], 0);
        // Pixel i holds i, so the first value under a locked pointer gives its index.
        for (int i = 0; i < 37 * 11; ++i)
            pixels[i] = static_cast<std::uint16_t>(i);
        EXPECT_EQ(surface->Unlock(nullptr), S_OK);
        // A lock of a part points at its top-left pixel.
        const tagRECT part = {3, 2, 10, 5};
        SurfaceDescription partLock = Description(0, 0);
        ASSERT_EQ(surface->Lock(&part, &partLock, 0, nullptr), S_OK);
        // Locking rect {3, 2, 10, 5} points at pixel (3, 2), index 2 * 37 + 3 = 77.
        EXPECT_EQ(*static_cast<std::uint16_t*>(partLock.surface), 2 * 37 + 3);
        // Right edge 38 is past the 37-pixel width, so the lock is refused and writes a null
        // address.
        const tagRECT outside = {30, 0, 38, 1};
        EXPECT_EQ(surface->Lock(&outside, &partLock, 0, nullptr), E_INVALIDARG);
        EXPECT_EQ(Memory(partLock), nullptr);
        EXPECT_EQ(surface->Release(), 0u);
    }
    // Sizes that cannot be had are refused, not allocated.
    for (auto size : {std::pair<std::uint32_t, std::uint32_t>{0, 10}, {10, 0}, {100000, 10}, {10, 0xFFFFFFFFu}}) {
        // Zero width or height, a width of 100000 and a height of 0xFFFFFFFF are all refused; the
        // out pointer starts non-null, so the check shows a refused create writes null.
        DisplaySurface* surface = reinterpret_cast<DisplaySurface*>(static_cast<std::uintptr_t>(1));
        SurfaceDescription d =
            Description(DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH, DDSCAPS_SYSTEMMEMORY, size.first, size.second);
        EXPECT_TRUE(Failed(display->CreateSurface(&d, &surface, nullptr)));
        EXPECT_EQ(surface, nullptr);
    }
    // Without DDSD_WIDTH and DDSD_HEIGHT the record's 10 x 10 is not used, and no off-screen
    // surface is made.
    SurfaceDescription noSize = Description(DDSD_CAPS, DDSCAPS_SYSTEMMEMORY, 10, 10);
    DisplaySurface* surface = nullptr;
    EXPECT_TRUE(Failed(display->CreateSurface(&noSize, &surface, nullptr)));
    // A wrong record size, or a null record, also fails.
    SurfaceDescription wrongSize = Description(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE);
    wrongSize.size = 100;
    EXPECT_TRUE(Failed(display->CreateSurface(&wrongSize, &surface, nullptr)));
    EXPECT_TRUE(Failed(display->CreateSurface(nullptr, &surface, nullptr)));
    display->Release();
}

// Which of the three surface kinds must still be created under the given failures.
struct FailureCase {
    const char* name;
    plat::Failures failures;
    bool primary;
    bool video;
    bool system;
};

TEST_F(DisplayTest, InjectedFailures)
{
    // A Failures record with only the member named by the pointer set.
    auto only = [](bool plat::Failures::*field) {
        plat::Failures f;
        f.*field = true;
        return f;
    };
    // Each flag breaks only its own kind of surface; the other two still succeed.
    const FailureCase cases[] = {
        {"none", {}, true, true, true},
        {"primarySurface", only(&plat::Failures::primarySurface), false, true, true},
        {"backVideoMemory", only(&plat::Failures::backVideoMemory), true, false, true},
        {"backSystemMemory", only(&plat::Failures::backSystemMemory), true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        plat::InjectFailures(c.failures);
        DisplayObject* display = CreateDisplay();
        const std::pair<std::uint32_t, bool> kinds[] = {
            {DDSCAPS_PRIMARYSURFACE, c.primary}, {DDSCAPS_VIDEOMEMORY, c.video}, {DDSCAPS_SYSTEMMEMORY, c.system}};
        for (const auto& [caps, works] : kinds) {
            DisplaySurface* surface = nullptr;
            SurfaceDescription d = Description(DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH, caps, 16, 16);
            // Success and a non-null surface must go together: a failed create leaves the pointer
            // null.
            const HRESULT result = display->CreateSurface(&d, &surface, nullptr);
            EXPECT_EQ(result == S_OK, works) << "caps " << caps;
            EXPECT_EQ(surface != nullptr, works) << "caps " << caps;
            if (surface != nullptr)
                surface->Release();
        }
        display->Release();
    }
    plat::InjectFailures({});
}

TEST_F(DisplayTest, LockWithoutMemoryLeavesTheAddressNull)
{
    DisplayObject* display = CreateDisplay();
    DisplaySurface* primary = nullptr;
    DisplaySurface* back = nullptr;
    SurfaceDescription d = Description(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE);
    ASSERT_EQ(display->CreateSurface(&d, &primary, nullptr), S_OK);
    // Both surfaces are made before the failure is injected, so only Lock is affected.
    d = Description(DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH, DDSCAPS_VIDEOMEMORY, 240, 320);
    ASSERT_EQ(display->CreateSurface(&d, &back, nullptr), S_OK);
    plat::Failures f;
    f.lockNoMemory = true;
    plat::InjectFailures(f);
    for (DisplaySurface* s : {primary, back}) {
        SurfaceDescription lock = Description(0, 0);
        lock.surface = &lock; // anything but null
        // With lockNoMemory, Lock fails on both kinds and overwrites the preset address with null.
        EXPECT_TRUE(Failed(s->Lock(nullptr, &lock, DDLOCK_WAITNOTBUSY, nullptr)));
        EXPECT_EQ(Memory(lock), nullptr);
    }
    plat::InjectFailures({});
    SurfaceDescription lock = Description(0, 0);
    // With failures cleared, the same primary locks again with a real address; a null record is
    // refused.
    EXPECT_EQ(primary->Lock(nullptr, &lock, 0, nullptr), S_OK);
    EXPECT_NE(Memory(lock), nullptr);
    EXPECT_EQ(primary->Lock(nullptr, nullptr, 0, nullptr), E_INVALIDARG);
    primary->Release();
    back->Release();
    display->Release();
}

// A new configuration starts everything afresh, but a surface made before
// it keeps valid memory (writes to it simply no longer show).
TEST_F(DisplayTest, ReconfigurationKeepsOldSurfacesSafe)
{
    DisplayObject* display = CreateDisplay();
    DisplaySurface* primary = nullptr;
    SurfaceDescription d = Description(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE);
    ASSERT_EQ(display->CreateSurface(&d, &primary, nullptr), S_OK);
    SurfaceDescription lock = Description(0, 0);
    ASSERT_EQ(primary->Lock(nullptr, &lock, 0, nullptr), S_OK);
    auto* old = static_cast<std::uint16_t*>(lock.surface);
    // The primary lock reaches the live screen: a pixel written there shows in ScreenPixels at
    // once.
    old[0] = 0xFFFF;
    EXPECT_EQ(plat::ScreenPixels()[0], 0xFFFF);
    // A failure and a clock hook are set so the checks after reconfiguring can show both were
    // reset.
    plat::Failures f;
    f.createWindow = true;
    plat::InjectFailures(f);
    plat::SetClockHook([] { return 7u; });
    plat::ConfigureDisplay(Display(480, 640));
    EXPECT_FALSE(plat::detail::ActiveFailures().createWindow);
    EXPECT_NE(timeGetTime(), 7u);
    // 240 x 320 is the size the old primary was made at, so these writes span all of its memory.
    for (int i = 0; i < 240 * 320; ++i)
        old[i] = 0x5555;
    const auto pixels = plat::ScreenPixels();
    // The new screen is 480 x 640 and all zero; none of the 0x5555 writes reached it.
    ASSERT_EQ(pixels.size(), 480u * 640u);
    for (auto p : pixels)
        ASSERT_EQ(p, 0);
    primary->Release();
    display->Release();
}

} // namespace
