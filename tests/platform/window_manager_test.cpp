/*
 * Drives the in-memory window manager through the message calls that the demos use: class
 * registration, window creation and destruction, posted and injected messages, paints and the quit
 * message. Procedures record every call in the shared `seen` list, which SetUp empties along with
 * the validateOnPaint switch, and WindowManagerTest adds helpers that register a class, create a
 * full-screen popup and run the demos' fetch-translate-dispatch loop. The tests rely on a fixed
 * order of delivery: posted and injected messages first, then a pending quit, then paints taken in
 * turn by windows that are still invalid.
 */
#include "platform_fixture.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// What the window procedure saw, in order.
struct Seen {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// Shared by every procedure in the file and emptied by SetUp, so each test sees only its own
// calls.
std::vector<Seen> seen;
// While false, RecordingProcedure never lets default handling see WM_PAINT, so its windows stay
// invalid and keep being painted.
bool validateOnPaint = false;

LRESULT RecordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    seen.push_back({window, message, wParam, lParam});
    // Posts quit code 3, so tests can tell this quit apart from the code 0 that an idle loop ends
    // with.
    if (message == WM_DESTROY)
        PostQuitMessage(3);
    if (message == WM_PAINT && !validateOnPaint)
        return 0;
    return DefWindowProcW(window, message, wParam, lParam);
}

class WindowManagerTest : public velt_test::PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        seen.clear();
        validateOnPaint = false;
    }

    static ATOM Register(const wchar_t* name)
    {
        WNDCLASSW c = {};
        c.style = CS_HREDRAW | CS_VREDRAW;
        c.lpfnWndProc = RecordingProcedure;
        c.hInstance = GetModuleHandleW(nullptr);
        // ClassRegistration checks that loading this number gives a non-null handle.
        c.hIcon = LoadIconW(c.hInstance, MAKEINTRESOURCEW(101));
        c.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_ARROW));
        c.lpszClassName = name;
        return RegisterClassW(&c);
    }

    static HWND Create(const wchar_t* name, std::uint32_t exStyle = WS_EX_TOPMOST)
    {
        // Spans the whole configured screen; the extended style defaults to top-most, which
        // decides where injected input goes.
        return CreateWindowExW(exStyle, name, L"", WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                               GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }

    // Runs the loop as the demos do, at most `limit` messages; the messages
    // fetched, with the loop's exit code when it ended.
    static std::vector<MSG> Loop(int limit, int* exitCode = nullptr)
    {
        std::vector<MSG> fetched;
        MSG msg = {};
        for (int i = 0; i < limit; ++i) {
            // A false return means WM_QUIT. It is kept in `fetched` as well, so counts include it,
            // and its wParam is the exit code.
            if (!GetMessageW(&msg, nullptr, 0, 0)) {
                if (exitCode != nullptr)
                    *exitCode = static_cast<int>(msg.wParam);
                fetched.push_back(msg);
                return fetched;
            }
            fetched.push_back(msg);
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        return fetched;
    }
};

TEST_F(WindowManagerTest, ClassRegistration)
{
    EXPECT_NE(LoadIconW(nullptr, MAKEINTRESOURCEW(101)), nullptr);
    EXPECT_NE(LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_ARROW)), nullptr);
    EXPECT_NE(GetModuleHandleW(nullptr), nullptr);
    const ATOM atom = Register(L"Pellion");
    EXPECT_NE(atom, 0);
    // A second registration under a taken name fails with atom 0.
    EXPECT_EQ(Register(L"Pellion"), 0);
    EXPECT_EQ(Register(L"PELLION"), 0) << "class names ignore case";
    EXPECT_NE(Register(L"Torvane"), 0);
    WNDCLASSW noProcedure = {};
    noProcedure.lpszClassName = L"Other";
    // A class without a procedure is refused.
    EXPECT_EQ(RegisterClassW(&noProcedure), 0);
    EXPECT_EQ(RegisterClassW(nullptr), 0);
    // A class may be named by its atom.
    EXPECT_NE(Create(MAKEINTRESOURCEW(atom)), nullptr);
    // Unregistering ignores case too, and afterwards the class can no longer create windows.
    EXPECT_TRUE(UnregisterClassW(L"torvane", nullptr));
    EXPECT_EQ(Create(L"Torvane"), nullptr);
    EXPECT_EQ(Create(L"Unknown"), nullptr);
    EXPECT_EQ(Create(nullptr), nullptr);

    plat::Failures f;
    f.registerClass = true;
    plat::InjectFailures(f);
    EXPECT_EQ(Register(L"Quillet"), 0);
    // Each injected failure affects only the call it names, and an empty Failures turns them all
    // off again.
    f = {};
    f.createWindow = true;
    plat::InjectFailures(f);
    EXPECT_EQ(Create(L"Pellion"), nullptr);
    plat::InjectFailures({});
    EXPECT_NE(Create(L"Pellion"), nullptr);
}

