// The in-memory display layout every suite configures: logical size,
// orientation and display-mode size.
#pragma once

#include <velt/platform_control.h>

namespace velt_test {

inline plat::DisplayConfig Display(int width, int height, int orientation = 0, int modeWidth = 0, int modeHeight = 0)
{
    plat::DisplayConfig config;
    config.width = width;
    config.height = height;
    config.orientation = orientation;
    config.modeWidth = modeWidth;
    config.modeHeight = modeHeight;
    return config;
}

} // namespace velt_test
