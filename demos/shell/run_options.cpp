/*
 * Parses the demo programs' run options and carries them through the run in one function-local
 * state record. ParseRunOptions fills a RunOptions, and ApplyRunOptions copies it into the state
 * and sets up the platform: registry, device root, display, injected failures and virtual clock.
 * After each frame the shell calls FrameDone, which counts the frame, stamps its time, injects due
 * input and posts the action key at the requested frame count. LoopEnded writes the screenshot and
 * lingers, and ReportRun turns the timestamps into a frames-per-second line. ApplyRunOptions must
 * run first, since the later calls read the options from the state.
 */
#include "shell/run_options.h"

#include <velt/platform_control.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace shell {

namespace {

struct RunState {
    RunOptions options;
    int frames = 0;
    bool timing = false;
    std::chrono::steady_clock::time_point firstFrame;
    std::chrono::steady_clock::time_point lastFrame;
    // The value the clock hook last returned; it is used only when clockStep is nonzero.
    std::uint32_t virtualClock = 0;
};

RunState& State()
{
    // Built on first use. The capture-free clock hook reaches it through State().
    static RunState state;
    return state;
}

bool KnownFailure(const std::string& what)
{
    // The names --fail accepts. ApplyRunOptions maps each one to platform failure flags.
    return what == "primary-surface" || what == "back-surface" || what == "register-class" || what == "create-window";
}

} // namespace

bool ParseRunOptions(int argc, char** argv, RunOptions& options, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Flags without a value are handled before TakeOptionValue. Otherwise "-h" would be an
        // unexpected argument, and the next argument would be taken as a value of --report-fps.
        if (option == "--help" || option == "-h") {
            options.help = true;
            continue;
        }
        if (option == "--report-fps") {
            options.reportFps = true;
            continue;
        }
        std::string value;
        // From here every option takes the next argument, even an unknown one. An unknown option
        // given last therefore reports a missing value, not an unknown option.
        if (!TakeOptionValue(argc, argv, i, value, error))
            return false;
        long long number = 0;
        // Display options are tried first, with a smallest screen side of 1.
        const OptionResult displayOption = ParseDisplayOption(option, value, 1, options.display, error);
        if (displayOption == OptionResult::Bad)
            return false;
        if (displayOption == OptionResult::Taken)
            continue;
        if (option == "--frames") {
            // 0 is accepted and, as in RunOptions, means there is no frame limit.
            if (!ParseInt(value, 0, 1LL << 30, number)) {
                error = "--frames wants a count of frames";
                return false;
            }
            options.frames = static_cast<int>(number);
        } else if (option == "--screenshot") {
            options.screenshot = value;
        } else if (option == "--linger") {
            if (!ParseInt(value, 0, 600000, number)) {
                error = "--linger wants milliseconds, 0 to 600000";
                return false;
            }
            options.lingerMs = static_cast<std::uint32_t>(number);
        } else if (option == "--tap" || option == "--key") {
            ScheduledInput input;
            // A repeated --tap or --key adds another input, while a repeated --frames or --linger
            // replaces the earlier value.
            if (!ParseScheduledInput(value, option == "--tap", input)) {
                error = option == "--tap" ? "--tap wants FRAME:X,Y" : "--key wants FRAME:CODE";
                return false;
            }
            options.inputs.push_back(input);
        } else if (option == "--registry") {
            options.registry = value;
        } else if (option == "--device-root") {
            options.deviceRoot = value;
        } else if (option == "--clock-step") {
            if (!ParseInt(value, 1, 60000, number)) {
                error = "--clock-step wants milliseconds, 1 to 60000";
                return false;
            }
            options.clockStep = static_cast<std::uint32_t>(number);
        } else if (option == "--fail") {
            if (!KnownFailure(value)) {
                error = "--fail wants primary-surface, back-surface, register-class or create-window";
                return false;
            }
            options.failures.push_back(value);
        } else {
            error = "unknown option " + option;
            return false;
        }
    }
    return true;
}

