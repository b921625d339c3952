// How the system's paths map to host file names.
//
//   \Windows\stwater.jpg   ->  <device root>/Windows/stwater.jpg
//   Resources\fox.jpg      ->  Resources/fox.jpg   (from the working folder)
//
// - Wide text becomes UTF-8. '\' separates components ('/' too); a run of
//   separators counts as one, and a separator at the end is dropped.
// - A path that begins with a separator starts at the device root: the host
//   folder named by VELT_DEVICE_ROOT or SetDeviceRoot, "/" by default.
// - Any other path is relative to the working folder of the process.
// - In a path from the device root, "." and ".." are settled by the text
//   alone, and ".." at the root stays there: a device path never reaches
//   above the device root. In a relative path they stay as written.
// - The device's file system ignores case. When the exact path is not there,
//   each component is looked up in its folder without regard to case (the
//   first match in sorted order wins) for as long as the folders exist; the
//   components after the first one that matches nothing are kept as written,
//   so that a new file can be made there.
// - A path longer than kMaxPathLength is refused (it maps to nothing, which
//   opens nothing) rather than cut to a shorter path that may name another.
#include "platform/platform_state.h"
#include "platform/text.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

namespace plat::detail {
namespace {

namespace fs = std::filesystem;

std::optional<std::string>& RootSlot()
{
    static std::optional<std::string> root;
    return root;
}

std::string CleanRoot(std::string root)
{
    if (root.empty())
        return "/";
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    return root;
}

bool Exists(const std::string& path)
{
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

std::string Join(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

// The entry of `folder` whose name equals `name` ignoring case, or nothing.
std::optional<std::string> FindIgnoringCase(const std::string& folder, const std::string& name)
{
    const std::wstring wanted = FoldCase(FromUtf8(name));
    std::error_code error;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), error);
    std::optional<std::string> best;
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::string entry = it->path().filename().string();
        if (FoldCase(FromUtf8(entry)) == wanted && (!best || entry < *best))
            best = std::move(entry);
    }
    return best;
}

std::string Map(std::wstring_view path)
{
    // Refused, never cut: a shorter path could name another, existing file.
    if (path.size() > kMaxPathLength || path.find(L'\0') != std::wstring_view::npos)
        return {};
    const bool fromRoot = !path.empty() && (path.front() == L'\\' || path.front() == L'/');
    std::vector<std::string> parts;
    std::wstring part;
    for (wchar_t c : path) {
        if (c == L'\\' || c == L'/') {
            if (!part.empty())
                parts.push_back(ToUtf8(part));
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(ToUtf8(part));
    if (fromRoot) {
        std::vector<std::string> settled;
        for (auto& p : parts) {
            if (p == "..") {
                if (!settled.empty())
                    settled.pop_back();
            } else if (p != ".") {
                settled.push_back(std::move(p));
            }
        }
        parts = std::move(settled);
    }

    const std::string base = fromRoot ? DeviceRoot() : std::string();
    std::string exact = base;
    for (const auto& p : parts)
        exact = Join(exact, p);
    if (parts.empty() || Exists(exact))
        return exact;

    std::string resolved = base;
    std::size_t i = 0;
    for (; i < parts.size(); ++i) {
        const std::string candidate = Join(resolved, parts[i]);
        if (parts[i] == "." || parts[i] == ".." || Exists(candidate)) {
            resolved = candidate;
            continue;
        }
        const auto match = FindIgnoringCase(resolved, parts[i]);
        if (!match)
            break;
        resolved = Join(resolved, *match);
    }
    for (; i < parts.size(); ++i)
        resolved = Join(resolved, parts[i]);
    return resolved;
}

} // namespace
} // namespace plat::detail

namespace plat {

std::string MapPath(const wchar_t* path)
{
    if (path == nullptr)
        return {};
    // One character past the limit is enough to know the path is too long.
    return detail::Map(std::wstring_view(path, detail::BoundedLength(path, kMaxPathLength + 1)));
}

std::string MapPath(const std::wstring& path) { return detail::Map(path); }

void SetDeviceRoot(const std::string& hostFolder) { detail::RootSlot() = detail::CleanRoot(hostFolder); }

std::string DeviceRoot()
{
    auto& root = detail::RootSlot();
    if (!root) {
        const char* fromEnvironment = std::getenv("VELT_DEVICE_ROOT");
        root = detail::CleanRoot(fromEnvironment != nullptr ? fromEnvironment : "");
    }
    return *root;
}

} // namespace plat
