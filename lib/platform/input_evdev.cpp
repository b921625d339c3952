/*
 * Turns Linux evdev input devices into the toolkit's window messages. DeviceInput::Open picks
 * devices from environment variables or by scanning /dev/input. Each EvdevDevice is opened
 * read-only and non-blocking, and libevdev is asked whether it is a touch panel, has keys, or
 * both. Use fixes what a device will deliver and builds its EvdevDecoder with the calibration.
 * Pump drains every device through its decoder and posts the messages, dropping devices that have
 * gone, and Wait blocks in poll on all their descriptors until input or the timeout.
 */
#include "platform/input_evdev.h"

#include "platform/platform_state.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#if VELT_WITH_EVDEV
#include <libevdev/libevdev.h>
#endif

namespace plat::detail {
namespace {

struct KeyName {
    unsigned code;
    WPARAM key;
};

// Keys a device keyboard or keypad has and the toolkit knows; letters and
// digits by their characters, as on the desktop window.
constexpr KeyName keyTable[] = {
    {KEY_ENTER, VK_ACTION}, {KEY_KPENTER, VK_ACTION},
    {KEY_ESC, VK_ESCAPE},   {KEY_BACKSPACE, 0x08},
    {KEY_TAB, 0x09},        {KEY_SPACE, 0x20},
    {KEY_PAGEUP, 0x21},     {KEY_PAGEDOWN, 0x22},
    {KEY_END, 0x23},        {KEY_HOME, 0x24},
    {KEY_LEFT, VK_LEFT},    {KEY_UP, VK_UP},
    {KEY_RIGHT, VK_RIGHT},  {KEY_DOWN, VK_DOWN},
    {KEY_INSERT, 0x2D},     {KEY_DELETE, 0x2E},
    {KEY_LEFTSHIFT, 0x10},  {KEY_RIGHTSHIFT, 0x10},
    {KEY_LEFTCTRL, 0x11},   {KEY_RIGHTCTRL, 0x11},
    {KEY_LEFTALT, 0x12},    {KEY_RIGHTALT, 0x12},
    {KEY_1, '1'},           {KEY_2, '2'},
    {KEY_3, '3'},           {KEY_4, '4'},
    {KEY_5, '5'},           {KEY_6, '6'},
    {KEY_7, '7'},           {KEY_8, '8'},
    {KEY_9, '9'},           {KEY_0, '0'},
    {KEY_A, 'A'},           {KEY_B, 'B'},
    {KEY_C, 'C'},           {KEY_D, 'D'},
    {KEY_E, 'E'},           {KEY_F, 'F'},
    {KEY_G, 'G'},           {KEY_H, 'H'},
    {KEY_I, 'I'},           {KEY_J, 'J'},
    {KEY_K, 'K'},           {KEY_L, 'L'},
    {KEY_M, 'M'},           {KEY_N, 'N'},
    {KEY_O, 'O'},           {KEY_P, 'P'},
    {KEY_Q, 'Q'},           {KEY_R, 'R'},
    {KEY_S, 'S'},           {KEY_T, 'T'},
    {KEY_U, 'U'},           {KEY_V, 'V'},
    {KEY_W, 'W'},           {KEY_X, 'X'},
    {KEY_Y, 'Y'},           {KEY_Z, 'Z'},
    {KEY_F1, 0x70},         {KEY_F2, 0x71},
    {KEY_F3, 0x72},         {KEY_F4, 0x73},
    {KEY_F5, 0x74},         {KEY_F6, 0x75},
    {KEY_F7, 0x76},         {KEY_F8, 0x77},
    {KEY_F9, 0x78},         {KEY_F10, 0x79},
    {KEY_F11, 0x7A},        {KEY_F12, 0x7B},
};

// True only for the exact texts "1", "yes" or "true"; an unset variable, "0", "TRUE" or "on" all
// count as false.
bool Flag(const char* name)
{
    const char* v = std::getenv(name);
    return v != nullptr && (std::strcmp(v, "1") == 0 || std::strcmp(v, "yes") == 0 || std::strcmp(v, "true") == 0);
}

// Permission errors get a hint about the input group; every other errno is reported with its
// strerror text.
std::string Cause(int error)
{
    if (error == EACCES || error == EPERM)
        return "permission denied (the user needs to be in group \"input\")";
    return std::strerror(error);
}

// /dev/input/event<N> in the order of N.
std::vector<std::string> EventDevices()
{
    // Pairs sort by number first, so event10 comes after event9 rather than after event1.
    std::vector<std::pair<int, std::string>> found;
    if (DIR* dir = opendir("/dev/input")) {
        while (const dirent* entry = readdir(dir)) {
            int n = 0;
            char tail = 0;
            // The trailing %c makes names with anything after the digits match two fields:
            // "event3" gives 1 and is kept, "event3x" gives 2 and "mice" gives 0, and both are
            // skipped.
            if (std::sscanf(entry->d_name, "event%d%c", &n, &tail) == 1)
                found.emplace_back(n, std::string("/dev/input/") + entry->d_name);
        }
        closedir(dir);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (auto& f : found)
        paths.push_back(std::move(f.second));
    return paths;
}

// Splits on commas and drops empty items, so "a,,b," gives {"a", "b"}; spaces are kept as part of
// an item.
std::vector<std::string> SplitList(const char* text)
{
    std::vector<std::string> items;
    std::string item;
    for (const char* p = text;; ++p) {
        if (*p == ',' || *p == 0) {
            if (!item.empty())
                items.push_back(item);
            item.clear();
            if (*p == 0)
                break;
        } else {
            item += *p;
        }
    }
    return items;
}

} // namespace

// Linear search of keyTable; 0 means the code has no toolkit key, and Feed then posts nothing.
WPARAM VirtualKeyOf(unsigned code)
{
    for (const KeyName& k : keyTable)
        if (k.code == code)
            return k.key;
    return 0;
}

// --- Decoding ------------------------------------------------------------------

EvdevDecoder::EvdevDecoder(bool touch, bool keys, bool multiTouch, const TouchCalibration& calibration,
                           const TouchTarget& target)
    : touch_(touch), keys_(keys), multiTouch_(multiTouch), calibration_(calibration), target_(target)
{
}

// Builds up state until SYN_REPORT and emits touch messages only there. After SYN_DROPPED every
// event up to the next SYN_REPORT is ignored, and that report itself emits nothing. Key messages
// are emitted at once.
void EvdevDecoder::Feed(const input_event& e, std::vector<InputMessage>& out)
{
    if (e.type == EV_SYN) {
        if (e.code == SYN_DROPPED) {
            dropping_ = true; // the kernel lost events: wait for a whole report
        } else if (e.code == SYN_REPORT) {
            if (!dropping_)
                Report(out);
            dropping_ = false;
        }
        return;
    }
    if (dropping_)
        return;
    if (e.type == EV_KEY) {
        // On a touch device the contact button only sets button_. Other BTN codes are not in
        // keyTable, so they post nothing.
        if (touch_ && (e.code == BTN_TOUCH || e.code == BTN_LEFT)) {
            button_ = e.value != 0;
            return;
        }
        if (!keys_)
            return;
        const WPARAM key = VirtualKeyOf(e.code);
        if (key != 0)
            out.push_back({e.value == 0 ? UINT(WM_KEYUP) : UINT(WM_KEYDOWN), key, 0});
        return;
    }
    if (e.type != EV_ABS || !touch_)
        return;
    switch (e.code) {
    case ABS_X:
        // A multi-touch decoder ignores the single-touch axes and follows slot 0 instead.
        if (!multiTouch_) {
            rawX_ = e.value;
            moved_ = true;
        }
        break;
    case ABS_Y:
        if (!multiTouch_) {
            rawY_ = e.value;
            moved_ = true;
        }
        break;
    // The slot is tracked in every mode, but only slot 0 is followed; other fingers are ignored.
    case ABS_MT_SLOT:
        slot_ = e.value;
        break;
    case ABS_MT_TRACKING_ID:
        // A tracking id of -1 means the contact in slot 0 was lifted.
        if (multiTouch_ && slot_ == 0)
            slotActive_ = e.value >= 0;
        break;
    case ABS_MT_POSITION_X:
        if (multiTouch_ && slot_ == 0) {
            rawX_ = e.value;
            moved_ = true;
        }
        break;
    case ABS_MT_POSITION_Y:
        if (multiTouch_ && slot_ == 0) {
            rawY_ = e.value;
            moved_ = true;
        }
        break;
    default:
        break;
    }
}

// Emits at most one message per report. A new contact gives WM_LBUTTONDOWN, movement while down
// gives WM_MOUSEMOVE, and a lift gives WM_LBUTTONUP. Movement with no contact emits nothing, but
// moved_ is still cleared.
void EvdevDecoder::Report(std::vector<InputMessage>& out)
{
    if (!touch_)
        return;
    const bool down = multiTouch_ ? slotActive_ : button_;
    if (down && !down_)
        out.push_back({WM_LBUTTONDOWN, 1, Position()});
    else if (down && moved_)
        out.push_back({WM_MOUSEMOVE, 1, Position()});
    else if (!down && down_)
        out.push_back({WM_LBUTTONUP, 0, Position()});
    down_ = down;
    moved_ = false;
}

// Packs the mapped point with x in the low 16 bits and y in the high 16 bits. For example, x 100
// and y 200 give 200 << 16 | 100 = 13107300.
LPARAM EvdevDecoder::Position() const
{
    const TouchPoint p = MapTouch(calibration_, target_, rawX_, rawY_);
    return static_cast<LPARAM>(static_cast<std::uint32_t>(p.x) | (static_cast<std::uint32_t>(p.y) << 16));
}

// --- Devices ---------------------------------------------------------------------

EvdevDevice::~EvdevDevice()
{
#if VELT_WITH_EVDEV
    // The libevdev context was made from fd_, so it is freed before the descriptor is closed.
    if (evdev_ != nullptr)
        libevdev_free(evdev_);
#endif
    if (fd_ >= 0)
        close(fd_);
}

// O_NONBLOCK lets Read drain the device until EAGAIN without blocking. Any failure after the open
// returns null, and destroying d then closes the descriptor.
std::unique_ptr<EvdevDevice> EvdevDevice::Open(const std::string& path, std::string* error)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (error != nullptr)
            *error = path + ": " + Cause(errno);
        return nullptr;
    }
    std::unique_ptr<EvdevDevice> d(new EvdevDevice());
    d->path_ = path;
    d->fd_ = fd;
#if VELT_WITH_EVDEV
    const int result = libevdev_new_from_fd(fd, &d->evdev_);
    if (result < 0) {
        d->evdev_ = nullptr;
        if (error != nullptr)
            *error = path + ": not an input device (" + std::strerror(-result) + ")";
        return nullptr;
    }
    libevdev* e = d->evdev_;
    const bool mt =
        libevdev_has_event_code(e, EV_ABS, ABS_MT_POSITION_X) && libevdev_has_event_code(e, EV_ABS, ABS_MT_POSITION_Y);
    const bool single = libevdev_has_event_code(e, EV_ABS, ABS_X) && libevdev_has_event_code(e, EV_ABS, ABS_Y);
    const bool button = libevdev_has_event_code(e, EV_KEY, BTN_TOUCH) || libevdev_has_event_code(e, EV_KEY, BTN_LEFT);
    // A touch panel needs both axes of one kind plus a touch or left button. A device with both
    // kinds of axes is treated as single-touch and read through ABS_X and ABS_Y.
    d->touch_ = (mt || single) && button;
    d->multiTouch_ = mt && !single;
    if (d->touch_) {
        const unsigned ax = d->multiTouch_ ? ABS_MT_POSITION_X : ABS_X;
        const unsigned ay = d->multiTouch_ ? ABS_MT_POSITION_Y : ABS_Y;
        d->x_ = {libevdev_get_abs_minimum(e, ax), libevdev_get_abs_maximum(e, ax)};
        d->y_ = {libevdev_get_abs_minimum(e, ay), libevdev_get_abs_maximum(e, ay)};
    }
    // Counts as having keys if any key code from KEY_ESC up to the button range exists; the loop
    // stops at the first one found.
    for (unsigned code = KEY_ESC; code < BTN_MISC && !d->keys_; ++code)
        d->keys_ = libevdev_has_event_code(e, EV_KEY, code) != 0;
    if (!d->touch_ && !d->keys_) {
        if (error != nullptr)
            *error = path + ": neither a touch panel nor keys";
        return nullptr;
    }
    return d;
#else
    if (error != nullptr)
        *error = path + ": velt was built without libevdev";
    return nullptr;
#endif
}

