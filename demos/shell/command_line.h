// Pieces of command-line handling shared by the demo programs and the
// examples: numbers, "F:X,Y" taps and "F:CODE" keys scheduled for a given
// count (of frames or of callback calls), and the display options
//   --display memory|sdl  --screen WxH  --orientation N
// with their effect on the platform.
#pragma once

#include <velt/platform.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace shell {

// The value of the option at argv[i], which is argv[i + 1]; i moves on to
// it. False, saying why in `error`, when argv[i] is not an option ("--name")
// or has no value after it.
bool TakeOptionValue(int argc, char** argv, int& i, std::string& value, std::string& error);

// A whole number, decimal or 0x.. hexadecimal, within [low, high].
bool ParseInt(const std::string& text, long long low, long long high, long long& value);
// "A<separator>B", each part a whole number within [low, high].
bool ParsePair(const std::string& text, char separator, long long low, long long high, long long& a, long long& b);

// A tap or a key press that is due when a count reaches `at`.
struct ScheduledInput {
    int at = 0;
    bool isTap = false;
    int x = 0; // tap position
    int y = 0;
    WPARAM key = 0;
};

// "F:X,Y" (a tap; F from 1, X and Y 0..65535) or "F:CODE" (a key, 0..255).
bool ParseScheduledInput(const std::string& text, bool isTap, ScheduledInput& input);
// Injects every input that is due at `count`, in the order given.
void InjectDue(const std::vector<ScheduledInput>& inputs, int count);

struct DisplayOptions {
    std::optional<std::string> display; // "memory", "sdl", "drm" or "fbdev"
    std::optional<std::pair<int, int>> screen;
    std::optional<int> orientation;
};

enum class OptionResult {
    NotMine, // not a display option
    Taken,
    Bad, // a display option with a bad value; the error says why
};

// Takes --display, --screen (each side from `minimumSide` to 8192) and
// --orientation (0, 1, 2 or 4).
OptionResult ParseDisplayOption(const std::string& option, const std::string& value, int minimumSide,
                                DisplayOptions& display, std::string& error);
// Configures the display as asked; the platform's own choice stays for
// whatever was not given.
void ApplyDisplayOptions(const DisplayOptions& display);

} // namespace shell
