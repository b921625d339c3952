// The screen of a Linux DRM/KMS display (VELT_DISPLAY=drm): a connector's
// preferred mode, shown from dumb buffers.
//
//   card      VELT_DRM_CARD (a path such as /dev/dri/card1), else the first
//             card with a connected screen
//   format    RGB565 where the driver takes it (the DRM "tiny" drivers of SPI
//             panels do), else XRGB8888, converted as it is pushed
//   buffers   two, shown by page flips on vertical blank with the flip's
//             event waited for, so nothing tears; where a driver cannot flip,
//             one buffer written in place
//   damage    the pushed rectangle is sent as the buffer's damage clip
//             (DIRTYFB) where the driver takes it; drivers that answer
//             ENOSYS are not asked again
//   leaving   the CRTC gets back its previous buffer and mode
#include "platform/display_device.h"

#include <drm_fourcc.h>
#include <xf86drm.h>
#include <xf86drmMode.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

namespace plat::detail {
namespace {

// Turns an errno value into the text after "<device>: ". EACCES and EPERM get a hint about the
// "video" group, and any other value gets strerror's text.
std::string Cause(int error)
{
    if (error == EACCES || error == EPERM)
        return "permission denied (the user needs to be in group \"video\")";
    return std::strerror(error);
}

// One scan-out buffer: the handle from the dumb-buffer creation, the framebuffer id from AddFB2,
// the row pitch in bytes, the size and the mapping. A zero or null field means that step was not
// done, which is what DropBuffers relies on.
struct DumbBuffer {
    std::uint32_t handle = 0;
    std::uint32_t fb = 0;
    std::uint32_t pitch = 0;
    std::uint64_t size = 0;
    std::uint8_t* memory = nullptr;
};

class DrmDisplay final : public DeviceDisplay {
public:
    // Restore runs before DropBuffers so that the CRTC is back on its saved buffer and mode before
    // these buffers are removed.
    ~DrmDisplay() override
    {
        Restore();
        DropBuffers();
        if (saved_ != nullptr)
            drmModeFreeCrtc(saved_);
        if (fd_ >= 0)
            close(fd_);
    }

    // restorePending_ is cleared before the mode call, so a second call, or a call from a signal
    // handler after the destructor's, only restores the console. A saved CRTC without a valid mode
    // is switched off again (no buffer, no connectors).
    void Restore() override
    {
        if (saved_ != nullptr && restorePending_) {
            restorePending_ = false;
            if (saved_->mode_valid)
                drmModeSetCrtc(fd_, saved_->crtc_id, saved_->buffer_id, saved_->x, saved_->y, &connector_, 1,
                               &saved_->mode);
            else
                drmModeSetCrtc(fd_, saved_->crtc_id, 0, 0, 0, nullptr, 0, nullptr);
        }
        RestoreConsole();
    }

protected:
    bool OpenScreen(std::string* error) override
    {
        const char* named = std::getenv("VELT_DRM_CARD");
        if (named != nullptr && *named != 0)
            return OpenCard(named, error);
        std::string first;
        bool any = false;
        // Only card0 to card15 are tried. Nodes that do not exist are skipped, and the reason the
        // first existing card failed becomes the error.
        for (int n = 0; n < 16; ++n) {
            const std::string path = "/dev/dri/card" + std::to_string(n);
            if (access(path.c_str(), F_OK) != 0)
                continue;
            any = true;
            std::string why;
            if (OpenCard(path, &why))
                return true;
            if (first.empty())
                first = why;
        }
        // Only "no card node at all" counts as absent, so a card that exists but fails is always
        // reported, even with quietWhenAbsent.
        absent_ = !any;
        *error = any ? first : "/dev/dri: no DRM card";
        return false;
    }