// Wraps an already open descriptor, such as a recording of raw input_event records, with no
// libevdev context, so Read takes the raw path. The device takes ownership of fd and its
// destructor closes it.
std::unique_ptr<EvdevDevice> EvdevDevice::FromRecords(int fd, bool touch, bool keys, bool multiTouch, AxisRange x,
                                                      AxisRange y)
{
    std::unique_ptr<EvdevDevice> d(new EvdevDevice());
    d->path_ = "recording";
    d->fd_ = fd;
    d->touch_ = touch;
    d->keys_ = keys;
    d->multiTouch_ = multiTouch;
    d->x_ = x;
    d->y_ = y;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    return d;
}

// Can only narrow what the device delivers, never add to it. A calibration axis with minimum equal
// to maximum falls back to the device's own axis range. Calling Use again replaces the decoder and
// loses any half-built report.
void EvdevDevice::Use(bool touch, bool keys, TouchCalibration calibration, const TouchTarget& target)
{
    touch_ = touch && touch_;
    keys_ = keys && keys_;
    if (calibration.x.minimum == calibration.x.maximum)
        calibration.x = x_;
    if (calibration.y.minimum == calibration.y.maximum)
        calibration.y = y_;
    decoder_ = std::make_unique<EvdevDecoder>(touch_, keys_, multiTouch_, calibration, target);
}

