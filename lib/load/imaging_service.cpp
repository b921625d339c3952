// Start-up and shut-down of the platform's imaging service.
#include "core/context.h"
#include "load/load.h"

namespace fx_impl {

bool ImagingStartup()
{
    if (context.imagingFactory)
        ImagingShutdown();
    // Already initialised on this thread is as good as initialised now.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    void* factory = nullptr;
    const HRESULT result =
        CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_ImagingFactory, &factory);
    context.imagingFactory = static_cast<ImagingFactory*>(factory);
    return result == S_OK;
}

bool ImagingShutdown()
{
    if (!context.imagingFactory)
        return false;
    context.imagingFactory->Release();
    CoUninitialize();
    context.imagingFactory = nullptr;
    return true;
}

} // namespace fx_impl
