// RotateImage: a box turning in 3D from one image to the other while it
// glides and resizes from one rectangle to another, over a full-screen
// background, presented whole every frame.
//
// The frame callback has the role it has in the other effects: asked once
// before anything happens (true: the call returns without drawing), then in
// every frame after the background copy and before the clock is read; true
// there ends the effect with its end state (background and `to` stretched
// into toRect) in the back buffer, not presented, and the window marked for
// repainting.
#include "blit/blit.h"
#include "effects/animation.h"
#include "effects/cube.h"
#include "effects/geometry.h"
#include "effects/trapezoid.h"

namespace fx_impl {
namespace {

template <bool AboutY>
void DrawCube(const fx::Image& from, const fx::Image& to, int x, int y, int w, int h, int a, bool smooth)
{
    const std::int64_t cx = static_cast<std::int64_t>(x) + (w >> 1);
    const std::int64_t cy = static_cast<std::int64_t>(y) + (h >> 1);
    const bool forward = a >= 0;
    const fx::Image& front = forward ? from : to;
    const fx::Image& side = forward ? to : from;
    const std::int64_t t = forward ? a : static_cast<std::int64_t>(a) + 90;
    // The box is as deep as the face is high (about X) or wide (about Y).
    const std::int64_t depth = AboutY ? w : h;

    // P0 is the front face's top (left) edge, P1 its bottom (right) edge, P2
    // the far edge of the top (side) face.
    const float fx0 = static_cast<float>(x);
    const float fy0 = static_cast<float>(y);
    Vector3 corners[3] = {
        Vector3(fx0, fy0, 0.0f),
        AboutY ? Vector3(static_cast<float>(static_cast<std::int64_t>(x) + w), fy0, 0.0f)
               : Vector3(fx0, static_cast<float>(static_cast<std::int64_t>(y) + h), 0.0f),
        Vector3(fx0, fy0, static_cast<float>(depth)),
    };
    // The turn is about the box's centre; the arithmetic shifts leave an odd
    // box one unit nearer the viewer.
    const Vector3 toCentre(static_cast<float>(-cx), static_cast<float>(-cy), static_cast<float>((-depth) >> 1));
    const Vector3 fromCentre(0.0f, 0.0f, static_cast<float>(depth >> 1));
    std::int64_t sx[3];
    std::int64_t sy[3];
    for (int i = 0; i < 3; ++i) {
        corners[i].Add(toCentre);
        if constexpr (AboutY)
            corners[i].RotateY(static_cast<int>(t));
        else
            corners[i].RotateX(static_cast<int>(-t));
        corners[i].Add(fromCentre);
        int px = 0;
        int py = 0;
        corners[i].Project(px, py);
        sx[i] = px + cx;
        sy[i] = py + cy;
    }

    if constexpr (AboutY) {
        auto face = smooth ? DrawColumnTrapezoidSmooth : DrawColumnTrapezoid;
        if (sx[2] < sx[0])
            face(side, SaturateInt(2 * (cy - sy[2])), SaturateInt(2 * (cy - sy[0])), SaturateInt(sx[0] - sx[2]),
                 SaturateInt(sx[2]), SaturateInt(cy), 0, side.width);
        if (sx[1] > sx[0])
            face(front, SaturateInt(2 * (cy - sy[0])), SaturateInt(2 * (cy - sy[1])), SaturateInt(sx[1] - sx[0]),
                 SaturateInt(sx[0]), SaturateInt(cy), 0, front.width);
    } else {
        auto face = smooth ? DrawRowTrapezoidSmooth : DrawRowTrapezoid;
        if (sy[2] < sy[0])
            face(side, SaturateInt(2 * (cx - sx[2])), SaturateInt(2 * (cx - sx[0])), SaturateInt(sy[0] - sy[2]),
                 SaturateInt(cx), SaturateInt(sy[2]), 0, side.height);
        if (sy[1] > sy[0])
            face(front, SaturateInt(2 * (cx - sx[0])), SaturateInt(2 * (cx - sx[1])), SaturateInt(sy[1] - sy[0]),
                 SaturateInt(cx), SaturateInt(sy[0]), 0, front.height);
    }
}

// A rectangle read as (x, y, width, height), each field held far off the
// screen at worst, so the box's centre and corners stay in 32 bits.
struct Box {
    std::int64_t x;
    std::int64_t y;
    std::int64_t w;
    std::int64_t h;
};

Box BoxOf(const tagRECT& r)
{
    return {Place(r.left), Place(r.top), Place(r.right), Place(r.bottom)};
}

struct RotateEffect {
    static constexpr CallbackPlace callbackPlace = CallbackPlace::AfterBackground;

    const fx::Image& from;
    const fx::Image& to;
    const fx::Image& background;
    Box start;
    Box end;
    int angle;
    bool aboutY;
    bool smooth;
    std::int64_t backgroundPixels;

    void Begin() {}
    void Background() { CopyBackground(background, backgroundPixels); }

    void Frame(std::int64_t p)
    {
        const int x = static_cast<int>(Between(p, start.x, end.x));
        const int y = static_cast<int>(Between(p, start.y, end.y));
        const int w = static_cast<int>(Between(p, start.w, end.w));
        const int h = static_cast<int>(Between(p, start.h, end.h));
        const int a = static_cast<int>(Scale(p, angle));
        if (aboutY)
            DrawCubeAboutY(from, to, x, y, w, h, a, smooth);
        else
            DrawCubeAboutX(from, to, x, y, w, h, a, smooth);
    }

    void Present() { fx::Flip(); }
    void Final()
    {
        Abort();
        fx::Flip();
    }
    void Abort() { StretchOpaque(to, end.x, end.y, end.w, end.h); }
};

} // namespace

void DrawCubeAboutX(const fx::Image& from, const fx::Image& to, int x, int y, int w, int h, int a, bool smooth)
{
    DrawCube<false>(from, to, x, y, w, h, a, smooth);
}

void DrawCubeAboutY(const fx::Image& from, const fx::Image& to, int x, int y, int w, int h, int a, bool smooth)
{
    DrawCube<true>(from, to, x, y, w, h, a, smooth);
}

} // namespace fx_impl

namespace fx {

void RotateImage(Image& from, tagRECT& fromRect, Image& to, tagRECT& toRect, Image& background, int angle, int duration,
                 int flags, FrameCallback callback)
{
    fx_impl::RotateEffect effect{from,
                                 to,
                                 background,
                                 fx_impl::BoxOf(fromRect),
                                 fx_impl::BoxOf(toRect),
                                 angle,
                                 (flags & 0x800) != 0,
                                 (flags & 0x20) == 0,
                                 fx_impl::BackgroundPixels(background)};
    fx_impl::RunEffect(effect, duration, callback);
}

void RotateImage(Image& from, tagRECT& fromRect, Image& to, tagRECT& toRect, Image& background, int angle, int duration,
                 int flags)
{
    RotateImage(from, fromRect, to, toRect, background, angle, duration, flags, nullptr);
}

} // namespace fx
