// Touch and keys of a device: the calibration mapping from raw touch
// coordinates to logical screen positions, and the decoding of recorded
// event streams replayed through a pipe.
#include "platform/input_evdev.h"
#include "platform/panel.h"
#include "platform/platform_fixture.h"
#include "platform/touch_calibration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using plat::detail::AxisRange;
using plat::detail::InputMessage;
using plat::detail::MapTouch;
using plat::detail::TouchCalibration;
using plat::detail::TouchPoint;
using plat::detail::TouchTarget;

// Builds a TouchTarget whose scan-out defaults to the screen size when scanWidth or scanHeight is
// 0. For orientations 1 and 4 the default is swapped, so Target(320, 240, 1) gets a 240 x 320
// scan-out, which matches the upright panel.
TouchTarget Target(int screenWidth, int screenHeight, int orientation, int scanWidth = 0, int scanHeight = 0)
{
    const bool sideways = orientation == 1 || orientation == 4;
    TouchTarget t;
    t.screenWidth = screenWidth;
    t.screenHeight = screenHeight;
    t.orientation = orientation;
    t.scanoutWidth = scanWidth != 0 ? scanWidth : (sideways ? screenHeight : screenWidth);
    t.scanoutHeight = scanHeight != 0 ? scanHeight : (sideways ? screenWidth : screenHeight);
    return t;
}

// Sets only the two axis ranges. Every other calibration field keeps the default the type gives
// it.
TouchCalibration Ranges(AxisRange x, AxisRange y)
{
    TouchCalibration c;
    c.x = x;
    c.y = y;
    return c;
}

// Turns the affine mode on and copies the given values into coefficients from index 0. In the
// cases, the seventh value divides the result: {240, 0, 0, 0, 320, 0, 4096} maps raw (2048, 1024)
// to (240*2048/4096, 320*1024/4096) = (120, 80).
TouchCalibration Affine(std::initializer_list<long long> k)
{
    TouchCalibration c;
    c.affine = true;
    std::copy(k.begin(), k.end(), c.coefficients);
    return c;
}

// One mapping case: a calibration, a target, the raw input and the logical point MapTouch must
// return. The name is printed with any failure.
struct MapCase {
    const char* name;
    TouchCalibration calibration;
    TouchTarget target;
    int rawX;
    int rawY;
    TouchPoint expected;
};

// Takes the calibration by value, so the shared `full` calibration is left as it was.
TouchCalibration Swapped(TouchCalibration c)
{
    c.swapAxes = true;
    return c;
}
// Sets both invert flags outright, so passing false clears a flag that was set before.
TouchCalibration Inverted(TouchCalibration c, bool x, bool y)
{
    c.invertX = x;
    c.invertY = y;
    return c;
}

