// The loader's fuzz target, shared by the four formats: the input is a small
// header of load arguments followed by the bytes of a picture file.
//
//   byte 0      bit 0: scale overload (else the size overload)
//               bit 1: the record already holds a picture with an alpha plane
//               bit 2: draw the result onto the back buffer afterwards
//               bit 3: load the same file a second time into the record
//   bytes 1-2   load flags (little-endian)
//   bytes 3-4   width, signed;  bytes 5-6  height, signed
//   byte 7      size overload: bits 0-2 and 3-5 pick a special width and
//               height (INT_MAX, 16385, ...) instead of the given ones;
//               scale overload: bits 0-2 the hint (unknown ones too),
//               bits 3-7 the scale factors (width / 64 and height / 64, or
//               NaN, infinities, huge and tiny factors)
//   bytes 8...  the file
//
// The file goes through LoadImageW itself, from a file in a folder of the
// fuzzing process that stands for the device root. Inputs whose bitmap
// would be legal but over a megapixel are rejected unrun, for speed (see
// SlowButLegal), and so are files whose picture is over a megapixel; the
// ones over the limits run. With VELT_FUZZ_LARGE=1 in the environment
// (scripts/fuzz.sh runs each loader so as "<target>@large", with a small
// VELT_LOAD_MEMORY) every input runs, large headers included, and the
// load's memory budget is what keeps them bounded.
#pragma once

#include "platform/picture.h"

#include <cstddef>
#include <cstdint>

namespace velt_fuzz {

constexpr std::size_t kLoadHeaderBytes = 8;

// Runs one input whose file must be of `format`; others are rejected (-1)
// so that the corpus of a format keeps to it.
int RunLoadInput(plat::imaging::FileFormat format, const std::uint8_t* data, std::size_t size);

} // namespace velt_fuzz
