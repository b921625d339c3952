// FadeImage: a cross-fade inside the first image's rectangle, to a second
// image or to a colour, through the 33 levels of the blend tables. Only that
// rectangle is redrawn and presented.
//
// The colour is laid over the rectangle with the colour fill, which ignores
// the clip rectangle; a rectangle reaching off the back buffer is faded
// where it lies on it. A second image larger
// than the first is drawn whole at the end but only the first image's
// rectangle is presented.
#include "blit/blit.h"
#include "effects/animation.h"

namespace fx_impl {
namespace {

struct FadeEffect {
    static constexpr CallbackPlace callbackPlace = CallbackPlace::FrameStart;

    const fx::Image& from;
    const fx::Image* to; // null: fade to the colour
    unsigned short colour;
    std::int64_t x;
    std::int64_t y;

    void Begin() { BlitOpaque(from, x, y); }
    void Background() {}

    // The level runs 0..31 in the animated frames; only the end state is at 32.
    void Frame(std::int64_t p)
    {
        const int level = static_cast<int>(Scale(p, 32));
        BlitOpaque(from, x, y);
        if (to != nullptr)
            BlitConstAlpha(*to, x, y, level);
        else
            FillArea(x, y, from.width, from.height, colour, level);
    }

    void Present() { PresentArea(x, y, from.width, from.height); }
    void Final()
    {
        Abort();
        Present();
    }
    void Abort()
    {
        if (to != nullptr)
            BlitOpaque(*to, x, y);
        else
            FillArea(x, y, from.width, from.height, colour, 32);
    }
};

} // namespace
} // namespace fx_impl

namespace fx {

void FadeImage(Image& from, Image& to, int x, int y, int duration, FrameCallback callback)
{
    fx_impl::FadeEffect effect{from, &to, 0, x, y};
    fx_impl::RunEffect(effect, duration, callback);
}

void FadeImage(Image& from, Image& to, int x, int y, int duration)
{
    FadeImage(from, to, x, y, duration, nullptr);
}

void FadeImage(Image& from, unsigned short colour, int x, int y, int duration, FrameCallback callback)
{
    fx_impl::FadeEffect effect{from, nullptr, colour, x, y};
    fx_impl::RunEffect(effect, duration, callback);
}

void FadeImage(Image& from, unsigned short colour, int x, int y, int duration)
{
    FadeImage(from, colour, x, y, duration, nullptr);
}

} // namespace fx
