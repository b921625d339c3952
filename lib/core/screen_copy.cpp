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
// logical rows upwards.
void ReadScreenRect(unsigned short* target, int x0, int y0, int x1, int y1)
{
    const ScreenLayout layout = CurrentScreenLayout();
    if (!CanCopy(layout, target, x0, y0, x1, y1))
        return;
    const std::int64_t pitch = context.screenWidth;
    if (layout.yStep != 1 && layout.yStep != -1) {
        // No rotated layout (orientation 0): the logical rows are the rows.
        for (int y = y0; y < y1; ++y) {
            const unsigned short* from = context.screenBuffer + layout.origin + x0 * layout.xStep + y * layout.yStep;
            for (int x = x0; x < x1; ++x) {
                target[y * pitch + x] = from[(x - x0) * layout.xStep];
            }
        }
        return;
    }
    const int firstY = layout.yStep > 0 ? y0 : y1 - 1;
    ChosenTurn()(context.screenBuffer + layout.origin + x0 * layout.xStep + firstY * layout.yStep, layout.xStep,
                 target + firstY * pitch + x0, layout.yStep > 0 ? pitch : -pitch, 1, y1 - y0, x1 - x0);
}

} // namespace fx_impl
