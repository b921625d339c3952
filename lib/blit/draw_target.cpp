#include "blit/draw_target.h"

#include "core/screen_copy.h"

#include <vector>

namespace fx_impl::blit {
namespace {

// The logical copy of a rotated screen. Kept between calls, so that a
// program drawing straight onto a rotated screen allocates it once.
std::vector<unsigned short>& ScreenShadow()
{
    static std::vector<unsigned short> shadow;
    return shadow;
}

} // namespace

DrawSession::DrawSession(int flags)
{
    auto& c = context;
    if (!c.initialised)
        return;
    const bool toBack = (flags & kDrawToBackBuffer) != 0;
    c.drawTarget = toBack ? c.backBuffer : c.screenBuffer;
    active_ = true;
    if (toBack || c.orientation == 0 || c.screenBuffer == nullptr)
        return;
    const ScreenLayout layout = CurrentScreenLayout();
    if (!layout.valid) {
        active_ = false;
        return;
    }
    auto& shadow = ScreenShadow();
    shadow.resize(static_cast<std::size_t>(c.pixelCount));
    // The whole screen, not just the clip rectangle: the boxed frame pieces
    // are bounded by their box, which may reach past it.
    ReadScreenRect(layout, shadow.data(), c.screenWidth, 0, 0, c.screenWidth, c.screenHeight);
    c.drawTarget = shadow.data();
    shadowed_ = true;
}

DrawSession::~DrawSession()
{
    if (!shadowed_)
        return;
    auto& c = context;
    WriteScreenRect(ScreenShadow().data(), 0, 0, c.screenWidth, c.screenHeight);
    c.drawTarget = c.screenBuffer;
}

} // namespace fx_impl::blit
