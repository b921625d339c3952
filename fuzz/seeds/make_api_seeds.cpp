// Writes the seed corpus of the drawing API's fuzz target and its crash
// reproducers, as call sequences in the input language of api_fuzzer.cpp
// (which this writer mirrors; change both together). Run by hand:
//   velt_fuzz_api_seeds <fuzz folder>
// writes <fuzz folder>/corpus/api/* and <fuzz folder>/regressions/api/*.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Call numbers of api_fuzzer.cpp.
enum Op : std::uint8_t {
    kCreate = 0,
    kDraw = 1,
    kDrawLevel = 2,
    kDrawStretched = 3,
    kDrawStretchedLevel = 4,
    kNineSlice = 5,
    kSourceRect = 6,
    kNineSliceFrom = 7,
    kFillScreen = 8,
    kFillRect = 9,
    kFillImage = 10,
    kFillImageRect = 11,
    kBitBlt = 12,
    kGetImage = 13,
    kGetScreen = 14,
    kClip = 15,
    kClipPtr = 16,
    kFlip = 17,
    kFlipRect = 18,
    kFlipToWnd = 19,
    kGetBackDc = 20,
    kReleaseBackDc = 21,
    kDrawOnBackDc = 22,
    kHue = 23,
    kTint = 24,
    kGrey = 25,
    kBackgroundColour = 26,
    kBackgroundWallpaper = 27,
    kDrawBackground = 28,
    kAlphaLevels = 29,
    kDropPixels = 30,
    kMove = 31,
    kDistance = 32,
    kEffect = 33,
    kRelease = 34,
    kRestart = 35,
    kPadded = 36,
    kColours = 37,
};

constexpr int kBack = 0x2;
constexpr int kAlpha = 0x8;

class Script {
public:
    // Display pick: size (0 240x320, 1 320x240, 2 480x640, 3 640x480, 4 1x1,
    // 5 7x3, 6 241x319, 7 64x48), orientation index (0, 1, 2, 4).
    Script(int size, int orientation, int modeW = 0, int modeH = 0, const std::vector<int>& window = {})
    {
        int pick = size | (orientation << 3);
        if (modeW)
            pick |= 0x20;
        if (!window.empty())
            pick |= 0x40;
        Byte(pick);
        if (modeW) {
            Byte(modeW / 4);
            Byte(modeH / 4);
        }
        if (!window.empty()) {
            Byte(window[0] / 4);
            Byte(window[1] / 4);
            Byte(window[2] / 4);
            Byte(window[3] / 4);
        }
    }

