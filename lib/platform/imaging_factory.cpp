// The imaging factory and its objects.
//
// An image object holds the open file (or the bytes it was opened from) and
// the facts its headers give (size, pixel format); opening reads only the
// headers, and fails for a file that is missing, not a regular file, of an
// unknown kind, damaged in its headers or over the size limits. Pixels are
// decoded only when a bitmap is asked for, at the size asked, reading the
// file as the decoder goes; a damaged body makes the bitmap creation fail.
//
// Before a bitmap is made, the decode is planned from the headers: a file
// whose decode would take more than the work budget, or whose bitmap,
// decoder and resampler together would take more memory than the load's
// budget, is refused before anything large is allocated. A bitmap is a
// packed buffer of 0xAARRGGBB values, rows 4 x width bytes apart.
#include "platform/imaging_objects.h"
#include "platform/picture.h"

#include <velt/platform_control.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace plat::imaging {
namespace {

class FileImage final : public ImageObject {
public:
    FileImage(std::vector<std::uint8_t> bytes, std::unique_ptr<ByteSource> source, const PictureInfo& info)
        : bytes_(std::move(bytes)), source_(std::move(source)), info_(info)
    {
    }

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

    // A reader of its own over the file, from the start.
    ByteSource Reader() const { return ByteSource(*source_); }
    const PictureInfo& info() const { return info_; }

private:
    std::vector<std::uint8_t> bytes_; // what source_ reads, when opened from bytes
    std::unique_ptr<ByteSource> source_;
    PictureInfo info_;
    std::atomic<std::uint32_t> references_{1};
};

// Opens an image object over a source: the headers must be understood.
HRESULT OpenImage(std::vector<std::uint8_t> bytes, std::unique_ptr<ByteSource> source, ImageObject** image)
{
    PictureInfo info;
    const Status status = ReadInfo(*source, &info);
    if (status != Status::Ok)
        return ResultOf(status);
    *image = new (std::nothrow) FileImage(std::move(bytes), std::move(source), info);
    return *image ? S_OK : E_OUTOFMEMORY;
}

HRESULT OpenFile(const std::string& name, ImageObject** image)
{
    std::unique_ptr<ByteSource> source;
    bool missing = false;
    if (!OpenFileSource(name, &source, &missing))
        return missing ? IMAGING_E_FILE_NOT_FOUND : IMAGING_E_UNREADABLE;
    return OpenImage({}, std::move(source), image);
}

// --- Budget ------------------------------------------------------------------

std::mutex budgetLock;
std::uint64_t budgetSet = 0; // 0: from the environment, or the default

std::uint64_t BudgetFromEnvironment()
{
    const char* text = std::getenv("VELT_LOAD_MEMORY");
    if (text && *text) {
        char* end = nullptr;
        const unsigned long long mib = std::strtoull(text, &end, 10);
        if (end && *end == '\0' && mib > 0 && mib < (std::uint64_t{1} << 40))
            return mib << 20;
    }
    return kDefaultLoadMemoryBudget;
}

// What a bitmap of the image at width x height takes, as planned.
struct BitmapPlan {
    DecodePlan decode;
    bool sameSize = false; // the decoder delivers the bitmap's size: rows are copied
    bool streams = false;  // else resampled as the rows come, or ...
    std::uint64_t bytes = 0;
};

Status PlanBitmap(const FileImage& file, std::uint32_t width, std::uint32_t height, InterpolationHint hint,
                  BitmapPlan* plan)
{
    ByteSource source = file.Reader();
    const Status status = Plan(source, width, height, &plan->decode);
    if (status != Status::Ok)
        return status;
    if (plan->decode.work > kWorkBudget)
        return Status::OverWorkBudget;
    const DecodePlan& d = plan->decode;
    plan->sameSize = d.width == width && d.height == height;
    plan->streams = StreamingResampler::Streams(hint);
    // ... held whole and resampled at the end.
    const std::uint64_t sinkBytes = plan->sameSize  ? 0
                                    : plan->streams ? StreamingResampler::Bytes(d.width, d.height, width, height, hint)
                                                    : 4 * std::uint64_t{d.width} * d.height;
    plan->bytes = d.bytes + sinkBytes + 4 * std::uint64_t{width} * height;
    return plan->bytes > LoadMemoryBudget() ? Status::OverMemoryBudget : Status::Ok;
}

// Copies rows into the bitmap as they come.
class CopySink final : public RowSink {
public:
    CopySink(std::uint32_t* target, std::uint32_t width, std::uint32_t height)
        : target_(target), width_(width), height_(height)
    {
    }
    bool Begin(std::uint32_t width, std::uint32_t height) override { return width == width_ && height == height_; }
    bool Row(std::uint32_t* argb) override
    {
        if (next_ >= height_)
            return false;
        std::memcpy(target_ + std::size_t{next_++} * width_, argb, 4 * std::size_t{width_});
        return true;
    }
    bool Done() const { return next_ == height_; }

private:
    std::uint32_t* target_;
    std::uint32_t width_;
    std::uint32_t height_;
    std::uint32_t next_ = 0;
};

// Keeps the whole picture, for the filters that need it.
class WholeSink final : public RowSink {
public:
    bool Begin(std::uint32_t width, std::uint32_t height) override { return AllocatePicture(&picture, width, height); }
    bool Row(std::uint32_t* argb) override
    {
        if (next_ >= picture.height)
            return false;
        std::memcpy(picture.argb.get() + std::size_t{next_++} * picture.width, argb, 4 * std::size_t{picture.width});
        return true;
    }
    bool Done() const { return picture.argb && next_ == picture.height; }