TEST_F(WindowManagerTest, WindowRectangleAndLifetime)
{
    ASSERT_NE(Register(L"Pellion"), 0);
    // The rectangle is position plus size: 10 + 100 = 110 and 26 + 50 = 76.
    HWND window = CreateWindowExW(0, L"Pellion", L"", WS_POPUP, 10, 26, 100, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsWindow(window));
    tagRECT r = {};
    ASSERT_TRUE(GetWindowRect(window, &r));
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 26);
    EXPECT_EQ(r.right, 110);
    EXPECT_EQ(r.bottom, 76);
    EXPECT_FALSE(GetWindowRect(window, nullptr));
    // ShowWindow returns whether the window was visible before, so it is false the first time and
    // true the second.
    EXPECT_FALSE(ShowWindow(window, SW_SHOW));
    EXPECT_TRUE(ShowWindow(window, SW_SHOW));

    EXPECT_TRUE(DestroyWindow(window));
    // Creation sends this procedure nothing, and destruction sends exactly one WM_DESTROY.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, WM_DESTROY);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(GetWindowRect(window, &r));
    EXPECT_FALSE(DestroyWindow(window));
    EXPECT_FALSE(IsWindow(nullptr));
    // A handle that no window ever had is reported as no window.
    EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0xDEAD0))));
    // A new window never gets the handle of a destroyed one.
    HWND again = CreateWindowExW(0, L"Pellion", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(again, window);
}

// The demos' loop: the first paint comes from UpdateWindow, then a window
// that is never validated is painted continuously; the action key posts a
// close, default handling destroys the window, and the quit message ends
// the loop with its exit code.
TEST_F(WindowManagerTest, ContinuousPaintsUntilClosed)
{
    ASSERT_NE(Register(L"Pellion"), 0);
    HWND window = Create(L"Pellion");
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    // UpdateWindow calls the procedure directly, so the paint is recorded before any message is
    // fetched.
    UpdateWindow(window);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, WM_PAINT);

    auto fetched = Loop(5);
    ASSERT_EQ(fetched.size(), 5u);
    for (const auto& m : fetched) {
        EXPECT_EQ(m.message, WM_PAINT);
        EXPECT_EQ(m.hwnd, window);
    }
    PostMessageW(window, WM_CLOSE, 0, 0);
    int exitCode = -1;
    // WM_CLOSE reaches default handling, which destroys the window; WM_DESTROY then posts quit
    // code 3, so the loop ends after exactly two fetches.
    fetched = Loop(10, &exitCode);
    ASSERT_EQ(fetched.size(), 2u);
    EXPECT_EQ(fetched[0].message, WM_CLOSE);
    EXPECT_EQ(fetched[1].message, WM_QUIT);
    EXPECT_EQ(exitCode, 3);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(seen.back().message, WM_DESTROY);
}

TEST_F(WindowManagerTest, PostedMessagesComeFirstInOrder)
{
    ASSERT_NE(Register(L"Pellion"), 0);
    HWND window = Create(L"Pellion");
    EXPECT_TRUE(PostMessageW(window, 0x400, 1, 10));
    EXPECT_TRUE(PostMessageW(window, 0x401, 2, 20));
    // A null handle posts a message for the thread, which is fetched with a null hwnd.
    EXPECT_TRUE(PostMessageW(nullptr, 0x402, 3, 30));
    // A post to a handle no window has fails and queues nothing, so only three posted messages
    // come before the paint.
    EXPECT_FALSE(PostMessageW(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0xBAD0)), 0x403, 0, 0));
    const auto fetched = Loop(4);
    ASSERT_EQ(fetched.size(), 4u);
    EXPECT_EQ(fetched[0].message, 0x400u);
    EXPECT_EQ(fetched[0].wParam, 1u);
    EXPECT_EQ(fetched[0].lParam, 10);
    EXPECT_EQ(fetched[1].message, 0x401u);
    EXPECT_EQ(fetched[2].message, 0x402u);
    EXPECT_EQ(fetched[2].hwnd, nullptr);
    EXPECT_EQ(fetched[3].message, WM_PAINT);
}

