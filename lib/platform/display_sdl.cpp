// The desktop window: an SDL2 window that shows the panel as a person holding
// the device sees it (the logical orientation, whatever the panel's scan
// order), zoomed by a whole factor, and turns mouse and keyboard into the
// device's input messages.
//
//   mouse button down / up / drag  WM_LBUTTONDOWN / WM_LBUTTONUP / WM_MOUSEMOVE
//                                  at the logical screen position
//   Return, keypad Enter           WM_KEYDOWN / WM_KEYUP with the action key 0x86
//   other keys                     WM_KEYDOWN / WM_KEYUP with their own key codes
//   the window's close button      WM_CLOSE
//
// What the library writes into the panel (a Flip, or drawing straight into
// the screen buffer) reaches the window at the pump points: GetMessageW and
// PeekMessageW, and the clocks, which a transition reads in every frame while
// it holds the thread. Presents happen at most at the display's refresh rate.
// A new frame found at a message pump waits for its slot, so a program that
// draws a frame per paint message runs at the refresh rate on the desktop
// instead of drawing frames that are never shown; the clocks never wait.
// Slots keep the display's cadence (platform/present_pacing.h).
//
// VELT_SCALE sets the zoom; by default it is the largest that fits the
// desktop's usable area.
#include "platform/backend.h"
#include "platform/platform_state.h"
#include "platform/present_pacing.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace plat::detail {
namespace {

// Virtual key codes of the keys a desktop keyboard has and the device knows.
WPARAM KeyCode(SDL_Keycode key)
{
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER)
        return VK_ACTION;
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<WPARAM>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<WPARAM>('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return static_cast<WPARAM>(0x70 + (key - SDLK_F1));
    switch (key) {
    case SDLK_BACKSPACE:
        return 0x08;
    case SDLK_TAB:
        return 0x09;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_SPACE:
        return 0x20;
    case SDLK_PAGEUP:
        return 0x21;
    case SDLK_PAGEDOWN:
        return 0x22;
    case SDLK_END:
        return 0x23;
    case SDLK_HOME:
        return 0x24;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_INSERT:
        return 0x2D;
    case SDLK_DELETE:
        return 0x2E;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return 0x10;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return 0x11;
    case SDLK_LALT:
    case SDLK_RALT:
        return 0x12;
    default:
        return 0;
    }
}

int ScaleFromEnvironment()
{
    const char* text = std::getenv("VELT_SCALE");
    if (text == nullptr || *text == '\0')
        return 0;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < 1 || value > 16)
        return 0;
    return static_cast<int>(value);
}

// Whether SDL's video runs on a display server. When none answers (the
// server is not there, or refused the connection) SDL quietly takes its
// off-screen driver, whose windows nobody sees: that is no desktop.
bool OnADesktop()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

std::string WindowTitle(const DisplayConfig& config)
{
    std::string title = program_invocation_short_name;
    title += " - velt " + std::to_string(config.width) + "x" + std::to_string(config.height);
    return title;
}

class SdlBackend final : public DisplayBackend {
public:
    ~SdlBackend() override
    {
        if (texture_ != nullptr)
            SDL_DestroyTexture(texture_);
        if (renderer_ != nullptr)
            SDL_DestroyRenderer(renderer_);
        if (window_ != nullptr)
            SDL_DestroyWindow(window_);
        if (videoStarted_)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool Open(const DisplayConfig& config) override
    {
        if (OpenWindow(config))
            return true;
        // The in-memory display stands in; a person who expected a window
        // learns why there is none.
        std::fprintf(stderr, "velt: the desktop window did not open (%s); drawing on the in-memory display\n",
                     SDL_GetError());
        return false;
    }

    bool OpenWindow(const DisplayConfig& config)
    {
        config_ = config;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return false;
        videoStarted_ = true;
        if (!OnADesktop()) {
            SDL_SetError("no display server answered; SDL fell back to its %s driver", SDL_GetCurrentVideoDriver());
            return false;
        }

        scale_ = ScaleFromEnvironment();
        if (scale_ == 0) {
            SDL_Rect usable = {0, 0, 0, 0};
            if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
                SDL_GetDisplayBounds(0, &usable);
            scale_ = std::max(1, std::min(usable.w / config.width, usable.h / config.height));
        }
        SDL_DisplayMode mode;
        period_ = RefreshPeriod(SDL_GetCurrentDisplayMode(0, &mode) == 0 ? mode.refresh_rate : 0);

        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0"); // whole pixels, no smoothing
        window_ = SDL_CreateWindow(WindowTitle(config).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   config.width * scale_, config.height * scale_, SDL_WINDOW_SHOWN);
        if (window_ == nullptr)
            return false;
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (renderer_ == nullptr)
            return false;
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, config.width,
                                     config.height);
        if (texture_ == nullptr)
            return false;
        ShowPanel();
        return true;
    }

    void Pump() override
    {
        HandleEvents();
        // A new frame waits for its slot at the refresh rate, then shows.
        if (PanelChanged()) {
            if (Clock::now() < nextSlot_)
                std::this_thread::sleep_until(nextSlot_);
            ShowPanel();
        }
    }

