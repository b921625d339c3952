// What every DrawImage overload does before and after it draws.
#pragma once

#include "core/context.h"

#include <velt/velt.h>

namespace fx_impl::blit {

inline constexpr int kDrawToBackBuffer = 0x2;
inline constexpr int kDrawThroughAlpha = 0x8;

// One drawing call's hold on its target. While the library is not started
// it is inactive and touches nothing. Otherwise it selects the draw target
// by flags bit 0x2 (back buffer, else the screen buffer); the target stays
// selected after the call, also when nothing ends up drawn.
//
// The workers address every buffer in the logical layout. A rotated screen
// buffer is not laid out that way, so for it the session lends the workers a
// logical copy of the screen and writes the copy back through the screen's
// layout when it ends; an orientation without a layout (180 degrees) draws
// nothing there.
class DrawSession {
public:
    explicit DrawSession(int flags);
    ~DrawSession();
    DrawSession(const DrawSession&) = delete;
    DrawSession& operator=(const DrawSession&) = delete;

    explicit operator bool() const { return active_; }

private:
    bool active_ = false;
    bool shadowed_ = false;
};

// Bit 0x8 asks for the alpha plane; an image without one is drawn without.
inline bool UsesAlphaPlane(const fx::Image& image, int flags)
{
    return (flags & kDrawThroughAlpha) != 0 && image.alpha != nullptr;
}

} // namespace fx_impl::blit