    Picture picture;

private:
    std::uint32_t next_ = 0;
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

// Decodes the file into a width x height bitmap as planned.
HRESULT MakeBitmap(const FileImage& file, std::uint32_t width, std::uint32_t height, InterpolationHint hint,
                   const BitmapPlan& plan, std::unique_ptr<std::uint32_t[]>* pixels)
{
    pixels->reset(new (std::nothrow) std::uint32_t[std::size_t{width} * height]);
    if (!*pixels)
        return E_OUTOFMEMORY;
    const bool hasAlpha = file.info().format == PixelFormat32bppARGB;
    ByteSource source = file.Reader();
    Status status;
    bool done;
    if (plan.sameSize) {
        CopySink sink(pixels->get(), width, height);
        status = Decode(source, width, height, sink);
        done = sink.Done();
    } else if (plan.streams) {
        StreamingResampler sink(hasAlpha, width, height, hint, pixels->get());
        status = Decode(source, width, height, sink);
        done = sink.Done();
    } else {
        WholeSink sink;
        status = Decode(source, width, height, sink);
        done = sink.Done();
        if (status == Status::Ok && done && !Resample(&sink.picture, hasAlpha, width, height, hint, pixels->get()))
            status = Status::OutOfMemory;
    }
    if (status == Status::Ok && !done)
        status = Status::Corrupt;
    return ResultOf(status);
}

class Factory final : public ImagingFactory {
public:
    HRESULT CreateImageFromFile(const wchar_t* path, ImageObject** image) override
    {
        if (!image)
            return E_INVALIDARG;
        *image = nullptr;
        if (!path)
            return E_INVALIDARG;
        std::string name;
        try {
            name = MapPath(path);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        return OpenFile(name, image);
    }

    HRESULT CreateBitmapFromImage(ImageObject* image, std::uint32_t width, std::uint32_t height, PixelFormat format,
                                  InterpolationHint hint, BitmapObject** bitmap) override
    {
        if (!bitmap)
            return E_INVALIDARG;
        *bitmap = nullptr;
        auto* file = dynamic_cast<FileImage*>(image);
        if (!file || format != PixelFormat32bppARGB || hint < InterpolationHintDefault ||
            hint > InterpolationHintBicubic)
            return E_INVALIDARG;
        if (!SizeAllowed(width, height))
            return width == 0 || height == 0 ? E_INVALIDARG : IMAGING_E_TOO_LARGE;
        BitmapPlan plan;
        const Status planned = PlanBitmap(*file, width, height, hint, &plan);
        if (planned != Status::Ok)
            return ResultOf(planned);
        std::unique_ptr<std::uint32_t[]> pixels;
        const HRESULT made = MakeBitmap(*file, width, height, hint, plan, &pixels);
        if (Failed(made))
            return made;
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
    std::unique_ptr<ByteSource> source(new (std::nothrow) ByteSource(bytes.data(), bytes.size()));
    if (!source)
        return E_OUTOFMEMORY;
    // The vector's buffer moves with it, so the source keeps pointing at it.
    return OpenImage(std::move(bytes), std::move(source), image);
}

HRESULT OpenImageFromHostFile(const std::string& hostName, ImageObject** image)
{
    if (!image)
        return E_INVALIDARG;
    *image = nullptr;
    return OpenFile(hostName, image);
}

HRESULT EstimateBitmap(ImageObject* image, std::uint32_t width, std::uint32_t height, InterpolationHint hint,
                       std::uint64_t* bytes)
{
    auto* file = dynamic_cast<FileImage*>(image);
    if (!file || !bytes || hint < InterpolationHintDefault || hint > InterpolationHintBicubic)
        return E_INVALIDARG;
    if (!SizeAllowed(width, height))
        return width == 0 || height == 0 ? E_INVALIDARG : IMAGING_E_TOO_LARGE;
    BitmapPlan plan;
    const Status status = PlanBitmap(*file, width, height, hint, &plan);
    *bytes = plan.bytes;
    return ResultOf(status);
}

ImagingFactory* NewImagingFactory()
{
    return new (std::nothrow) Factory;
}

} // namespace plat::imaging

namespace plat {

void SetLoadMemoryBudget(std::uint64_t bytes)
{
    std::lock_guard<std::mutex> hold(imaging::budgetLock);
    imaging::budgetSet = bytes;
}

std::uint64_t LoadMemoryBudget()
{
    std::lock_guard<std::mutex> hold(imaging::budgetLock);
    if (imaging::budgetSet == 0)
        imaging::budgetSet = imaging::BudgetFromEnvironment();
    return imaging::budgetSet;
}

} // namespace plat
