/*
 * Gives the pixel count of a screen-sized buffer and the half-open index range that the screen
 * buffer's pixels occupy. The range comes from the current layout's origin and per-axis steps, and
 * is 0..pixels when there is no layout.
 */
#include "blit/buffer_extent.h"

#include "core/context.h"

namespace fx_impl {

std::int64_t BufferPixels()
{
    const auto& c = context;
    if (c.screenWidth <= 0 || c.screenHeight <= 0) {
        return 0;
    }
    return std::int64_t{c.screenWidth} * c.screenHeight;
}

Interval ScreenBufferExtent()
{
    const auto& c = context;
    const std::int64_t pixels = BufferPixels();
    if (pixels == 0) {
        return {0, 0};
    }
    const ScreenLayout layout = CurrentScreenLayout();
    if (!layout.valid) {
        return {0, pixels};
    }
    // The layout is affine, so the extreme indexes lie at corners of the
    // logical screen.
    const std::int64_t acrossX = (std::int64_t{c.screenWidth} - 1) * layout.xStep;
    const std::int64_t acrossY = (std::int64_t{c.screenHeight} - 1) * layout.yStep;
    const std::int64_t lowest = layout.origin + std::min<std::int64_t>(acrossX, 0) + std::min<std::int64_t>(acrossY, 0);
    const std::int64_t highest =
        layout.origin + std::max<std::int64_t>(acrossX, 0) + std::max<std::int64_t>(acrossY, 0);
    // For example, a 4x3 screen with origin 11, xStep -1 and yStep 4 gives acrossX -3 and acrossY
    // 8. That makes the lowest index 8 and the highest 19, so the range is [8, 20).
    return {lowest, highest + 1};
}

} // namespace fx_impl