    Script& Byte(int v)
    {
        bytes.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    Script& U16(int v)
    {
        Byte(v & 0xFF);
        return Byte((v >> 8) & 0xFF);
    }
    Script& U32(std::uint32_t v)
    {
        U16(static_cast<int>(v & 0xFFFF));
        return U16(static_cast<int>(v >> 16));
    }
    Script& Bit(bool b) { return Byte(b ? 1 : 0); }
    Script& Coord(int v)
    {
        if (v >= -128 && v <= 127)
            return Byte(0).Byte(v & 0xFF);
        return Byte(5).U32(static_cast<std::uint32_t>(v));
    }
    Script& Level(int v) { return Byte(v); } // 0..32
    Script& Flags(int f)
    {
        if (f >= 0 && f < 255)
            return Byte(f);
        return Byte(0xFF).U32(static_cast<std::uint32_t>(f));
    }
    Script& Side(int v)
    {
        if (v >= 0 && v <= 255)
            return Byte(1).Byte(v);
        return Byte(2).U16(v & 0xFFFF);
    }
    Script& Rect(int l, int t, int r, int b) { return Coord(l).Coord(t).Coord(r).Coord(b); }

    Script& Create(int slot, int w, int h, bool alpha) { return Byte(kCreate).Byte(slot).Side(w).Side(h).Bit(alpha); }
    Script& Op(Op op) { return Byte(op); }

    void Write(const std::string& path) const
    {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::vector<std::uint8_t> bytes;
};

// Images 0 (with alpha) and 1 (opaque), filled and with levels written.
Script& Images(Script& s)
{
    s.Create(0, 32, 24, true).Byte(kFillImage).Byte(0).U16(0xF81F);
    s.Byte(kAlphaLevels).Byte(0).Byte(3);
    s.Create(1, 17, 9, false).Byte(kFillImageRect).Byte(1).Rect(2, 2, 5, 5).U16(0x07E0);
    s.Create(2, 40, 30, false).Byte(kFillImage).Byte(2).U16(0x001F);
    return s;
}

// Effect header of api_effects.cpp: kind, from, to, background, duration
// tag, flags, vertical bit, x, y, clock start (wrap tag + byte), four steps,
// callback bit, stop after, act at, action.
Script& Effect(Script& s, int kind, int from, int to, int background, int flags, bool callback, int stopAfter,
               int action)
{
    s.Byte(kEffect).Byte(kind).Byte(from).Byte(to).Byte(background);
    s.Byte(4);                    // 300 ms
    s.Byte(flags & 0xFF).Bit((flags & 0x800) != 0);
    s.Coord(8).Coord(12);
    s.Bit(true).Byte(0x20);       // the clock starts just before its wrap
    s.Byte(3).Byte(4).Byte(2).Byte(1); // steps 33, 1000, 7, 1
    s.Bit(callback).Byte(stopAfter).Byte(1).Byte(action);
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <fuzz folder>\n", argv[0]);
        return 2;
    }
    const std::string corpus = std::string(argv[1]) + "/corpus/api/";
    const std::string regressions = std::string(argv[1]) + "/regressions/api/";

    {
        // Every DrawImage overload, through the alpha plane and not.
        Script s(0, 0);
        Images(s);
        s.Byte(kFillScreen).U16(0x1234).Flags(kBack);
        s.Byte(kDraw).Byte(0).Coord(10).Coord(-5).Flags(kBack | kAlpha);
        s.Byte(kDrawLevel).Byte(0).Coord(100).Coord(50).Level(16).Flags(kBack);
        s.Byte(kDrawStretched).Byte(1).Coord(-3).Coord(7).Coord(60).Coord(45).Flags(kBack);
        s.Byte(kDrawStretchedLevel).Byte(0).Coord(30).Coord(30).Coord(20).Coord(90).Level(20).Flags(kBack | kAlpha);
        s.Byte(kSourceRect).Byte(2).Coord(1).Coord(2).Coord(50).Coord(50).Level(32).Coord(3).Coord(4).Coord(10)
            .Coord(12).Flags(kBack);
        s.Byte(kDraw).Byte(1).Coord(200).Coord(300).Flags(0);
        s.Byte(kFlip);
        s.Write(corpus + "draw-overloads");
    }
    {
        // Nine-slice frames, fills, grabs and clip rectangles on a turned,
        // high-resolution screen.
        Script s(1, 1, 480, 640);
        Images(s);
        s.Byte(kClipPtr).Rect(10, 10, 200, 100).Bit(false);
        s.Byte(kNineSlice).Byte(2).Coord(5).Coord(5).Coord(100).Coord(80).Level(32).Coord(6).Coord(6).Flags(kBack);
        s.Byte(kNineSliceFrom).Byte(0).Coord(-20).Coord(40).Coord(120).Coord(60).Level(24).Coord(4).Coord(5)
            .Coord(2).Coord(2).Coord(20).Coord(16).Flags(kBack | kAlpha);
        s.Byte(kClip).Rect(-50, -50, 1000, 1000);
        s.Byte(kFillRect).Rect(20, 20, 60, 40).U16(0xFFFF).Level(12).Flags(kBack);
        s.Byte(kBitBlt).Byte(1).Coord(0).Coord(0).Coord(17).Coord(9).Coord(30).Coord(40).Flags(0);
        s.Byte(kGetImage).Byte(3).Coord(100).Coord(-10).Side(50).Side(40).Flags(0x8);
        s.Byte(kGetScreen).Byte(3).Flags(0x10);
        s.Byte(kFlipRect).Rect(10, 10, 100, 100);
        s.Byte(kFlip);
        s.Write(corpus + "frames-fills-grabs");
    }
    {
        // Backdrops, colour filters and the lent device context in a window
        // on a screen turned the other way.
        Script s(0, 3, 0, 0, {8, 28, 200, 260});
        Images(s);
        s.Byte(kBackgroundColour).U16(0x4208);
        s.Byte(kDrawBackground).Rect(-10, -10, 300, 400);
        s.Byte(kBackgroundWallpaper).Byte(1);
        s.Byte(kDrawBackground).Rect(5, 5, 50, 50);
        s.Byte(kHue).Byte(0).U32(0x0000FF);
        s.Byte(kTint).Byte(1).U32(0x00FF00);
        s.Byte(kGrey).Byte(2);
        s.Byte(kGetBackDc).Byte(kDrawOnBackDc).Rect(0, 0, 20, 20).U32(0xFF).Coord(3).Coord(3).U32(0xFF00);
        s.Byte(kReleaseBackDc);
        s.Byte(kFlipToWnd).Byte(1).Rect(0, 0, 100, 100);
        s.Byte(kColours).U32(0x12345678);
        s.Write(corpus + "backdrop-filters-dc");
    }
    {
        // Every transition with a frame callback, on the unsupported
        // orientation's neighbour (180 degrees draws nothing on the screen).
        Script s(0, 2);
        Images(s);
        s.Byte(kDistance).Coord(300);
        for (int kind = 0; kind < 5; ++kind) {
            Effect(s, kind, 0, 1, 2, kind == 0 ? 0x800 : 0x20 | (1 << kind), true, 3, kind % 4);
            if (kind == 0)
                s.Rect(0, 0, 32, 24).Rect(20, 20, 100, 80).Byte(0).Byte(60);
            else if (kind == 1)
                s.Byte(0).Byte(30);
            else if (kind == 4)
                s.U16(0xF800);
        }
        s.Write(corpus + "transitions-with-callbacks");
    }
    {
        // Transitions without a callback on the common portrait screen, and
        // one image as source, target and background at once.
        Script s(2, 0);
        Images(s);
        Effect(s, 0, 0, 0, 0, 0, false, 0, 0).Rect(-10, -10, 500, 700).Rect(5, 5, 1, 1).Byte(0).Byte(200);
        Effect(s, 1, 1, 2, 0, 0x800, false, 0, 0).Byte(0).Byte(90);
        Effect(s, 2, 0, 2, 0, 0x24, false, 0, 0);
        Effect(s, 3, 1, 0, 0, 0, false, 0, 0);
        s.Write(corpus + "transitions-plain");
    }
    {
        // Shut down and start again with images kept, odd screens.
        Script s(6, 1);
        Images(s);
        s.Byte(kRelease);
        s.Byte(kDraw).Byte(0).Coord(0).Coord(0).Flags(kBack);
        s.Byte(kRestart).Bit(true).Byte(5 | (3 << 3));
        s.Byte(kDraw).Byte(0).Coord(-1).Coord(-1).Flags(kBack | kAlpha);
        s.Byte(kDropPixels).Byte(0).Byte(kDraw).Byte(0).Coord(0).Coord(0).Flags(kBack | kAlpha);
        s.Byte(kMove).Byte(1).Byte(2).Byte(kDraw).Byte(2).Coord(0).Coord(0).Flags(kBack);
        s.Byte(kPadded).Byte(1).Bit(true);
        s.Create(3, -1, 5, false).Create(3, 46341, 46341, true);
        s.Byte(kFlip);
        s.Write(corpus + "restart-and-odd-records");
    }

    // Crash reproducers, one per fault found.
    {
        // FlipToWnd added x to the window origin in 32 bits.
        Script s(0, 0, 0, 0, {8, 28, 100, 100});
        s.Byte(kFlipToWnd).Byte(1).Coord(INT_MAX).Coord(0).Coord(10).Coord(10);
        s.Write(regressions + "flip-to-wnd-origin-overflow");
    }
    return 0;
}
