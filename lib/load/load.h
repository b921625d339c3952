// Loading image files into fx::Image records through the platform's imaging
// service: start-up and shut-down of the service, and the two steps shared
// by both LoadImageW overloads.
#pragma once

#include "platform/imaging.h"

#include <velt/velt.h>

#include <cstdint>

namespace fx_impl {

// Creates the imaging factory into the render context (releasing one it
// finds first); true only when the creation succeeded.
bool ImagingStartup();
// Releases the factory; false when there was none.
bool ImagingShutdown();

// Decodes `image` at w x h (w raised to even, `widthPadded` set when it was
// odd) into the record: RGB565 pixels, and an alpha plane when the source
// has alpha. False on failure; the record's state then depends on the step
// that failed (see the definition).
// `why`, when given, receives the reason of a failure: a result code of the
// imaging service (IMAGING_E_...) or of the loader (kLoad...).
bool DecodeImageScaled(ImagingFactory* factory, ImageObject* image, fx::Image& record, int w, int h,
                       InterpolationHint hint, HRESULT* why = nullptr);
// Decodes `image` scaled to cover tW x tH and keeps the centred tW x tH crop.
bool DecodeImageCovering(ImageObject* image, fx::Image& record, int tW, int tH, InterpolationHint hint,
                         HRESULT* why = nullptr);

// Reasons of the loader's own, beside the imaging service's.
constexpr HRESULT kLoadNotStarted = static_cast<HRESULT>(0x88982F70u); // before start-up or without a factory
constexpr HRESULT kLoadBadTarget = static_cast<HRESULT>(0x88982F71u);  // a target of no size or past the limits

// The cause of a failed load in words, for fx::LastError.
const char* LoadFailureCause(HRESULT why);

// Load flags of the size overload.
constexpr int kLoadScaleDouble = 0x002;
constexpr int kLoadScaleHalf = 0x004;
constexpr int kLoadHintDefault = 0x020;
constexpr int kLoadHintNearest = 0x040;
constexpr int kLoadHintBilinear = 0x080;
constexpr int kLoadHintBicubic = 0x200;
constexpr int kLoadWholePicture = 0x400;
constexpr int kLoadContain = 0x800;

// The scale factor the flags choose: 0.5 wins over 2.0, else 1.0.
constexpr double LoadFlagsFactor(int flags)
{
    return (flags & kLoadScaleHalf) ? 0.5 : (flags & kLoadScaleDouble) ? 2.0 : 1.0;
}

// The hint the flags choose: bicubic over bilinear over nearest over
// default; averaging when no hint bit is set.
constexpr InterpolationHint LoadFlagsHint(int flags)
{
    if (flags & kLoadHintBicubic)
        return InterpolationHintBicubic;
    if (flags & kLoadHintBilinear)
        return InterpolationHintBilinear;
    if (flags & kLoadHintNearest)
        return InterpolationHintNearestNeighbor;
    if (flags & kLoadHintDefault)
        return InterpolationHintDefault;
    return InterpolationHintAveraging;
}

// 0xAARRGGBB to RGB565: the top five bits of red and blue, six of green.
//   p: [AAAAAAAA][RRRRRrrr][GGGGGGgg][BBBBBbbb]  ->  [RRRRRGGG][GGGBBBBB]
constexpr std::uint16_t ArgbTo565(std::uint32_t p)
{
    return static_cast<std::uint16_t>(((p >> 8) & 0xF800) | ((p >> 5) & 0x07E0) | ((p >> 3) & 0x001F));
}

// The alpha level of a decoded pixel: the top five bits of its alpha, 0..31.
constexpr std::uint8_t ArgbToAlphaLevel(std::uint32_t p)
{
    return static_cast<std::uint8_t>(p >> 27);
}

// A size computed in double precision, truncated toward zero as an int.
// False when the value is not a number or outside the int range, where the
// conversion would be undefined; such a size is refused like any other the
// imaging service cannot produce.
bool TruncateSize(double value, int* size);

} // namespace fx_impl