TEST_F(WindowManagerTest, QuitComesBeforePaintsAndCarriesTheCode)
{
    ASSERT_NE(Register(L"Pellion"), 0);
    HWND window = Create(L"Pellion");
    PostMessageW(window, 0x400, 0, 0);
    PostQuitMessage(42);
    MSG msg = {};
    EXPECT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, 0x400u);
    // A pending quit comes after the messages posted before it but ahead of any paint.
    EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 42u);
    // The quit is taken once; painting goes on after it.
    EXPECT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_PAINT);
}

// With nothing to deliver, the in-memory display has no input that could
// ever come: the loop ends with WM_QUIT (code 0) instead of hanging.
TEST_F(WindowManagerTest, IdleLoopEndsInsteadOfHanging)
{
    MSG msg = {};
    // With no windows and nothing queued, a fetch returns WM_QUIT at once.
    EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 0u);

    validateOnPaint = true;
    ASSERT_NE(Register(L"Pellion"), 0);
    HWND window = Create(L"Pellion");
    int exitCode = -1;
    const auto fetched = Loop(10, &exitCode);
    ASSERT_EQ(fetched.size(), 2u);
    // Validated by its first paint, the window has nothing left to deliver, so the loop ends with
    // code 0.
    EXPECT_EQ(fetched[0].message, WM_PAINT);
    EXPECT_EQ(fetched[1].message, WM_QUIT);
    EXPECT_EQ(exitCode, 0);
    // A repaint request brings one more paint.
    const int before = plat::RepaintRequests();
    EXPECT_TRUE(InvalidateRect(window, nullptr, false));
    // Each InvalidateRect on a live window adds one to the count of repaint requests.
    EXPECT_EQ(plat::RepaintRequests(), before + 1);
    // One paint followed by the idle quit.
    EXPECT_EQ(Loop(10).size(), 2u);
    EXPECT_FALSE(InvalidateRect(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0xBAD0)), nullptr, false));
    // A fetch with nowhere to put the message returns false.
    EXPECT_FALSE(GetMessageW(nullptr, nullptr, 0, 0));
}

TEST_F(WindowManagerTest, PeekLeavesOrTakes)
{
    ASSERT_NE(Register(L"Pellion"), 0);
    HWND window = Create(L"Pellion");
    // Validated at once, so no paint is pending and the queue starts out empty.
    ValidateRect(window, nullptr);
    MSG msg = {};
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    PostMessageW(window, 0x400, 5, 0);
    PostMessageW(window, 0x500, 6, 0);
    // PM_NOREMOVE returns the oldest message and leaves it queued.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, 0x400u);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0x500, 0x5FF, PM_REMOVE));
    EXPECT_EQ(msg.message, 0x500u) << "the range filter skips what it does not take";
    // Filtering by window, the message left behind by the range filter is still there.
    ASSERT_TRUE(PeekMessageW(&msg, window, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, 0x400u);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    InvalidateRect(window, nullptr, false);
    // A paint stays until its window is validated.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_PAINT);
    // Taking a paint does not validate the window, so the same paint comes again.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_PAINT);
    validateOnPaint = true;
    DispatchMessageW(&msg); // the default procedure validates
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowManagerTest, PaintsTakeTurnsBetweenWindows)
{
    ASSERT_NE(Register(L"Pellion"), 0);
    HWND a = Create(L"Pellion");
    HWND b = Create(L"Pellion");
    const auto fetched = Loop(4);
    ASSERT_EQ(fetched.size(), 4u);
    // The two windows alternate, so fetches 0 and 2 go to one window and fetch 1 to the other.
    EXPECT_NE(fetched[0].hwnd, fetched[1].hwnd);
    EXPECT_EQ(fetched[0].hwnd, fetched[2].hwnd);
    EXPECT_TRUE((fetched[0].hwnd == a && fetched[1].hwnd == b) || (fetched[0].hwnd == b && fetched[1].hwnd == a));
}

TEST_F(WindowManagerTest, InjectedInputGoesToTheTopMostWindow)
{
    ASSERT_NE(Register(L"Pellion"), 0);
    HWND top = Create(L"Pellion", WS_EX_TOPMOST);
    // Created later and without the top-most style, so injected input still goes to `top`.
    HWND newer = Create(L"Pellion", 0);
    plat::InjectKey(VK_ACTION);
    plat::InjectTap(239, 319);
    // x = 65537 keeps only its low 16 bits, giving 1, and y = -1 gives 0xFFFF, so lParam packs to
    // 0xFFFF0001 with x in the low word.
    plat::InjectTap(65535 + 2, -1); // cut to 16 bits each
    plat::InjectClose();
    MSG msg = {};
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    EXPECT_EQ(msg.wParam, VK_ACTION);
    EXPECT_EQ(msg.hwnd, top);
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_LBUTTONDOWN);
    EXPECT_EQ(msg.lParam & 0xFFFF, 239);
    EXPECT_EQ((msg.lParam >> 16) & 0xFFFF, 319);
    EXPECT_EQ(msg.hwnd, top);
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.lParam, static_cast<LPARAM>(0xFFFF0001u));
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_CLOSE);
    EXPECT_EQ(msg.hwnd, top);
    // Without a top-most window the newest one hears it.
    DestroyWindow(top);
    // Destroying `top` through RecordingProcedure posted quit 3; this fetch takes the pending quit
    // so that it does not come before the key below.
    PostQuitMessage(0);
    GetMessageW(&msg, nullptr, 0, 0);
    plat::InjectKey('A');
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.hwnd, newer);
    // Translation turns a character key into WM_CHAR, next in line.
    PostMessageW(newer, 0x400, 0, 0);
    // The translated WM_CHAR goes ahead of the 0x400 posted before it.
    EXPECT_TRUE(TranslateMessage(&msg));
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_CHAR);
    // The key 'A' translates to a lower-case character.
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('a'));
    plat::InjectKey(VK_ACTION);
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    // The action key injected after the post waits behind it.
    EXPECT_EQ(msg.message, 0x400u);
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_FALSE(TranslateMessage(&msg)) << "the action key types nothing";
    DestroyWindow(newer);
    plat::InjectKey(VK_ACTION); // nobody to hear it: dropped
    // The key has no window to go to and is never queued, so whatever the peek returns, it is not
    // a key press.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message == WM_KEYDOWN);
}

