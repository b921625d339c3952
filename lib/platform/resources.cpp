// Icon resources of the running program, and LoadIconW.
#include "platform/resources.h"

#include "platform/platform_state.h"

#include <map>
#include <memory>

namespace plat::detail {
namespace {

struct IconResource {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    // Filled at the first LoadIconW of the resource; the handle stays the
    // same for the rest of the run.
    HICON handle = nullptr;
    std::unique_ptr<plat::imaging::Picture> picture;
};

// By resource identifier. Registration runs before main, so this is a
// function-local static and touches no other state of the platform.
std::map<int, IconResource>& Icons()
{
    static std::map<int, IconResource> icons;
    return icons;
}

// The icon a program gets when it carries none of that number: icons of the
// system stand in and are never drawn.
HICON StandInIcon() { return MakeHandle<HICON>(0x7E000010u); }

} // namespace

const plat::imaging::Picture* IconPicture(HICON icon)
{
    if (icon == nullptr)
        return nullptr;
    for (const auto& [id, resource] : Icons())
        if (resource.handle == icon)
            return resource.picture.get();
    return nullptr;
}

} // namespace plat::detail

bool AddIconResource(int id, const std::uint8_t* data, std::size_t size)
{
    if (id <= 0 || id > 0xFFFF || data == nullptr || size == 0)
        return false;
    auto& icons = plat::detail::Icons();
    if (icons.count(id) != 0)
        return false;
    icons[id] = {data, size, nullptr, nullptr};
    return true;
}

HICON LoadIconW(HINSTANCE, const wchar_t* name)
{
    const auto value = reinterpret_cast<std::uintptr_t>(name);
    auto& icons = plat::detail::Icons();
    const auto it = value < 0x10000 ? icons.find(static_cast<int>(value)) : icons.end();
    if (it == icons.end())
        return plat::detail::StandInIcon();
    auto& resource = it->second;
    if (resource.handle == nullptr) {
        auto picture = std::make_unique<plat::imaging::Picture>();
        if (plat::imaging::DecodePicture(resource.data, resource.size, 0, 0, picture.get()) &&
            picture->argb != nullptr)
            resource.picture = std::move(picture);
        resource.handle = plat::detail::MakeHandle<HICON>(plat::detail::NewHandleValue());
    }
    return resource.handle;
}
