// The exported loaders: open the file (a system path, or a host file name),
// work out the target size, and hand over to the scaled, the covering or the
// containing decode. Every call leaves its reason in fx::LastError: one line
// naming the file and the cause when it fails, nothing when it succeeds.
#include "core/context.h"
#include "core/last_error.h"
#include "load/load.h"
#include "platform/imaging_objects.h"
#include "platform/text.h"

#include <velt/platform_control.h>

#include <algorithm>
#include <new>
#include <string>

namespace fx_impl {

bool TruncateSize(double value, int* size)
{
    if (!(value > -2147483649.0 && value < 2147483648.0))
        return false;
    *size = static_cast<int>(value);
    return true;
}

const char* LoadFailureCause(HRESULT why)
{
    switch (why) {
    case IMAGING_E_FILE_NOT_FOUND:
        return "no such file";
    case IMAGING_E_UNREADABLE:
        return "not a readable file (a folder, a device or a pipe, or no permission)";
    case IMAGING_E_UNKNOWN_FORMAT:
        return "not a picture (unknown format; PNG, JPEG, GIF and BMP are read)";
    case IMAGING_E_CORRUPT:
        return "truncated or corrupt data";
    case IMAGING_E_TOO_LARGE:
        return "over the size limits (16384 pixels a side, 64 megapixels)";
    case IMAGING_E_OVER_MEMORY_BUDGET:
        return "over the memory budget of a load (see VELT_LOAD_MEMORY or plat::SetLoadMemoryBudget)";
    case IMAGING_E_OVER_WORK_BUDGET:
        return "over the work budget of a load (too many progressive scans for its size)";
    case kLoadNotStarted:
        return "the library is not started (GraphInitFullscreen or GraphInitWindow first)";
    case kLoadBadTarget:
        return "bad target size (no pixels, or over 16384 a side or 64 megapixels)";
    case E_OUTOFMEMORY:
        return "out of memory";
    default:
        return "the imaging service failed";
    }
}

namespace {

// Where a load reads from: a system path, or a host file name.
struct LoadSource {
    const wchar_t* systemPath = nullptr;
    const char* hostName = nullptr;

    // The name for messages, as the caller gave it.
    std::string Name() const
    {
        if (hostName)
            return hostName;
        if (systemPath)
            return plat::detail::ToUtf8(systemPath);
        return "(null)";
    }
    HRESULT Open(ImagingFactory* factory, ImageObject** image) const
    {
        if (hostName)
            return plat::imaging::OpenImageFromHostFile(hostName, image);
        if (!systemPath)
            return IMAGING_E_FILE_NOT_FOUND;
        return factory->CreateImageFromFile(systemPath, image);
    }
};

// Records the outcome of a call for fx::LastError.
bool Report(bool done, const LoadSource& source, HRESULT why)
{
    ClearLastError();
    if (!done) {
        try {
            SetLastError("cannot load \"" + source.Name() + "\": " + LoadFailureCause(why));
        } catch (const std::bad_alloc&) {
            // No memory for the message: the answer is false all the same.
        }
    }
    return done;
}

// The opened picture, released at the end of the call.
struct OpenedImage {
    ImageObject* image = nullptr;
    ~OpenedImage()
    {
        if (image)
            image->Release();
    }
};

HRESULT Open(const LoadSource& source, OpenedImage* opened, ImageInfo* info)
{
    ImagingFactory* factory = context.imagingFactory;
    if (!context.initialised || !factory)
        return kLoadNotStarted;
    HRESULT result = source.Open(factory, &opened->image);
    if (Failed(result) || !opened->image)
        return Failed(result) ? result : E_FAIL;
    return opened->image->GetImageInfo(info);
}

// The largest size of the picture's aspect inside tW x tH: one side is the
// target's, the other the picture's proportion of it, rounded, at least 1.
void ContainedSize(std::uint32_t sW, std::uint32_t sH, int tW, int tH, int* w, int* h)
{
    const std::uint64_t widthBound = std::uint64_t(tW) * sH;
    const std::uint64_t heightBound = std::uint64_t(tH) * sW;
    if (widthBound <= heightBound) {
        *w = tW;
        *h = static_cast<int>(std::max<std::uint64_t>(1, (2 * widthBound + sW) / (2 * std::uint64_t(sW))));
    } else {
        *h = tH;
        *w = static_cast<int>(std::max<std::uint64_t>(1, (2 * heightBound + sH) / (2 * std::uint64_t(sH))));
    }
}

// targetSize(width, height, &w, &h) turns the picture's size into the
// target size; false refuses the load.
template <typename TargetSize>
bool Load(fx::Image& record, const LoadSource& source, InterpolationHint hint, int flags, TargetSize targetSize)
{
    OpenedImage opened;
    ImageInfo info = {};
    HRESULT why = Open(source, &opened, &info);
    if (Failed(why))
        return Report(false, source, why);
    int w = 0;
    int h = 0;
    if (!targetSize(info.width, info.height, &w, &h))
        return Report(false, source, kLoadBadTarget);
    bool loaded = false;
    if (flags & kLoadContain) {
        // Contain: the picture's aspect inside the target; its exact size
        // comes from covering that size, odd widths included.
        if (w <= 0 || h <= 0 || info.width == 0 || info.height == 0)
            return Report(false, source, kLoadBadTarget);
        int cw = 0;
        int ch = 0;
        ContainedSize(info.width, info.height, w, h, &cw, &ch);
        loaded = DecodeImageCovering(opened.image, record, cw, ch, hint, &why);
    } else if (flags & kLoadWholePicture) {
        loaded = DecodeImageScaled(context.imagingFactory, opened.image, record, w, h, hint, &why);
    } else {
        loaded = DecodeImageCovering(opened.image, record, w, h, hint, &why);
    }
    return Report(loaded, source, why);
}

bool LoadByFactors(fx::Image& image, const LoadSource& source, double scaleX, double scaleY, InterpolationHint hint,
                   int flags)
{
    return Load(image, source, hint, flags, [&](std::uint32_t width, std::uint32_t height, int* w, int* h) {
        return TruncateSize(width * scaleX, w) && TruncateSize(height * scaleY, h);
    });
}

bool LoadBySize(fx::Image& image, const LoadSource& source, int width, int height, int flags)
{
    const double factor = LoadFlagsFactor(flags);
    return Load(image, source, LoadFlagsHint(flags), flags,
                [&](std::uint32_t pictureWidth, std::uint32_t pictureHeight, int* w, int* h) {
                    // A negative width or height asks for the picture's own size.
                    const bool ownSize = width < 0 || height < 0;
                    const double baseWidth = ownSize ? pictureWidth : width;
                    const double baseHeight = ownSize ? pictureHeight : height;
                    return TruncateSize(baseWidth * factor, w) && TruncateSize(baseHeight * factor, h);
                });
}

bool PictureSize(const LoadSource& source, int& width, int& height)
{
    OpenedImage opened;
    ImageInfo info = {};
    const HRESULT why = Open(source, &opened, &info);
    if (Failed(why))
        return Report(false, source, why);
    width = static_cast<int>(info.width);
    height = static_cast<int>(info.height);
    return Report(true, source, S_OK);
}

} // namespace
} // namespace fx_impl

