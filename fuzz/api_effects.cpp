// The transitions in the API target. Each runs its own frame loop against
// the millisecond clock, so the clock is the harness's: it starts where the
// input says (near the 32-bit wrap, say), moves by the input's steps (none,
// a little, half the range, almost all of it), and after a few reads moves
// by 2^31 - 1 milliseconds at every read: a transition started then sees
// that much time pass in its first frame, one started earlier within two
// frames (of two successive elapsed times one is at least 2^31 - 1), and no
// duration is longer, so every transition, nested ones too, must end. The frame callback stops
// after the input's count of frames, and may shut the library down, start a
// second transition (which must return at once) or draw on its own.
#include "api_target.h"
#include "api_values.h"
#include "fuzz_session.h"
#include "fuzz_trace.h"

#include <velt/platform_control.h>

#include <climits>

namespace velt_fuzz {
namespace {

constexpr int kReadsBeforeEnd = 6;

struct Clock {
    std::uint32_t now = 0;
    int reads = 0;
    std::uint32_t steps[4] = {};
};
Clock clock;

std::uint32_t ReadClock()
{
    if (clock.reads >= kReadsBeforeEnd)
        clock.now += 0x7FFFFFFFu;
    else if (clock.reads > 0)
        clock.now += clock.steps[clock.reads % 4];
    ++clock.reads;
    return clock.now;
}

enum class Action { None, Release, Nested, Draw };

struct Script {
    int frames = 0;
    int stopAfter = 0;
    int actAt = 0;
    Action action = Action::None;
    fx::Image* images = nullptr;
};
Script script;

bool FrameCallback()
{
    const int frame = script.frames++;
    if (frame == script.actAt) {
        switch (script.action) {
        case Action::None:
            break;
        case Action::Release:
            fx::GraphRelease();
            break;
        case Action::Nested: {
            tagRECT a = {0, 0, 10, 10};
            tagRECT b = {5, 5, 20, 20};
            fx::FadeImage(script.images[0], 0xF800, 3, 4, 100);
            fx::RotateImage(script.images[1], a, script.images[2], b, script.images[0], 45, 10, 0);
            break;
        }
        case Action::Draw:
            fx::FillColor(0, 0, 50, 50, 0x07E0, 16, 0x2);
            fx::DrawImage(script.images[0], 5, 5, 0x2 | 0x8);
            break;
        }
    }
    return frame >= script.stopAfter;
}

int Duration(FuzzInput& in)
{
    constexpr int durations[8] = {0, -5, 1, 16, 300, 100000, INT_MAX, INT_MIN};
    const int tag = in.Byte();
    return tag < 0xF0 ? durations[tag % 8] : in.Int();
}

std::uint32_t Step(FuzzInput& in)
{
    constexpr std::uint32_t steps[8] = {0, 1, 7, 33, 1000, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFF0u};
    return steps[in.Byte() % 8];
}

int Angle(FuzzInput& in)
{
    constexpr int angles[8] = {0, 90, -90, 180, -180, 361, INT_MAX, INT_MIN};
    const int tag = in.Byte();
    return tag < 0xC0 ? static_cast<std::int8_t>(in.Byte()) * 3 : tag < 0xF0 ? angles[tag % 8] : in.Int();
}

} // namespace

void ArmClock(std::uint32_t start)
{
    clock = Clock{};
    clock.now = start;
}

std::uint32_t FuzzClock()
{
    return ReadClock();
}

void RunEffect(fx::Image* images, FuzzInput& in, bool run)
{
    const int kind = in.Byte();
    fx::Image& from = images[in.Byte() % 4];
    fx::Image& to = images[in.Byte() % 4];
    fx::Image& background = images[in.Byte() % 4];
    const int duration = Duration(in);
    int flags = in.Byte();
    if (in.Bit())
        flags |= 0x800;
    const int x = Coordinate(in);
    const int y = Coordinate(in);

    const std::uint32_t start = in.Bit() ? 0xFFFFFFF0u - in.Byte() : in.Take<std::uint32_t>();
    ArmClock(start);
    for (std::uint32_t& step : clock.steps)
        step = Step(in);
    const bool withCallback = in.Bit();
    script = Script{};
    script.stopAfter = in.Byte() % 8;
    script.actAt = in.Byte() % 4;
    script.action = static_cast<Action>(in.Byte() % 4);
    script.images = images;
    const fx::FrameCallback callback = withCallback ? &FrameCallback : nullptr;
    Trace("effect %d duration %d flags %#x at (%d, %d), clock from %u, callback %d\n", kind % 5, duration, flags, x,
          y, start, withCallback);

    switch (kind % 5) {
    case 0: {
        tagRECT fromRect = Rectangle(in);
        tagRECT toRect = Rectangle(in);
        const int angle = Angle(in);
        if (!run)
            break;
        if (callback)
            fx::RotateImage(from, fromRect, to, toRect, background, angle, duration, flags, callback);
        else
            fx::RotateImage(from, fromRect, to, toRect, background, angle, duration, flags);
        break;
    }
    case 1: {
        const int angle = Angle(in);
        if (!run)
            break;
        if (callback)
            fx::TurnImage(from, to, x, y, background, angle, duration, flags, callback);
        else
            fx::TurnImage(from, to, x, y, background, angle, duration, flags);
        break;
    }
    case 2:
        if (!run)
            break;
        if (callback)
            fx::ScrollImage(from, to, x, y, duration, flags, callback);
        else
            fx::ScrollImage(from, to, x, y, duration, flags);
        break;
    case 3:
        if (!run)
            break;
        if (callback)
            fx::FadeImage(from, to, x, y, duration, callback);
        else
            fx::FadeImage(from, to, x, y, duration);
        break;
    default: {
        const auto colour = in.Take<std::uint16_t>();
        if (!run)
            break;
        if (callback)
            fx::FadeImage(from, colour, x, y, duration, callback);
        else
            fx::FadeImage(from, colour, x, y, duration);
        break;
    }
    }
}

} // namespace velt_fuzz
