#include "platform/display_device.h"

#include "platform/panel.h"
#include "platform/platform_state.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/kd.h>
#include <map>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace plat::detail {
namespace {

// The display that is showing, for the signal handlers.
std::atomic<DeviceDisplay*> showing{nullptr};

// The virtual terminal put into graphics mode, and the mode it had.
std::atomic<int> consoleFd{-1};
int consoleMode = KD_TEXT;

constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL};
struct sigaction previousActions[sizeof endingSignals / sizeof endingSignals[0]];
bool handlersInstalled = false;

// Put the screen back, then let the signal do what it would have done.
void OnEndingSignal(int signal)
{
    if (DeviceDisplay* d = showing.exchange(nullptr))
        d->Restore();
    RestoreConsole();
    for (std::size_t i = 0; i < sizeof endingSignals / sizeof endingSignals[0]; ++i)
        if (endingSignals[i] == signal)
            sigaction(signal, &previousActions[i], nullptr);
    raise(signal);
}

void InstallHandlers()
{
    if (handlersInstalled)
        return;
    handlersInstalled = true;
    for (std::size_t i = 0; i < sizeof endingSignals / sizeof endingSignals[0]; ++i) {
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_handler = &OnEndingSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        sigaction(endingSignals[i], &action, &previousActions[i]);
        // A program that ignores a signal keeps ignoring it.
        if (previousActions[i].sa_handler == SIG_IGN)
            sigaction(endingSignals[i], &previousActions[i], nullptr);
    }
}

std::map<Backend, DeviceFactory>& Factories()
{
    static std::map<Backend, DeviceFactory> factories;
    return factories;
}

} // namespace

bool RegisterDeviceDisplay(Backend backend, DeviceFactory factory)
{
    Factories()[backend] = factory;
    return true;
}

DeviceFactory DeviceDisplayFactory(Backend backend)
{
    const auto it = Factories().find(backend);
    return it == Factories().end() ? nullptr : it->second;
}

void RestoreConsole()
{
    const int fd = consoleFd.exchange(-1);
    if (fd >= 0) {
        ioctl(fd, KDSETMODE, consoleMode);
        close(fd);
    }
}

bool FitScreen(DisplayConfig& config, bool sizeAsked, int scanWidth, int scanHeight, std::string* error)
{
    const bool sideways = config.orientation == 1 || config.orientation == 4;
    if (!sizeAsked) {
        config.width = sideways ? scanHeight : scanWidth;
        config.height = sideways ? scanWidth : scanHeight;
    }
    const int panelWidth = sideways ? config.height : config.width;
    const int panelHeight = sideways ? config.width : config.height;
    if (panelWidth > scanWidth || panelHeight > scanHeight) {
        *error = "screen " + std::to_string(config.width) + "x" + std::to_string(config.height) +
                 (sideways ? " (on its side)" : "") + " does not fit the display's " + std::to_string(scanWidth) + "x" +
                 std::to_string(scanHeight);
        return false;
    }
    // The panel fills the mode it is given, so the library's mode-size
    // formulas agree with the panel.
    config.modeWidth = 0;
    config.modeHeight = 0;
    return true;
}

DeviceDisplay::~DeviceDisplay()
{
    DeviceDisplay* self = this;
    showing.compare_exchange_strong(self, nullptr);
}

bool DeviceDisplay::Start(DisplayConfig& config, bool sizeAsked, bool quietWhenAbsent)
{
    std::string error;
    if (!OpenScreen(&error) || !FitScreen(config, sizeAsked, scanWidth_, scanHeight_, &error) ||
        !Prepare(config, &error)) {
        if (!(quietWhenAbsent && absent_))
            std::fprintf(stderr, "velt: %s\n", error.c_str());
        Restore();
        return false;
    }
    config_ = config;
    TouchTarget target;
    target.scanoutWidth = scanWidth_;
    target.scanoutHeight = scanHeight_;
    target.screenWidth = config.width;
    target.screenHeight = config.height;
    target.orientation = config.orientation;
    if (!input_.Open(target, &error)) {
        std::fprintf(stderr, "velt: %s\n", error.c_str());
        Restore();
        return false;
    }
    shown_.assign(static_cast<std::size_t>(config.width) * config.height, 0);
    ConsoleGraphics();
    InstallHandlers();
    showing.store(this);
    return true;
}

