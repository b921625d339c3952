// BMP files: the 14-byte file header, then a core (12-byte) or info header
// of 40 to 124 bytes, an optional palette or mask block, and rows of pixels
// padded to 4 bytes, bottom-up unless the height is negative.
//
// Understood: 1, 4 and 8 bits through a palette; 16 and 32 bits through
// masks (5-5-5 and 8-8-8 by default, any masks given with bit-field
// compression); 24 bits as B, G, R. Run-length and embedded JPEG/PNG
// compression are refused. The headers, masks and palette are read from the
// first bytes of the file; the rows are read as they are needed, a block of
// them at a time. Every read is checked against the data first.
#include "platform/picture.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <new>

namespace plat::imaging {
namespace {

constexpr std::uint32_t kCompressionRgb = 0;
constexpr std::uint32_t kCompressionBitFields = 3;
constexpr std::uint32_t kCompressionAlphaBitFields = 6;

std::uint16_t Load16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t Load32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// One channel of a masked pixel, widened to 8 bits: the field's value
// scaled so that its largest value becomes 255.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t maximum = 0;

    explicit Channel(std::uint32_t m) : mask(m)
    {
        if (mask != 0) {
            shift = std::countr_zero(mask);
            maximum = mask >> shift;
        }
    }
    std::uint32_t Extract(std::uint32_t pixel, std::uint32_t absent) const
    {
        if (mask == 0)
            return absent;
        const std::uint64_t v = (pixel & mask) >> shift;
        return static_cast<std::uint32_t>((v * 255 + maximum / 2) / maximum);
    }
};

struct BmpLayout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool topDown = false;
    std::uint32_t bitsPerPixel = 0;
    std::uint64_t rowBytes = 0;
    std::size_t pixelOffset = 0;
    std::uint32_t masks[4] = {}; // red, green, blue, alpha
    std::uint32_t palette[256] = {};
    PixelFormat format = 0;
};

// The most the headers, masks and palette can take: a 124-byte header, and
// 256 entries of four bytes.
constexpr std::size_t kHeadBytes = 14 + 124 + 16 + 256 * 4;

// `data` holds the first `size` bytes of a file of `fileSize` bytes.
Status ReadLayout(const std::uint8_t* data, std::size_t size, std::uint64_t fileSize, BmpLayout* layout)
{
    if (size < 14 + 12 || data[0] != 'B' || data[1] != 'M')
        return Status::Corrupt;
    layout->pixelOffset = Load32(data + 10);
    const std::uint32_t headerSize = Load32(data + 14);
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t compression = kCompressionRgb;
    std::uint32_t coloursUsed = 0;
    std::size_t paletteOffset = 0;
    std::size_t paletteEntry = 4;
    if (headerSize == 12) {
        width = Load16(data + 18);
        height = Load16(data + 20);
        layout->bitsPerPixel = Load16(data + 24);
        paletteOffset = 14 + 12;
        paletteEntry = 3;
    } else if (headerSize >= 40 && headerSize <= 124 && size >= 14 + std::size_t{headerSize}) {
        width = static_cast<std::int32_t>(Load32(data + 18));
        height = static_cast<std::int32_t>(Load32(data + 22));
        layout->bitsPerPixel = Load16(data + 28);
        compression = Load32(data + 30);
        coloursUsed = Load32(data + 46);
        paletteOffset = 14 + std::size_t{headerSize};
        if (compression == kCompressionBitFields || compression == kCompressionAlphaBitFields) {
            // Masks sit inside a header of 52 bytes or more; after a 40-byte
            // header they follow it (three, or four with the alpha mask).
            const std::size_t count = compression == kCompressionAlphaBitFields ? 4 : 3;
            std::size_t at = 14 + 40;
            if (headerSize == 40)
                paletteOffset += 4 * count;
            const std::size_t available = headerSize >= 56 || headerSize == 40 ? count : 3;
            if (at + 4 * available > size)
                return Status::Corrupt;
            for (std::size_t i = 0; i < available; ++i, at += 4)
                layout->masks[i] = Load32(data + at);
            if (headerSize >= 56)
                layout->masks[3] = Load32(data + 14 + 52);
        }
    } else {
        return Status::Corrupt;
    }

    if (width <= 0 || height == 0)
        return Status::Corrupt;
    layout->topDown = height < 0;
    if (height < 0)
        height = -height;
    if (!SizeAllowed(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height)))
        return Status::TooLarge;
    layout->width = static_cast<std::uint32_t>(width);
    layout->height = static_cast<std::uint32_t>(height);

    const std::uint32_t bits = layout->bitsPerPixel;
    const bool masked = compression == kCompressionBitFields || compression == kCompressionAlphaBitFields;
    if (compression != kCompressionRgb && !(masked && (bits == 16 || bits == 32)))
        return Status::Corrupt;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return Status::Corrupt;
    if (!masked && bits == 16) {
        layout->masks[0] = 0x7C00;
        layout->masks[1] = 0x03E0;
        layout->masks[2] = 0x001F;
    } else if (!masked && bits == 32) {
        layout->masks[0] = 0x00FF0000;
        layout->masks[1] = 0x0000FF00;
        layout->masks[2] = 0x000000FF;
    }

    layout->rowBytes = (std::uint64_t{bits} * layout->width + 31) / 32 * 4;
    const std::uint64_t pixelBytes = layout->rowBytes * layout->height;
    if (layout->pixelOffset > fileSize || pixelBytes > fileSize - layout->pixelOffset)
        return Status::Corrupt;

    if (bits <= 8) {
        std::uint32_t count = coloursUsed == 0 || coloursUsed > (1u << bits) ? 1u << bits : coloursUsed;
        // Entries missing from the file stay opaque black.
        const std::size_t room = paletteOffset < size ? (size - paletteOffset) / paletteEntry : 0;
        if (count > room)
            count = static_cast<std::uint32_t>(room);
        for (std::uint32_t i = 0; i < 256; ++i)
            layout->palette[i] = 0xFF000000u;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t* e = data + paletteOffset + i * paletteEntry;
            layout->palette[i] = 0xFF000000u | (std::uint32_t{e[2]} << 16) | (std::uint32_t{e[1]} << 8) | e[0];
        }
        layout->format = PixelFormat8bppIndexed;
    } else if (bits == 16) {
        layout->format = PixelFormat16bppRGB565;
    } else if (bits == 32 && layout->masks[3] != 0) {
        layout->format = PixelFormat32bppARGB;
    } else {
        layout->format = PixelFormat24bppRGB;
    }
    return Status::Ok;
}

