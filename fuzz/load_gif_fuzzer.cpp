// GIF files through LoadImageW; see load_target.h for the input's layout.
#include "load_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return velt_fuzz::RunLoadInput(plat::imaging::FileFormat::Gif, data, size);
}
