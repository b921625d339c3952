#include "core/screen_copy.h"

#include "core/context.h"

#include <cstring>

namespace fx_impl {
namespace {

// Walks the rectangle column by column on a rotated screen, so that the
// screen side runs along a display row; `Move` gets the logical-buffer
// pixel and the screen pixel of each step.
template <typename Move>
void WalkRect(unsigned short* logical, int x0, int y0, int x1, int y1, Move move)
{
    const auto& c = context;
    const ScreenLayout layout = CurrentScreenLayout();
    if (!layout.valid || logical == nullptr || c.screenBuffer == nullptr || x0 >= x1 || y0 >= y1)
        return;
    const std::int64_t pitch = c.screenWidth;
    for (int x = x0; x < x1; ++x) {
        unsigned short* buffer = logical + y0 * pitch + x;
        unsigned short* screen = c.screenBuffer + layout.origin + x * layout.xStep + y0 * layout.yStep;
        for (int y = y0; y < y1; ++y) {
            move(*buffer, *screen);
            buffer += pitch;
            screen += layout.yStep;
        }
    }
}

} // namespace

void WriteScreenRect(const unsigned short* source, int x0, int y0, int x1, int y1)
{
    WalkRect(const_cast<unsigned short*>(source), x0, y0, x1, y1,
             [](const unsigned short& from, unsigned short& to) { to = from; });
}

void ReadScreenRect(unsigned short* target, int x0, int y0, int x1, int y1)
{
    WalkRect(target, x0, y0, x1, y1, [](unsigned short& to, const unsigned short& from) { to = from; });
}

} // namespace fx_impl
