#include "core/last_error.h"

#include <velt/velt.h>

#include <utility>

namespace fx_impl {
namespace {
thread_local std::string lastError;
} // namespace

void SetLastError(std::string message)
{
    lastError = std::move(message);
}

void ClearLastError()
{
    lastError.clear();
}

} // namespace fx_impl

namespace fx {

const char* LastError()
{
    return fx_impl::lastError.c_str();
}

} // namespace fx
