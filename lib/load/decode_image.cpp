// The decode steps shared by both loaders: a bitmap of the exact size from
// the imaging service, converted into the record's RGB565 pixels and alpha
// levels, and the covering variant that crops the centre of it.
#include "blit/image.h"
#include "core/context.h"
#include "load/load.h"
#include "platform/imaging_objects.h"

#include <velt/platform_control.h>

#include <algorithm>
#include <cstring>

namespace fx_impl {
namespace {

// The imaging service makes no picture with a side over 16384 or more than
// 64 megapixels; a covering target past that is refused before decoding.
constexpr int kMaxSide = 16384;
constexpr std::int64_t kMaxPixels = std::int64_t{64} * 1024 * 1024;

// Copies the tW x tH window at (left, top) of a w x h plane. Positions
// outside the plane take the nearest edge pixel: the covering scale can
// leave the decoded picture a little narrower or lower than the target
// (a 10 x 100 picture covering 20 x 150 decodes at 15 x 150, and a float
// product can land one pixel short), and the edge is the closest stand-in
// for the missing strip. Nothing outside the plane is read.
template <typename T> void CopyWindow(const T* plane, int w, int h, int left, int top, T* out, int tW, int tH)
{
    const int inside0 = std::clamp(-left, 0, tW);          // first column read from inside
    const int inside1 = std::clamp(w - left, inside0, tW); // past the last one
    for (int y = 0; y < tH; ++y, out += tW) {
        const T* row = plane + static_cast<std::size_t>(std::clamp(top + y, 0, h - 1)) * w;
        std::fill(out, out + inside0, row[0]);
        if (inside1 > inside0)
            std::memcpy(out + inside0, row + left + inside0, sizeof(T) * static_cast<std::size_t>(inside1 - inside0));
        std::fill(out + inside1, out + tW, row[w - 1]);
    }
}

} // namespace

bool DecodeImageScaled(ImagingFactory* factory, ImageObject* image, fx::Image& record, int w, int h,
                       InterpolationHint hint, HRESULT* why)
{
    HRESULT ignored = S_OK;
    if (!why)
        why = &ignored;
    *why = kLoadNotStarted;
    if (!factory || !image)
        return false;
    ImageInfo info = {};
    if (Failed(*why = image->GetImageInfo(&info)))
        return false;
    // Widened so that an odd INT_MAX cannot overflow.
    std::int64_t width = w;
    if (w % 2 != 0) {
        record.widthPadded = true;
        ++width;
    }
    // A size the service cannot make is refused as it would refuse it.
    *why = kLoadBadTarget;
    if (width <= 0 || h <= 0 || width > kMaxSide || h > kMaxSide || width * h > kMaxPixels)
        return false;
    const bool withAlpha = info.pixelFormat == PixelFormat32bppARGB;
    // The load's peak: what the service takes to make the bitmap, and the
    // record's planes made from it while it is still held.
    std::uint64_t bitmapBytes = 0;
    if (Failed(*why = plat::imaging::EstimateBitmap(image, static_cast<std::uint32_t>(width),
                                                    static_cast<std::uint32_t>(h), hint, &bitmapBytes)))
        return false;
    const std::uint64_t planeBytes =
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(h) * (withAlpha ? 3 : 2);
    *why = IMAGING_E_OVER_MEMORY_BUDGET;
    if (bitmapBytes + planeBytes > plat::LoadMemoryBudget())
        return false;
    BitmapObject* bitmap = nullptr;
    if (Failed(*why = factory->CreateBitmapFromImage(image, static_cast<std::uint32_t>(width),
                                                     static_cast<std::uint32_t>(h), PixelFormat32bppARGB, hint,
                                                     &bitmap)) ||
        !bitmap)
        return false;
    // The service made a bitmap, so the size is a real one now.
    const int pw = static_cast<int>(width);
    const tagRECT rect = {0, 0, pw, h};
    BitmapData data = {};
    if (Failed(*why = bitmap->LockBits(&rect, ImageLockModeRead | ImageLockModeWrite, PixelFormat32bppARGB, &data))) {
        bitmap->Release();
        return false;
    }
    *why = E_OUTOFMEMORY;
    auto finish = [&](bool result) {
        bitmap->UnlockBits(&data);
        bitmap->Release();
        return result;
    };
    if (!data.scan0 || data.stride < 4 * pw)
        return finish(false);

    delete[] record.pixels;
    record.pixels = AllocatePixels(pw, h);
    if (!record.pixels)
        return finish(false);
    record.width = pw;
    record.height = h;

    // Only a source with alpha gets a plane; every other kind (opaque colour,
    // greyscale, palette, 16-bit) is opaque, so an old plane would only be
    // stale (and of the wrong size).
    delete[] record.alpha;
    record.alpha = nullptr;
    if (withAlpha) {
        record.alpha = AllocateAlpha(pw, h);
        if (!record.alpha) {
            delete[] record.pixels;
            record.pixels = nullptr;
            return finish(false);
        }
    }

    const auto* rows = static_cast<const std::uint8_t*>(data.scan0);
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(rows + static_cast<std::size_t>(y) * data.stride);
        const std::size_t start = static_cast<std::size_t>(y) * pw;
        unsigned short* pixels = record.pixels + start;
        for (int x = 0; x < pw; ++x)
            pixels[x] = ArgbTo565(in[x]);
        if (withAlpha) {
            unsigned char* alpha = record.alpha + start;
            for (int x = 0; x < pw; ++x)
                alpha[x] = ArgbToAlphaLevel(in[x]);
        }
    }
    *why = S_OK;
    return finish(true);
}

