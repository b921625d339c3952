// velt_demo_folder: writes where the demo programs find their pictures, the
// registry value "VELT_PATH" of "Software\Talvero\VELT\" under the current
// user. Run by `cmake --install` and by the build, usable by hand.
//
//   velt_demo_folder HOST_FOLDER     the folder that holds "Resources"; it is
//                                    written as a system path, relative to
//                                    the device root (VELT_DEVICE_ROOT, "/")
//   velt_demo_folder --system PATH   writes PATH as it is ("\Program Files\x")
//   velt_demo_folder --remove        deletes the value
//   velt_demo_folder --show          prints the value
//
// Options before these: --registry FILE (default VELT_REGISTRY) and
// --device-root DIR (default VELT_DEVICE_ROOT).
#include <velt/platform_control.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

const wchar_t kKey[] = L"Software\\Talvero\\VELT\\";
const wchar_t kValue[] = L"VELT_PATH";

int Usage()
{
    std::fputs("usage: velt_demo_folder [--registry FILE] [--device-root DIR]\n"
               "                        (HOST_FOLDER | --system PATH | --remove | --show)\n",
               stderr);
    return 2;
}

std::wstring Widen(const std::string& text)
{
    std::wstring wide;
    for (unsigned char c : text)
        wide += static_cast<wchar_t>(c);
    return wide;
}

std::string Narrow(const std::wstring& text)
{
    std::string narrow;
    for (wchar_t c : text)
        narrow += c < 0x80 ? static_cast<char>(c) : '?';
    return narrow;
}

// The system path ("\a\b\") of a host folder under the device root, or an
// empty string when the folder lies outside it.
std::wstring SystemPath(const std::string& hostFolder)
{
    std::error_code error;
    const auto root = std::filesystem::weakly_canonical(plat::DeviceRoot(), error);
    const auto folder = std::filesystem::weakly_canonical(std::filesystem::absolute(hostFolder), error);
    if (error)
        return {};
    const auto relative = folder.lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..")
        return {};
    std::wstring path = L"\\";
    if (relative != ".") {
        for (const auto& part : relative) {
            if (part.empty())
                continue;
            path += Widen(part.string());
            path += L'\\';
        }
    }
    return path;
}

HKEY OpenKey()
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kKey, &key) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

} // namespace

int main(int argc, char** argv)
{
    int i = 1;
    for (; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--registry")
            plat::SetRegistryFile(argv[i + 1]);
        else if (option == "--device-root")
            plat::SetDeviceRoot(argv[i + 1]);
        else
            break;
    }
    if (i >= argc)
        return Usage();
    const std::string command = argv[i];

    if (command == "--show") {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
            std::fputs("velt_demo_folder: no install folder is set\n", stderr);
            return 1;
        }
        wchar_t buffer[260] = {};
        std::uint32_t size = sizeof buffer;
        std::uint32_t type = 0;
        const LONG_RESULT result =
            RegQueryValueExW(key, kValue, nullptr, &type, reinterpret_cast<std::uint8_t*>(buffer), &size);
        RegCloseKey(key);
        if (result != ERROR_SUCCESS) {
            std::fputs("velt_demo_folder: no install folder is set\n", stderr);
            return 1;
        }
        buffer[259] = L'\0';
        std::printf("%s\n", Narrow(buffer).c_str());
        return 0;
    }

    HKEY key = OpenKey();
    if (key == nullptr) {
        std::fprintf(stderr, "velt_demo_folder: cannot open the registry %s\n", plat::RegistryFile().c_str());
        return 1;
    }
    LONG_RESULT result = ERROR_SUCCESS;
    if (command == "--remove") {
        result = RegDeleteValueW(key, kValue);
        if (result == ERROR_FILE_NOT_FOUND)
            result = ERROR_SUCCESS;
    } else {
        std::wstring path;
        if (command == "--system") {
            if (i + 1 >= argc) {
                RegCloseKey(key);
                return Usage();
            }
            path = Widen(argv[i + 1]);
        } else {
            path = SystemPath(command);
            if (path.empty()) {
                std::fprintf(stderr, "velt_demo_folder: %s is not under the device root %s\n", command.c_str(),
                             plat::DeviceRoot().c_str());
                RegCloseKey(key);
                return 1;
            }
        }
        result = RegSetValueExW(key, kValue, REG_SZ, path.c_str());
        if (result == ERROR_SUCCESS)
            std::printf("velt_demo_folder: VELT_PATH = %s (in %s)\n", Narrow(path).c_str(),
                        plat::RegistryFile().c_str());
    }
    RegCloseKey(key);
    if (result != ERROR_SUCCESS) {
        std::fprintf(stderr, "velt_demo_folder: cannot write the registry %s\n", plat::RegistryFile().c_str());
        return 1;
    }
    return 0;
}