namespace fx {

using fx_impl::LoadSource;

bool LoadImageW(Image& image, const wchar_t* path, double scaleX, double scaleY, InterpolationHint hint, int flags)
{
    return fx_impl::LoadByFactors(image, LoadSource{path, nullptr}, scaleX, scaleY, hint, flags);
}

bool LoadImageW(Image& image, const wchar_t* path, int width, int height, int flags)
{
    return fx_impl::LoadBySize(image, LoadSource{path, nullptr}, width, height, flags);
}

bool LoadImageW(Image& image, const char* hostPath, double scaleX, double scaleY, InterpolationHint hint, int flags)
{
    if (!hostPath)
        return fx_impl::LoadByFactors(image, LoadSource{}, scaleX, scaleY, hint, flags);
    return fx_impl::LoadByFactors(image, LoadSource{nullptr, hostPath}, scaleX, scaleY, hint, flags);
}

bool LoadImageW(Image& image, const char* hostPath, int width, int height, int flags)
{
    if (!hostPath)
        return fx_impl::LoadBySize(image, LoadSource{}, width, height, flags);
    return fx_impl::LoadBySize(image, LoadSource{nullptr, hostPath}, width, height, flags);
}

bool LoadImageW(Image& image, const std::filesystem::path& hostPath, double scaleX, double scaleY,
                InterpolationHint hint, int flags)
{
    return LoadImageW(image, hostPath.c_str(), scaleX, scaleY, hint, flags);
}

bool LoadImageW(Image& image, const std::filesystem::path& hostPath, int width, int height, int flags)
{
    return LoadImageW(image, hostPath.c_str(), width, height, flags);
}

bool GetImageSize(const wchar_t* path, int& width, int& height)
{
    return fx_impl::PictureSize(LoadSource{path, nullptr}, width, height);
}

bool GetImageSize(const char* hostPath, int& width, int& height)
{
    return fx_impl::PictureSize(hostPath ? LoadSource{nullptr, hostPath} : LoadSource{}, width, height);
}

bool GetImageSize(const std::filesystem::path& hostPath, int& width, int& height)
{
    return GetImageSize(hostPath.c_str(), width, height);
}

} // namespace fx