TEST(TouchCalibration, RawPositionsMapAsTheSettingsSay)
{
    const TouchCalibration full = Ranges({0, 4095}, {0, 4095});
    const TouchCalibration offset = Ranges({200, 3900}, {300, 3800});
    // Points past the ends are clamped. For the affine offset with divisor -1, raw (5, 6) gives
    // ((-5 - 30) / -1, (-6 - 40) / -1) = (35, 46), while x = 5 - 1000 clamps to 0. On the 480 x
    // 640 scan-out, 2048*479/4095 = 239.6 rounds to 240 and clamps to 239, and 1000*479/4095 =
    // 116.97 gives 117. With orientation 1, raw (10, 20) becomes (319 - 20, 10) = (299, 10). With
    // orientation 4 it becomes (20, 239 - 10), and with orientation 2 it becomes (239 - 10, 319 -
    // 20).
    const MapCase cases[] = {
        {"range corner", full, Target(240, 320, 0), 0, 0, {0, 0}},
        {"range far corner", full, Target(240, 320, 0), 4095, 4095, {239, 319}},
        // 2048 * 239 / 4095 = 119.53, 2048 * 319 / 4095 = 159.53
        {"range middle rounds to nearest", full, Target(240, 320, 0), 2048, 2048, {120, 160}},
        {"range with a minimum", offset, Target(240, 320, 0), 200, 300, {0, 0}},
        // (2050 - 200) * 239 / 3700 = 119.5 -> 120; (2050 - 300) * 319 / 3500 = 159.5 -> 160
        {"range with a minimum, middle", offset, Target(240, 320, 0), 2050, 2050, {120, 160}},
        {"below the range stays on the edge", offset, Target(240, 320, 0), 0, 0, {0, 0}},
        {"above the range stays on the edge", offset, Target(240, 320, 0), 5000, 9000, {239, 319}},
        // swapped: x from raw Y (4000 * 239 / 4095 = 233.45), y from raw X (100 * 319 / 4095 = 7.79)
        {"swap", Swapped(full), Target(240, 320, 0), 100, 4000, {233, 8}},
        {"invert x", Inverted(full, true, false), Target(240, 320, 0), 0, 0, {239, 0}},
        {"invert y", Inverted(full, false, true), Target(240, 320, 0), 0, 0, {0, 319}},
        {"swap then invert x", Inverted(Swapped(full), true, false), Target(240, 320, 0), 0, 4095, {0, 0}},
        {"affine scale", Affine({240, 0, 0, 0, 320, 0, 4096}), Target(240, 320, 0), 2048, 1024, {120, 80}},
        {"affine crossed axes", Affine({0, 240, 0, 320, 0, 0, 4096}), Target(240, 320, 0), 2048, 1024, {60, 160}},
        {"affine offset, negative divisor", Affine({-1, 0, -30, 0, -1, -40, -1}), Target(240, 320, 0), 5, 6, {35, 46}},
        {"affine off the screen", Affine({1, 0, -1000, 0, 1, 0, 1}), Target(240, 320, 0), 5, 6, {0, 6}},
        // The panel at the origin of a larger scan-out: the touch layer
        // covers the whole scan-out.
        {"screen smaller than the scan-out", full, Target(240, 320, 0, 480, 640), 2048, 2048, {239, 319}},
        {"screen smaller than the scan-out, inside", full, Target(240, 320, 0, 480, 640), 1000, 1000, {117, 156}},
        // Turned screens: the finger's panel position becomes the logical one.
        {"orientation 1", Affine({1, 0, 0, 0, 1, 0, 1}), Target(320, 240, 1), 10, 20, {299, 10}},
        {"orientation 4", Affine({1, 0, 0, 0, 1, 0, 1}), Target(320, 240, 4), 10, 20, {20, 229}},
        {"orientation 2", Affine({1, 0, 0, 0, 1, 0, 1}), Target(240, 320, 2), 10, 20, {229, 299}},
        {"orientation 1 with ranges", full, Target(320, 240, 1), 0, 4095, {0, 0}},
    };
    // Every case runs through MapTouch once. x and y are checked separately, so a failure shows
    // which axis is off.
    for (const MapCase& c : cases) {
        const TouchPoint p = MapTouch(c.calibration, c.target, c.rawX, c.rawY);
        EXPECT_EQ(p.x, c.expected.x) << c.name;
        EXPECT_EQ(p.y, c.expected.y) << c.name;
    }
}

// Uses the platform fixture because the layout test changes the configured display through
// plat::ConfigureDisplay.
class TouchLayout : public velt_test::PlatformTest {};

// In every orientation a touch at a panel pixel gives the logical position
// whose panel index is that pixel.
TEST_F(TouchLayout, TouchLandsOnThePanelPixelUnderTheFinger)
{
    const TouchCalibration identity = Affine({1, 0, 0, 0, 1, 0, 1});
    // The sideways orientations swap the logical width and height, so the panel stays 240 x 320 in
    // all four.
    for (int orientation : {0, 1, 2, 4}) {
        const bool sideways = orientation == 1 || orientation == 4;
        const int w = sideways ? 320 : 240;
        const int h = sideways ? 240 : 320;
        plat::ConfigureDisplay(velt_test::Display(w, h, orientation));
        const int panelWidth = 240;
        // Samples every seventh row and fifth column of the panel. With the identity affine, the
        // raw (col, row) is the panel pixel the finger is on.
        for (int row = 0; row < 320; row += 7)
            for (int col = 0; col < 240; col += 5) {
                const TouchPoint p = MapTouch(identity, Target(w, h, orientation), col, row);
                // The logical point must index back to row * 240 + col, the row-major offset of
                // that panel pixel. ASSERT stops at the first mismatch so one bad orientation
                // gives one failure.
                ASSERT_EQ(plat::detail::PanelIndex(p.x, p.y), static_cast<std::size_t>(row * panelWidth + col))
                    << "orientation " << orientation << " at " << col << "," << row;
            }
    }
}

