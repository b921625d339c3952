// The reason of the latest start-up or loading call on this thread, for
// fx::LastError. Set where a call fails, cleared where one succeeds; the
// public answer (false, an empty image) stays what it is.
#pragma once

#include <string>

namespace fx_impl {

void SetLastError(std::string message);
void ClearLastError();

} // namespace fx_impl
