// Entry points of the imaging service inside the platform: the component
// runtime makes the factory through NewImagingFactory, the toolkit's loader
// opens host files and asks what a bitmap would cost, and tools or fuzz
// targets can open an image from bytes without a file.
#pragma once

#include "platform/imaging.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plat::imaging {

// A new factory with one reference, or null when memory runs out.
ImagingFactory* NewImagingFactory();

// An image object over the bytes of a file, as CreateImageFromFile makes
// one: fails when no decoder understands the headers or the picture is over
// the size limits.
HRESULT OpenImageFromBuffer(std::vector<std::uint8_t> bytes, ImageObject** image);

// An image object over a file named as the host names it (UTF-8, '/'
// separated, relative to the working folder), without the device root or
// any mapping of the system's paths.
HRESULT OpenImageFromHostFile(const std::string& hostName, ImageObject** image);

// The memory a bitmap of the image at width x height with the hint would
// take at its peak (decoder, resampler and the bitmap itself), and whether
// it can be made at all: the result CreateBitmapFromImage would give for
// the file's headers and the budgets (IMAGING_E_OVER_WORK_BUDGET, ...).
// Reads the file's headers (and a JPEG's markers) but decodes nothing.
HRESULT EstimateBitmap(ImageObject* image, std::uint32_t width, std::uint32_t height, InterpolationHint hint,
                       std::uint64_t* bytes);

} // namespace plat::imaging
