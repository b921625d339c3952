// File search: the entries of one folder whose names match a pattern with
// '*' (any run of characters) and '?' (one character) in its last component,
// without regard to case, as the device's file system compares names. The
// folder part is mapped like any system path (see path_mapping.cpp). The
// matches are taken when the search starts, "." and ".." left out, and come
// in a fixed order: by name ignoring case, then by the exact name.
#include "platform/platform_state.h"
#include "platform/text.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace plat::detail {
namespace {

namespace fs = std::filesystem;

struct Found {
    std::wstring name;
    std::wstring folded;
    std::uint32_t attributes;
    std::uint64_t size;
};

struct Search {
    std::vector<Found> entries;
    std::size_t next = 0;
};

std::map<std::uintptr_t, Search>& Searches()
{
    static std::map<std::uintptr_t, Search> searches;
    return searches;
}

// Glob match of folded text; a '*' remembers where to resume when the rest
// fails, which keeps the match linear in practice and never recursive.
bool Matches(std::wstring_view pattern, std::wstring_view name)
{
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t star = std::wstring_view::npos;
    std::size_t resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == L'?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == L'*') {
            star = p++;
            resume = n;
        } else if (star != std::wstring_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*')
        ++p;
    return p == pattern.size();
}

void Fill(const Found& entry, WIN32_FIND_DATAW* data)
{
    data->dwFileAttributes = entry.attributes;
    data->nFileSize = entry.size;
    // Every name fits the record (longer ones are never collected), and the
    // rest of the record is zeros.
    std::copy_n(entry.name.data(), entry.name.size(), data->cFileName);
    std::fill(data->cFileName + entry.name.size(), data->cFileName + MAX_PATH, L'\0');
}

std::vector<Found> Collect(std::wstring_view pattern)
{
    const auto separator = pattern.find_last_of(L"\\/");
    const std::wstring folder = separator == std::wstring_view::npos ? std::wstring()
                                                                     : std::wstring(pattern.substr(0, separator + 1));
    const std::wstring wanted = FoldCase(separator == std::wstring_view::npos ? pattern : pattern.substr(separator + 1));
    std::vector<Found> found;
    if (wanted.empty())
        return found;
    const std::string mapped = MapPath(folder);
    const fs::path hostFolder = mapped.empty() ? fs::path(".") : fs::path(mapped);
    std::error_code error;
    for (fs::directory_iterator it(hostFolder, error); !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::wstring name = FromUtf8(it->path().filename().string());
        // A name that does not fit the record is left out: cut, it would
        // name some other file.
        if (name == L"." || name == L".." || name.size() >= MAX_PATH)
            continue;
        std::wstring folded = FoldCase(name);
        if (!Matches(wanted, folded))
            continue;
        std::error_code entryError;
        const bool directory = it->is_directory(entryError);
        const std::uint64_t size = directory ? 0 : it->file_size(entryError);
        found.push_back({name, std::move(folded), directory ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL,
                         entryError ? 0 : size});
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.folded != b.folded ? a.folded < b.folded : a.name < b.name;
    });
    return found;
}

} // namespace
} // namespace plat::detail

HANDLE FindFirstFileW(const wchar_t* pattern, WIN32_FIND_DATAW* data)
{
    using namespace plat::detail;
    if (pattern == nullptr || data == nullptr)
        return INVALID_HANDLE_VALUE;
    // An over-long pattern finds nothing rather than searching a shorter one.
    const std::size_t length = BoundedLength(pattern, plat::kMaxPathLength + 1);
    if (length > plat::kMaxPathLength)
        return INVALID_HANDLE_VALUE;
    Search search;
    search.entries = Collect(std::wstring_view(pattern, length));
    if (search.entries.empty())
        return INVALID_HANDLE_VALUE;
    Fill(search.entries[0], data);
    search.next = 1;
    const std::uintptr_t value = NewHandleValue();
    Searches().emplace(value, std::move(search));
    return MakeHandle<HANDLE>(value);
}

bool FindNextFileW(HANDLE handle, WIN32_FIND_DATAW* data)
{
    using namespace plat::detail;
    auto& searches = Searches();
    const auto it = searches.find(HandleValue(handle));
    if (it == searches.end() || data == nullptr || it->second.next >= it->second.entries.size())
        return false;
    Fill(it->second.entries[it->second.next++], data);
    return true;
}

bool FindClose(HANDLE handle) { return plat::detail::Searches().erase(plat::detail::HandleValue(handle)) != 0; }
