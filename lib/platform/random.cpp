// The platform's pseudo-random generator: the portable one that the C
// standard gives as its example, so that a seed gives the same sequence on
// every machine. Only bits 16-30 of the state reach the result, and those
// depend only on the low 31 bits, so 32-bit state arithmetic is exact.
#include <velt/platform.h>

namespace {
std::uint32_t next = 1;
}

int PlatformRand()
{
    next = next * 1103515245u + 12345u;
    return static_cast<int>((next / 65536u) % 32768u);
}

void PlatformSrand(unsigned int seed) { next = seed; }
