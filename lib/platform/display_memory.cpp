// The display objects of the in-memory backend: a display object that
// records what it is asked, the visible surface over the panel, and
// off-screen surfaces of linear RGB565 memory.
#include "platform/device_context.h"
#include "platform/display.h"
#include "platform/panel.h"
#include "platform/platform_state.h"

#include <memory>
#include <vector>

namespace plat::detail {
namespace {

// Off-screen surfaces larger than this on a side are refused rather than
// allocated.
constexpr std::uint32_t maxSurfaceSide = 8192;
// Flag bit that FillDescription sets, together with the caps, height and width bits, to mark the
// pitch field as filled in.
constexpr std::uint32_t DDSD_PITCH = 0x8;

// Describes a linear 16-bit surface with no back buffers, where each row is two bytes per pixel: a
// width of 240 gives a pitch of 480 bytes. The size field is left as the caller set it.
void FillDescription(SurfaceDescription* d, std::uint32_t width, std::uint32_t height, std::uint32_t caps,
                     void* memory)
{
    d->flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH;
    d->width = width;
    d->height = height;
    d->pitch = static_cast<std::int32_t>(width * 2);
    d->backBufferCount = 0;
    d->capabilities = caps;
    d->bitsPerPixel = 16;
    d->surface = memory;
}

class SurfaceBase : public DisplaySurface {
public:
    // The caller's size field must equal this build's SurfaceDescription size. The surface pointer
    // is cleared before anything can fail, so every failure returns a null pointer. An injected
    // out-of-memory failure is reported before the subclass sees the request. The flags and the
    // last argument are ignored.
    HRESULT Lock(const tagRECT* rect, SurfaceDescription* description, std::uint32_t, void*) override
    {
        if (description == nullptr || description->size != sizeof(SurfaceDescription))
            return E_INVALIDARG;
        description->surface = nullptr;
        if (ActiveFailures().lockNoMemory)
            return E_OUTOFMEMORY;
        return LockMemory(rect, description);
    }
    // Unlock does nothing, because lock memory stays valid for the surface's whole life.
    HRESULT Unlock(const tagRECT*) override { return S_OK; }
    // An injected failure and a null from MakeDC both give a null device context and E_FAIL.
    HRESULT GetDC(HDC* dc) override
    {
        if (dc == nullptr)
            return E_INVALIDARG;
        *dc = ActiveFailures().noDeviceContext ? nullptr : MakeDC();
        return *dc == nullptr ? E_FAIL : S_OK;
    }
    HRESULT ReleaseDC(HDC dc) override { return DestroyDC(dc) ? S_OK : E_INVALIDARG; }
    // The count starts at one when the surface is created, so the first Release deletes it. The
    // remaining count is copied before the delete, so nothing reads the object afterwards.
    std::uint32_t Release() override
    {
        const std::uint32_t left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    virtual HRESULT LockMemory(const tagRECT* rect, SurfaceDescription* description) = 0;
    virtual HDC MakeDC() = 0;

private:
    std::uint32_t references_ = 1;
};

class VisibleSurface final : public SurfaceBase {
public:
    // Holds the panel that is current when the surface is created, and keeps it alive as long as
    // the surface lives.
    VisibleSurface() : panel_(CurrentPanel()) {}

protected:
    HRESULT LockMemory(const tagRECT* rect, SurfaceDescription* description) override
    {
        // The panel is handed out whole, through the pointer its layout needs.
        if (rect != nullptr)
            return E_INVALIDARG;
        // The description gives the panel's native size. MakeDC, by contrast, uses the configured
        // display size.
        FillDescription(description, static_cast<std::uint32_t>(panel_->NativeWidth()),
                        static_cast<std::uint32_t>(panel_->NativeHeight()), DDSCAPS_PRIMARYSURFACE,
                        panel_->LockPointer());
        return S_OK;
    }
    HDC MakeDC() override
    {
        const DisplayConfig& c = Display();
        return CreateScreenDC(0, 0, c.width, c.height);
    }

private:
    std::shared_ptr<PanelBuffer> panel_;
};

class OffscreenSurface final : public SurfaceBase {
public:
    // The pixels start zeroed. The size is widened to size_t before width and height are
    // multiplied.
    OffscreenSurface(std::uint32_t width, std::uint32_t height, std::uint32_t caps)
        : pixels_(std::make_shared<std::vector<std::uint16_t>>(static_cast<std::size_t>(width) * height, 0)),
          width_(width), height_(height), caps_(caps)
    {
    }

protected:
    HRESULT LockMemory(const tagRECT* rect, SurfaceDescription* description) override
    {
        // The offset is counted in pixels, not bytes. For a rect with left 10 and top 2 on a
        // surface 100 wide, it is 2*100+10 = 210 pixels, or 420 bytes.
        std::size_t offset = 0;
        if (rect != nullptr) {
            // The rect must be non-empty, must not start at a negative position, and its right and
            // bottom edges must not pass the surface edges.
            if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
                static_cast<std::uint32_t>(rect->right) > width_ || static_cast<std::uint32_t>(rect->bottom) > height_)
                return E_INVALIDARG;
            offset = static_cast<std::size_t>(rect->top) * width_ + static_cast<std::size_t>(rect->left);
        }
        // The width, height and pitch still describe the whole surface, so the caller steps from
        // row to row by the full surface pitch, starting from the rect's corner.
        FillDescription(description, width_, height_, caps_, pixels_->data() + offset);
        return S_OK;
    }
    HDC MakeDC() override
    {
        return CreateMemoryDC(pixels_, static_cast<int>(width_), static_cast<int>(height_));
    }

private:
    // Shared with the device contexts made from the surface, which may
    // outlive it.
    std::shared_ptr<std::vector<std::uint16_t>> pixels_;
    std::uint32_t width_;
    std::uint32_t height_;
    std::uint32_t caps_;
};

class MemoryDisplayObject final : public DisplayObject {
public:
    // Only records the window and level for inspection, and always succeeds.
    HRESULT SetCooperativeLevel(HWND window, std::uint32_t level) override
    {
        auto& r = Requests();
        r.cooperativeWindow = window;
        r.cooperativeLevel = level;
        return S_OK;
    }
    // Each call is counted and its size and depth are stored, even when the call is refused.
    HRESULT SetDisplayMode(std::uint32_t width, std::uint32_t height, std::uint32_t bitsPerPixel, std::uint32_t,
                           std::uint32_t) override
    {
        // The panel runs in its one mode; the request is recorded, and only a
        // depth other than 16 bits is refused.
        auto& r = Requests();
        ++r.displayModeCalls;
        r.modeWidth = width;
        r.modeHeight = height;
        r.modeBitsPerPixel = bitsPerPixel;
        return bitsPerPixel == 16 ? S_OK : E_INVALIDARG;
    }
    HRESULT CreateSurface(SurfaceDescription* description, DisplaySurface** surface, void*) override
    {
        // The output is nulled before the description is checked, so every failure leaves it null.
        if (surface == nullptr)
            return E_INVALIDARG;
        *surface = nullptr;
        if (description == nullptr || description->size != sizeof(SurfaceDescription) ||
            (description->flags & DDSD_CAPS) == 0)
            return E_INVALIDARG;
        const std::uint32_t caps = description->capabilities;
        const Failures& failures = ActiveFailures();
        // A primary surface ignores any width or height in the request and always covers the
        // panel.
        if ((caps & DDSCAPS_PRIMARYSURFACE) != 0) {
            if (failures.primarySurface)
                return E_FAIL;
            *surface = new VisibleSurface();
            return S_OK;
        }
        const std::uint32_t sized = DDSD_WIDTH | DDSD_HEIGHT;
        // An off-screen request must set both size flags, and each side must be from 1 to 8192.
        if ((description->flags & sized) != sized || description->width == 0 || description->height == 0 ||
            description->width > maxSurfaceSide || description->height > maxSurfaceSide)
            return E_INVALIDARG;
        // Any request without the video-memory bit becomes a system-memory surface. Its stored
        // caps keep only that one bit.
        const bool video = (caps & DDSCAPS_VIDEOMEMORY) != 0;
        if (video ? failures.backVideoMemory : failures.backSystemMemory)
            return E_OUTOFMEMORY;
        *surface = new OffscreenSurface(description->width, description->height,
                                        video ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY);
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
    std::uint32_t references_ = 1;
};

} // namespace
} // namespace plat::detail

// The output is cleared first, so a failure leaves it null. The display is configured before the
// availability check, so the check sees the configured state.
HRESULT DirectDrawCreate(void*, DisplayObject** object, void*)
{
    if (object == nullptr)
        return E_INVALIDARG;
    *object = nullptr;
    plat::detail::Display(); // configure on first use
    if (plat::detail::DisplayUnavailable())
        return E_FAIL;
    *object = new plat::detail::MemoryDisplayObject();
    return S_OK;
}
