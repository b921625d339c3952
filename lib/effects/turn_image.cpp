// TurnImage: a split-flap turn from one image to another over a full-screen
// background, presented whole every frame.
#include "blit/blit.h"
#include "effects/animation.h"
#include "effects/flap.h"
#include "effects/geometry.h"
#include "effects/trapezoid.h"

#include <algorithm>

namespace fx_impl {
namespace {

// The flap's free edge: the turned corner (x, y) of `from`, projected. The
// flap swings towards the viewer, so it grows larger than the image while it
// is raised.
struct TurnedCorner {
    std::int64_t x;
    std::int64_t y;
};

template <bool AboutY> TurnedCorner TurnCorner(int x, int y, std::int64_t cx, std::int64_t cy, std::int64_t t)
{
    Vector3 corner(static_cast<float>(x), static_cast<float>(y), 0.0f);
    corner.Add(Vector3(static_cast<float>(-cx), static_cast<float>(-cy), 0.0f));
    if constexpr (AboutY)
        corner.RotateY(static_cast<int>(t));
    else
        corner.RotateX(static_cast<int>(-t));
    int px = 0;
    int py = 0;
    corner.Project(px, py);
    return {px + cx, py + cy};
}

} // namespace

// Which image is where: going forward the second image lies behind the upper
// half and the first image's half turns; going backward the roles of the two
// halves change. In the first half of a turn the flap shows the half of the
// image it hides; in the second half it shows the back of the flap.
void DrawTurnAboutX(const fx::Image& from, const fx::Image& to, int x, int y, int a, bool smooth)
{
    const std::int64_t cx = static_cast<std::int64_t>(x) + (from.width >> 1);
    const std::int64_t cy = static_cast<std::int64_t>(y) + (from.height >> 1);
    const bool forward = a >= 0;
    const std::int64_t t = forward ? a : static_cast<std::int64_t>(a) + 180;
    const TurnedCorner e = TurnCorner<false>(x, y, cx, cy, t);
    const int freeEdge = SaturateInt(2 * (cx - e.x + 1));
    const fx::Image& upper = forward ? to : from;
    const fx::Image& lower = forward ? from : to;
    auto flap = smooth ? DrawRowTrapezoidSmooth : DrawRowTrapezoid;

    if (t <= 90) {
        BlitRows(upper, x, y, 0, e.y - y);
        if (e.y < cy)
            flap(lower, freeEdge, lower.width, SaturateInt(cy - e.y), SaturateInt(cx), SaturateInt(e.y), 0,
                 lower.height >> 1);
        BlitRows(lower, x, static_cast<std::int64_t>(y) + (from.height >> 1), cy - y, lower.height);
    } else {
        BlitRows(upper, x, y, 0, cy - y);
        if (e.y > cy)
            flap(upper, upper.width, freeEdge, SaturateInt(e.y - cy), SaturateInt(cx), SaturateInt(cy),
                 upper.height >> 1, upper.height);
        BlitRows(lower, x, e.y, e.y - y, lower.height);
    }
}

void DrawTurnAboutY(const fx::Image& from, const fx::Image& to, int x, int y, int a, bool smooth)
{
    const std::int64_t cx = static_cast<std::int64_t>(x) + (from.width >> 1);
    const std::int64_t cy = static_cast<std::int64_t>(y) + (from.height >> 1);
    const bool forward = a >= 0;
    const std::int64_t t = forward ? a : static_cast<std::int64_t>(a) + 180;
    const TurnedCorner e = TurnCorner<true>(x, y, cx, cy, t);
    const int freeEdge = SaturateInt(2 * (cy - e.y + 1));
    const fx::Image& left = forward ? to : from;
    const fx::Image& right = forward ? from : to;
    auto flap = smooth ? DrawColumnTrapezoidSmooth : DrawColumnTrapezoid;

    if (t <= 90) {
        BlitColumns(left, x, y, 0, e.x - x);
        if (e.x < cx)
            flap(right, freeEdge, right.height, SaturateInt(cx - e.x), SaturateInt(e.x), SaturateInt(cy), 0,
                 right.width >> 1);
        BlitColumns(right, static_cast<std::int64_t>(x) + (from.width >> 1), y, cx - x, right.width);
    } else {
        BlitColumns(left, x, y, 0, cx - x);
        if (e.x > cx)
            flap(left, left.height, freeEdge, SaturateInt(e.x - cx), SaturateInt(cx), SaturateInt(cy), left.width >> 1,
                 left.width);
        BlitColumns(right, e.x, y, e.x - x, right.width);
    }
}

namespace {

struct TurnEffect {
    static constexpr CallbackPlace callbackPlace = CallbackPlace::AfterBackground;

    const fx::Image& from;
    const fx::Image& to;
    const fx::Image& background;
    int x;
    int y;
    int angle;
    bool aboutY;
    bool smooth;
    std::int64_t backgroundPixels;
    std::int64_t barHeight = 0;

    void Begin()
    {
        // Only the top of the work area is used: the height of the system's
        // bar, refreshed at the top and at the bottom of the screen when the
        // turn is stopped.
        tagRECT work{};
        if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0))
            barHeight = std::min<std::int64_t>(std::max<std::int64_t>(work.top, 0), context.screenHeight);
    }
    void Background() { CopyBackground(background, backgroundPixels); }
    void Frame(std::int64_t p)
    {
        const int a = static_cast<int>(Scale(p, angle));
        if (aboutY)
            DrawTurnAboutY(from, to, x, y, a, smooth);
        else
            DrawTurnAboutX(from, to, x, y, a, smooth);
    }
    void Present() { fx::Flip(); }
    void Final()
    {
        BlitOpaque(to, x, y);
        fx::Flip();
    }
    void Abort()
    {
        const auto& c = context;
        PresentArea(0, 0, c.screenWidth, barHeight);
        PresentArea(0, c.screenHeight - barHeight, c.screenWidth, barHeight);
        BlitOpaque(to, x, y);
    }
};

} // namespace
} // namespace fx_impl

namespace fx {

void TurnImage(Image& from, Image& to, int x, int y, Image& background, int angle, int duration, int flags,
               FrameCallback callback)
{
    fx_impl::TurnEffect effect{from,
                               to,
                               background,
                               fx_impl::Place(x),
                               fx_impl::Place(y),
                               angle,
                               (flags & 0x800) != 0,
                               (flags & 0x20) == 0,
                               fx_impl::BackgroundPixels(background)};
    fx_impl::RunEffect(effect, duration, callback);
}

void TurnImage(Image& from, Image& to, int x, int y, Image& background, int angle, int duration, int flags)
{
    TurnImage(from, to, x, y, background, angle, duration, flags, nullptr);
}

} // namespace fx
