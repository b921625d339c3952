#include "core/last_error.h"

#include <velt/velt.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace fx_impl {
namespace {

// A plain buffer, not a std::string: a thread-local object with a destructor
// makes the C runtime keep the library loaded for as long as the thread
// lives, so the library could no longer be unloaded once a start-up ran.
// One line names a file and a cause; a longer one is cut.
constexpr std::size_t kCapacity = 1024;
thread_local char lastError[kCapacity];

} // namespace

void SetLastError(std::string message)
{
    std::size_t length = std::min(message.size(), kCapacity - 1);
    // Cut only between UTF-8 characters, never inside one.
    while (length > 0 && length < message.size() && (static_cast<unsigned char>(message[length]) & 0xC0) == 0x80)
        --length;
    std::memcpy(lastError, message.data(), length);
    lastError[length] = '\0';
}

void ClearLastError()
{
    lastError[0] = '\0';
}

} // namespace fx_impl

namespace fx {

const char* LastError()
{
    return fx_impl::lastError;
}

} // namespace fx