// A procedure that destroys its own window while handling a message, or
// destroys another window from WM_DESTROY, leaves nothing dangling.
LRESULT DestroyingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Records like RecordingProcedure but neither posts a quit nor calls default handling.
    seen.push_back({window, message, wParam, lParam});
    if (message == 0x400)
        DestroyWindow(window);
    if (message == WM_DESTROY) {
        DestroyWindow(window); // again, from inside: refused
        // When lParam is zero, destroys the window whose handle wParam carries.
        if (lParam == 0 && wParam != 0)
            DestroyWindow(reinterpret_cast<HWND>(wParam));
    }
    return 0;
}

TEST_F(WindowManagerTest, DestroyFromInsideTheProcedure)
{
    WNDCLASSW c = {};
    c.lpfnWndProc = DestroyingProcedure;
    c.lpszClassName = L"Self";
    ASSERT_NE(RegisterClassW(&c), 0);
    HWND window = Create(L"Self");
    PostMessageW(window, 0x400, 0, 0);
    // Queued for the window that is destroyed while handling 0x400, so it is never fetched.
    PostMessageW(window, 0x401, 0, 0); // purged with the window
    MSG msg = {};
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(DispatchMessageW(&msg), 0);
    EXPECT_FALSE(IsWindow(window));
    // Only 0x400 and the single WM_DESTROY are recorded; the nested destroy sent nothing.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].message, WM_DESTROY);
    // With no windows left and the queue purged, the fetch gives the idle quit.
    EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(DispatchMessageW(&msg), 0);
    // Dispatching a message without a window, or no message at all, returns 0 and calls no
    // procedure.
    EXPECT_EQ(DispatchMessageW(nullptr), 0);
}

TEST_F(WindowManagerTest, ConfigurationClearsWindowsAndQueue)
{
    ASSERT_NE(Register(L"Pellion"), 0);
    HWND window = Create(L"Pellion");
    PostMessageW(window, 0x400, 0, 0);
    InvalidateRect(window, nullptr, false);
    EXPECT_GT(plat::RepaintRequests(), 0);
    // Configuring the display drops windows, queued messages, the repaint count and registered
    // classes.
    plat::ConfigureDisplay(velt_test::Display(240, 320));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(plat::RepaintRequests(), 0);
    MSG msg = {};
    EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_NE(Register(L"Pellion"), 0) << "classes start afresh too";
    EXPECT_TRUE(seen.empty()) << "no procedure runs for a reset";
}

} // namespace