    bool Prepare(const DisplayConfig& config, std::string* error) override
    {
        // The panel's place: the scan-out's origin.
        const bool sideways = config.orientation == 1 || config.orientation == 4;
        panelWidth_ = sideways ? config.height : config.width;
        panelHeight_ = sideways ? config.width : config.height;
        format_ = ScanoutFormat::Rgb565;
        // MakeBuffers can fail halfway, so the RGB565 leftovers are dropped before the XRGB8888
        // attempt reuses the same two slots.
        if (!MakeBuffers(16, DRM_FORMAT_RGB565)) {
            DropBuffers();
            format_ = ScanoutFormat::Xrgb8888;
            if (!MakeBuffers(32, DRM_FORMAT_XRGB8888)) {
                *error = path_ + ": no dumb buffer in RGB565 or XRGB8888 (" + Cause(errno) + ")";
                return false;
            }
        }
        // Buffer 0 is scanned out from its origin at the connector's chosen mode. This needs the
        // DRM master taken in OpenCard.
        if (drmModeSetCrtc(fd_, crtc_, buffers_[0].fb, 0, 0, &connector_, 1, &mode_) != 0) {
            const int cause = errno;
            *error = path_ + ": cannot set the mode: " +
                     (cause == EACCES || cause == EPERM ? "DRM master is held by another program" : Cause(cause));
            return false;
        }
        // This is set as soon as the mode is changed, so even if the check below fails, Start's
        // Restore puts the previous CRTC back.
        restorePending_ = true;
        // What the driver made of it.
        drmModeCrtc* now = drmModeGetCrtc(fd_, crtc_);
        // A successful call is not trusted alone: the CRTC must now report the same visible size
        // and buffer 0.
        const bool took = now != nullptr && now->mode_valid && now->mode.hdisplay == mode_.hdisplay &&
                          now->mode.vdisplay == mode_.vdisplay && now->buffer_id == buffers_[0].fb;
        if (now != nullptr)
            drmModeFreeCrtc(now);
        if (!took) {
            *error = path_ + ": the driver did not take the mode " + std::to_string(mode_.hdisplay) + "x" +
                     std::to_string(mode_.vdisplay);
            return false;
        }
        front_ = 0;
        // Flipping is assumed until the first page flip is refused in Show.
        flipping_ = true;
        return true;
    }

    void Show(const std::uint16_t* panel, const PixelRect& changed) override
    {
        // When flipping, the hidden buffer is drawn into and then flipped to. Otherwise the
        // visible buffer is written in place.
        const int target = flipping_ ? 1 - front_ : front_;
        // The buffer behind the screen missed the previous push as well.
        const PixelRect rect = flipping_ ? Union(changed, stale_) : changed;
        CopyToScanout(panel, panelWidth_, panelHeight_, rect, ScanoutOf(buffers_[target]));
        if (damageClips_) {
            drmModeClip clip = {static_cast<std::uint16_t>(rect.x0), static_cast<std::uint16_t>(rect.y0),
                                static_cast<std::uint16_t>(rect.x1), static_cast<std::uint16_t>(rect.y1)};
            // Only ENOSYS and EINVAL turn damage clips off for good; any other failure leaves them
            // on for the next push.
            if (drmModeDirtyFB(fd_, buffers_[target].fb, &clip, 1) != 0 && (errno == ENOSYS || errno == EINVAL))
                damageClips_ = false;
        }
        if (!flipping_)
            return;
        // This is cleared before the request so that WaitForFlip waits for this flip's event.
        // `this` comes back as the event's user data in OnFlip.
        flipDone_ = false;
        if (drmModePageFlip(fd_, crtc_, buffers_[target].fb, DRM_MODE_PAGE_FLIP_EVENT, this) != 0) {
            // No flips here: show the new buffer once, and write in place from
            // now on.
            flipping_ = false;
            // Once flipping_ is false, PacedByDevice answers false and the base class paces pushes
            // by the refresh rate instead.
            drmModeSetCrtc(fd_, crtc_, buffers_[target].fb, 0, 0, &connector_, 1, &mode_);
            front_ = target;
            return;
        }
        WaitForFlip();
        front_ = target;
        // The buffer now hidden has had everything except this push's change, so only `changed`,
        // not `rect`, is stale.
        stale_ = changed;
    }

