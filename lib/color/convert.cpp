#include <velt/velt.h>

#include <bit>

namespace fx_impl {

unsigned long Color565To8888(unsigned short c)
{
    // [RRRRRGGG GGGBBBBB] -> 0x00RRGGBB with each channel at the top of its
    // byte; the low bits stay zero (white is 0x00F8FCF8).
    return ((c & 0xF800ul) << 8) | ((c & 0x07E0ul) << 5) | ((c & 0x001Ful) << 3);
}

} // namespace fx_impl

namespace fx {

namespace {
// Truncation toward zero of a channel product. A product no int can hold
// (NaN, infinities, huge values) would be undefined to convert; it gives
// channel 0, as the x86 conversion's 0x80000000 cut to any width does.
int TruncateChannel(float product)
{
    if (!(product > -2147483648.0f && product < 2147483648.0f))
        return 0;
    return static_cast<int>(product);
}
} // namespace

unsigned short GetColor(float r, float g, float b)
{
    // Single-precision products truncated toward zero and cut to the
    // channel's width, so 2.0 wraps rather than saturating.
    const int red = TruncateChannel(r * 31.0f);
    const int green = TruncateChannel(g * 63.0f);
    const int blue = TruncateChannel(b * 31.0f);
    return static_cast<unsigned short>(((red & 0x1F) << 11) | ((green & 0x3F) << 5) | (blue & 0x1F));
}

void GetColor(unsigned short c, float& r, float& g, float& b)
{
    const float k31 = std::bit_cast<float>(0x3D042108u); // nearest float to 1/31
    const float k63 = std::bit_cast<float>(0x3C820821u); // nearest float to 1/63
    r = static_cast<float>(c >> 11) * k31;
    g = static_cast<float>((c >> 5) & 0x3F) * k63;
    b = static_cast<float>(c & 0x1F) * k31;
}

unsigned short GetColor(unsigned long c)
{
    return static_cast<unsigned short>(((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F));
}

unsigned short GetWindowsColor(unsigned long c)
{
    // COLORREF keeps red in the low byte and blue in the third.
    return static_cast<unsigned short>(((c & 0xF8) << 8) | ((c >> 5) & 0x07E0) | ((c >> 19) & 0x001F));
}

} // namespace fx
