#include "platform/platform_state.h"

namespace plat {
namespace {
Failures activeFailures;
}

void InjectFailures(const Failures& failures)
{
    // Configure first: a configuration made later would clear the request.
    detail::Display();
    activeFailures = failures;
}

namespace detail {
const Failures& ActiveFailures() { return activeFailures; }
} // namespace detail

} // namespace plat
