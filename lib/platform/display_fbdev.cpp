// The screen of a Linux framebuffer device (VELT_DISPLAY=fbdev): the fbtft
// drivers of SPI panels, vfb, and the framebuffers that DRM drivers emulate.
//
//   device    VELT_FBDEV, else /dev/fb0; its resolution is kept
//   format    16 bits per pixel is asked for and the answer re-read (drivers
//             may say yes and stay at 32); RGB565, BGR565 (red in the low
//             bits, as vfb lays it out) and XRGB8888 are served
//   paths     RGB565 with rows of exactly the panel's width and a single
//             page: the panel memory is the framebuffer itself (no copy);
//             otherwise the panel is kept in memory and what changed is
//             converted and pushed, into the hidden page and panned to where
//             panning works (no tearing), else into the visible page after
//             the vertical blank where the driver can wait for it
//   leaving   the previous screen settings and console mode come back
#include "platform/display_device.h"

#include "platform/panel.h"

#include <linux/fb.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

namespace plat::detail {
namespace {

std::string Cause(int error)
{
    if (error == EACCES || error == EPERM)
        return "permission denied (the user needs to be in group \"video\")";
    return std::strerror(error);
}

// Whether the driver returns from a wait for vertical blank within a tenth of
// a second. Drivers exist that take the call and never deliver: the probe
// waits on a helper thread, and a thread that never returns is left behind
// once rather than the program hanging.
bool VerticalBlankWorks(int fd)
{
    struct Probe {
        std::mutex lock;
        std::condition_variable done;
        bool finished = false;
        bool ok = false;
    };
    auto probe = std::make_shared<Probe>();
    const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (copy < 0)
        return false;
    std::thread([probe, copy] {
        std::uint32_t screen = 0;
        const bool ok = ioctl(copy, FBIO_WAITFORVSYNC, &screen) == 0;
        close(copy);
        std::lock_guard<std::mutex> guard(probe->lock);
        probe->finished = true;
        probe->ok = ok;
        probe->done.notify_all();
    }).detach();
    std::unique_lock<std::mutex> guard(probe->lock);
    probe->done.wait_for(guard, std::chrono::milliseconds(100), [&] { return probe->finished; });
    return probe->finished && probe->ok;
}

class FbdevDisplay final : public DeviceDisplay {
public:
    ~FbdevDisplay() override
    {
        UseScanoutAsPanel(nullptr, 0);
        Restore();
        // A panel over the mapping may still be held by a surface of the
        // program; the mapping stays, harmless, until the process ends.
        if (memory_ != nullptr && !zeroCopy_)
            munmap(memory_, mapped_);
        if (fd_ >= 0)
            close(fd_);
    }

    void Restore() override
    {
        if (restorePending_) {
            restorePending_ = false;
            ioctl(fd_, FBIOPUT_VSCREENINFO, &saved_);
        }
        RestoreConsole();
    }

protected:
    bool OpenScreen(std::string* error) override
    {
        const char* named = std::getenv("VELT_FBDEV");
        path_ = named != nullptr && *named != 0 ? named : "/dev/fb0";
        fd_ = open(path_.c_str(), O_RDWR | O_CLOEXEC);
        if (fd_ < 0) {
            absent_ = errno == ENOENT && (named == nullptr || *named == 0);
            *error = path_ + ": " + Cause(errno);
            return false;
        }
        if (ioctl(fd_, FBIOGET_VSCREENINFO, &saved_) != 0) {
            *error = path_ + ": not a framebuffer device";
            return false;
        }
        scanWidth_ = static_cast<int>(saved_.xres);
        scanHeight_ = static_cast<int>(saved_.yres);
        return true;
    }