// Once a device is gone this keeps returning false. Without an earlier Use, the decoder is made
// with every capability and a default calibration.
bool EvdevDevice::Read(std::vector<InputMessage>& out)
{
    if (gone_)
        return false;
    if (decoder_ == nullptr)
        Use(touch_, keys_, {}, {});
#if VELT_WITH_EVDEV
    if (evdev_ != nullptr) {
        input_event event;
        for (;;) {
            int flag = LIBEVDEV_READ_FLAG_NORMAL;
            int result = libevdev_next_event(evdev_, flag, &event);
            if (result == LIBEVDEV_READ_STATUS_SYNC) {
                // Events were lost: libevdev gives the differences to the
                // device's present state; they are decoded like any others.
                while (result == LIBEVDEV_READ_STATUS_SYNC) {
                    decoder_->Feed(event, out);
                    result = libevdev_next_event(evdev_, LIBEVDEV_READ_FLAG_SYNC, &event);
                }
                // The sync loop ends on a non-sync status, and the normal read then resumes from
                // the device's present state.
                continue;
            }
            if (result == LIBEVDEV_READ_STATUS_SUCCESS) {
                decoder_->Feed(event, out);
                continue;
            }
            if (result == -EAGAIN || result == -EINTR)
                return true;
            gone_ = true; // ENODEV when unplugged, or another read error
            return false;
        }
    }
#endif
    // Raw path: reads up to 64 events at a time until EAGAIN. A read of 0 bytes, such as the end
    // of a recording, marks the device gone.
    std::uint8_t buffer[64 * sizeof(input_event)];
    for (;;) {
        const ssize_t n = read(fd_, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR)
                return true;
            gone_ = true;
            return false;
        }
        if (n == 0) {
            gone_ = true;
            return false;
        }
        partial_.insert(partial_.end(), buffer, buffer + n);
        std::size_t used = 0;
        while (partial_.size() - used >= sizeof(input_event)) {
            input_event event;
            std::memcpy(&event, partial_.data() + used, sizeof event);
            decoder_->Feed(event, out);
            used += sizeof event;
        }
        // Fewer bytes than one event may be left over; they stay in partial_ for the next read.
        partial_.erase(partial_.begin(), partial_.begin() + static_cast<std::ptrdiff_t>(used));
    }
}