bool DecodeImageCovering(ImageObject* image, fx::Image& record, int tW, int tH, InterpolationHint hint, HRESULT* why)
{
    HRESULT ignored = S_OK;
    if (!why)
        why = &ignored;
    *why = kLoadNotStarted;
    if (!context.initialised || !image)
        return false;
    ImageInfo info = {};
    if (Failed(*why = image->GetImageInfo(&info)))
        return false;
    *why = kLoadBadTarget;
    // An empty target has nothing to cover, and one past the service's
    // limits could never be decoded: both are refused with the record as it
    // was. The picture's own size is within the limits once it opened.
    if (tW <= 0 || tH <= 0 || tW > kMaxSide || tH > kMaxSide || std::int64_t{tW} * tH > kMaxPixels || info.width == 0 ||
        info.height == 0 || info.width > kMaxSide || info.height > kMaxSide)
        return false;
    const int sW = static_cast<int>(info.width);
    const int sH = static_cast<int>(info.height);
    const float s = (tW - sW) > (tH - sH) ? static_cast<float>(tW) / static_cast<float>(sW)
                                          : static_cast<float>(tH) / static_cast<float>(sH);
    const int nW = static_cast<int>(static_cast<float>(sW) * s);
    const int nH = static_cast<int>(static_cast<float>(sH) * s);
    // The crop's planes are made while the decoded ones are held.
    const std::uint64_t planeBytes = (info.pixelFormat == PixelFormat32bppARGB ? 3 : 2) *
                                     (static_cast<std::uint64_t>(nW + 1) * static_cast<std::uint64_t>(nH) +
                                      static_cast<std::uint64_t>(tW) * static_cast<std::uint64_t>(tH));
    *why = IMAGING_E_OVER_MEMORY_BUDGET;
    if (planeBytes > plat::LoadMemoryBudget())
        return false;
    if (!DecodeImageScaled(context.imagingFactory, image, record, nW, nH, hint, why))
        return false;

    // The window is placed by the size asked of the decoder, before its
    // width was made even; rows of the decoded planes are record.width apart.
    const int left = (nW >> 1) - (tW >> 1);
    const int top = (nH >> 1) - (tH >> 1);
    unsigned short* pixels = AllocatePixels(tW, tH);
    unsigned char* alpha = record.alpha ? AllocateAlpha(tW, tH) : nullptr;
    if (!pixels || (record.alpha && !alpha)) {
        delete[] pixels;
        delete[] alpha;
        *why = E_OUTOFMEMORY;
        return false;
    }
    CopyWindow(record.pixels, record.width, record.height, left, top, pixels, tW, tH);
    if (alpha)
        CopyWindow(record.alpha, record.width, record.height, left, top, alpha, tW, tH);
    ReleaseImage(record);
    record.pixels = pixels;
    record.alpha = alpha;
    record.width = tW;
    record.height = tH;
    return true;
}

} // namespace fx_impl
