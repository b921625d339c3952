// The present worker, shared by Flip and the transitions.
#pragma once

#include "core/rect.h"

namespace fx_impl {

// Copies the back-buffer area (on the screen) into the screen buffer, in
// the panel's layout. Nothing happens while a buffer is missing.
void PresentRect(const Rect& area);

} // namespace fx_impl
