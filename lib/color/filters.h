// The HSV round trip behind the colour filters (blendHue, blendColor,
// blendBlackWhite), in signed 16.16 fixed point through FixedMul and
// FixedDiv.
//
// Every channel, saturation and value is a fraction 0..0x10000 (1.0); hue
// is in degrees, 0 up to but excluding 360 (0x1680000). Both directions
// truncate, so a pixel does not always come back unchanged: red 16 of 31 is
// 0x8421 as a fraction and 15 again as a channel.
#pragma once

#include <cstdint>

namespace fx_impl {

struct RgbFractions {
    std::int32_t red;
    std::int32_t green;
    std::int32_t blue;
};

// RGB565 [RRRRRGGG GGGBBBBB] to fractions: 31 (red, blue) and 63 (green)
// are 1.0.
RgbFractions PixelFractions(std::uint16_t pixel);

// A colour reference (red in bits 0-7, green 8-15, blue 16-23, the top byte
// ignored) to fractions: 255 is 1.0.
RgbFractions ColourFractions(unsigned long colour);

// Fractions back to RGB565, each channel truncated. The channels are not
// masked: callers pass fractions of 0..1.0, whose channels stay within
// 31 / 63 / 31, so none reaches into its neighbour.
std::uint16_t FractionsToPixel(const RgbFractions& rgb);

// When two channels tie for the largest, the hue comes from blue's formula
// before green's and from green's before red's.
void RgbToHsv(std::int32_t red, std::int32_t green, std::int32_t blue, std::int32_t& hue, std::int32_t& saturation,
              std::int32_t& value);

// Writes the three channels of (hue, saturation, value). A negative hue
// gives a negative sector, and then the outputs keep whatever they held.
void HsvToRgb(std::int32_t hue, std::int32_t saturation, std::int32_t value, std::int32_t& red, std::int32_t& green,
              std::int32_t& blue);

} // namespace fx_impl