    bool Prepare(const DisplayConfig& config, std::string* error) override
    {
        const bool sideways = config.orientation == 1 || config.orientation == 4;
        panelWidth_ = sideways ? config.height : config.width;
        panelHeight_ = sideways ? config.width : config.height;

        // 16 bits and room for two pages, else 16 bits on one, else as it is.
        fb_var_screeninfo v = saved_;
        v.bits_per_pixel = 16;
        v.xres_virtual = v.xres;
        v.yres_virtual = v.yres * 2;
        v.xoffset = 0;
        v.yoffset = 0;
        v.activate = FB_ACTIVATE_NOW;
        bool changed = ioctl(fd_, FBIOPUT_VSCREENINFO, &v) == 0;
        if (!changed) {
            v.yres_virtual = v.yres;
            changed = ioctl(fd_, FBIOPUT_VSCREENINFO, &v) == 0;
        }
        restorePending_ = changed;
        fb_fix_screeninfo f;
        if (ioctl(fd_, FBIOGET_VSCREENINFO, &var_) != 0 || ioctl(fd_, FBIOGET_FSCREENINFO, &f) != 0) {
            *error = path_ + ": cannot read the screen settings: " + Cause(errno);
            return false;
        }
        if (static_cast<int>(var_.xres) < panelWidth_ || static_cast<int>(var_.yres) < panelHeight_) {
            *error = path_ + ": the driver changed the resolution to " + std::to_string(var_.xres) + "x" +
                     std::to_string(var_.yres);
            return false;
        }
        const bool packed = f.type == FB_TYPE_PACKED_PIXELS && f.visual == FB_VISUAL_TRUECOLOR;
        if (packed && var_.bits_per_pixel == 16 && var_.red.offset == 11 && var_.red.length == 5 &&
            var_.green.offset == 5 && var_.green.length == 6 && var_.blue.offset == 0 && var_.blue.length == 5) {
            format_ = ScanoutFormat::Rgb565;
        } else if (packed && var_.bits_per_pixel == 16 && var_.red.offset == 0 && var_.red.length == 5 &&
                   var_.green.offset == 5 && var_.green.length == 6 && var_.blue.offset == 11 &&
                   var_.blue.length == 5) {
            format_ = ScanoutFormat::Bgr565;
        } else if (packed && var_.bits_per_pixel == 32 && var_.red.offset == 16 && var_.red.length == 8 &&
                   var_.green.offset == 8 && var_.green.length == 8 && var_.blue.offset == 0 && var_.blue.length == 8) {
            format_ = ScanoutFormat::Xrgb8888;
        } else {
            *error = path_ + ": a pixel format velt cannot serve (" + std::to_string(var_.bits_per_pixel) +
                     " bits per pixel, red at bit " + std::to_string(var_.red.offset) + ")";
            return false;
        }
        stride_ = f.line_length;
        const std::size_t page = static_cast<std::size_t>(stride_) * var_.yres;
        mapped_ = std::min<std::size_t>(f.smem_len, static_cast<std::size_t>(stride_) * var_.yres_virtual);
        if (page == 0 || mapped_ < page) {
            *error = path_ + ": the framebuffer memory is smaller than the screen";
            return false;
        }
        void* memory = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
        if (memory == MAP_FAILED) {
            memory_ = nullptr;
            *error = path_ + ": cannot map the framebuffer: " + Cause(errno);
            return false;
        }
        memory_ = static_cast<std::uint8_t*>(memory);
        page_ = page;

        // Two pages only where panning to the second one works.
        pages_ = 1;
        if (var_.yres_virtual >= 2 * var_.yres && mapped_ >= 2 * page) {
            fb_var_screeninfo pan = var_;
            pan.yoffset = var_.yres;
            if (ioctl(fd_, FBIOPAN_DISPLAY, &pan) == 0) {
                pan.yoffset = 0;
                ioctl(fd_, FBIOPAN_DISPLAY, &pan);
                pages_ = 2;
            }
        }
        std::memset(memory_, 0, pages_ * page);
        vsync_ = VerticalBlankWorks(fd_);

        // The panel memory is the screen where the layouts agree and there
        // is no second page to keep tearing away.
        zeroCopy_ =
            format_ == ScanoutFormat::Rgb565 && pages_ == 1 && stride_ == static_cast<std::uint32_t>(panelWidth_) * 2;
        if (zeroCopy_)
            UseScanoutAsPanel(reinterpret_cast<std::uint16_t*>(memory_),
                              static_cast<std::size_t>(panelWidth_) * panelHeight_);
        return true;
    }

    void Show(const std::uint16_t* panel, const PixelRect& changed) override
    {
        if (zeroCopy_)
            return; // the library wrote the screen itself
        if (pages_ == 2) {
            const int hidden = 1 - front_;
            const PixelRect rect = Union(changed, stale_);
            CopyToScanout(panel, panelWidth_, panelHeight_, rect, PageAt(hidden));
            fb_var_screeninfo pan = var_;
            pan.yoffset = static_cast<std::uint32_t>(hidden) * var_.yres;
            pan.activate = FB_ACTIVATE_VBL;
            if (ioctl(fd_, FBIOPAN_DISPLAY, &pan) == 0) {
                front_ = hidden;
                stale_ = changed;
                if (vsync_)
                    WaitVerticalBlank();
                return;
            }
            // Panning stopped working: one page from now on.
            pages_ = 1;
            CopyToScanout(panel, panelWidth_, panelHeight_, {0, 0, panelWidth_, panelHeight_}, PageAt(front_));
            return;
        }
        if (vsync_)
            WaitVerticalBlank();
        CopyToScanout(panel, panelWidth_, panelHeight_, changed, PageAt(front_));
    }

    bool PacedByDevice() const override { return vsync_; }

private:
    Scanout PageAt(int page) const
    {
        Scanout s;
        s.memory = memory_ + static_cast<std::size_t>(page) * page_;
        s.stride = stride_;
        s.width = static_cast<int>(var_.xres);
        s.height = static_cast<int>(var_.yres);
        s.format = format_;
        return s;
    }

    void WaitVerticalBlank()
    {
        std::uint32_t screen = 0;
        if (ioctl(fd_, FBIO_WAITFORVSYNC, &screen) != 0)
            vsync_ = false;
    }

    std::string path_;
    int fd_ = -1;
    fb_var_screeninfo saved_{};
    fb_var_screeninfo var_{};
    bool restorePending_ = false;
    std::uint8_t* memory_ = nullptr;
    std::size_t mapped_ = 0;
    std::size_t page_ = 0;
    std::uint32_t stride_ = 0;
    ScanoutFormat format_ = ScanoutFormat::Rgb565;
    int pages_ = 1;
    int front_ = 0;
    bool vsync_ = false;
    bool zeroCopy_ = false;
    PixelRect stale_;
    int panelWidth_ = 0;
    int panelHeight_ = 0;
};

std::unique_ptr<DeviceDisplay> CreateFbdevDisplay()
{
    return std::make_unique<FbdevDisplay>();
}

const bool registered = RegisterDeviceDisplay(Backend::Fbdev, &CreateFbdevDisplay);

} // namespace
} // namespace plat::detail