    bool PacedByDevice() const override { return flipping_; }

private:
    // Closing first means a failed earlier card in OpenScreen's loop leaves no open descriptor
    // behind. The first connected connector with modes and a usable CRTC wins. Its preferred mode
    // is taken, else its first mode.
    bool OpenCard(const std::string& path, std::string* error)
    {
        CloseCard();
        path_ = path;
        fd_ = open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd_ < 0) {
            *error = path + ": " + Cause(errno);
            return false;
        }
        drmModeRes* resources = drmModeGetResources(fd_);
        if (resources == nullptr) {
            *error = path + ": not a DRM display device (no mode setting)";
            CloseCard();
            return false;
        }
        std::uint64_t dumb = 0;
        bool found = false;
        for (int i = 0; i < resources->count_connectors && !found; ++i) {
            drmModeConnector* c = drmModeGetConnector(fd_, resources->connectors[i]);
            if (c == nullptr)
                continue;
            if (c->connection == DRM_MODE_CONNECTED && c->count_modes > 0) {
                int chosen = 0;
                for (int m = 0; m < c->count_modes; ++m)
                    if ((c->modes[m].type & DRM_MODE_TYPE_PREFERRED) != 0) {
                        chosen = m;
                        break;
                    }
                mode_ = c->modes[chosen];
                connector_ = c->connector_id;
                found = FindCrtc(resources, c);
            }
            drmModeFreeConnector(c);
        }
        drmModeFreeResources(resources);
        if (!found) {
            *error = path + ": no connected screen";
            CloseCard();
            return false;
        }
        if (drmGetCap(fd_, DRM_CAP_DUMB_BUFFER, &dumb) != 0 || dumb == 0) {
            *error = path + ": the driver has no dumb buffers";
            CloseCard();
            return false;
        }
        // Setting a mode needs DRM master. It is only asked for when this descriptor does not
        // already hold it.
        if (!drmIsMaster(fd_) && drmSetMaster(fd_) != 0) {
            *error = path + ": DRM master is held by another program (a desktop, or another velt program)";
            CloseCard();
            return false;
        }
        // This is kept for Restore. If it comes back null, Restore leaves the CRTC as it is and
        // only restores the console.
        saved_ = drmModeGetCrtc(fd_, crtc_);
        scanWidth_ = mode_.hdisplay;
        scanHeight_ = mode_.vdisplay;
        // A mode reporting 0 Hz is paced as 60 Hz.
        refreshHz_ = mode_.vrefresh > 0 ? mode_.vrefresh : 60;
        return true;
    }

    // Bit k of an encoder's possible_crtcs stands for resources->crtcs[k]. For example, a mask of
    // 0b110 gives crtcs[1]. An encoder whose current crtc_id is 0 is not driving anything, so the
    // search falls through to the masks.
    bool FindCrtc(drmModeRes* resources, drmModeConnector* c)
    {
        // The CRTC the connector is on now, else the first one an encoder
        // of the connector can drive.
        if (c->encoder_id != 0) {
            if (drmModeEncoder* e = drmModeGetEncoder(fd_, c->encoder_id)) {
                crtc_ = e->crtc_id;
                drmModeFreeEncoder(e);
                if (crtc_ != 0)
                    return true;
            }
        }
        for (int i = 0; i < c->count_encoders; ++i) {
            drmModeEncoder* e = drmModeGetEncoder(fd_, c->encoders[i]);
            if (e == nullptr)
                continue;
            for (int k = 0; k < resources->count_crtcs; ++k)
                if ((e->possible_crtcs & (1u << k)) != 0) {
                    crtc_ = resources->crtcs[k];
                    drmModeFreeEncoder(e);
                    return true;
                }
            drmModeFreeEncoder(e);
        }
        return false;
    }

    // Fields are reset after release so that repeated calls are harmless. Buffers are not touched
    // here.
    void CloseCard()
    {
        if (saved_ != nullptr)
            drmModeFreeCrtc(saved_);
        saved_ = nullptr;
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }

