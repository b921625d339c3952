// The render context: the library's one process-wide state record.
#pragma once

#include "core/rect.h"
#include "platform/display.h"

#include <velt/velt.h>

#include <cstdint>

class ImagingFactory;

namespace fx_impl {

struct RenderContext {
    // Perspective distance of the 3D effects: 250 when loaded, 500 after start-up.
    std::int32_t distance = 250;
    // 33 levels x (256 low-byte entries, then 256 high-byte entries).
    std::uint32_t blendTables[33 * 2 * 256] = {};
    // Cosine and sine of -180..180 whole degrees, at index degrees + 180.
    double cosTable[361] = {};
    double sinTable[361] = {};

    unsigned short* drawTarget = nullptr;
    unsigned short* screenBuffer = nullptr;
    unsigned short* backBuffer = nullptr;
    tagRECT clipRect = {};
    tagRECT screenRect = {};
    tagRECT windowRect = {}; // left and top are the window origin
    std::int32_t orientation = 0;
    std::int32_t modeHeight = 0;
    std::int32_t modeWidth = 0;
    std::int32_t pixelCount = 0;
    std::int32_t screenHeight = 0;
    std::int32_t screenWidth = 0; // also the row pitch of both buffers
    DisplaySurface* backSurface = nullptr;
    DisplaySurface* primarySurface = nullptr;
    DisplayObject* directDraw = nullptr;
    HWND window = nullptr;
    bool hiRes = false;
    bool effectRunning = false;
    bool initialised = false;
    ImagingFactory* imagingFactory = nullptr;
    fx::Image background;
};

extern RenderContext context;

// The logical screen, [0, screenWidth) x [0, screenHeight): what the back
// buffer holds, and the bound of every write into it.
inline Rect ScreenArea()
{
    return {{0, context.screenWidth}, {0, context.screenHeight}};
}

// The off-screen surface of the given size, in video memory or else in
// system memory; null when neither can be had.
DisplaySurface* CreateBackSurface(int width, int height);
// Locks the whole surface; its memory, or null when the lock gives none.
unsigned short* LockSurface(DisplaySurface* surface);

// Where logical screen pixel (x, y) lies in the screen buffer: at index
// origin + x * xStep + y * yStep from `screenBuffer` (the index may be
// negative). `valid` is false for orientations without a layout (2).
struct ScreenLayout {
    std::int64_t origin;
    std::int64_t xStep;
    std::int64_t yStep;
    bool valid;
};
ScreenLayout CurrentScreenLayout();

} // namespace fx_impl
