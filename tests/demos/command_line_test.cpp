// The command-line pieces the demo programs and the transitions showcase
// share: scheduled taps and keys, and the display options.
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One table row. isTap chooses the form "count:x,y" or "count:code". The expected fields matter
// only when the input is accepted.
struct InputCase {
    const char* text;
    bool isTap;
    bool accepted;
    int at;
    int x;
    int y;
    unsigned key;
};

// Numbers may be decimal or 0x hex. A count starts at 1, coordinates run 0..65535 and key codes
// 0..255. Spaces, empty parts, extra parts and overflowing numbers are rejected.
constexpr InputCase kInputCases[] = {
    {"3:10,20", true, true, 3, 10, 20, 0},
    {"1:0,65535", true, true, 1, 0, 65535, 0},
    {"0x10:0x20,0x30", true, true, 16, 32, 48, 0},
    {"5:0x86", false, true, 5, 0, 0, 0x86},
    {"7:255", false, true, 7, 0, 0, 255},
    {"0:1,1", true, false, 0, 0, 0, 0},     // counts start at 1
    {"2:65536,0", true, false, 0, 0, 0, 0}, // beyond a coordinate
    {"2:-1,0", true, false, 0, 0, 0, 0},
    {"2:1", true, false, 0, 0, 0, 0}, // a tap needs both coordinates
    {"2:1,2,3", true, false, 0, 0, 0, 0},
    {"2:256", false, false, 0, 0, 0, 0}, // beyond a key code
    {"2:1,2", false, false, 0, 0, 0, 0}, // a key is one number
    {"2", false, false, 0, 0, 0, 0},
    {":5", false, false, 0, 0, 0, 0},
    {"2:", false, false, 0, 0, 0, 0},
    {"2: 5", false, false, 0, 0, 0, 0},
    {"99999999999999999999:1", false, false, 0, 0, 0, 0},
};

TEST(CommandLine, ScheduledInputs)
{
    for (const InputCase& c : kInputCases) {
        SCOPED_TRACE(c.text);
        shell::ScheduledInput input;
        // -7 is a count no accepted input can give, so any write to the record by a rejected parse
        // shows up below.
        input.at = -7;
        ASSERT_EQ(shell::ParseScheduledInput(c.text, c.isTap, input), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(input.at, -7) << "a rejected input leaves the record alone";
            continue;
        }
        EXPECT_EQ(input.at, c.at);
        EXPECT_EQ(input.isTap, c.isTap);
        EXPECT_EQ(input.x, c.x);
        EXPECT_EQ(input.y, c.y);
        EXPECT_EQ(input.key, c.key);
    }
}

struct DisplayCase {
    const char* option;
    const char* value;
    shell::OptionResult result;
};

// Screen sides run 16..8192 and need the "x" separator. Orientation 0 and 4 are accepted, 3 and 5
// are not. An option this parser does not handle comes back NotMine.
constexpr DisplayCase kDisplayCases[] = {
    {"--display", "memory", shell::OptionResult::Taken}, {"--display", "sdl", shell::OptionResult::Taken},
    {"--display", "x11", shell::OptionResult::Bad},      {"--screen", "240x320", shell::OptionResult::Taken},
    {"--screen", "16x8192", shell::OptionResult::Taken}, {"--screen", "15x320", shell::OptionResult::Bad},
    {"--screen", "240x8193", shell::OptionResult::Bad},  {"--screen", "240", shell::OptionResult::Bad},
    {"--screen", "240*320", shell::OptionResult::Bad},   {"--orientation", "0", shell::OptionResult::Taken},
    {"--orientation", "4", shell::OptionResult::Taken},  {"--orientation", "3", shell::OptionResult::Bad},
    {"--orientation", "5", shell::OptionResult::Bad},    {"--frames", "3", shell::OptionResult::NotMine},
};

TEST(CommandLine, DisplayOptions)
{
    for (const DisplayCase& c : kDisplayCases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.value);
        shell::DisplayOptions display;
        std::string error;
        EXPECT_EQ(shell::ParseDisplayOption(c.option, c.value, 16, display, error), c.result);
        // Error text is filled exactly when the result is Bad.
        EXPECT_EQ(error.empty(), c.result != shell::OptionResult::Bad);
        // A field is set only when the option is Taken; Bad and NotMine leave every field unset.
        const bool any = display.display || display.screen || display.orientation;
        EXPECT_EQ(any, c.result == shell::OptionResult::Taken);
    }
}

TEST(CommandLine, DisplayOptionsKeepWhatTheyRead)
{
    shell::DisplayOptions display;
    std::string error;
    // Calls on one DisplayOptions add up: each option sets only its own field and keeps the
    // others.
    ASSERT_EQ(shell::ParseDisplayOption("--screen", "480x640", 1, display, error), shell::OptionResult::Taken);
    ASSERT_EQ(shell::ParseDisplayOption("--orientation", "1", 1, display, error), shell::OptionResult::Taken);
    ASSERT_EQ(shell::ParseDisplayOption("--display", "memory", 1, display, error), shell::OptionResult::Taken);
    ASSERT_TRUE(display.screen && display.orientation && display.display);
    EXPECT_EQ(display.screen->first, 480);
    EXPECT_EQ(display.screen->second, 640);
    EXPECT_EQ(*display.orientation, 1);
    EXPECT_EQ(*display.display, "memory");
}

} // namespace
