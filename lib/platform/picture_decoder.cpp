// Chooses the decoder by the file's signature, and the buffer forms of the
// decoding functions.
#include "platform/picture.h"

#include <cstring>
#include <new>

namespace plat::imaging {

// Each status has its own code; the final E_FAIL is reached only for a value outside the
// enumeration.
HRESULT ResultOf(Status status)
{
    switch (status) {
    case Status::Ok:
        return S_OK;
    case Status::Unreadable:
        return IMAGING_E_UNREADABLE;
    case Status::UnknownFormat:
        return IMAGING_E_UNKNOWN_FORMAT;
    case Status::Corrupt:
        return IMAGING_E_CORRUPT;
    case Status::TooLarge:
        return IMAGING_E_TOO_LARGE;
    case Status::OverMemoryBudget:
        return IMAGING_E_OVER_MEMORY_BUDGET;
    case Status::OverWorkBudget:
        return IMAGING_E_OVER_WORK_BUDGET;
    case Status::OutOfMemory:
        return E_OUTOFMEMORY;
    }
    return E_FAIL;
}

// Width and height are set only once the buffer exists. A refused size leaves the picture
// untouched, while a failed allocation leaves argb null.
bool AllocatePicture(Picture* picture, std::uint32_t width, std::uint32_t height)
{
    if (!SizeAllowed(width, height))
        return false;
    // SizeAllowed caps the area at 64 Mi pixels (for example 16384 x 4096), so the count and its
    // 4-byte values fit in size_t.
    const std::size_t count = static_cast<std::size_t>(width) * height;
    picture->argb.reset(new (std::nothrow) std::uint32_t[count]);
    if (!picture->argb)
        return false;
    picture->width = width;
    picture->height = height;
    return true;
}

// Strongest signature first: eight bytes for PNG, six for GIF, three for JPEG and two for BMP.
// Each test checks the size first, so a short buffer is never read past its end.
FileFormat SniffFormat(const std::uint8_t* data, std::size_t size)
{
    static constexpr std::uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 8 && std::memcmp(data, png, 8) == 0)
        return FileFormat::Png;
    if (size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0))
        return FileFormat::Gif;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return FileFormat::Jpeg;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M')
        return FileFormat::Bmp;
    return FileFormat::Unknown;
}

FileFormat SniffFormat(ByteSource& source)
{
    std::uint8_t head[8];
    source.Seek(0);
    // A file shorter than eight bytes gives n below 8, and the buffer form compares only what was
    // read. Seeking back to 0 lets every per-format function start from the beginning.
    const std::size_t n = source.Read(head, sizeof head);
    source.Seek(0);
    return SniffFormat(head, n);
}

Status ReadInfo(ByteSource& source, PictureInfo* info)
{
    Status status = Status::UnknownFormat;
    switch (SniffFormat(source)) {
    case FileFormat::Png:
        status = ReadPngInfo(source, info);
        break;
    case FileFormat::Gif:
        status = ReadGifInfo(source, info);
        break;
    case FileFormat::Jpeg:
        status = ReadJpegInfo(source, info);
        break;
    case FileFormat::Bmp:
        status = ReadBmpInfo(source, info);
        break;
    case FileFormat::Unknown:
        break;
    }
    // The limits are applied here for every format after its headers are read. A PNG claiming
    // 20000 x 10 turns Ok into TooLarge, and a decoder's own failure status passes through
    // unchanged.
    if (status == Status::Ok && !SizeAllowed(info->width, info->height))
        return Status::TooLarge;
    return status;
}

Status Plan(ByteSource& source, std::uint32_t minWidth, std::uint32_t minHeight, DecodePlan* plan)
{
    switch (SniffFormat(source)) {
    case FileFormat::Png:
        return PlanPng(source, plan);
    case FileFormat::Gif:
        return PlanGif(source, plan);
    case FileFormat::Jpeg:
        // Only the JPEG functions take the wanted size, since only JPEG can deliver a reduced
        // size; the others plan and decode at full size.
        return PlanJpeg(source, minWidth, minHeight, plan);
    case FileFormat::Bmp:
        return PlanBmp(source, plan);
    case FileFormat::Unknown:
        break;
    }
    return Status::UnknownFormat;
}

Status Decode(ByteSource& source, std::uint32_t minWidth, std::uint32_t minHeight, RowSink& sink)
{
    switch (SniffFormat(source)) {
    case FileFormat::Png:
        return DecodePng(source, sink);
    case FileFormat::Gif:
        return DecodeGif(source, sink);
    case FileFormat::Jpeg:
        return DecodeJpeg(source, minWidth, minHeight, sink);
    case FileFormat::Bmp:
        return DecodeBmp(source, sink);
    case FileFormat::Unknown:
        break;
    }
    return Status::UnknownFormat;
}

namespace {

// Keeps every row: the whole picture.
class PictureSink final : public RowSink {
public:
    explicit PictureSink(Picture* picture) : picture_(picture) {}
    bool Begin(std::uint32_t width, std::uint32_t height) override { return AllocatePicture(picture_, width, height); }
    bool Row(std::uint32_t* argb) override
    {
        // A row beyond the height given to Begin stops the decode instead of writing past the
        // buffer.
        if (next_ >= picture_->height)
            return false;
        std::memcpy(picture_->argb.get() + std::size_t{next_++} * picture_->width, argb,
                    4 * std::size_t{picture_->width});
        return true;
    }
    // This is false when no buffer was allocated or fewer rows arrived than the height. A decoder
    // that returns Ok early therefore still yields no half-decoded picture.
    bool Complete() const { return picture_->argb && next_ == picture_->height; }

private:
    Picture* picture_;
    std::uint32_t next_ = 0;
};

} // namespace

bool ReadPictureInfo(const std::uint8_t* data, std::size_t size, PictureInfo* info)
{
    ByteSource source(data, size);
    return ReadInfo(source, info) == Status::Ok;
}

bool DecodePicture(const std::uint8_t* data, std::size_t size, std::uint32_t minWidth, std::uint32_t minHeight,
                   Picture* picture)
{
    ByteSource source(data, size);
    DecodePlan plan;
    // The plan comes first, so a decode over the work budget is refused before any pixel
    // allocation or long loop. The same source serves both calls because SniffFormat seeks it back
    // to the start.
    if (Plan(source, minWidth, minHeight, &plan) != Status::Ok || plan.work > kWorkBudget)
        return false;
    PictureSink sink(picture);
    return Decode(source, minWidth, minHeight, sink) == Status::Ok && sink.Complete();
}

} // namespace plat::imaging
