// Pieces of the drawing API's fuzz target (api_fuzzer.cpp) that the
// transitions need: a clock that the input drives and a frame callback that
// the input scripts.
#pragma once

#include "fuzz_input.h"

#include <velt/velt.h>

#include <cstddef>
#include <cstdint>

namespace velt_fuzz {

// The harness's millisecond clock (see api_effects.cpp): ArmClock sets its
// start for the next transition; FuzzClock is the hook that reads it.
void ArmClock(std::uint32_t start);
std::uint32_t FuzzClock();

// One transition chosen by the input, on three of the four image slots
// (which may be one and the same image); its arguments are read from the
// input also when it is not `run`.
void RunEffect(fx::Image* images, FuzzInput& in, bool run);

// Text and shapes on a device context: one call chosen by the input, its
// arguments read also when it is not `run`. ResetDrawingObjects deletes the
// fonts, pens and brushes the calls made.
void RunDrawing(HDC dc, FuzzInput& in, bool run);
void ResetDrawingObjects();

int RunApiInput(const std::uint8_t* data, std::size_t size);

} // namespace velt_fuzz