std::string RunOptionsUsage(const char* name)
{
    std::string usage = "usage: ";
    usage += name;
    usage += " [options]\n"
             "  --frames N            end after N frames, as the action key would\n"
             "  --screenshot FILE     write what the screen shows at the end to a PNG\n"
             "  --tap F:X,Y           tap the screen at (X, Y) after frame F\n"
             "  --key F:CODE          press key CODE after frame F (0x86 is the action key)\n"
             "  --report-fps          print the frame count and frames per second\n"
             "  --linger MS           keep the last frame on the screen MS milliseconds before ending\n"
             "  --display memory|sdl|drm|fbdev  the in-memory panel, a desktop window or a device screen\n"
             "  --screen WxH          logical screen size (240x320, 480x640, ...)\n"
             "  --orientation N       screen orientation 0, 1 (90), 2 or 4 (270)\n"
             "  --registry FILE       the registry file (default: VELT_REGISTRY)\n"
             "  --device-root DIR     host folder that stands for \\ (default: VELT_DEVICE_ROOT)\n"
             "  --clock-step MS       a virtual clock moving MS ms on every read\n"
             "  --fail WHAT           make primary-surface, back-surface, register-class\n"
             "                        or create-window fail (for tests)\n";
    return usage;
}

void ApplyRunOptions(const RunOptions& options)
{
    RunState& state = State();
    // The whole options are copied so that FrameDone, LoopEnded, ReportRun and the clock hook can
    // read them later.
    state.options = options;

    if (options.registry)
        plat::SetRegistryFile(*options.registry);
    if (options.deviceRoot)
        plat::SetDeviceRoot(*options.deviceRoot);

    ApplyDisplayOptions(options.display);

    if (!options.failures.empty()) {
        plat::Failures failures;
        for (const std::string& what : options.failures) {
            if (what == "primary-surface")
                failures.primarySurface = true;
            else if (what == "back-surface")
                failures.backVideoMemory = failures.backSystemMemory = true;
            else if (what == "register-class")
                failures.registerClass = true;
            else if (what == "create-window")
                failures.createWindow = true;
        }
        plat::InjectFailures(failures);
    }

    if (options.clockStep != 0) {
        // The hook returns step, then 2×step and so on. With --clock-step 16 the first read gives
        // 16 and the second 32, and the unsigned 32-bit counter wraps.
        state.virtualClock = 0;
        // The lambda captures nothing and reads the step from the state on every call.
        plat::SetClockHook([] {
            RunState& s = State();
            s.virtualClock += s.options.clockStep;
            return s.virtualClock;
        });
    }
}

void FrameDone()
{
    RunState& state = State();
    const auto now = std::chrono::steady_clock::now();
    // firstFrame is stamped at the end of the first frame, not at start-up.
    if (state.frames == 0)
        state.firstFrame = now;
    state.lastFrame = now;
    // The count is raised before injection, so input scheduled for frame F goes in right after the
    // Fth frame is drawn.
    ++state.frames;

    InjectDue(state.options.inputs, state.frames);
    // The count only grows, so it equals the limit once and the key is posted once. With --frames
    // 3 it is posted after the third frame, and the window procedure turns it into a close.
    if (state.options.frames > 0 && state.frames == state.options.frames)
        plat::InjectKey(VK_ACTION);
}

bool LoopEnded()
{
    const RunState& state = State();
    bool written = true;
    // A failed screenshot is reported on stderr, but lingering still happens. Only the return
    // value tells the caller.
    if (!state.options.screenshot.empty() && !plat::SaveScreenPng(state.options.screenshot)) {
        std::fprintf(stderr, "could not write %s\n", state.options.screenshot.c_str());
        written = false;
    }
    if (state.options.lingerMs > 0) {
        // The last frame stays on the screen a while, to be looked at (or
        // read back from a device screen) before the program gives it back.
        plat::PresentToDesktop();
        std::this_thread::sleep_for(std::chrono::milliseconds(state.options.lingerMs));
    }
    return written;
}

void ReportRun(const char* name)
{
    const RunState& state = State();
    if (!state.options.reportFps)
        return;
    const plat::DisplayConfig display = plat::CurrentDisplay();
    // From the end of the first frame to the end of the last: frames - 1
    // whole frames, so start-up and loading are left out.
    const double seconds = std::chrono::duration<double>(state.lastFrame - state.firstFrame).count();
    // For example, 11 frames with 2.0 seconds between the first and the last give 10 / 2.0 = 5.0
    // frames per second. One frame, or no time between frames, gives 0.
    const double fps = state.frames > 1 && seconds > 0.0 ? (state.frames - 1) / seconds : 0.0;
    std::printf("%s: %d %s at %dx%d, %.1f frames per second\n", name, state.frames,
                state.frames == 1 ? "frame" : "frames", display.width, display.height, fps);
}

int FramesDrawn()
{
    return State().frames;
}

} // namespace shell
