// Device contexts of the in-memory display: a view of RGB565 pixels through
// which the platform's pixel and rectangle-copy operations work.
//   memory DC   over an off-screen surface's W x H linear pixels
//   screen DC   over the panel as a person sees it (logical coordinates),
//               optionally offset and cut to a window's rectangle
#pragma once

#include <velt/platform.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace plat::detail {

HDC CreateMemoryDC(std::shared_ptr<std::vector<std::uint16_t>> pixels, int width, int height);
// (left, top): the DC's origin on the screen; width x height: its extent.
HDC CreateScreenDC(int left, int top, int width, int height);
bool DestroyDC(HDC dc);

} // namespace plat::detail
