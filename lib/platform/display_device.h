// What the two device displays (display_drm.cpp, display_fbdev.cpp) share:
// the panel stays in memory as the library draws it, and whatever changed in
// it since the last push is converted into the device's scan-out buffer at
// the pump points, at most at the refresh rate; touch and keys come from the
// input devices (input_evdev.h); the console is put into graphics mode while
// velt runs and back into text mode after, also when the program is ended by
// a signal or crashes.
#pragma once

#include "platform/backend.h"
#include "platform/input_evdev.h"
#include "platform/scanout.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace plat::detail {

// The logical screen a device of `scanWidth` x `scanHeight` pixels gives:
// the whole of it (turned for orientations 1 and 4) unless a size is asked
// for; an asked size must fit, and then sits at the scan-out's origin.
// False with `error` set when it does not fit.
bool FitScreen(DisplayConfig& config, bool sizeAsked, int scanWidth, int scanHeight, std::string* error);

class DeviceDisplay : public DisplayBackend {
public:
    ~DeviceDisplay() override;

    // Opens the screen, the console and the input. False with one line on
    // standard error, and nothing left changed, when the device cannot be
    // had.
    // With `quietWhenAbsent`, a device that is simply not there (the choice
    // among several) fails without a word.
    bool Start(DisplayConfig& config, bool sizeAsked, bool quietWhenAbsent);

    bool Open(const DisplayConfig&) final { return true; } // done by Start
    void Pump() override;
    bool WaitForInput(std::uint32_t timeoutMs) override;
    void Tick() override;
    void Present() override;
    void PaintDue() override;

    // Puts the screen and console back as they were; safe to call twice, and
    // from a signal handler (only system calls).
    virtual void Restore() = 0;

protected:
    // The screen: `name` for messages. Fills the scan-out size; false with
    // `error` ("<device>: <cause>") when it cannot be had.
    virtual bool OpenScreen(std::string* error) = 0;
    // After the configuration is fitted: buffers, mode. False with `error`.
    virtual bool Prepare(const DisplayConfig& config, std::string* error) = 0;
    // Shows the panel rectangle `changed` (panel coordinates).
    virtual void Show(const std::uint16_t* panel, const PixelRect& changed) = 0;
    // True when Show itself waits for the screen (a page flip, a vertical
    // blank), so no other pacing is needed.
    virtual bool PacedByDevice() const { return false; }

    bool absent_ = false; // set by OpenScreen when there is no such device
    int scanWidth_ = 0;
    int scanHeight_ = 0;
    std::uint32_t refreshHz_ = 60;

private:
    void ConsoleGraphics();
    bool PushChanges();
    void WaitForSlot();

    DisplayConfig config_;
    DeviceInput input_;
    std::vector<std::uint16_t> shown_; // the panel as last pushed
    std::chrono::steady_clock::time_point lastPush_{};
    bool pushedSincePaint_ = true;
};

// Restores the console of a virtual terminal put into graphics mode; used by
// the displays' Restore.
void RestoreConsole();

// Registration of the device displays (each in its own file, built when its
// library is there).
using DeviceFactory = std::unique_ptr<DeviceDisplay> (*)();
bool RegisterDeviceDisplay(Backend backend, DeviceFactory factory);
DeviceFactory DeviceDisplayFactory(Backend backend);

} // namespace plat::detail
