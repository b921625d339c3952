#include "shell/shell.h"

#include <cwchar>

namespace shell {

wchar_t installFolder[kPathCapacity] = {};
wchar_t assetPath[kPathCapacity] = {};

void ReadInstallFolder(wchar_t* buffer, std::uint32_t size)
{
    const std::uint32_t capacity = size / sizeof(wchar_t);
    if (buffer == nullptr || capacity == 0)
        return;

    HKEY key = nullptr;
    // The key stays open: the program reads it once and ends long before a
    // handle would matter.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Talvero\\VELT\\", 0, KEY_READ, &key) == ERROR_SUCCESS) {
        std::uint32_t type = 0;
        std::uint32_t length = size;
        RegQueryValueExW(key, L"VELT_PATH", nullptr, &type, reinterpret_cast<std::uint8_t*>(buffer), &length);
    }
    // Whatever the registry left, the text ends inside the buffer.
    buffer[capacity - 1] = L'\0';

    // A missing value leaves the buffer empty, which becomes "\": the root.
    // A folder that fills the buffer gets no backslash rather than one past
    // its end; its asset paths cannot fit anyway and will fail to load.
    const std::size_t length = std::wcslen(buffer);
    if ((length == 0 || buffer[length - 1] != L'\\') && length + 1 < capacity) {
        buffer[length] = L'\\';
        buffer[length + 1] = L'\0';
    }
}

const wchar_t* BuildAssetPath(const wchar_t* resource)
{
    const std::size_t folderLength = std::wcslen(installFolder);
    const std::size_t resourceLength = std::wcslen(resource);
    if (folderLength + resourceLength >= static_cast<std::size_t>(kPathCapacity)) {
        assetPath[0] = L'\0';
        return assetPath;
    }
    std::wmemcpy(assetPath, installFolder, folderLength);
    std::wmemcpy(assetPath + folderLength, resource, resourceLength);
    assetPath[folderLength + resourceLength] = L'\0';
    return assetPath;
}

bool LoadPicture(fx::Image& image, const wchar_t* resource, double scaleX, double scaleY)
{
    BuildAssetPath(resource);
    return fx::LoadImageW(image, assetPath, scaleX, scaleY, InterpolationHintAveraging, fx::LoadWholePicture);
}

} // namespace shell
