// Command-line options of the demo programs, for people without a display
// and for tests: how long to run, what to write at the end, input to inject
// at given frames, and which display stands behind the screen.
//
//   --frames N            end after N frames, as the action key would (the key
//                         is posted after the Nth frame has been drawn)
//   --screenshot FILE     write what the screen shows at the end to a PNG
//   --linger MS           keep the last frame on the screen MS milliseconds
//                         before ending (after the screenshot is written)
//   --tap F:X,Y           tap the screen at (X, Y) after frame F (repeatable)
//   --key F:CODE          press key CODE (decimal or 0x..) after frame F
//   --report-fps          print the number of frames and frames per second
//   --display memory|sdl|drm|fbdev  the in-memory panel, a desktop window or a device screen
//   --screen WxH          logical screen size, such as 240x320 or 480x640
//   --orientation N       screen orientation code 0, 1 (90), 2 or 4 (270)
//   --registry FILE       the registry file (instead of VELT_REGISTRY)
//   --device-root DIR     the host folder that stands for "\"
//   --clock-step MS       a virtual clock that moves MS milliseconds each
//                         time it is read (deterministic runs)
//   --fail WHAT           make a platform step fail: primary-surface,
//                         back-surface, register-class or create-window
//   --help
//
// Frames are counted as the paint messages the demo has handled.
#pragma once

#include "shell/command_line.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace shell {

struct RunOptions {
    int frames = 0; // 0: run until the action key or a close
    std::string screenshot;
    std::uint32_t lingerMs = 0;
    std::vector<ScheduledInput> inputs; // due after the frame of that number
    bool reportFps = false;
    DisplayOptions display;
    std::optional<std::string> registry;
    std::optional<std::string> deviceRoot;
    std::uint32_t clockStep = 0; // 0: the real clock
    std::vector<std::string> failures;
    bool help = false;
};

// Parses argv; on a bad option returns false and says why in `error`.
bool ParseRunOptions(int argc, char** argv, RunOptions& options, std::string& error);
// The usage text, for the program `name`.
std::string RunOptionsUsage(const char* name);

// Sets the platform up as the options ask, before the entry point runs.
void ApplyRunOptions(const RunOptions& options);
// Called by the shell after every frame: counts it and injects what is due.
void FrameDone();
// Called by the shell when the message loop has ended, before the library is
// released: writes the screenshot. False when one was asked for and failed.
bool LoopEnded();
// Called after the entry point returns: prints the frame report if asked.
void ReportRun(const char* name);
// Frames drawn so far.
int FramesDrawn();

} // namespace shell
