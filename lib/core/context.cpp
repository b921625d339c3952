#include "core/context.h"

namespace fx_impl {

// The one render context of the process. Its background image is freed by
// the record's destructor when the library leaves the process.
RenderContext context;

ScreenLayout CurrentScreenLayout()
{
    const auto& c = context;
    const std::int64_t w = c.screenWidth;
    const std::int64_t h = c.screenHeight;
    switch (c.orientation) {
    case 0:
        return {0, 1, w, true};
    case 1: {
        // Display rows run down the logical columns: one logical column to
        // the right is one display row up.
        const std::int64_t origin = c.hiRes ? static_cast<std::int64_t>(c.pixelCount) - c.modeWidth : 0;
        return {origin, -h, 1, true};
    }
    case 4: {
        const std::int64_t origin = c.hiRes ? static_cast<std::int64_t>(c.modeWidth) - 1 : 0;
        return {origin, h, -1, true};
    }
    default:
        return {0, 0, 0, false};
    }
}

} // namespace fx_impl