void DeviceDisplay::ConsoleGraphics()
{
    // The console is the virtual terminal the program runs on, if it runs on
    // one; fbcon would otherwise draw its text and cursor over the screen.
    int fd = -1;
    int mode = 0;
    for (int candidate : {0, 1, 2}) {
        if (ioctl(candidate, KDGETMODE, &mode) == 0) {
            fd = fcntl(candidate, F_DUPFD_CLOEXEC, 3);
            break;
        }
    }
    if (fd < 0) {
        const int tty = open("/dev/tty", O_RDWR | O_CLOEXEC);
        if (tty >= 0 && ioctl(tty, KDGETMODE, &mode) == 0)
            fd = tty;
        else if (tty >= 0)
            close(tty);
    }
    if (fd < 0)
        return;
    consoleMode = mode;
    if (ioctl(fd, KDSETMODE, KD_GRAPHICS) != 0) {
        close(fd);
        return;
    }
    consoleFd.store(fd);
}

bool DeviceDisplay::PushChanges()
{
    const auto panel = CurrentPanel();
    const int w = panel->NativeWidth();
    const int h = panel->NativeHeight();
    if (shown_.size() != static_cast<std::size_t>(w) * h)
        return false;
    const PixelRect changed = TakeChanges(panel->Pixels(), shown_.data(), w, h);
    if (changed.Empty())
        return false;
    WaitForSlot();
    Show(panel->Pixels(), changed);
    lastPush_ = std::chrono::steady_clock::now();
    pushedSincePaint_ = true;
    return true;
}

void DeviceDisplay::WaitForSlot()
{
    // The drivers' own waits (a page flip, a vertical blank) pace the pushes
    // where they are there; this keeps the rest from pushing faster than the
    // screen refreshes.
    if (PacedByDevice())
        return;
    const auto period = std::chrono::microseconds(1000000 / std::max<std::uint32_t>(refreshHz_, 1));
    const auto due = lastPush_ + period;
    const auto now = std::chrono::steady_clock::now();
    if (due > now)
        std::this_thread::sleep_for(due - now);
}

void DeviceDisplay::Pump()
{
    input_.Pump();
    PushChanges();
}

bool DeviceDisplay::WaitForInput(std::uint32_t timeoutMs)
{
    PushChanges();
    // No input device: nothing can come, but the screen stays up until the
    // program is ended (a signal restores it).
    input_.Wait(static_cast<int>(timeoutMs));
    return true;
}

void DeviceDisplay::Tick()
{
    const auto period = std::chrono::microseconds(1000000 / std::max<std::uint32_t>(refreshHz_, 1));
    if (std::chrono::steady_clock::now() - lastPush_ < period)
        return;
    input_.Pump();
    if (!PushChanges())
        lastPush_ = std::chrono::steady_clock::now();
}

void DeviceDisplay::Present()
{
    PushChanges();
}

void DeviceDisplay::PaintDue()
{
    // A paint that follows one which showed nothing new waits for the next
    // refresh: a program redrawing the same picture sleeps instead of
    // spinning. Input wakes it early.
    if (!pushedSincePaint_) {
        const auto period = std::chrono::microseconds(1000000 / std::max<std::uint32_t>(refreshHz_, 1));
        const auto now = std::chrono::steady_clock::now();
        auto due = lastPush_ + period;
        if (due <= now)
            due = now + period - (now - lastPush_) % period;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count();
        input_.Wait(static_cast<int>(std::max<long long>(ms, 1)));
    }
    pushedSincePaint_ = false;
}

} // namespace plat::detail