void DecodeRow(const BmpLayout& layout, const std::uint8_t* row, std::uint32_t* out)
{
    const std::uint32_t width = layout.width;
    switch (layout.bitsPerPixel) {
    case 1:
    case 4:
    case 8: {
        const std::uint32_t bits = layout.bitsPerPixel;
        const std::uint32_t perByte = 8 / bits;
        const std::uint32_t fieldMask = (1u << bits) - 1;
        for (std::uint32_t x = 0; x < width; ++x) {
            // Leftmost pixel in the highest bits of its byte.
            const std::uint32_t shift = (perByte - 1 - x % perByte) * bits;
            out[x] = layout.palette[(row[x / perByte] >> shift) & fieldMask];
        }
        break;
    }
    case 24:
        for (std::uint32_t x = 0; x < width; ++x, row += 3)
            out[x] = 0xFF000000u | (std::uint32_t{row[2]} << 16) | (std::uint32_t{row[1]} << 8) | row[0];
        break;
    default: {
        const Channel red(layout.masks[0]), green(layout.masks[1]), blue(layout.masks[2]), alpha(layout.masks[3]);
        const bool wide = layout.bitsPerPixel == 32;
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t p = wide ? Load32(row + 4 * x) : Load16(row + 2 * x);
            out[x] = (alpha.Extract(p, 255) << 24) | (red.Extract(p, 0) << 16) | (green.Extract(p, 0) << 8) |
                     blue.Extract(p, 0);
        }
        break;
    }
    }
}

Status ReadHead(ByteSource& source, BmpLayout* layout)
{
    std::uint8_t head[kHeadBytes];
    source.Seek(0);
    const std::size_t size = source.Read(head, sizeof head);
    return ReadLayout(head, size, source.Size(), layout);
}

// Rows are read in blocks of about this many bytes (at least one row).
constexpr std::uint64_t kBlockBytes = 1024 * 1024;

std::uint32_t BlockRows(const BmpLayout& layout)
{
    return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(kBlockBytes / layout.rowBytes, 1, layout.height));
}

} // namespace

Status ReadBmpInfo(ByteSource& source, PictureInfo* info)
{
    BmpLayout layout;
    const Status status = ReadHead(source, &layout);
    if (status != Status::Ok)
        return status;
    info->width = layout.width;
    info->height = layout.height;
    info->format = layout.format;
    return Status::Ok;
}

Status PlanBmp(ByteSource& source, DecodePlan* plan)
{
    BmpLayout layout;
    const Status status = ReadHead(source, &layout);
    if (status != Status::Ok)
        return status;
    plan->width = layout.width;
    plan->height = layout.height;
    plan->work = std::uint64_t{layout.width} * layout.height / 2;
    plan->bytes = BlockRows(layout) * layout.rowBytes + 4 * std::uint64_t{layout.width} + 64 * 1024;
    return Status::Ok;
}

Status DecodeBmp(ByteSource& source, RowSink& sink)
{
    BmpLayout layout;
    const Status status = ReadHead(source, &layout);
    if (status != Status::Ok)
        return status;
    const std::uint32_t blockRows = BlockRows(layout);
    std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[blockRows * layout.rowBytes]);
    std::unique_ptr<std::uint32_t[]> row(new (std::nothrow) std::uint32_t[layout.width]);
    if (!block || !row)
        return Status::OutOfMemory;
    if (!sink.Begin(layout.width, layout.height))
        return Status::OutOfMemory;
    // Picture rows y0..y1 come from file rows in one stretch: the same rows
    // from the top of the file, or counted from its end when bottom-up.
    for (std::uint32_t y0 = 0; y0 < layout.height; y0 += blockRows) {
        const std::uint32_t rows = std::min(blockRows, layout.height - y0);
        const std::uint32_t firstFileRow = layout.topDown ? y0 : layout.height - y0 - rows;
        const std::uint64_t bytes = rows * layout.rowBytes;
        if (!source.Seek(layout.pixelOffset + firstFileRow * layout.rowBytes) ||
            source.Read(block.get(), static_cast<std::size_t>(bytes)) != bytes)
            return Status::Corrupt;
        for (std::uint32_t i = 0; i < rows; ++i) {
            const std::uint32_t inBlock = layout.topDown ? i : rows - 1 - i;
            DecodeRow(layout, block.get() + inBlock * layout.rowBytes, row.get());
            if (!sink.Row(row.get()))
                return Status::OutOfMemory;
        }
    }
    return Status::Ok;
}

} // namespace plat::imaging
