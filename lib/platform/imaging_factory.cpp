// The imaging factory and its objects.
//
// An image object holds the whole file in memory and the facts its headers
// give (size, pixel format); opening fails for a file that is missing, not a
// regular file, of an unknown kind, damaged in its headers or over the size
// limits. Pixels are decoded only when a bitmap is asked for, at the size
// asked, so a damaged body makes the bitmap creation fail. A bitmap is a
// packed buffer of 0xAARRGGBB values, rows 4 x width bytes apart.
#include "platform/imaging_objects.h"
#include "platform/picture.h"

#include <velt/platform_control.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace plat::imaging {
namespace {

constexpr HRESULT kFileNotFound = static_cast<HRESULT>(0x80070002u);
constexpr HRESULT kAccessDenied = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT kBadImage = static_cast<HRESULT>(0x88982F50u); // no decoder understands the file

// Files larger than this are not read: the largest picture the limits allow
// is an uncompressed 32-bit BMP of kMaxPixels, 256 MiB.
constexpr off_t kMaxFileBytes = off_t{512} * 1024 * 1024;

// Reads a regular file whole; anything else (a directory, a device, a pipe)
// fails. Opening does not wait: a pipe without a writer would block forever.
HRESULT ReadWholeFile(const std::string& name, std::vector<std::uint8_t>* bytes)
{
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return kFileNotFound;
    struct stat status = {};
    HRESULT result = S_OK;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > kMaxFileBytes) {
        result = kAccessDenied;
    } else {
        try {
            bytes->resize(static_cast<std::size_t>(status.st_size));
        } catch (const std::bad_alloc&) {
            result = E_OUTOFMEMORY;
        }
        std::size_t done = 0;
        while (result == S_OK && done < bytes->size()) {
            const ssize_t n = ::read(fd, bytes->data() + done, bytes->size() - done);
            if (n <= 0)
                result = kAccessDenied; // an error, or the file shrank under us
            else
                done += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    return result;
}

class FileImage final : public ImageObject {
public:
    FileImage(std::vector<std::uint8_t> bytes, const PictureInfo& info) : bytes_(std::move(bytes)), info_(info) {}

    HRESULT GetImageInfo(ImageInfo* info) override
    {
        if (!info)
            return E_INVALIDARG;
        info->pixelFormat = info_.format;
        info->width = info_.width;
        info->height = info_.height;
        info->flags = 0;
        info->xDpi = 96.0;
        info->yDpi = 96.0;
        return S_OK;
    }
    std::uint32_t Release() override
    {
        const std::uint32_t left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    const PictureInfo& info() const { return info_; }

private:
    std::vector<std::uint8_t> bytes_;
    PictureInfo info_;
    std::atomic<std::uint32_t> references_{1};
};

class MemoryBitmap final : public BitmapObject {
public:
    MemoryBitmap(std::uint32_t width, std::uint32_t height, std::unique_ptr<std::uint32_t[]> pixels)
        : width_(width), height_(height), pixels_(std::move(pixels))
    {
    }

    HRESULT LockBits(const tagRECT* rect, std::uint32_t mode, PixelFormat format, BitmapData* data) override
    {
        if (!data || format != PixelFormat32bppARGB || (mode & (ImageLockModeRead | ImageLockModeWrite)) == 0 ||
            (mode & ~(ImageLockModeRead | ImageLockModeWrite)) != 0)
            return E_INVALIDARG;
        tagRECT area = {0, 0, static_cast<std::int32_t>(width_), static_cast<std::int32_t>(height_)};
        if (rect) {
            if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
                rect->right > area.right || rect->bottom > area.bottom)
                return E_INVALIDARG;
            area = *rect;
        }
        if (locked_)
            return E_FAIL;
        locked_ = true;
        const std::int32_t stride = static_cast<std::int32_t>(width_ * 4);
        data->width = static_cast<std::uint32_t>(area.right - area.left);
        data->height = static_cast<std::uint32_t>(area.bottom - area.top);
        data->stride = stride;
        data->pixelFormat = PixelFormat32bppARGB;
        data->scan0 = pixels_.get() + std::size_t(area.top) * width_ + area.left;
        data->reserved = 0;
        return S_OK;
    }
    HRESULT UnlockBits(BitmapData* data) override
    {
        if (!data || !locked_)
            return E_INVALIDARG;
        locked_ = false;
        return S_OK;
    }
    std::uint32_t Release() override
    {
        const std::uint32_t left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

private:
    std::uint32_t width_;
    std::uint32_t height_;
    std::unique_ptr<std::uint32_t[]> pixels_;
    bool locked_ = false;
    std::atomic<std::uint32_t> references_{1};
};

class Factory final : public ImagingFactory {
public:
    HRESULT CreateImageFromFile(const wchar_t* path, ImageObject** image) override
    {
        if (!image)
            return E_INVALIDARG;
        *image = nullptr;
        if (!path)
            return E_INVALIDARG;
        std::vector<std::uint8_t> bytes;
        std::string name;
        try {
            name = MapPath(path);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        const HRESULT read = ReadWholeFile(name, &bytes);
        if (Failed(read))
            return read;
        return OpenImageFromBuffer(std::move(bytes), image);
    }

    HRESULT CreateBitmapFromImage(ImageObject* image, std::uint32_t width, std::uint32_t height, PixelFormat format,
                                  InterpolationHint hint, BitmapObject** bitmap) override
    {
        if (!bitmap)
            return E_INVALIDARG;
        *bitmap = nullptr;
        auto* file = dynamic_cast<FileImage*>(image);
        if (!file || format != PixelFormat32bppARGB || hint < InterpolationHintDefault ||
            hint > InterpolationHintBicubic || !SizeAllowed(width, height))
            return E_INVALIDARG;

        Picture picture;
        const std::vector<std::uint8_t>& bytes = file->bytes();
        if (!DecodePicture(bytes.data(), bytes.size(), width, height, &picture))
            return kBadImage;
        std::unique_ptr<std::uint32_t[]> pixels;
        if (picture.width == width && picture.height == height) {
            pixels = std::move(picture.argb);
        } else {
            pixels.reset(new (std::nothrow) std::uint32_t[std::size_t{width} * height]);
            if (!pixels)
                return E_OUTOFMEMORY;
            const bool hasAlpha = file->info().format == PixelFormat32bppARGB;
            if (!Resample(&picture, hasAlpha, width, height, hint, pixels.get()))
                return E_OUTOFMEMORY;
        }
        *bitmap = new (std::nothrow) MemoryBitmap(width, height, std::move(pixels));
        return *bitmap ? S_OK : E_OUTOFMEMORY;
    }

    std::uint32_t Release() override
    {
        const std::uint32_t left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

private:
    std::atomic<std::uint32_t> references_{1};
};

} // namespace

HRESULT OpenImageFromBuffer(std::vector<std::uint8_t> bytes, ImageObject** image)
{
    if (!image)
        return E_INVALIDARG;
    *image = nullptr;
    PictureInfo info;
    if (!ReadPictureInfo(bytes.data(), bytes.size(), &info))
        return kBadImage;
    *image = new (std::nothrow) FileImage(std::move(bytes), info);
    return *image ? S_OK : E_OUTOFMEMORY;
}

ImagingFactory* NewImagingFactory()
{
    return new (std::nothrow) Factory;
}

} // namespace plat::imaging
