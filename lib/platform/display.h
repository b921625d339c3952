// Display surfaces and display settings of the velt platform, as the toolkit
// uses them: a display object, a lockable visible surface (the panel memory)
// and lockable off-screen surfaces of 16-bit RGB565 pixels.
//
// Panel layout of the visible surface, for a logical screen of W x H pixels:
//   orientation 0: logical (x, y) at index y * W + x from the locked pointer
//   orientation 1: at index O1 - x * H + y, with O1 = W * H - modeWidth
//                  when the mode is hi-res, else 0
//   orientation 4: at index O4 + x * H - y, with O4 = modeWidth - 1 when
//                  the mode is hi-res, else 0
// In the non-hi-res case the locked pointer stands for the logical origin,
// so it points into the middle of the panel memory. The memory around it is
// always large enough for every index these formulas give.
#pragma once

#include <velt/platform.h>

#include <cstdint>

using HRESULT = std::int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline bool Failed(HRESULT result) { return result < 0; }

// Cooperative levels.
constexpr std::uint32_t DDSCL_NORMAL = 0;
constexpr std::uint32_t DDSCL_FULLSCREEN = 1;

// Surface description flags and capabilities.
constexpr std::uint32_t DDSD_CAPS = 0x1;
constexpr std::uint32_t DDSD_HEIGHT = 0x2;
constexpr std::uint32_t DDSD_WIDTH = 0x4;
constexpr std::uint32_t DDSCAPS_PRIMARYSURFACE = 0x40;
constexpr std::uint32_t DDSCAPS_SYSTEMMEMORY = 0x80;
constexpr std::uint32_t DDSCAPS_VIDEOMEMORY = 0x100;
constexpr std::uint32_t DDLOCK_WAITNOTBUSY = 0x8;

// The 108-byte surface description (4-byte packing keeps that size on 64-bit
// machines too).
#pragma pack(push, 4)
struct SurfaceDescription {
    std::uint32_t size;            // 108
    std::uint32_t flags;
    std::uint32_t height;
    std::uint32_t width;
    std::int32_t pitch;            // bytes per row, as the platform lays it out
    std::uint32_t backBufferCount;
    std::uint32_t capabilities;
    std::uint32_t bitsPerPixel;
    std::uint32_t reserved0;
    void* surface;                 // the memory, after a lock
    std::uint8_t reserved[108 - 36 - sizeof(void*)];
};
#pragma pack(pop)
static_assert(sizeof(SurfaceDescription) == 108);

class DisplaySurface {
public:
    virtual HRESULT Lock(const tagRECT* rect, SurfaceDescription* description, std::uint32_t flags,
                         void* event) = 0;
    virtual HRESULT Unlock(const tagRECT* rect) = 0;
    virtual HRESULT GetDC(HDC* dc) = 0;
    virtual HRESULT ReleaseDC(HDC dc) = 0;
    virtual std::uint32_t Release() = 0;

protected:
    virtual ~DisplaySurface() = default;
};

class DisplayObject {
public:
    virtual HRESULT SetCooperativeLevel(HWND window, std::uint32_t level) = 0;
    virtual HRESULT SetDisplayMode(std::uint32_t width, std::uint32_t height, std::uint32_t bitsPerPixel,
                                   std::uint32_t refreshRate, std::uint32_t flags) = 0;
    virtual HRESULT CreateSurface(SurfaceDescription* description, DisplaySurface** surface, void* outer) = 0;
    virtual std::uint32_t Release() = 0;

protected:
    virtual ~DisplayObject() = default;
};

VELT_PLATFORM_API HRESULT DirectDrawCreate(void* device, DisplayObject** object, void* outer);

// --- Display settings ---------------------------------------------------------
constexpr std::uint32_t DM_DISPLAYORIENTATION = 0x800000;
constexpr std::uint32_t CDS_TEST = 2;
constexpr std::int32_t DISP_CHANGE_SUCCESSFUL = 0;
constexpr std::int32_t DISP_CHANGE_FAILED = -1;
constexpr std::int32_t ENUM_CURRENT_SETTINGS = -1;

// Orientation codes.
constexpr std::uint32_t DMDO_0 = 0;
constexpr std::uint32_t DMDO_90 = 1;
constexpr std::uint32_t DMDO_180 = 2;
constexpr std::uint32_t DMDO_270 = 4;

// The 192-byte display-mode record.
struct DisplayMode {
    std::uint16_t size;            // 192
    std::uint16_t driverExtra;
    std::uint32_t fields;          // which fields a call reads or fills
    std::uint32_t bitsPerPixel;
    std::uint32_t pixelWidth;
    std::uint32_t pixelHeight;
    std::uint32_t frequency;
    std::uint32_t orientation;     // DMDO_*
    std::uint8_t reserved[164];
};
static_assert(sizeof(DisplayMode) == 192);

// With CDS_TEST and DM_DISPLAYORIENTATION in `fields`, fills the record's
// orientation with the current code.
VELT_PLATFORM_API std::int32_t ChangeDisplaySettingsEx(const wchar_t* device, DisplayMode* mode, HWND window,
                                                       std::uint32_t flags, void* param);
// Mode ENUM_CURRENT_SETTINGS: fills pixel width and height of the current mode.
VELT_PLATFORM_API bool EnumDisplaySettings(const wchar_t* device, std::int32_t modeNumber, DisplayMode* mode);
