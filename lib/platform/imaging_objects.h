// Entry points of the imaging service inside the platform: the component
// runtime makes the factory through NewImagingFactory, and tools or fuzz
// targets can open an image from bytes without a file.
#pragma once

#include "platform/imaging.h"

#include <cstdint>
#include <vector>

namespace plat::imaging {

// A new factory with one reference, or null when memory runs out.
ImagingFactory* NewImagingFactory();

// An image object over the bytes of a file, as CreateImageFromFile makes
// one after reading the file: fails when no decoder understands the headers
// or the picture is over the size limits.
HRESULT OpenImageFromBuffer(std::vector<std::uint8_t> bytes, ImageObject** image);

} // namespace plat::imaging