TEST(TouchCalibration, CalibrationFilesAreReadOrRefused)
{
    // The process id in the name keeps parallel test runs from sharing one file.
    const std::string path = ::testing::TempDir() + "velt_calibration_" + std::to_string(getpid());
    struct FileCase {
        const char* text;
        bool good;
    };
    // Seven numbers are accepted, and two extra trailing numbers are allowed. A file is refused if
    // it has six numbers, a zero seventh number, words in place of numbers, or no text at all.
    const FileCase cases[] = {
        {"65536 0 -100 0 65536 200 65536\n", true},
        {"65536 0 -100 0 65536 200 65536 240 320\n", true}, // the screen size tools append
        {"1 2 3 4 5 6\n", false},
        {"1 2 3 4 5 6 0\n", false},
        {"a b c d e f g\n", false},
        {"", false},
    };
    // Each case rewrites the same file from scratch ("w" truncates) before it is read back.
    for (const FileCase& c : cases) {
        std::FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(c.text, f);
        std::fclose(f);
        std::string error;
        const auto read = plat::detail::ReadCalibrationFile(path, &error);
        // Success and an empty error string must always go together. A refused file must leave a
        // message.
        EXPECT_EQ(read.has_value(), c.good) << c.text;
        EXPECT_EQ(error.empty(), c.good) << c.text;
        // Both accepted texts begin with the same seven numbers, so the offset and divisor can be
        // checked against fixed values.
        if (read) {
            EXPECT_TRUE(read->affine);
            EXPECT_EQ(read->coefficients[2], -100);
            EXPECT_EQ(read->coefficients[6], 65536);
        }
    }
    // Once the file is removed, reading it must fail with exactly this message.
    std::remove(path.c_str());
    std::string error;
    EXPECT_FALSE(plat::detail::ReadCalibrationFile(path, &error).has_value());
    EXPECT_EQ(error, "cannot be read");
}

// --- Decoding recorded streams ---------------------------------------------

input_event Event(unsigned type, unsigned code, int value)
{
    // Value-initialising leaves the timestamp fields zero; the decoding under test uses only type,
    // code and value.
    input_event e{};
    e.type = static_cast<std::uint16_t>(type);
    e.code = static_cast<std::uint16_t>(code);
    e.value = value;
    return e;
}
// The SYN_REPORT record that closes each frame of events.
const input_event report = Event(EV_SYN, SYN_REPORT, 0);

// x and y are compared with the low and high 16 bits of lParam.
struct Expected {
    UINT message;
    WPARAM wParam;
    int x;
    int y;
};

// Replays `events` through a pipe (written in pieces of `chunk` bytes, so
// records are cut) into a device of the given kind and returns its messages.
std::vector<InputMessage> Replay(const std::vector<input_event>& events, bool touch, bool keys, bool multiTouch,
                                 std::size_t chunk, bool* gone)
{
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    // Both raw axes span 0..4095. The device reads records from the read end of the pipe.
    auto device = plat::detail::EvdevDevice::FromRecords(fds[0], touch, keys, multiTouch, {0, 4095}, {0, 4095});
    // Maps onto an upright 240 x 320 target, so raw 4095 lands on 239 or 319.
    device->Use(touch, keys, {}, Target(240, 320, 0));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(events.data());
    const std::size_t size = events.size() * sizeof(input_event);
    std::vector<InputMessage> out;
    // Read runs after every write. With a 5-byte chunk a record is split over several reads, so
    // the device has to keep the partial bytes until the rest arrives.
    for (std::size_t at = 0; at < size; at += chunk) {
        const std::size_t n = std::min(chunk, size - at);
        EXPECT_EQ(write(fds[1], bytes + at, n), static_cast<ssize_t>(n));
        // While the write end is open, each Read must report that the device is still there.
        EXPECT_TRUE(device->Read(out));
    }
    // Closing the write end gives end of file on the next read. Read returning false is what marks
    // the device as gone.
    close(fds[1]);
    *gone = !device->Read(out);
    return out;
}

