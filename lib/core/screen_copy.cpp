#include "core/screen_copy.h"

#include "core/context.h"
#include "core/present_turn.h"

namespace fx_impl {
namespace {

bool CanCopy(const ScreenLayout& layout, const unsigned short* logical, int x0, int y0, int x1, int y1)
{
    return layout.valid && logical != nullptr && context.screenBuffer != nullptr && x0 < x1 && y0 < y1;
}

} // namespace

// Logical pixel (x, y) goes to screen index origin + x * xStep + y * yStep:
// a quarter turn with the logical rows as the turn's source rows.
void WriteScreenRect(const unsigned short* source, int x0, int y0, int x1, int y1)
{
    const ScreenLayout layout = CurrentScreenLayout();
    if (!CanCopy(layout, source, x0, y0, x1, y1))
        return;
    const std::int64_t pitch = context.screenWidth;
    ChosenTurn()(source + y0 * pitch + x0, pitch,
                 context.screenBuffer + layout.origin + x0 * layout.xStep + y0 * layout.yStep, layout.xStep,
                 layout.yStep, x1 - x0, y1 - y0);
}

// The way back is a quarter turn too, with the display rows as the source
// rows: display row x holds logical column x, its pixels one yStep apart.
// With yStep = +1 a row runs down the column from y0; with yStep = -1 it
// runs up the column from y1 - 1, so the turn starts there and walks the
// target's rows upwards.
void ReadScreenRect(const ScreenLayout& layout, std::uint16_t* target, std::int64_t pitch, std::int64_t x0,
                    std::int64_t y0, std::int64_t x1, std::int64_t y1)
{
    if (x0 >= x1 || y0 >= y1)
        return;
    const std::int64_t firstY = layout.yStep > 0 ? y0 : y1 - 1;
    ChosenTurn()(context.screenBuffer + (layout.origin + x0 * layout.xStep + firstY * layout.yStep), layout.xStep,
                 target + (firstY - y0) * pitch, layout.yStep > 0 ? pitch : -pitch, 1, y1 - y0, x1 - x0);
}

} // namespace fx_impl
