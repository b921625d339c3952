// The component runtime, as far as the platform's services need it: a
// per-thread initialisation count and the creation of the one class it
// serves, the imaging factory.
#include "platform/imaging.h"
#include "platform/imaging_objects.h"
#include "platform/platform_state.h"

namespace {

constexpr HRESULT kFalse = 1; // success, but the thread was initialised already
constexpr HRESULT kNoInterface = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT kNoAggregation = static_cast<HRESULT>(0x80040110u);
constexpr HRESULT kClassNotRegistered = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT kNotInitialised = static_cast<HRESULT>(0x800401F0u);

// Calls to CoInitializeEx not yet matched by CoUninitialize on this thread.
thread_local int initialisations = 0;

} // namespace

HRESULT CoInitializeEx(void* reserved, std::uint32_t model)
{
    if (reserved != nullptr || model != COINIT_MULTITHREADED)
        return E_INVALIDARG;
    return initialisations++ == 0 ? S_OK : kFalse;
}

void CoUninitialize()
{
    if (initialisations > 0)
        --initialisations;
}

HRESULT CoCreateInstance(const Guid& classId, void* outer, std::uint32_t context, const Guid& interfaceId,
                         void** object)
{
    if (!object)
        return E_INVALIDARG;
    *object = nullptr;
    if (initialisations == 0)
        return kNotInitialised;
    if (outer != nullptr)
        return kNoAggregation;
    if (!(classId == CLSID_ImagingFactory) || (context & CLSCTX_INPROC_SERVER) == 0)
        return kClassNotRegistered;
    if (!(interfaceId == IID_ImagingFactory))
        return kNoInterface;
    if (plat::detail::ActiveFailures().imagingFactory)
        return kClassNotRegistered;
    ImagingFactory* factory = plat::imaging::NewImagingFactory();
    if (!factory)
        return E_OUTOFMEMORY;
    *object = factory;
    return S_OK;
}
