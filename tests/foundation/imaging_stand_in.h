// Start-up and shut-down start and stop the imaging service, which the
// display tests and benchmarks do not use. Weak stand-ins let them link while
// it is absent; the real service takes their place wherever it is linked in.
// Include in exactly one source file of a program.
#pragma once

namespace fx_impl {
__attribute__((weak)) bool ImagingStartup()
{
    return true;
}
__attribute__((weak)) bool ImagingShutdown()
{
    return true;
}
} // namespace fx_impl
