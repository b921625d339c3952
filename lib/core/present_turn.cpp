/*
 * The plain quarter turn: source pixel (x, y) lands at target[x * xStep + y * yStep], walked one
 * source column at a time so consecutive writes follow yStep.
 */
#include "core/present_turn.h"

namespace fx_impl {

namespace plain {

void Turn(const std::uint16_t* source, std::int64_t pitch, std::uint16_t* target, std::int64_t xStep,
          std::int64_t yStep, std::int64_t width, std::int64_t height)
{
    for (std::int64_t x = 0; x < width; ++x) {
        const std::uint16_t* from = source + x;
        std::uint16_t* to = target + x * xStep;
        for (std::int64_t y = 0; y < height; ++y) {
            *to = *from;
            from += pitch;
            to += yStep;
        }
    }
}

} // namespace plain

} // namespace fx_impl
