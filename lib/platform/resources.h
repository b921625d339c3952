// The running program's resources: what it carries besides its code. A
// program registers them from static initialisers of a source file that its
// build writes from the resource files (cmake/program_icon.cmake), the way a
// linker would put them into the program's image; LoadIconW finds them there.
#pragma once

#include "platform/picture.h"

#include <velt/platform.h>

namespace plat::detail {

// The decoded pixels of an icon that LoadIconW gave out for a resource; null
// for the stand-in icon, a handle never given out, or a picture that could
// not be decoded.
const plat::imaging::Picture* IconPicture(HICON icon);

} // namespace plat::detail