// --- The set of devices ---------------------------------------------------------------

bool DeviceInput::Open(const TouchTarget& target, std::string* error)
{
    // Reopening starts from an empty set. The swap and invert flags come from the environment even
    // without a calibration file, and they override the file.
    devices_.clear();
    TouchCalibration calibration;
    if (const char* file = std::getenv("VELT_TOUCH_CALIBRATION"); file != nullptr && *file != 0) {
        std::string why;
        const auto read = ReadCalibrationFile(file, &why);
        if (!read) {
            *error = std::string("touch calibration ") + file + ": " + why;
            return false;
        }
        calibration = *read;
    }
    calibration.swapAxes = Flag("VELT_TOUCH_SWAP_XY");
    calibration.invertX = Flag("VELT_TOUCH_INVERT_X");
    calibration.invertY = Flag("VELT_TOUCH_INVERT_Y");

    const char* touchName = std::getenv("VELT_TOUCH");
    const char* keyNames = std::getenv("VELT_KEYBOARD");
    const bool touchNamed = touchName != nullptr && *touchName != 0;
    const bool keysNamed = keyNames != nullptr && *keyNames != 0;
    // A named touch device must open and be a touch panel or the whole Open fails. "none" still
    // counts as named, so no panel is searched for.
    if (touchNamed && std::strcmp(touchName, "none") != 0) {
        std::string why;
        auto d = EvdevDevice::Open(touchName, &why);
        if (d == nullptr || !d->IsTouch()) {
            *error = d == nullptr ? "touch " + why : std::string("touch ") + touchName + ": not a touch panel";
            return false;
        }
        // The touch device also gives its keys only when no keyboard is named.
        d->Use(true, !keysNamed, calibration, target);
        devices_.push_back(std::move(d));
    }
    // Every comma-separated keyboard must open and have keys; the first one that doesn't fails
    // Open.
    if (keysNamed && std::strcmp(keyNames, "none") != 0) {
        for (const std::string& path : SplitList(keyNames)) {
            std::string why;
            auto d = EvdevDevice::Open(path, &why);
            if (d == nullptr || !d->HasKeys()) {
                *error = d == nullptr ? "keyboard " + why : "keyboard " + path + ": has no keys";
                return false;
            }
            d->Use(false, true, calibration, target);
            devices_.push_back(std::move(d));
        }
    }
    if (touchNamed && keysNamed)
        return true;

    // Look for the rest: the first touch panel, and every device with keys.
    bool haveTouch = touchNamed;
    // Permission failures matter only when nothing usable is found. Open then still succeeds and
    // runs without input, printing a warning.
    bool denied = false;
    for (const std::string& path : EventDevices()) {
        // Devices already opened by name are not opened a second time.
        if (std::any_of(devices_.begin(), devices_.end(), [&](const auto& d) { return d->Path() == path; }))
            continue;
        std::string why;
        auto d = EvdevDevice::Open(path, &why);
        if (d == nullptr) {
            denied = denied || errno == EACCES || errno == EPERM;
            continue;
        }
        // Only the first touch panel found is used for touch. A later panel with keys is still
        // added, but only for its keys.
        const bool touch = !haveTouch && d->IsTouch();
        const bool keys = !keysNamed && d->HasKeys();
        if (!touch && !keys)
            continue;
        haveTouch = haveTouch || touch;
        d->Use(touch, keys, calibration, target);
        devices_.push_back(std::move(d));
    }
    if (denied && devices_.empty())
        std::fprintf(stderr, "velt: /dev/input: permission denied (the user needs to be in group \"input\"); "
                             "running without touch and keys\n");
    return true;
}

// Messages a device decoded before it vanished are still posted, and then the device is erased
// without ending the others.
void DeviceInput::Pump()
{
    for (auto it = devices_.begin(); it != devices_.end();) {
        messages_.clear();
        const bool alive = (*it)->Read(messages_);
        for (const InputMessage& m : messages_)
            PostInputMessage(m.message, m.wParam, m.lParam);
        // An unplugged device ends its own input, not the program.
        it = alive ? it + 1 : devices_.erase(it);
    }
}

// Returns false when there are no devices, after sleeping for a positive timeout. True means only
// that devices were polled, not that input arrived; a negative timeout waits until one of them has
// input.
bool DeviceInput::Wait(int timeoutMs)
{
    std::vector<pollfd> fds;
    for (const auto& d : devices_)
        fds.push_back({d->Descriptor(), POLLIN, 0});
    if (fds.empty()) {
        if (timeoutMs > 0)
            poll(nullptr, 0, timeoutMs);
        return false;
    }
    poll(fds.data(), fds.size(), timeoutMs);
    return true;
}

} // namespace plat::detail
