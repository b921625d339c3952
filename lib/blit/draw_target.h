// What every DrawImage overload does before it draws.
#pragma once

#include "core/context.h"

#include <velt/velt.h>

namespace fx_impl::blit {

inline constexpr int kDrawToBackBuffer = 0x2;
inline constexpr int kDrawThroughAlpha = 0x8;

// Returns false, touching nothing, while the library is not started.
// Otherwise selects the draw target by flags bit 0x2 (back buffer, else the
// screen buffer); it stays selected after the call, also when nothing ends
// up drawn.
inline bool BeginDraw(int flags)
{
    if (!context.initialised) {
        return false;
    }
    context.drawTarget = (flags & kDrawToBackBuffer) != 0 ? context.backBuffer : context.screenBuffer;
    return true;
}

// Bit 0x8 asks for the alpha plane; an image without one is drawn without.
inline bool UsesAlphaPlane(const fx::Image& image, int flags)
{
    return (flags & kDrawThroughAlpha) != 0 && image.alpha != nullptr;
}

} // namespace fx_impl::blit
