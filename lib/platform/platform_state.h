// State of the platform shared between its parts (display, window manager,
// imaging service). Not part of any public header.
#pragma once

#include <velt/platform_control.h>

namespace plat::detail {

// The failures a test has asked for; all false normally.
const Failures& ActiveFailures();

} // namespace plat::detail