namespace {

// A picture file's bytes, kept for the rest of the run as a program's
// resources are.
const std::vector<std::uint8_t>& PictureFile(const std::vector<std::uint16_t>& pixels, int width, int height)
{
    static std::vector<std::vector<std::uint8_t>> kept;
    // The same path is used on every call; the file is only a way to get the writer's bytes.
    const std::string path = ::testing::TempDir() + "velt-icon-test.png";
    EXPECT_TRUE(plat::WritePng(path, pixels.data(), width, height));
    std::FILE* file = std::fopen(path.c_str(), "rb");
    std::vector<std::uint8_t> bytes;
    // If the file cannot be opened, the bytes stay empty.
    if (file != nullptr) {
        int c;
        while ((c = std::fgetc(file)) != EOF)
            bytes.push_back(static_cast<std::uint8_t>(c));
        std::fclose(file);
    }
    // Only the bytes are needed, so the file is removed before they are kept.
    std::remove(path.c_str());
    kept.push_back(std::move(bytes));
    return kept.back();
}

// A program's icon resource: refused for bad arguments and taken numbers,
// loaded as one handle, and shown for the window of a class that has it;
// an unknown number gets the stand-in, which the desktop does not show, and
// so does a resource that is no picture.
TEST_F(WindowManagerTest, ProgramIconResource)
{
    // 0x0000 and 0xFFFF widen to black and white, so the shown icon below is fully opaque
    // 0xFF000000 and 0xFFFFFFFF in the same order.
    const auto& file = PictureFile({0x0000, 0xFFFF, 0x0000, 0xFFFF, 0xFFFF, 0x0000}, 3, 2);
    const std::uint8_t junk[] = {1, 2, 3, 4};
    EXPECT_FALSE(AddIconResource(0, file.data(), file.size()));
    // Numbers 0 and 0x10000, which lies outside 16 bits, are refused, as are a null pointer and a
    // zero size.
    EXPECT_FALSE(AddIconResource(0x10000, file.data(), file.size()));
    EXPECT_FALSE(AddIconResource(7101, nullptr, file.size()));
    EXPECT_FALSE(AddIconResource(7101, file.data(), 0));
    ASSERT_TRUE(AddIconResource(7101, file.data(), file.size()));
    // A number that is already taken is refused, whatever the new data.
    EXPECT_FALSE(AddIconResource(7101, junk, sizeof junk));
    // Adding bytes that are not a picture still succeeds; the difference only shows when the icon
    // is displayed.
    ASSERT_TRUE(AddIconResource(7102, junk, sizeof junk));

    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const HICON icon = LoadIconW(instance, MAKEINTRESOURCEW(7101));
    EXPECT_NE(icon, nullptr);
    // Loading the same number again returns the same handle.
    EXPECT_EQ(LoadIconW(instance, MAKEINTRESOURCEW(7101)), icon);
    EXPECT_NE(LoadIconW(instance, MAKEINTRESOURCEW(7103)), icon);

    struct Case {
        const wchar_t* className;
        HICON icon;
        int width, height;
    };
    const Case cases[] = {
        {L"NoIcon", nullptr, 0, 0},
        {L"StandIn", LoadIconW(instance, MAKEINTRESOURCEW(7103)), 0, 0},
        {L"Junk", LoadIconW(instance, MAKEINTRESOURCEW(7102)), 0, 0},
        {L"Carried", icon, 3, 2},
    };
    for (const Case& k : cases) {
        // Resetting for each case clears classes and windows, so each class name registers afresh
        // and only its own window decides the icon.
        plat::ConfigureDisplay(velt_test::Display(240, 320));
        WNDCLASSW c = {};
        c.lpfnWndProc = RecordingProcedure;
        c.hInstance = instance;
        c.hIcon = k.icon;
        c.lpszClassName = k.className;
        ASSERT_NE(RegisterClassW(&c), 0);
        int width = -1, height = -1;
        // No window has been created yet, so no icon is shown and the output stays empty.
        EXPECT_TRUE(plat::DesktopIcon(&width, &height).empty());
        ASSERT_NE(Create(k.className), nullptr);
        const auto shown = plat::DesktopIcon(&width, &height);
        EXPECT_EQ(width, k.width);
        EXPECT_EQ(height, k.height);
        if (k.width != 0) {
            const std::vector<std::uint32_t> want = {0xFF000000u, 0xFFFFFFFFu, 0xFF000000u,
                                                     0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF000000u};
            EXPECT_EQ(shown, want);
        } else {
            EXPECT_TRUE(shown.empty());
        }
    }
}

} // namespace
