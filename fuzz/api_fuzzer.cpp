// The drawing API as a fuzz target: the input chooses a display (size,
// orientation, display mode, full screen or a window anywhere) and then a
// sequence of calls with any arguments on four image slots. Whatever the
// calls, nothing may be read or written outside a buffer or image.
//
// The only thing the harness holds back is a size that would really be
// allocated and is larger than kMaxPixels: such an image is legal but makes
// every later call slow, and sizes past what can be allocated (negative, or
// over 2^31 elements) are still passed, where the library throws the int 1
// that callers are told to expect.
#include "api_target.h"
#include "api_values.h"

#include "fuzz_input.h"
#include "fuzz_session.h"
#include "fuzz_trace.h"

#include <velt/platform.h>
#include <velt/platform_control.h>
#include <velt/velt.h>

#include <climits>
#include <cstdint>
#include <cstring>

namespace velt_fuzz {
namespace {

constexpr int kMaxCalls = 96;
// The slowest calls (a wallpaper is loaded and resampled to the screen, a
// transition draws several full frames, a filter works out every pixel of
// an image in fixed point) are run only so many times per
// input: more of them finds nothing new and only slows the run. The input
// is read the same either way.
constexpr int kMaxWallpapers = 2;
constexpr int kMaxEffects = 4;
constexpr int kMaxFilters = 6;
constexpr int kMaxDrawings = 16;
constexpr int kSlots = 4;

struct World {
    fx::Image images[kSlots];
    HDC lentDc = nullptr; // the back buffer's device context while lent out
    plat::DisplayConfig display;
    bool windowed = false;
    tagRECT window = {};
    int wallpapers = 0;
    int effects = 0;
    int filters = 0;
    int drawings = 0;
};

fx::Image& Slot(World& world, FuzzInput& in)
{
    return world.images[in.Byte() % kSlots];
}

// A display: the common panels and odd ones, every orientation, display
// modes that make the library think it is on a high-resolution panel, and
// windows that lie partly or wholly off the screen.
void ChooseDisplay(World& world, FuzzInput& in)
{
    constexpr int sizes[8][2] = {{240, 320}, {320, 240}, {480, 640}, {640, 480},
                                 {1, 1},     {7, 3},     {241, 319}, {64, 48}};
    constexpr int orientations[4] = {0, 1, 2, 4};
    const int pick = in.Byte();
    plat::DisplayConfig& d = world.display;
    d = plat::DisplayConfig{};
    d.width = sizes[pick % 8][0];
    d.height = sizes[pick % 8][1];
    d.orientation = orientations[(pick >> 3) % 4];
    if (pick & 0x20) {
        d.modeWidth = in.Byte() * 4;
        d.modeHeight = in.Byte() * 4;
    }
    world.windowed = (pick & 0x40) != 0;
    if (world.windowed) {
        world.window.left = static_cast<std::int8_t>(in.Byte()) * 4;
        world.window.top = static_cast<std::int8_t>(in.Byte()) * 4;
        world.window.right = in.Byte() * 4;
        world.window.bottom = in.Byte() * 4;
    }
}

bool Start(World& world)
{
    const tagRECT& w = world.window;
    const bool started = TheSession().Start(world.display, world.windowed, w.left, w.top, w.right, w.bottom);
    // A new display brings back the real clock.
    plat::SetClockHook(&FuzzClock);
    return started;
}

// Arguments are read into locals one by one: the order in which a call's
// arguments are evaluated is the compiler's choice, and the input must mean
// the same with every compiler.

// Runs a call that may run out of memory; the library's only exception.
template <typename Call> void MayThrow(Call call)
{
    try {
        call();
    } catch (int code) {
        if (code != 1)
            __builtin_trap();
    }
}

void Call(World& world, FuzzInput& in)
{
    const int op = in.Byte() % 40;
    Trace("call %d\n", op);
    switch (op) {
    case 0: {
        fx::Image& image = Slot(world, in);
        const int w = Side(in);
        const int h = Side(in);
        const bool alpha = in.Bit();
        if (SizeAsked(w, h))
            MayThrow([&] { fx::CreateImage(image, w, h, alpha); });
        break;
    }
    case 1: {
        fx::Image& image = Slot(world, in);
        const int x = Coordinate(in), y = Coordinate(in);
        fx::DrawImage(image, x, y, Flags(in));
        break;
    }
    case 2: {
        fx::Image& image = Slot(world, in);
        const int x = Coordinate(in), y = Coordinate(in), level = Level(in);
        fx::DrawImage(image, x, y, level, Flags(in));
        break;
    }
    case 3: {
        fx::Image& image = Slot(world, in);
        const int x = Coordinate(in), y = Coordinate(in), w = Coordinate(in), h = Coordinate(in);
        fx::DrawImage(image, x, y, w, h, Flags(in));
        break;
    }
    case 4: {
        fx::Image& image = Slot(world, in);
        const int x = Coordinate(in), y = Coordinate(in), w = Coordinate(in), h = Coordinate(in);
        const int level = Level(in);
        fx::DrawImage(image, x, y, w, h, level, Flags(in));
        break;
    }
    case 5: {
        fx::Image& image = Slot(world, in);
        const int x = Coordinate(in), y = Coordinate(in), w = Coordinate(in), h = Coordinate(in);
        const int level = Level(in), cw = Coordinate(in), ch = Coordinate(in);
        fx::DrawImage(image, x, y, w, h, level, cw, ch, Flags(in));
        break;
    }
    case 6: {
        fx::Image& image = Slot(world, in);
        const int x = Coordinate(in), y = Coordinate(in), w = Coordinate(in), h = Coordinate(in);
        const int level = Level(in);
        const int sx = Coordinate(in), sy = Coordinate(in), sw = Coordinate(in), sh = Coordinate(in);
        fx::DrawImage(image, x, y, w, h, level, sx, sy, sw, sh, Flags(in));
        break;
    }
    case 7: {
        fx::Image& image = Slot(world, in);
        const int x = Coordinate(in), y = Coordinate(in), w = Coordinate(in), h = Coordinate(in);
        const int level = Level(in), cw = Coordinate(in), ch = Coordinate(in);
        const int bx = Coordinate(in), by = Coordinate(in), bw = Coordinate(in), bh = Coordinate(in);
        fx::DrawImage(image, x, y, w, h, level, cw, ch, bx, by, bw, bh, Flags(in));
        break;
    }
    case 8: {
        const auto colour = in.Take<std::uint16_t>();
        fx::FillColor(colour, Flags(in));
        break;
    }
    case 9: {
        const int x = Coordinate(in), y = Coordinate(in), w = Coordinate(in), h = Coordinate(in);
        const auto colour = in.Take<std::uint16_t>();
        const int level = Level(in);
        fx::FillColor(x, y, w, h, colour, level, Flags(in));
        break;
    }
    case 10: {
        fx::Image& image = Slot(world, in);
        fx::FillColor(image, in.Take<std::uint16_t>());
        break;
    }
    case 11: {
        fx::Image& image = Slot(world, in);
        const int x = Coordinate(in), y = Coordinate(in), w = Coordinate(in), h = Coordinate(in);
        fx::FillColor(image, x, y, w, h, in.Take<std::uint16_t>());
        break;
    }
    case 12: {
        fx::Image& image = Slot(world, in);
        const int x = Coordinate(in), y = Coordinate(in), w = Coordinate(in), h = Coordinate(in);
        const int sx = Coordinate(in), sy = Coordinate(in);
        fx::BitBlt(image, x, y, w, h, sx, sy, Flags(in));
        break;
    }
    case 13: {
        fx::Image& image = Slot(world, in);
        const int x = Coordinate(in), y = Coordinate(in), w = Side(in), h = Side(in);
        const int flags = Flags(in);
        if (SizeAsked(w, h))
            MayThrow([&] { fx::GetImage(image, x, y, w, h, flags); });
        break;
    }
    case 14: {
        fx::Image& image = Slot(world, in);
        const int flags = Flags(in);
        MayThrow([&] { fx::GetScreen(image, flags); });
        break;
    }
    case 15: {
        tagRECT r = Rectangle(in);
        fx::SetClipRect(r);
        break;
    }
    case 16: {
        tagRECT r = Rectangle(in);
        tagRECT* previous = fx::SetClipRectPtr(r);
        if (in.Bit() && previous)
            fx::SetClipRect(*previous);
        DestroyRectPtr(previous);
        break;
    }
    case 17:
        fx::Flip();
        break;
    case 18: {
        const int x = Coordinate(in), y = Coordinate(in), w = Coordinate(in), h = Coordinate(in);
        fx::Flip(x, y, w, h);
        break;
    }
    case 19: {
        // Onto the window's own device context, the whole screen's, or none.
        const int target = in.Byte() % 3;
        HWND window = TheSession().Window();
        HDC dc = target == 0 ? GetDC(window) : target == 1 ? GetDC(nullptr) : nullptr;
        const int x = Coordinate(in), y = Coordinate(in), w = Coordinate(in), h = Coordinate(in);
        fx::FlipToWnd(dc, x, y, w, h);
        if (dc)
            ReleaseDC(target == 0 ? window : nullptr, dc);
        break;
    }
    case 20:
        if (!world.lentDc)
            world.lentDc = fx::GetBackDC();
        break;
    case 21:
        fx::ReleaseBackDC(world.lentDc);
        world.lentDc = nullptr;
        break;
    case 22:
        if (world.lentDc) {
            // Drawing with the platform onto the lent back buffer.
            const tagRECT r = Rectangle(in);
            FillRectColor(world.lentDc, &r, in.Take<std::uint32_t>());
            const int x = Coordinate(in), y = Coordinate(in);
            SetPixel(world.lentDc, x, y, in.Take<std::uint32_t>());
        }
        break;
    case 23: {
        fx::Image& image = Slot(world, in);
        const auto colour = in.Take<std::uint32_t>();
        if (world.filters++ < kMaxFilters)
            fx::blendHue(image, colour);
        break;
    }
    case 24: {
        fx::Image& image = Slot(world, in);
        const auto colour = in.Take<std::uint32_t>();
        if (world.filters++ < kMaxFilters)
            fx::blendColor(image, colour);
        break;
    }
    case 25: {
        fx::Image& image = Slot(world, in);
        if (world.filters++ < kMaxFilters)
            fx::blendBlackWhite(image);
        break;
    }
    case 26:
        fx::SetBackground(in.Take<std::uint16_t>());
        break;
    case 27: {
        constexpr DRA::DisplayMode modes[3] = {DRA::Landscape, DRA::Portrait, DRA::Square};
        const DRA::DisplayMode mode = modes[in.Byte() % 3];
        if (world.wallpapers++ < kMaxWallpapers)
            fx::SetBackground(mode);
        break;
    }
    case 28: {
        const int x = Coordinate(in), y = Coordinate(in), w = Coordinate(in), h = Coordinate(in);
        fx::DrawBackground(x, y, w, h);
        break;
    }
    case 29: {
        // Alpha levels a caller wrote: in range, and past 32.
        fx::Image& image = Slot(world, in);
        const int pattern = in.Byte();
        if (image.alpha && image.width > 0 && image.height > 0) {
            const std::size_t n = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
            for (std::size_t i = 0; i < n; ++i)
                image.alpha[i] = static_cast<unsigned char>(pattern & 0x80 ? (i * pattern) : (i + pattern) % 33);
        }
        break;
    }
    case 30: {
        // The state a failed load can leave: pixels gone, sizes and alpha
        // plane kept.
        fx::Image& image = Slot(world, in);
        delete[] image.pixels;
        image.pixels = nullptr;
        break;
    }
    case 31: {
        fx::Image& image = Slot(world, in);
        fx::Image& other = Slot(world, in);
        if (&image != &other)
            image = static_cast<fx::Image&&>(other); // moved-from: arrays gone, sizes kept
        break;
    }
    case 32:
        fx::SetDistance(Coordinate(in));
        break;
    case 33:
        RunEffect(world.images, in, world.effects++ < kMaxEffects);
        break;
    case 34:
        fx::GraphRelease();
        world.lentDc = nullptr;
        break;
    case 35:
        if (world.lentDc)
            fx::ReleaseBackDC(world.lentDc);
        world.lentDc = nullptr;
        if (in.Bit())
            ChooseDisplay(world, in);
        Start(world);
        break;
    case 36: {
        fx::Image& image = Slot(world, in);
        image.widthPadded = in.Bit();
        break;
    }
    case 39: {
        // Text and shapes: on the lent back buffer, the screen, the window,
        // or a device context that is gone.
        const int target = in.Byte() % 4;
        HWND window = TheSession().Window();
        HDC dc = target == 0 ? world.lentDc : target == 1 ? GetDC(nullptr) : target == 2 ? GetDC(window) : nullptr;
        if (target == 3) {
            dc = GetDC(nullptr);
            ReleaseDC(nullptr, dc);
        }
        RunDrawing(dc, in, world.drawings++ < kMaxDrawings);
        if (target == 1 || target == 2)
            ReleaseDC(target == 2 ? window : nullptr, dc);
        break;
    }
    default: {
        // Colour conversions take any value.
        const auto c = in.Take<std::uint32_t>();
        float r = 0, g = 0, b = 0;
        fx::GetColor(static_cast<unsigned short>(c), r, g, b);
        fx::GetColor(r * 0.5f, g * 2.0f, b);
        fx::GetColor(static_cast<unsigned long>(c));
        fx::GetWindowsColor(c);
        fx_impl::Color565To8888(static_cast<unsigned short>(c));
        const float odd[4] = {-1.0f, 1e30f, 2.0f, 0.999f};
        fx::GetColor(odd[c % 4], odd[(c >> 2) % 4], odd[(c >> 4) % 4]);
        break;
    }
    }
}

} // namespace

int RunApiInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput in(data, size);
    World world;
    ChooseDisplay(world, in);
    Start(world);
    for (int n = 0; n < kMaxCalls && !in.Empty(); ++n)
        Call(world, in);
    if (world.lentDc)
        fx::ReleaseBackDC(world.lentDc);
    ResetDrawingObjects();
    return 0;
}

} // namespace velt_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return velt_fuzz::RunApiInput(data, size);
}
