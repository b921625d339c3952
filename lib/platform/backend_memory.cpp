#include "platform/backend.h"

namespace plat::detail {
namespace {

// Shows nothing and hears nothing: all input comes from injection, so when
// the queue is empty nothing more can ever arrive.
class MemoryBackend final : public DisplayBackend {
public:
    bool Open(const DisplayConfig&) override { return true; }
    void Pump() override {}
    bool WaitForInput(std::uint32_t) override { return false; }
    void Tick() override {}
    void Present() override {}
};

struct DesktopRegistration {
    DesktopBackendFactory factory = nullptr;
    DesktopProbe probe = nullptr;
};

// A function-local record, so that a registration from another file's static
// initialiser finds it constructed whatever the order of initialisation.
DesktopRegistration& Registration()
{
    static DesktopRegistration registration;
    return registration;
}

} // namespace

std::unique_ptr<DisplayBackend> CreateMemoryBackend() { return std::make_unique<MemoryBackend>(); }

bool RegisterDesktopBackend(DesktopBackendFactory factory, DesktopProbe probe)
{
    Registration() = {factory, probe};
    return true;
}

DesktopBackendFactory DesktopFactory() { return Registration().factory; }

bool DesktopThere()
{
    const auto& r = Registration();
    return r.factory != nullptr && r.probe != nullptr && r.probe();
}

} // namespace plat::detail
