// GIF files through giflib: the first frame only.
//
// The picture is the logical screen (grown to hold the first frame if a file
// says less); the frame is placed at its offset. Pixels of the frame's
// transparent index, and any part of the screen the frame leaves uncovered,
// get alpha 0. The records are read one by one with giflib's low-level calls
// instead of slurping the whole file, so that the frame's size is checked
// against the limits before any pixel memory is taken and later frames are
// never decoded. The canvas is never held: each of its rows is made as it
// goes to the sink, from the frame's line where the frame covers the row.
#include "platform/picture.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace plat::imaging {
namespace {

int ReadBytes(GifFileType* gif, GifByteType* out, int count)
{
    auto* source = static_cast<ByteSource*>(gif->UserData);
    return static_cast<int>(source->Read(out, static_cast<std::size_t>(count < 0 ? 0 : count)));
}

struct GifCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

// The first frame, found by reading records up to its descriptor.
struct FirstFrame {
    std::uint32_t left = 0;
    std::uint32_t top = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t canvasWidth = 0;
    std::uint32_t canvasHeight = 0;
    bool interlaced = false;
    int transparentIndex = NO_TRANSPARENT_COLOR;
    const ColorMapObject* colours = nullptr;
};

bool FindFirstFrame(GifFileType* gif, FirstFrame* frame)
{
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
            return false;
        if (type == TERMINATE_RECORD_TYPE)
            return false; // no frame at all
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
                return false;
            if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
                GraphicsControlBlock control;
                if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
                    frame->transparentIndex = control.TransparentColor;
            }
            while (block != nullptr)
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                    return false;
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            return false;
        if (DGifGetImageDesc(gif) == GIF_ERROR)
            return false;
        const GifImageDesc& desc = gif->Image;
        if (desc.Left < 0 || desc.Top < 0 || desc.Width <= 0 || desc.Height <= 0)
            return false;
        frame->left = static_cast<std::uint32_t>(desc.Left);
        frame->top = static_cast<std::uint32_t>(desc.Top);
        frame->width = static_cast<std::uint32_t>(desc.Width);
        frame->height = static_cast<std::uint32_t>(desc.Height);
        frame->interlaced = desc.Interlace;
        frame->canvasWidth = std::max(static_cast<std::uint32_t>(std::max(gif->SWidth, 0)), frame->left + frame->width);
        frame->canvasHeight =
            std::max(static_cast<std::uint32_t>(std::max(gif->SHeight, 0)), frame->top + frame->height);
        frame->colours = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
        return frame->colours != nullptr;
    }
}

GifHandle Open(ByteSource& source)
{
    int error = 0;
    source.Seek(0);
    return GifHandle(DGifOpen(&source, ReadBytes, &error));
}

// Opens the file and finds its first frame; the canvas must be within the
// limits.
Status OpenFirstFrame(ByteSource& source, GifHandle* gif, FirstFrame* frame)
{
    *gif = Open(source);
    if (!*gif || !FindFirstFrame(gif->get(), frame))
        return Status::Corrupt;
    return SizeAllowed(frame->canvasWidth, frame->canvasHeight) ? Status::Ok : Status::TooLarge;
}

bool Covers(const FirstFrame& frame)
{
    return frame.left == 0 && frame.top == 0 && frame.width == frame.canvasWidth && frame.height == frame.canvasHeight;
}

} // namespace

Status ReadGifInfo(ByteSource& source, PictureInfo* info)
{
    GifHandle gif;
    FirstFrame frame;
    const Status status = OpenFirstFrame(source, &gif, &frame);
    if (status != Status::Ok)
        return status;
    info->width = frame.canvasWidth;
    info->height = frame.canvasHeight;
    const bool transparent = frame.transparentIndex != NO_TRANSPARENT_COLOR || !Covers(frame);
    info->format = transparent ? PixelFormat32bppARGB : PixelFormat8bppIndexed;
    return Status::Ok;
}

Status PlanGif(ByteSource& source, DecodePlan* plan)
{
    GifHandle gif;
    FirstFrame frame;
    const Status status = OpenFirstFrame(source, &gif, &frame);
    if (status != Status::Ok)
        return status;
    plan->width = frame.canvasWidth;
    plan->height = frame.canvasHeight;
    plan->work = std::uint64_t{frame.canvasWidth} * frame.canvasHeight / 2;
    // One canvas row and one frame line; an interlaced frame's lines are
    // kept until the last pass (one byte a pixel); giflib's tables.
    plan->bytes = 4 * std::uint64_t{frame.canvasWidth} + frame.width +
                  (frame.interlaced ? std::uint64_t{frame.width} * frame.height : 0) + 64 * 1024;
    return Status::Ok;
}

Status DecodeGif(ByteSource& source, RowSink& sink)
{
    GifHandle gif;
    FirstFrame frame;
    const Status status = OpenFirstFrame(source, &gif, &frame);
    if (status != Status::Ok)
        return status;

    // Indices past the colour table read as opaque black.
    std::uint32_t palette[256];
    std::fill(palette, palette + 256, 0xFF000000u);
    const int count = std::min(frame.colours->ColorCount, 256);
    for (int i = 0; i < count; ++i) {
        const GifColorType& c = frame.colours->Colors[i];
        palette[i] = 0xFF000000u | (std::uint32_t{c.Red} << 16) | (std::uint32_t{c.Green} << 8) | c.Blue;
    }
    if (frame.transparentIndex >= 0 && frame.transparentIndex < 256)
        palette[frame.transparentIndex] = 0;

    // Interlaced frames send rows 0, 8, 16..., then 4, 12..., then 2, 6...,
    // then the odd rows: they are gathered first. Others go line by line.
    std::unique_ptr<GifPixelType[]> lines(
        new (std::nothrow) GifPixelType[frame.interlaced ? std::size_t{frame.width} * frame.height : frame.width]);
    std::unique_ptr<std::uint32_t[]> row(new (std::nothrow) std::uint32_t[frame.canvasWidth]);
    if (!lines || !row)
        return Status::OutOfMemory;
    if (frame.interlaced) {
        static constexpr std::uint32_t kStart[4] = {0, 4, 2, 1};
        static constexpr std::uint32_t kStep[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (std::uint32_t y = kStart[pass]; y < frame.height; y += kStep[pass])
                if (DGifGetLine(gif.get(), lines.get() + std::size_t{y} * frame.width, static_cast<int>(frame.width)) ==
                    GIF_ERROR)
                    return Status::Corrupt;
    }

    if (!sink.Begin(frame.canvasWidth, frame.canvasHeight))
        return Status::OutOfMemory;
    // Whatever of the canvas the frame leaves uncovered is transparent.
    std::uint32_t* out = row.get();
    for (std::uint32_t y = 0; y < frame.canvasHeight; ++y) {
        std::fill(out, out + frame.canvasWidth, 0u);
        if (y >= frame.top && y - frame.top < frame.height) {
            const std::uint32_t line = y - frame.top;
            GifPixelType* indices = lines.get();
            if (frame.interlaced)
                indices += std::size_t{line} * frame.width;
            else if (DGifGetLine(gif.get(), indices, static_cast<int>(frame.width)) == GIF_ERROR)
                return Status::Corrupt;
            for (std::uint32_t x = 0; x < frame.width; ++x)
                out[frame.left + x] = palette[indices[x]];
        }
        if (!sink.Row(out))
            return Status::OutOfMemory;
    }
    return Status::Ok;
}

} // namespace plat::imaging
