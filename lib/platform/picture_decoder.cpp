// Chooses the decoder for a buffer by its signature.
#include "platform/picture.h"

#include <cstring>
#include <new>

namespace plat::imaging {

bool AllocatePicture(Picture* picture, std::uint32_t width, std::uint32_t height)
{
    if (!SizeAllowed(width, height))
        return false;
    const std::size_t count = static_cast<std::size_t>(width) * height;
    picture->argb.reset(new (std::nothrow) std::uint32_t[count]);
    if (!picture->argb)
        return false;
    picture->width = width;
    picture->height = height;
    return true;
}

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

bool ReadPictureInfo(const std::uint8_t* data, std::size_t size, PictureInfo* info)
{
    bool known = false;
    switch (SniffFormat(data, size)) {
    case FileFormat::Png:
        known = ReadPngInfo(data, size, info);
        break;
    case FileFormat::Gif:
        known = ReadGifInfo(data, size, info);
        break;
    case FileFormat::Jpeg:
        known = ReadJpegInfo(data, size, info);
        break;
    case FileFormat::Bmp:
        known = ReadBmpInfo(data, size, info);
        break;
    case FileFormat::Unknown:
        break;
    }
    return known && SizeAllowed(info->width, info->height);
}

bool DecodePicture(const std::uint8_t* data, std::size_t size, std::uint32_t minWidth, std::uint32_t minHeight,
                   Picture* picture)
{
    switch (SniffFormat(data, size)) {
    case FileFormat::Png:
        return DecodePng(data, size, picture);
    case FileFormat::Gif:
        return DecodeGif(data, size, picture);
    case FileFormat::Jpeg:
        return DecodeJpeg(data, size, minWidth, minHeight, picture);
    case FileFormat::Bmp:
        return DecodeBmp(data, size, picture);
    case FileFormat::Unknown:
        break;
    }
    return false;
}

} // namespace plat::imaging
