/*
 * Picks the instruction set for the vector loops. ChosenSimd reads VELT_SIMD once and hands it to
 * SimdForRequest. That maps off or plain to Plain, a named set to itself or the next set down that
 * SimdAvailable accepts, and no value or an unknown one to BestAvailable. SimdAvailable decides
 * from the architecture the build targets, plus a processor query for AVX2.
 */
#include "platform/simd_choice.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace plat {
namespace {

Simd BestAvailable()
{
    // Tried from most to least capable; on x86-64 the Neon case is compiled out and fails, on
    // 64-bit ARM the x86 cases do, so the result is Avx2 or Sse2 there and Neon here.
    for (Simd s : {Simd::Avx2, Simd::Neon, Simd::Sse2}) {
        if (SimdAvailable(s)) {
            return s;
        }
    }
    return Simd::Plain;
}

} // namespace

bool SimdAvailable(Simd simd)
{
    switch (simd) {
    case Simd::Plain:
        return true;
#if defined(__x86_64__)
    case Simd::Sse2:
        return true;
    case Simd::Avx2:
        return __builtin_cpu_supports("avx2") != 0;
#elif defined(__aarch64__)
    case Simd::Neon:
        return true;
#endif
    default:
        return false;
    }
}

Simd SimdForRequest(const char* request)
{
    if (request == nullptr) {
        return BestAvailable();
    }
    if (std::strcmp(request, "off") == 0 || std::strcmp(request, "plain") == 0) {
        return Simd::Plain;
    }
    // A set the processor lacks falls back to the next one down rather than
    // to an instruction it would fault on.
    if (std::strcmp(request, "avx2") == 0) {
        // On x86-64 without AVX2 the recursive call settles on Sse2; on any other build it ends at
        // Plain.
        return SimdAvailable(Simd::Avx2) ? Simd::Avx2 : SimdForRequest("sse2");
    }
    if (std::strcmp(request, "sse2") == 0) {
        return SimdAvailable(Simd::Sse2) ? Simd::Sse2 : Simd::Plain;
    }
    if (std::strcmp(request, "neon") == 0) {
        return SimdAvailable(Simd::Neon) ? Simd::Neon : Simd::Plain;
    }
    return BestAvailable();
}

Simd ChosenSimd()
{
    // The static is initialised on the first call only, so later changes to VELT_SIMD have no
    // effect.
    static const Simd chosen = SimdForRequest(std::getenv("VELT_SIMD"));
    return chosen;
}

const char* SimdName(Simd simd)
{
    switch (simd) {
    case Simd::Sse2:
        return "sse2";
    case Simd::Avx2:
        return "avx2";
    case Simd::Neon:
        return "neon";
    default:
        return "plain";
    }
}

} // namespace plat
