// The millisecond clocks. Both count milliseconds of the host's monotonic
// clock in 32 bits, wrapping every 49.7 days like the device's tick counter;
// callers take differences only. A test may put its own clock in place with
// plat::SetClockHook.
#include "platform/backend.h"
#include "platform/platform_state.h"

#include <chrono>
#include <thread>

namespace plat::detail {
namespace {

std::function<std::uint32_t()>& Hook()
{
    static std::function<std::uint32_t()> hook;
    return hook;
}

// The backend's tick may itself read the clock (a desktop backend timing its
// presents); it is not called again from inside.
bool inTick = false;

void TickBackend()
{
    if (inTick)
        return;
    inTick = true;
    ActiveBackend().Tick();
    inTick = false;
}

std::uint32_t Now()
{
    Display(); // the first use configures the platform
    TickBackend();
    if (Hook())
        return Hook()();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms.count()));
}

} // namespace

void ResetClock() { Hook() = nullptr; }

} // namespace plat::detail

std::uint32_t timeGetTime() { return plat::detail::Now(); }

std::uint32_t GetTickCount() { return plat::detail::Now(); }

void Sleep(std::uint32_t milliseconds)
{
    plat::detail::TickBackend();
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

namespace plat {

void SetClockHook(std::function<std::uint32_t()> hook)
{
    detail::Display();
    detail::Hook() = std::move(hook);
}

void ClearClockHook() { detail::Hook() = nullptr; }

} // namespace plat
