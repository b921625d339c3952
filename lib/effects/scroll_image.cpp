// ScrollImage: the second image slides in from one edge of the first
// image's rectangle, pushing the first out ahead of it or covering it.
// Only that rectangle is redrawn and presented.
//
// Images of different sizes: the offsets follow `to`, the rectangle
// presented during the slide follows `from` and the final one `to`; the
// bands are cut to each image's own rows and columns, and what neither image
// covers keeps what the back buffer held.
#include "blit/blit.h"
#include "effects/animation.h"

namespace fx_impl {
namespace {

enum class Direction { None, Up, Down, Right, Left };

// The first direction bit set, in the order 0x4, 0x8, 0x2, 0x1.
Direction DirectionOf(int flags)
{
    if (flags & 0x4)
        return Direction::Up;
    if (flags & 0x8)
        return Direction::Down;
    if (flags & 0x2)
        return Direction::Right;
    if (flags & 0x1)
        return Direction::Left;
    return Direction::None;
}

struct ScrollEffect {
    static constexpr CallbackPlace callbackPlace = CallbackPlace::BeforePresent;

    const fx::Image& from;
    const fx::Image& to;
    std::int64_t x;
    std::int64_t y;
    Direction direction;
    bool cover;

    void Begin()
    {
        if (cover)
            BlitOpaque(from, x, y);
    }
    void Background() {}

    void Frame(std::int64_t p)
    {
        const std::int64_t w = to.width;
        const std::int64_t h = to.height;
        const bool vertical = direction == Direction::Up || direction == Direction::Down;
        const std::int64_t off = Scale(p, vertical ? h : w);
        switch (direction) {
        case Direction::Up:
            if (!cover)
                BlitRows(from, x, y, off, from.height);
            BlitRows(to, x, y + h - off, 0, off);
            break;
        case Direction::Down:
            if (!cover)
                BlitRows(from, x, y + off, 0, from.height - off);
            BlitRows(to, x, y, h - off, h);
            break;
        case Direction::Right:
            if (!cover)
                BlitColumns(from, x + off, y, 0, from.width - off);
            BlitColumns(to, x, y, w - off, w);
            break;
        case Direction::Left:
            if (!cover)
                BlitColumns(from, x, y, off, from.width);
            BlitColumns(to, x + w - off, y, 0, off);
            break;
        case Direction::None:
            break;
        }
    }

    void Present() { PresentArea(x, y, from.width, from.height); }
    void Final()
    {
        BlitOpaque(to, x, y);
        PresentArea(x, y, to.width, to.height);
    }
    void Abort() { BlitOpaque(to, x, y); }
};

} // namespace
} // namespace fx_impl

namespace fx {

void ScrollImage(Image& from, Image& to, int x, int y, int duration, int flags, FrameCallback callback)
{
    const fx_impl::Direction direction = fx_impl::DirectionOf(flags);
    fx_impl::ScrollEffect effect{from, to, x, y, direction, (flags & 0x20) != 0};
    // Without a direction there is nothing to animate: the final frame at once.
    fx_impl::RunEffect(effect, direction == fx_impl::Direction::None ? 0 : duration, callback);
}

void ScrollImage(Image& from, Image& to, int x, int y, int duration, int flags)
{
    ScrollImage(from, to, x, y, duration, flags, nullptr);
}

} // namespace fx
