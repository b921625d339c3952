#include "shell/shell.h"

namespace shell {

int RandomBetween(int lo, int hi, int r)
{
    if (r < 0)
        r = 0;
    if (r > PLATFORM_RAND_MAX)
        r = PLATFORM_RAND_MAX;
    // In double throughout, so that hi - lo cannot overflow; the result lies
    // in lo..hi and reaches hi only for r = 32767.
    const double value = static_cast<double>(lo) +
                         (static_cast<double>(hi) - static_cast<double>(lo)) * static_cast<double>(r) / 32767.0;
    return static_cast<int>(value);
}

int RandomBetween(int lo, int hi)
{
    return RandomBetween(lo, hi, PlatformRand());
}

} // namespace shell