// Compares the messages in order. Key messages carry no position, so their lParam is not checked.
void ExpectMessages(const std::vector<InputMessage>& got, const std::vector<Expected>& want, const char* name)
{
    ASSERT_EQ(got.size(), want.size()) << name;
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].message, want[i].message) << name << " #" << i;
        EXPECT_EQ(got[i].wParam, want[i].wParam) << name << " #" << i;
        if (want[i].message != WM_KEYDOWN && want[i].message != WM_KEYUP) {
            EXPECT_EQ(got[i].lParam & 0xFFFF, want[i].x) << name << " #" << i;
            EXPECT_EQ((got[i].lParam >> 16) & 0xFFFF, want[i].y) << name << " #" << i;
        }
    }
}

// Says which streams a device decodes: touch, keys, and whether touch comes through multi-touch
// slots.
struct DeviceKind {
    bool touch;
    bool keys;
    bool multiTouch;
};
constexpr DeviceKind touchPanel{true, false, false};
constexpr DeviceKind multiTouchPanel{true, false, true};
constexpr DeviceKind keyboard{false, true, false};

struct StreamCase {
    const char* name;
    DeviceKind kind;
    std::vector<input_event> events;
    std::vector<Expected> expected;
};

// Each expected list follows from the events. The repeated empty report gives no extra message.
// Only slot 0 moves the pointer, and its tracking id -1 lifts it. The report broken by SYN_DROPPED
// is dropped, X=4095 included, so the next touch goes down at (120, 0) because Y was never sent.
// An autorepeat value of 2 is one more key down. ESC and the arrows map to keys, while volume and
// BTN_TOUCH give nothing on a keyboard.
TEST(EvdevDecoding, RecordedStreamsThroughAPipe)
{
    // Raw 4095 is the far edge; 2048 lands on 120 x 160.
    const StreamCase cases[] = {
        {"single touch: down, move, up",
         touchPanel,
         {Event(EV_ABS, ABS_X, 0), Event(EV_ABS, ABS_Y, 0), Event(EV_KEY, BTN_TOUCH, 1), report,
          Event(EV_ABS, ABS_X, 2048), Event(EV_ABS, ABS_Y, 2048), report, report, Event(EV_KEY, BTN_TOUCH, 0), report},
         {{WM_LBUTTONDOWN, 1, 0, 0}, {WM_MOUSEMOVE, 1, 120, 160}, {WM_LBUTTONUP, 0, 120, 160}}},
        {"moves without a finger say nothing",
         touchPanel,
         {Event(EV_ABS, ABS_X, 100), report, Event(EV_ABS, ABS_Y, 100), report},
         {}},
        {"multi-touch: the first slot only",
         multiTouchPanel,
         {Event(EV_ABS, ABS_MT_SLOT, 0), Event(EV_ABS, ABS_MT_TRACKING_ID, 7), Event(EV_ABS, ABS_MT_POSITION_X, 4095),
          Event(EV_ABS, ABS_MT_POSITION_Y, 4095), report, Event(EV_ABS, ABS_MT_SLOT, 1),
          Event(EV_ABS, ABS_MT_TRACKING_ID, 8), Event(EV_ABS, ABS_MT_POSITION_X, 5), report,
          Event(EV_ABS, ABS_MT_TRACKING_ID, -1), report, Event(EV_ABS, ABS_MT_SLOT, 0),
          Event(EV_ABS, ABS_MT_POSITION_X, 2048), report, Event(EV_ABS, ABS_MT_TRACKING_ID, -1), report},
         {{WM_LBUTTONDOWN, 1, 239, 319}, {WM_MOUSEMOVE, 1, 120, 319}, {WM_LBUTTONUP, 0, 120, 319}}},
        {"events lost: the broken report is dropped",
         touchPanel,
         {Event(EV_KEY, BTN_TOUCH, 1), Event(EV_SYN, SYN_DROPPED, 0), Event(EV_ABS, ABS_X, 4095), report,
          Event(EV_KEY, BTN_TOUCH, 1), Event(EV_ABS, ABS_X, 2048), report},
         {{WM_LBUTTONDOWN, 1, 120, 0}}},
        {"keys: Enter and keypad Enter are the action key",
         keyboard,
         {Event(EV_KEY, KEY_ENTER, 1), report, Event(EV_KEY, KEY_ENTER, 0), report, Event(EV_KEY, KEY_KPENTER, 1),
          Event(EV_KEY, KEY_KPENTER, 2), Event(EV_KEY, KEY_KPENTER, 0), report},
         {{WM_KEYDOWN, VK_ACTION, 0, 0},
          {WM_KEYUP, VK_ACTION, 0, 0},
          {WM_KEYDOWN, VK_ACTION, 0, 0},
          {WM_KEYDOWN, VK_ACTION, 0, 0},
          {WM_KEYUP, VK_ACTION, 0, 0}}},
        {"keys: letters, digits, arrows; unknown keys and touch buttons are not keys",
         keyboard,
         {Event(EV_KEY, KEY_Q, 1), Event(EV_KEY, KEY_0, 1), Event(EV_KEY, KEY_LEFT, 0), Event(EV_KEY, KEY_ESC, 1),
          Event(EV_KEY, KEY_VOLUMEUP, 1), Event(EV_KEY, BTN_TOUCH, 1), report},
         {{WM_KEYDOWN, 'Q', 0, 0}, {WM_KEYDOWN, '0', 0, 0}, {WM_KEYUP, VK_LEFT, 0, 0}, {WM_KEYDOWN, VK_ESCAPE, 0, 0}}},
        {"a touch panel used for touch only ignores its keys", touchPanel, {Event(EV_KEY, KEY_ENTER, 1), report}, {}},
    };
    // Each stream is replayed twice: once in a single 64-record write, which holds every case
    // here, and once in 5-byte pieces that cut records.
    for (const StreamCase& c : cases)
        for (std::size_t chunk : {sizeof(input_event) * 64, std::size_t{5}}) {
            bool gone = false;
            const auto got = Replay(c.events, c.kind.touch, c.kind.keys, c.kind.multiTouch, chunk, &gone);
            ExpectMessages(got, c.expected, c.name);
            EXPECT_TRUE(gone) << c.name << ": the end of the recording ends the device";
        }
}

// After end of file, Read keeps returning false and adds no messages.
TEST(EvdevDecoding, AGoneDeviceStaysGone)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    auto device = plat::detail::EvdevDevice::FromRecords(fds[0], false, true, false, {}, {});
    close(fds[1]);
    std::vector<InputMessage> out;
    EXPECT_FALSE(device->Read(out));
    EXPECT_FALSE(device->Read(out));
    EXPECT_TRUE(out.empty());
}

TEST(EvdevDecoding, KeyTableAgreesWithTheDesktopKeys)
{
    // The table entries are checked as plain numbers. A key with no mapping, such as KEY_MUTE,
    // gives 0.
    EXPECT_EQ(plat::detail::VirtualKeyOf(KEY_ENTER), WPARAM{0x86});
    EXPECT_EQ(plat::detail::VirtualKeyOf(KEY_KPENTER), WPARAM{0x86});
    EXPECT_EQ(plat::detail::VirtualKeyOf(KEY_F1), WPARAM{0x70});
    EXPECT_EQ(plat::detail::VirtualKeyOf(KEY_Z), WPARAM{'Z'});
    EXPECT_EQ(plat::detail::VirtualKeyOf(KEY_MUTE), WPARAM{0});
}

} // namespace
