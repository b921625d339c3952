#include "shell/shell.h"

#include <velt/platform_control.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <string>
#include <vector>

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
    const bool loaded = fx::LoadImageW(image, assetPath, scaleX, scaleY, InterpolationHintAveraging, fx::LoadWholePicture);
    if (!loaded)
        NoteMissingPicture(resource);
    return loaded;
}

namespace {

struct MissingPictures {
    std::vector<std::wstring> pending;
    std::vector<std::wstring> reported;
};

MissingPictures& Missing()
{
    static MissingPictures missing;
    return missing;
}

std::string Narrow(std::wstring_view text)
{
    std::string narrow;
    for (wchar_t c : text)
        narrow += c > 0 && c < 0x80 ? static_cast<char>(c) : '?';
    return narrow;
}

} // namespace

void NoteMissingPicture(const wchar_t* resource)
{
    auto& missing = Missing();
    const std::wstring name = resource;
    for (const auto* list : {&missing.pending, &missing.reported})
        for (const auto& known : *list)
            if (known == name)
                return;
    missing.pending.push_back(name);
}

void ReportMissingPictures()
{
    auto& missing = Missing();
    if (missing.pending.empty())
        return;
    // The pictures by file name, in the host folder of the first one.
    std::string names;
    std::wstring folder;
    for (const auto& resource : missing.pending) {
        const auto slash = resource.find_last_of(L'\\');
        if (folder.empty())
            folder = std::wstring(installFolder) + resource.substr(0, slash == std::wstring::npos ? 0 : slash);
        if (!names.empty())
            names += ", ";
        names += Narrow(slash == std::wstring::npos ? resource : resource.substr(slash + 1));
        missing.reported.push_back(resource);
    }
    missing.pending.clear();
    // A folder no host path stands for is named as it is. (Appended, not
    // added: GCC 12 at -O3 sees a false overlap in "x" + std::string.)
    std::string host = plat::MapPath(folder);
    if (host.empty()) {
        host = '"';
        host += Narrow(folder);
        host += '"';
    }
    std::fprintf(stderr,
                 "%s: pictures not loaded: %s from %s; point the demos at the folder that holds their Resources"
                 " with `velt_demo_folder FOLDER`, or at a registry file that names it with VELT_REGISTRY=FILE"
                 " (registry now: %s)\n",
                 program_invocation_short_name, names.c_str(), host.c_str(), plat::RegistryFile().c_str());
}

void UseRegistryBesideProgram()
{
    const char* named = std::getenv("VELT_REGISTRY");
    if (named != nullptr && *named != '\0')
        return;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Talvero\\VELT\\", 0, KEY_READ, &key) == ERROR_SUCCESS) {
        std::uint32_t size = 0;
        const bool valueSet = RegQueryValueExW(key, L"VELT_PATH", nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS;
        RegCloseKey(key);
        if (valueSet)
            return;
    }
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return;
    const auto beside = program.parent_path() / "registry";
    if (std::filesystem::is_regular_file(beside, error))
        plat::SetRegistryFile(beside.string());
}

} // namespace shell
