// GIF files through giflib: the first frame only.
//
// The picture is the logical screen (grown to hold the first frame if a file
// says less); the frame is placed at its offset. Pixels of the frame's
// transparent index, and any part of the screen the frame leaves uncovered,
// get alpha 0. The records are read one by one with giflib's low-level calls
// instead of slurping the whole file, so that the frame's size is checked
// against the limits before any pixel memory is taken and later frames are
// never decoded.
#include "platform/picture.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace plat::imaging {
namespace {

struct Source {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position;
};

int ReadBytes(GifFileType* gif, GifByteType* out, int count)
{
    auto* source = static_cast<Source*>(gif->UserData);
    const std::size_t left = source->size - source->position;
    const std::size_t n = std::min(left, static_cast<std::size_t>(count < 0 ? 0 : count));
    std::memcpy(out, source->data + source->position, n);
    source->position += n;
    return static_cast<int>(n);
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
        return frame->colours != nullptr && SizeAllowed(frame->canvasWidth, frame->canvasHeight);
    }
}

GifHandle Open(Source* source)
{
    int error = 0;
    return GifHandle(DGifOpen(source, ReadBytes, &error));
}

bool Covers(const FirstFrame& frame)
{
    return frame.left == 0 && frame.top == 0 && frame.width == frame.canvasWidth && frame.height == frame.canvasHeight;
}

} // namespace

bool ReadGifInfo(const std::uint8_t* data, std::size_t size, PictureInfo* info)
{
    Source source{data, size, 0};
    GifHandle gif = Open(&source);
    FirstFrame frame;
    if (!gif || !FindFirstFrame(gif.get(), &frame))
        return false;
    info->width = frame.canvasWidth;
    info->height = frame.canvasHeight;
    const bool transparent = frame.transparentIndex != NO_TRANSPARENT_COLOR || !Covers(frame);
    info->format = transparent ? PixelFormat32bppARGB : PixelFormat8bppIndexed;
    return true;
}

bool DecodeGif(const std::uint8_t* data, std::size_t size, Picture* picture)
{
    Source source{data, size, 0};
    GifHandle gif = Open(&source);
    FirstFrame frame;
    if (!gif || !FindFirstFrame(gif.get(), &frame))
        return false;
    if (!AllocatePicture(picture, frame.canvasWidth, frame.canvasHeight))
        return false;
    std::unique_ptr<GifPixelType[]> line(new (std::nothrow) GifPixelType[frame.width]);
    if (!line)
        return false;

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

    std::uint32_t* canvas = picture->argb.get();
    if (!Covers(frame))
        std::fill(canvas, canvas + std::size_t{frame.canvasWidth} * frame.canvasHeight, 0u);

    // Interlaced frames send rows 0, 8, 16..., then 4, 12..., then 2, 6...,
    // then the odd rows.
    static constexpr std::uint32_t kStart[4] = {0, 4, 2, 1};
    static constexpr std::uint32_t kStep[4] = {8, 8, 4, 2};
    const int passes = frame.interlaced ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const std::uint32_t start = frame.interlaced ? kStart[pass] : 0;
        const std::uint32_t step = frame.interlaced ? kStep[pass] : 1;
        for (std::uint32_t y = start; y < frame.height; y += step) {
            if (DGifGetLine(gif.get(), line.get(), static_cast<int>(frame.width)) == GIF_ERROR)
                return false;
            std::uint32_t* row = canvas + std::size_t{frame.top + y} * frame.canvasWidth + frame.left;
            for (std::uint32_t x = 0; x < frame.width; ++x)
                row[x] = palette[line[x]];
        }
    }
    return true;
}

} // namespace plat::imaging
