// Which instruction set the hot pixel loops run on: the toolkit's drawing
// loops and the imaging service's resampler alike.
//
// Every fast loop has a plain version beside it that computes the same
// pixels; the vector versions are only faster. The choice is made once, on
// first use, from what the processor can run: AVX2 where it is there, else
// SSE2 (always there on x86-64), NEON on 64-bit ARM. The environment
// variable VELT_SIMD forces a choice for testing and comparison:
//   off (or plain)   the plain loops
//   sse2, avx2, neon that set, when the build and the processor have it;
//                    otherwise the best set below it that they have
// Any other value counts as unset.
#pragma once

namespace plat {

// Ordered from least to most capable within each architecture.
enum class Simd { Plain, Sse2, Avx2, Neon };

// True when this build carries code for the set and the processor runs it.
bool SimdAvailable(Simd simd);

// The set in force, decided on the first call and kept.
Simd ChosenSimd();

// The set a VELT_SIMD value asks for, given what is available.
Simd SimdForRequest(const char* request);

const char* SimdName(Simd simd);

} // namespace plat
