// What a target does with an input, printed when VELT_FUZZ_TRACE is set in
// the environment (for reading a reproducer; never while fuzzing).
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace velt_fuzz {

inline bool Tracing()
{
    static const bool on = std::getenv("VELT_FUZZ_TRACE") != nullptr;
    return on;
}

__attribute__((format(printf, 1, 2))) inline void Trace(const char* format, ...)
{
    if (!Tracing())
        return;
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
}

} // namespace velt_fuzz
