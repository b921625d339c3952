/*
 * Turns command-line text into checked values. TakeOptionValue pairs an option with the argument
 * after it, ParseInt and ParsePair check whole numbers against a range, and ParseScheduledInput
 * builds taps and keys out of them. InjectDue later passes each scheduled input whose count
 * matches to the platform's input injection. Display options are gathered by ParseDisplayOption
 * into optional fields, so ApplyDisplayOptions changes only what was given and keeps the
 * platform's current display and backend for the rest.
 */
#include "shell/command_line.h"

#include <velt/platform_control.h>

#include <cctype>
#include <cstdlib>

namespace shell {

bool TakeOptionValue(int argc, char** argv, int& i, std::string& value, std::string& error)
{
    const std::string option = argv[i];
    // rfind at position 0 only tests for a leading "--". A bare word, or a short flag such as
    // "-h", fails here, so callers must handle short flags before calling.
    if (option.rfind("--", 0) != 0) {
        error = "unexpected argument '" + option + "'";
        return false;
    }
    if (i + 1 >= argc) {
        error = "option " + option + " needs a value";
        return false;
    }
    // i is moved onto the value, so the caller's loop goes on with the argument after it.
    value = argv[++i];
    return true;
}

bool ParseInt(const std::string& text, long long low, long long high, long long& value)
{
    // strtoll would skip leading blanks; a number is only the number.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])))
        return false;
    char* end = nullptr;
    // Base 0 reads "0x1F" as hexadecimal and, as strtoll does for any leading 0, "017" as octal
    // (15). A value too large for long long comes back clamped and then fails the range check.
    const long long parsed = std::strtoll(text.c_str(), &end, 0);
    // Trailing text such as "12px" is refused. Text with no digits, such as "x", leaves end at the
    // start, so it is refused as well.
    if (end == nullptr || *end != '\0' || parsed < low || parsed > high)
        return false;
    value = parsed;
    return true;
}

bool ParsePair(const std::string& text, char separator, long long low, long long high, long long& a, long long& b)
{
    // Only the first separator splits. "1x2x3" gives "1" and "2x3", and the second part then fails
    // ParseInt.
    const auto at = text.find(separator);
    return at != std::string::npos && ParseInt(text.substr(0, at), low, high, a) &&
           ParseInt(text.substr(at + 1), low, high, b);
}

bool ParseScheduledInput(const std::string& text, bool isTap, ScheduledInput& input)
{
    const auto colon = text.find(':');
    long long at = 0;
    // The count starts at 1, so nothing can be due at count 0. For example, "3:10,20" gives at 3,
    // x 10, y 20.
    if (colon == std::string::npos || !ParseInt(text.substr(0, colon), 1, 1LL << 30, at))
        return false;
    const std::string rest = text.substr(colon + 1);
    long long a = 0;
    long long b = 0;
    if (isTap ? !ParsePair(rest, ',', 0, 0xFFFF, a, b) : !ParseInt(rest, 0, 0xFF, a))
        return false;
    // The record is cleared only once both parts have parsed, so the fields of the other kind stay
    // zero and a failed parse leaves input untouched.
    input = {};
    input.at = static_cast<int>(at);
    input.isTap = isTap;
    if (isTap) {
        input.x = static_cast<int>(a);
        input.y = static_cast<int>(b);
    } else {
        input.key = static_cast<WPARAM>(a);
    }
    return true;
}

void InjectDue(const std::vector<ScheduledInput>& inputs, int count)
{
    // The whole list is scanned on each call, so several inputs with the same count are all
    // injected, in list order. An input whose count is never reached is never injected.
    for (const ScheduledInput& input : inputs) {
        if (input.at != count)
            continue;
        if (input.isTap)
            plat::InjectTap(input.x, input.y);
        else
            plat::InjectKey(input.key);
    }
}

OptionResult ParseDisplayOption(const std::string& option, const std::string& value, int minimumSide,
                                DisplayOptions& display, std::string& error)
{
    long long a = 0;
    long long b = 0;
    if (option == "--display") {
        if (value != "memory" && value != "sdl" && value != "drm" && value != "fbdev") {
            error = "--display wants memory, sdl, drm or fbdev";
            return OptionResult::Bad;
        }
        display.display = value;
    } else if (option == "--screen") {
        if (!ParsePair(value, 'x', minimumSide, 8192, a, b)) {
            error = "--screen wants WIDTHxHEIGHT, each side " + std::to_string(minimumSide) + " to 8192";
            return OptionResult::Bad;
        }
        display.screen = std::make_pair(static_cast<int>(a), static_cast<int>(b));
    } else if (option == "--orientation") {
        // 3 lies inside the parsed range but is refused on its own, which leaves 0, 1, 2 and 4.
        if (!ParseInt(value, 0, 4, a) || a == 3) {
            error = "--orientation wants 0, 1, 2 or 4";
            return OptionResult::Bad;
        }
        display.orientation = static_cast<int>(a);
    } else {
        // value and display are left untouched, so the caller can try its own options.
        return OptionResult::NotMine;
    }
    return OptionResult::Taken;
}

void ApplyDisplayOptions(const DisplayOptions& display)
{
    // When nothing was given, the platform is not reconfigured at all.
    if (!display.display && !display.screen && !display.orientation)
        return;
    // Starting from the current configuration keeps every field that is not overridden.
    plat::DisplayConfig config = plat::CurrentDisplay();
    if (display.screen) {
        config.width = display.screen->first;
        config.height = display.screen->second;
    }
    if (display.orientation)
        config.orientation = *display.orientation;
    plat::Backend backend = plat::CurrentBackend();
    if (display.display)
        backend = *display.display == "sdl"     ? plat::Backend::Sdl
                  : *display.display == "drm"   ? plat::Backend::Drm
                  : *display.display == "fbdev" ? plat::Backend::Fbdev
                                                : plat::Backend::Memory;
    plat::ConfigureDisplay(config, backend);
}

} // namespace shell