    // Both buffers have the full mode size, even when the panel is smaller. Each is created,
    // registered, mapped and blacked out. The first failing step returns false and leaves the
    // partial state for DropBuffers.
    bool MakeBuffers(std::uint32_t bpp, std::uint32_t fourcc)
    {
        for (DumbBuffer& b : buffers_) {
            if (drmModeCreateDumbBuffer(fd_, mode_.hdisplay, mode_.vdisplay, bpp, 0, &b.handle, &b.pitch, &b.size) != 0)
                return false;
            const std::uint32_t handles[4] = {b.handle, 0, 0, 0};
            const std::uint32_t pitches[4] = {b.pitch, 0, 0, 0};
            const std::uint32_t offsets[4] = {0, 0, 0, 0};
            if (drmModeAddFB2(fd_, mode_.hdisplay, mode_.vdisplay, fourcc, handles, pitches, offsets, &b.fb, 0) != 0)
                return false;
            std::uint64_t offset = 0;
            if (drmModeMapDumbBuffer(fd_, b.handle, &offset) != 0)
                return false;
            void* memory = mmap(nullptr, b.size, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, static_cast<off_t>(offset));
            if (memory == MAP_FAILED)
                return false;
            b.memory = static_cast<std::uint8_t*>(memory);
            std::memset(b.memory, 0, b.size); // black around the panel
        }
        return true;
    }

    // Undoes MakeBuffers step by step, skipping what was never made, then zeroes the slot so a
    // second call does nothing.
    void DropBuffers()
    {
        for (DumbBuffer& b : buffers_) {
            if (b.memory != nullptr)
                munmap(b.memory, b.size);
            if (b.fb != 0)
                drmModeRmFB(fd_, b.fb);
            if (b.handle != 0)
                drmModeDestroyDumbBuffer(fd_, b.handle);
            b = {};
        }
    }

    // The scan-out covers the whole mode. The panel is copied to its origin, and the rest stays
    // black from MakeBuffers.
    Scanout ScanoutOf(const DumbBuffer& b) const
    {
        Scanout s;
        s.memory = b.memory;
        s.stride = b.pitch;
        s.width = mode_.hdisplay;
        s.height = mode_.vdisplay;
        s.format = format_;
        return s;
    }

    // Page-flip handler called from drmHandleEvent; `data` is the DrmDisplay given to
    // drmModePageFlip.
    static void OnFlip(int, unsigned, unsigned, unsigned, void* data)
    {
        static_cast<DrmDisplay*>(data)->flipDone_ = true;
    }

    void WaitForFlip()
    {
        // A flip is due within a frame; a driver that never sends the event
        // costs at most this long per push.
        drmEventContext events;
        std::memset(&events, 0, sizeof events);
        events.version = 2;
        events.page_flip_handler = &OnFlip;
        // At most 10 polls of 20 ms, so 200 ms in all. The loop returns as soon as the event sets
        // flipDone_.
        for (int waits = 0; waits < 10 && !flipDone_; ++waits) {
            pollfd p = {fd_, POLLIN, 0};
            if (poll(&p, 1, 20) > 0)
                drmHandleEvent(fd_, &events);
        }
    }

    std::string path_;
    int fd_ = -1;
    std::uint32_t connector_ = 0;
    std::uint32_t crtc_ = 0;
    drmModeModeInfo mode_{};
    drmModeCrtc* saved_ = nullptr;
    bool restorePending_ = false;
    DumbBuffer buffers_[2];
    ScanoutFormat format_ = ScanoutFormat::Rgb565;
    int front_ = 0;
    bool flipping_ = false;
    bool flipDone_ = false;
    bool damageClips_ = true;
    PixelRect stale_;
    int panelWidth_ = 0;
    int panelHeight_ = 0;
};

std::unique_ptr<DeviceDisplay> CreateDrmDisplay()
{
    return std::make_unique<DrmDisplay>();
}

// Runs during static initialization. Factories() is a function-local static, so this does not
// depend on the order in which files are initialized.
const bool registered = RegisterDeviceDisplay(Backend::Drm, &CreateDrmDisplay);

} // namespace
} // namespace plat::detail
