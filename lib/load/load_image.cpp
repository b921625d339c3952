// The two exported loaders: open the file, work out the target size, and
// hand over to the scaled or the covering decode.
#include "core/context.h"
#include "load/load.h"

namespace fx_impl {

bool TruncateSize(double value, int* size)
{
    if (!(value > -2147483649.0 && value < 2147483648.0))
        return false;
    *size = static_cast<int>(value);
    return true;
}

namespace {

// targetSize(width, height, &w, &h) turns the picture's size into the
// target size; false refuses the load.
template <typename TargetSize>
bool Load(fx::Image& record, const wchar_t* path, InterpolationHint hint, int flags, TargetSize targetSize)
{
    ImagingFactory* factory = context.imagingFactory;
    if (!context.initialised || !factory)
        return false;
    ImageObject* image = nullptr;
    if (Failed(factory->CreateImageFromFile(path, &image)) || !image)
        return false;
    bool loaded = false;
    ImageInfo info = {};
    int w = 0;
    int h = 0;
    if (!Failed(image->GetImageInfo(&info)) && targetSize(info.width, info.height, &w, &h)) {
        loaded = (flags & kLoadWholePicture) ? DecodeImageScaled(factory, image, record, w, h, hint)
                                             : DecodeImageCovering(image, record, w, h, hint);
    }
    image->Release();
    return loaded;
}

} // namespace
} // namespace fx_impl

namespace fx {

bool LoadImageW(Image& image, const wchar_t* path, double scaleX, double scaleY, InterpolationHint hint, int flags)
{
    return fx_impl::Load(image, path, hint, flags, [&](std::uint32_t width, std::uint32_t height, int* w, int* h) {
        return fx_impl::TruncateSize(width * scaleX, w) && fx_impl::TruncateSize(height * scaleY, h);
    });
}

bool LoadImageW(Image& image, const wchar_t* path, int width, int height, int flags)
{
    const double factor = fx_impl::LoadFlagsFactor(flags);
    const InterpolationHint hint = fx_impl::LoadFlagsHint(flags);
    return fx_impl::Load(
        image, path, hint, flags, [&](std::uint32_t pictureWidth, std::uint32_t pictureHeight, int* w, int* h) {
            // A negative width or height asks for the picture's own size.
            const bool ownSize = width < 0 || height < 0;
            const double baseWidth = ownSize ? pictureWidth : width;
            const double baseHeight = ownSize ? pictureHeight : height;
            return fx_impl::TruncateSize(baseWidth * factor, w) && fx_impl::TruncateSize(baseHeight * factor, h);
        });
}

} // namespace fx
