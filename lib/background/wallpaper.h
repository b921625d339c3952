// The platform's standard wallpaper files, tried in order when the desktop
// settings name none that can be loaded.
#pragma once

#include <array>

namespace fx_impl {

// A path of at most 63 wide characters and its terminating zero; an empty
// slot starts with the zero.
using WallpaperSlot = std::array<wchar_t, 64>;
// 80 slots: 48 paths, then empty slots.
using WallpaperTable = std::array<WallpaperSlot, 80>;

const WallpaperTable& PortraitWallpapers();
const WallpaperTable& LandscapeWallpapers();

} // namespace fx_impl
