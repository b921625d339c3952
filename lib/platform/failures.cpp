#include "platform/platform_state.h"

namespace plat {
namespace {
Failures activeFailures;
}

void InjectFailures(const Failures& failures) { activeFailures = failures; }

namespace detail {
const Failures& ActiveFailures() { return activeFailures; }
} // namespace detail

} // namespace plat
