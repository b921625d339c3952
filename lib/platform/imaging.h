// The velt platform's imaging service: an image factory created through the
// component runtime, image objects opened from files, and bitmaps resampled
// to an exact size in non-premultiplied 32-bit ARGB.
//
//   CoInitializeEx(nullptr, COINIT_MULTITHREADED);
//   ImagingFactory* factory = nullptr;
//   CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
//                    IID_ImagingFactory, reinterpret_cast<void**>(&factory));
//   factory->CreateImageFromFile(L"\\Resources\\fox.jpg", &image);
//   image->GetImageInfo(&info);
//   factory->CreateBitmapFromImage(image, w, h, PixelFormat32bppARGB, InterpolationHintAveraging, &bitmap);
//   bitmap->LockBits(&rect, ImageLockModeRead | ImageLockModeWrite, PixelFormat32bppARGB, &data);
//   ... data.scan0 holds h rows of w 0xAARRGGBB values, data.stride bytes apart ...
//   bitmap->UnlockBits(&data); bitmap->Release(); image->Release();
//
// Every result below zero is a failure.
#pragma once

#include "platform/display.h"

#include <velt/platform.h>

#include <cstdint>

struct Guid {
    std::uint32_t data1;
    std::uint16_t data2;
    std::uint16_t data3;
    std::uint8_t data4[8];
};
inline bool operator==(const Guid& a, const Guid& b)
{
    if (a.data1 != b.data1 || a.data2 != b.data2 || a.data3 != b.data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.data4[i] != b.data4[i])
            return false;
    return true;
}

// {327ABDA8-072B-11D3-9D7B-0000F81EF32E}
constexpr Guid CLSID_ImagingFactory = {0x327ABDA8, 0x072B, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
// {327ABDA7-072B-11D3-9D7B-0000F81EF32E}
constexpr Guid IID_ImagingFactory = {0x327ABDA7, 0x072B, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

constexpr std::uint32_t COINIT_MULTITHREADED = 0;
constexpr std::uint32_t CLSCTX_INPROC_SERVER = 1;

// Pixel formats.
using PixelFormat = std::uint32_t;
constexpr PixelFormat PixelFormat32bppARGB = 0x26200A;  // 8 bits each, not premultiplied
constexpr PixelFormat PixelFormat24bppRGB = 0x21808;
constexpr PixelFormat PixelFormat16bppRGB565 = 0x21006;
// Reported for greyscale and palette pictures without transparency, which
// the service treats as opaque colour pictures.
constexpr PixelFormat PixelFormat8bppIndexed = 0x30803;

// Why the service could not open a file or make a bitmap (besides
// E_INVALIDARG for arguments it cannot take and E_OUTOFMEMORY).
constexpr HRESULT IMAGING_E_FILE_NOT_FOUND = static_cast<HRESULT>(0x80070002u); // no such file
constexpr HRESULT IMAGING_E_UNREADABLE = static_cast<HRESULT>(0x80070005u);     // not a readable regular file
constexpr HRESULT IMAGING_E_UNKNOWN_FORMAT = static_cast<HRESULT>(0x88982F50u); // no decoder knows its signature
constexpr HRESULT IMAGING_E_CORRUPT = static_cast<HRESULT>(0x88982F60u);        // truncated or damaged data
constexpr HRESULT IMAGING_E_TOO_LARGE = static_cast<HRESULT>(0x88982F61u);      // over the size limits
constexpr HRESULT IMAGING_E_OVER_MEMORY_BUDGET = static_cast<HRESULT>(0x88982F62u);
constexpr HRESULT IMAGING_E_OVER_WORK_BUDGET = static_cast<HRESULT>(0x88982F63u);

constexpr std::uint32_t ImageLockModeRead = 1;
constexpr std::uint32_t ImageLockModeWrite = 2;

struct ImageInfo {
    PixelFormat pixelFormat;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t flags;
    double xDpi;
    double yDpi;
};

struct BitmapData {
    std::uint32_t width;
    std::uint32_t height;
    std::int32_t stride; // bytes between rows
    PixelFormat pixelFormat;
    void* scan0;         // first row
    std::uintptr_t reserved;
};

class ImageObject {
public:
    virtual HRESULT GetImageInfo(ImageInfo* info) = 0;
    virtual std::uint32_t Release() = 0;

protected:
    virtual ~ImageObject() = default;
};

class BitmapObject {
public:
    virtual HRESULT LockBits(const tagRECT* rect, std::uint32_t mode, PixelFormat format, BitmapData* data) = 0;
    virtual HRESULT UnlockBits(BitmapData* data) = 0;
    virtual std::uint32_t Release() = 0;

protected:
    virtual ~BitmapObject() = default;
};

class ImagingFactory {
public:
    // path: a system path (backslashes, "\" = the device root).
    virtual HRESULT CreateImageFromFile(const wchar_t* path, ImageObject** image) = 0;
    virtual HRESULT CreateBitmapFromImage(ImageObject* image, std::uint32_t width, std::uint32_t height,
                                          PixelFormat format, InterpolationHint hint, BitmapObject** bitmap) = 0;
    virtual std::uint32_t Release() = 0;

protected:
    virtual ~ImagingFactory() = default;
};

VELT_PLATFORM_API HRESULT CoInitializeEx(void* reserved, std::uint32_t model);
VELT_PLATFORM_API void CoUninitialize();
VELT_PLATFORM_API HRESULT CoCreateInstance(const Guid& classId, void* outer, std::uint32_t context,
                                           const Guid& interfaceId, void** object);