    bool WaitForInput(std::uint32_t timeoutMs) override
    {
        if (PanelChanged())
            ShowPanel();
        SDL_WaitEventTimeout(nullptr, static_cast<int>(timeoutMs));
        return true;
    }

    void Tick() override
    {
        // Called on every clock read: cheap unless a slot has come round,
        // and then at most once a period while nothing new is there to show.
        // Such a look leaves the slot where it is: a frame flipped just after
        // it still shows in its slot rather than a period later.
        const Clock::time_point now = Clock::now();
        if (now < nextSlot_ || now < nextLook_)
            return;
        nextLook_ = now + period_;
        HandleEvents();
        if (PanelChanged())
            ShowPanel();
    }

    void Present() override { ShowPanel(); }

    void PaintDue() override
    {
        // A paint after one that showed nothing new waits for the next
        // refresh slot, so a program redrawing an unchanged picture (waiting
        // for a tap) sleeps instead of spinning.
        // The wait keeps to the presents' own cadence, so pacing the paints
        // never pushes a frame out of its slot.
        if (!shownSincePaint_) {
            const Clock::time_point now = Clock::now();
            Clock::time_point slot = nextSlot_;
            if (slot <= now)
                slot += ((now - slot) / period_ + 1) * period_;
            std::this_thread::sleep_until(slot);
        }
        shownSincePaint_ = false;
    }

    void ShowIcon(const std::uint32_t* argb, int width, int height) override
    {
        // SDL copies the pixels; the surface only lends them for the call.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(argb), width, height,
                                                                  32, width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (surface == nullptr)
            return;
        SDL_SetWindowIcon(window_, surface);
        SDL_FreeSurface(surface);
    }

private:
    void HandleEvents()
    {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            switch (event.type) {
            case SDL_QUIT:
                PostInputMessage(WM_CLOSE, 0, 0);
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                    PostInputMessage(WM_CLOSE, 0, 0);
                else if (event.window.event == SDL_WINDOWEVENT_EXPOSED)
                    ShowPanel();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT) {
                    buttonDown_ = true;
                    PostInputMessage(WM_LBUTTONDOWN, 1, Position(event.button.x, event.button.y));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT && buttonDown_) {
                    buttonDown_ = false;
                    PostInputMessage(WM_LBUTTONUP, 0, Position(event.button.x, event.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                if (buttonDown_)
                    PostInputMessage(WM_MOUSEMOVE, 1, Position(event.motion.x, event.motion.y));
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const WPARAM code = KeyCode(event.key.keysym.sym);
                if (code != 0)
                    PostInputMessage(event.type == SDL_KEYDOWN ? WM_KEYDOWN : WM_KEYUP, code, 0);
                break;
            }
            default:
                break;
            }
        }
    }

    // The window position as a logical screen position: x in the low 16
    // bits, y in the high 16, both kept on the screen.
    LPARAM Position(int windowX, int windowY) const
    {
        const int x = std::clamp(windowX / scale_, 0, config_.width - 1);
        const int y = std::clamp(windowY / scale_, 0, config_.height - 1);
        return static_cast<LPARAM>(static_cast<std::uint32_t>(x) | (static_cast<std::uint32_t>(y) << 16));
    }

    bool PanelChanged()
    {
        pixels_ = ScreenPixels();
        return pixels_ != shown_;
    }

    void ShowPanel()
    {
        if (texture_ == nullptr)
            return;
        nextSlot_ = NextPresentSlot(Clock::now(), nextSlot_, period_);
        pixels_ = ScreenPixels();
        const auto expected = static_cast<std::size_t>(config_.width) * static_cast<std::size_t>(config_.height);
        if (pixels_.size() == expected)
            SDL_UpdateTexture(texture_, nullptr, pixels_.data(), config_.width * 2);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
        shown_.swap(pixels_);
        shownSincePaint_ = true;
    }

    DisplayConfig config_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool videoStarted_ = false;
    bool buttonDown_ = false;
    bool shownSincePaint_ = true;
    int scale_ = 1;
    using Clock = PacingClock;
    Clock::duration period_ = RefreshPeriod(60);
    Clock::time_point nextSlot_; // when the next present may happen
    Clock::time_point nextLook_; // when a clock read may next look for events and frames
    std::vector<std::uint16_t> pixels_; // the panel as last read
    std::vector<std::uint16_t> shown_;  // the panel as last shown
};

std::unique_ptr<DisplayBackend> CreateSdlBackend()
{
    return std::make_unique<SdlBackend>();
}

// Whether a desktop is there, without opening a window: a display server is
// named in the environment and SDL's video starts on it.
bool SdlDesktopThere()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0'))
        return false;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0))
        return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    const bool there = OnADesktop();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return there;
}

const bool registered = RegisterDesktopBackend(&CreateSdlBackend, &SdlDesktopThere);

} // namespace
} // namespace plat::detail
