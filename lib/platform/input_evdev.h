// Touch panels and keys of a device, read from Linux input devices
// (/dev/input/event*).
//
//   touch  the device of VELT_TOUCH, else the first one with absolute X and
//          Y and a touch button (BTN_TOUCH, or BTN_LEFT of an absolute
//          tablet). Single touch, or the first slot of a multi-touch panel.
//          Finger down, moves and up become WM_LBUTTONDOWN, WM_MOUSEMOVE and
//          WM_LBUTTONUP at logical screen positions (touch_calibration.h).
//   keys   the devices of VELT_KEYBOARD (comma-separated), else every device
//          with keys. Presses, repeats and releases become WM_KEYDOWN and
//          WM_KEYUP; Enter and the keypad's Enter are the action key 0x86.
//
// Calibration settings: VELT_TOUCH_SWAP_XY=1, VELT_TOUCH_INVERT_X=1,
// VELT_TOUCH_INVERT_Y=1, and VELT_TOUCH_CALIBRATION naming a file of seven
// numbers "a b c d e f s".
//
// The decoding works on plain `struct input_event` records, so recorded
// streams replay through a pipe; a pipe has no axis ranges, so they are
// given instead of asked for.
#pragma once

#include "platform/touch_calibration.h"

#include <velt/platform.h>

#include <linux/input.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct libevdev;

namespace plat::detail {

struct InputMessage {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// The virtual key of an evdev key code, 0 for keys the device does not know.
WPARAM VirtualKeyOf(unsigned code);

// Turns one device's events into messages; what a report means is decided at
// its SYN_REPORT.
class EvdevDecoder {
public:
    EvdevDecoder(bool touch, bool keys, bool multiTouch, const TouchCalibration& calibration,
                 const TouchTarget& target);
    void Feed(const input_event& event, std::vector<InputMessage>& out);

private:
    void Report(std::vector<InputMessage>& out);
    LPARAM Position() const;

    bool touch_;
    bool keys_;
    bool multiTouch_;
    TouchCalibration calibration_;
    TouchTarget target_;
    int rawX_ = 0;
    int rawY_ = 0;
    bool button_ = false; // BTN_TOUCH / BTN_LEFT
    int slot_ = 0;
    bool slotActive_ = false; // the first multi-touch slot holds a contact
    bool down_ = false;       // as last reported
    bool moved_ = false;
    bool dropping_ = false; // after SYN_DROPPED, until the next report
};

// One opened input device.
class EvdevDevice {
public:
    ~EvdevDevice();
    EvdevDevice(const EvdevDevice&) = delete;
    EvdevDevice& operator=(const EvdevDevice&) = delete;

    // Opens an event device; null with `error` set ("<path>: <cause>") when
    // it cannot be read or is not an input device.
    static std::unique_ptr<EvdevDevice> Open(const std::string& path, std::string* error);
    // Takes a descriptor of plain records (a pipe, a recording) with the
    // touch axis ranges given; the device owns the descriptor.
    static std::unique_ptr<EvdevDevice> FromRecords(int fd, bool touch, bool keys, bool multiTouch, AxisRange x,
                                                    AxisRange y);

    const std::string& Path() const { return path_; }
    int Descriptor() const { return fd_; }
    bool IsTouch() const { return touch_; }
    bool HasKeys() const { return keys_; }
    // Decides what the device is used for and how its touches map; call
    // before reading. The calibration's axis ranges come from the device
    // (or from FromRecords) when it leaves them empty.
    void Use(bool touch, bool keys, TouchCalibration calibration, const TouchTarget& target);
    // Reads what is there without blocking. False when the device is gone
    // (unplugged, end of the recording); it then gives nothing more.
    bool Read(std::vector<InputMessage>& out);

private:
    EvdevDevice() = default;

    std::string path_;
    int fd_ = -1;
    ::libevdev* evdev_ = nullptr; // null for plain records
    bool touch_ = false;
    bool keys_ = false;
    bool multiTouch_ = false;
    AxisRange x_;
    AxisRange y_;
    std::unique_ptr<EvdevDecoder> decoder_;
    std::vector<std::uint8_t> partial_; // a record cut by a pipe read
    bool gone_ = false;
};

// The input devices a device display uses, chosen from the environment.
class DeviceInput {
public:
    // Opens them. False, with a one-line `error`, only when a device the
    // environment names explicitly cannot be used; devices found by looking
    // that cannot be opened are reported on standard error and skipped.
    bool Open(const TouchTarget& target, std::string* error);
    // Adds a device (tests).
    void Add(std::unique_ptr<EvdevDevice> device) { devices_.push_back(std::move(device)); }
    // Posts what the devices have to say.
    void Pump();
    // Blocks up to `timeoutMs` for input; false when there is no device left
    // that could ever give any.
    bool Wait(int timeoutMs);
    bool Any() const { return !devices_.empty(); }

private:
    std::vector<std::unique_ptr<EvdevDevice>> devices_;
    std::vector<InputMessage> messages_;
};

} // namespace plat::detail
