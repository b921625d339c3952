// Spans of blends: the per-pixel rules of the drawing workers and the
// blended fill, a whole row at a time.
//
// Each instruction set has its own set of these loops (blend_rows_*.cpp)
// with one signature (BlendRowKernels in core/pixel_kernels.h); the plain set goes through the blend tables exactly
// as BlendPixels does, the vector sets use the per-channel formula
//     floor((F * (32 - L) + S * L + 16) / 32)
// which the tables equal for every level and every pair of channel values,
// so every set writes the same pixels.
//
// Levels outside 0..32 count as the nearest end of the scale, in the
// constant level and in every alpha-plane byte alike, so that no set reads
// outside its tables or lanes. Spans of n <= 0 pixels do nothing. Source
// and target spans may not overlap unless they are the same span.
#pragma once

#include "core/pixel_kernels.h"
