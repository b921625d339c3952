// The animation loop that every transition runs, and the helpers its frames
// share.
//
// RunEffect(effect, duration, callback) does, in this order:
//   1. nothing at all unless the library is started;
//   2. the entry query: a given callback is asked once, true returns at once;
//   3. nothing if another effect is running (one started from a callback);
//   4. holds the window origin at (0, 0), marks the effect as running and
//      draws into the back buffer until it returns, however it returns;
//   5. then frame after frame, with the callback asked at the effect's own
//      place in the frame: elapsed = clock - start (unsigned, so a wrapping
//      clock is harmless); once elapsed >= duration the effect's final
//      frame is drawn and presented and the call returns; otherwise the
//      progress p = elapsed * 65536 / duration (0 <= p < 65536) draws and
//      presents an animated frame, p passed through the chosen easing
//      curve (effects/easing.h). There is no wait between frames.
//   6. When the callback answers true inside the loop, the effect draws its
//      end state into the back buffer without presenting it, the window is
//      marked for repainting, and the call returns.
// A negative duration counts as 0: the final frame comes at once.
//
// An effect is a struct with:
//   static constexpr CallbackPlace callbackPlace;
//   void Begin();              once, after step 4, before the clock starts
//   void Background();         first drawing of every frame (may do nothing)
//   void Frame(std::int64_t p);
//   void Present();
//   void Final();              draws and presents the end state
//   void Abort();              draws the end state into the back buffer only
#pragma once

#include "core/context.h"
#include "effects/easing.h"

#include <velt/platform.h>
#include <velt/velt.h>

#include <climits>
#include <cstdint>

namespace fx_impl {

// Where within a frame an effect asks its frame callback.
enum class CallbackPlace {
    FrameStart,      // before anything else of the frame
    AfterBackground, // after the background copy, before the clock is read
    BeforePresent,   // after the frame is drawn, before it is presented
};

// Positions far off the screen are held here, so that an effect can add
// sizes and offsets to them in 32 bits.
constexpr std::int64_t kPlaceLimit = std::int64_t{1} << 30;

inline int Place(std::int64_t v)
{
    return static_cast<int>(v < -kPlaceLimit ? -kPlaceLimit : (v > kPlaceLimit ? kPlaceLimit : v));
}

inline int SaturateInt(std::int64_t v)
{
    return static_cast<int>(v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : v));
}

// An animated quantity at progress p: (p * q) >> 16, shifted arithmetically,
// so a negative quantity reaches -1 as soon as the progress is above 0.
inline std::int64_t Scale(std::int64_t p, std::int64_t q)
{
    return (p * q) >> 16;
}

// A field moving from `from` to `to`.
inline std::int64_t Between(std::int64_t p, std::int64_t from, std::int64_t to)
{
    return from + Scale(p, to - from);
}

// For the length of an effect: the window origin reads (0, 0), the effect
// flag is set and the back buffer is the draw target. All three are given
// back (the draw target stays on the back buffer) on every way out.
class EffectSession {
public:
    EffectSession();
    ~EffectSession();
    EffectSession(const EffectSession&) = delete;
    EffectSession& operator=(const EffectSession&) = delete;

private:
    tagRECT savedWindow_;
};

// The pixels of `background` that may be read: none without an array, else
// width x height.
std::int64_t BackgroundPixels(const fx::Image& background);
// Copies the first `available` pixels of the background (at most the whole
// back buffer) verbatim over the back buffer and fills what is left black.
void CopyBackground(const fx::Image& background, std::int64_t available);

// Presents (x, y, w, h) of the back buffer, cut to the screen.
void PresentArea(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h);
// Marks the whole client area of the started window for repainting.
void RequestRepaint();

// The colour blended at `level` over (x, y, w, h), cut to the back buffer.
void FillArea(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, unsigned short colour, int level);

namespace detail {

enum class Answer { Go, Stop, Lost };

// Asks the callback. Whatever it drew, the effect goes on drawing into the
// back buffer; if it shut the library down, the effect ends without drawing.
inline Answer Ask(fx::FrameCallback callback)
{
    if (callback == nullptr)
        return Answer::Go;
    const bool stop = callback();
    auto& c = context;
    if (!c.initialised || c.backBuffer == nullptr)
        return Answer::Lost;
    c.drawTarget = c.backBuffer;
    return stop ? Answer::Stop : Answer::Go;
}

} // namespace detail

template <class Effect> void RunEffect(Effect& effect, int duration, fx::FrameCallback callback)
{
    auto& c = context;
    if (!c.initialised)
        return;
    if (callback != nullptr && callback())
        return;
    if (c.effectRunning || !c.initialised || c.backBuffer == nullptr)
        return;

    EffectSession session;
    effect.Begin();
    const std::uint32_t span = duration > 0 ? static_cast<std::uint32_t>(duration) : 0;
    const std::uint32_t start = timeGetTime();

    // The callback's answer at the effect's place in the frame; true when
    // the effect must end here.
    auto stopsAt = [&](CallbackPlace place) {
        if (place != Effect::callbackPlace)
            return false;
        const detail::Answer answer = detail::Ask(callback);
        if (answer == detail::Answer::Stop) {
            effect.Abort();
            RequestRepaint();
        }
        return answer != detail::Answer::Go;
    };

    for (;;) {
        if (stopsAt(CallbackPlace::FrameStart))
            return;
        effect.Background();
        if (stopsAt(CallbackPlace::AfterBackground))
            return;
        const std::uint32_t elapsed = timeGetTime() - start;
        if (elapsed >= span) {
            effect.Final();
            return;
        }
        const std::int64_t p = EaseProgress((static_cast<std::int64_t>(elapsed) << 16) / span);
        effect.Frame(p);
        if (stopsAt(CallbackPlace::BeforePresent))
            return;
        effect.Present();
    }
}

} // namespace fx_impl
