// The registry: string values of the current user, kept in a UTF-8 text file
// (VELT_REGISTRY or SetRegistryFile; by default ~/.config/velt/registry).
//
//   # comment
//   [Software\Microsoft\Today]
//   Wall=stwater
//   [Software\Talvero\VELT]
//   VELT_PATH=\Program Files\Gallery
//
// - A line "[path]" starts a key; the path is written without leading or
//   trailing backslashes. A line "name=value" is a value of the key above it:
//   the name runs to the first '=', the value to the end of the line (an
//   empty name is the key's default value).
// - Escapes, as %XX in hexadecimal: '%' (%25), line feed (%0A) and carriage
//   return (%0D) everywhere; '=' (%3D) in names and ']' (%5D) in key paths; a
//   name that would begin with '[', '#' or ';' starts with %5B, %23 or %3B.
// - Blank lines and lines beginning with '#' or ';' are ignored, and so is
//   anything malformed: values before the first key, lines without '=',
//   bytes that are not UTF-8 (read as U+FFFD). A missing file is an empty
//   registry.
// - Key paths and value names compare without regard to case; a run of
//   backslashes counts as one, and backslashes at either end do not count
//   ("\Software\Microsoft\Today\" is "Software\Microsoft\Today"). A key
//   exists when it or a key below it has a line of its own.
// - The file is read at every operation (so that edits by other programs
//   show) and written whole, through a temporary file, at every change.
//
// Beneath the current user's file lies a file of system-wide defaults in the
// same form (VELT_SYSTEM_REGISTRY; by default <sysconfdir>/velt/registry,
// /etc/velt/registry for a /usr install; set and empty: none). Reading sees
// its keys and values wherever the user's file has none of its own; changes
// go into the user's file only. This is how installed packages tell every
// user's programs where things are (the demos' install folder) without
// writing into anyone's home.
#include "platform/platform_state.h"
#include "platform/text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace plat::detail {
namespace {

namespace fs = std::filesystem;

constexpr LONG_RESULT ERROR_ACCESS_DENIED = 5;
constexpr LONG_RESULT ERROR_INVALID_HANDLE = 6;
constexpr LONG_RESULT ERROR_INVALID_PARAMETER = 87;
// A registry file larger than this is not read past this point.
constexpr std::streamsize maxFileBytes = 16 << 20;
constexpr std::size_t maxNameLength = 16383;
constexpr std::size_t maxValueLength = 1 << 20;

struct Key {
    std::wstring path;
    std::vector<std::pair<std::wstring, std::wstring>> values;
};

using Hive = std::vector<Key>;

std::optional<std::string>& FileSlot()
{
    static std::optional<std::string> file;
    return file;
}

std::map<std::uintptr_t, std::wstring>& OpenKeys()
{
    static std::map<std::uintptr_t, std::wstring> keys;
    return keys;
}

std::wstring Normalised(std::wstring_view path)
{
    std::wstring out;
    for (wchar_t c : path) {
        if (c == L'\\') {
            if (!out.empty() && out.back() != L'\\')
                out += c;
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == L'\\')
        out.pop_back();
    return out;
}

// --- The file ---------------------------------------------------------------

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::wstring Unescape(std::string_view text)
{
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
            bytes += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    return FromUtf8(bytes);
}

// `special`: the characters to escape besides '%', line feed and return.
std::string Escape(std::wstring_view text, std::string_view special, bool guardStart)
{
    static const char digits[] = "0123456789ABCDEF";
    const std::string utf8 = ToUtf8(text);
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        const bool leading = guardStart && i == 0 && (c == '[' || c == '#' || c == ';');
        if (c == '%' || c == '\n' || c == '\r' || special.find(c) != std::string_view::npos || leading) {
            const auto b = static_cast<unsigned char>(c);
            out += '%';
            out += digits[b >> 4];
            out += digits[b & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

std::string SystemFile()
{
    if (const char* fromEnvironment = std::getenv("VELT_SYSTEM_REGISTRY"); fromEnvironment != nullptr)
        return fromEnvironment;
#if defined(VELT_SYSTEM_REGISTRY_FILE)
    return VELT_SYSTEM_REGISTRY_FILE;
#else
    return {};
#endif
}

Hive Load(const std::string& path)
{
    Hive hive;
    if (path.empty())
        return hive;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return hive;
    std::string content(static_cast<std::size_t>(maxFileBytes), '\0');
    in.read(content.data(), maxFileBytes);
    content.resize(static_cast<std::size_t>(in.gcount()));
    std::istringstream lines(content);
    std::string line;
    Key* current = nullptr;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        if (line[0] == '[') {
            const auto close = line.rfind(']');
            if (close == std::string::npos || close == 0) {
                current = nullptr; // a broken header: its values are skipped
                continue;
            }
            const std::wstring path = Normalised(Unescape(std::string_view(line).substr(1, close - 1)));
            current = nullptr;
            for (auto& key : hive)
                if (EqualIgnoringCase(key.path, path))
                    current = &key;
            if (current == nullptr) {
                hive.push_back({path, {}});
                current = &hive.back();
            }
            continue;
        }
        const auto equals = line.find('=');
        if (current == nullptr || equals == std::string::npos)
            continue;
        std::wstring name = Unescape(std::string_view(line).substr(0, equals));
        std::wstring value = Unescape(std::string_view(line).substr(equals + 1));
        bool replaced = false;
        for (auto& v : current->values)
            if (EqualIgnoringCase(v.first, name)) {
                v.second = value;
                replaced = true;
            }
        if (!replaced)
            current->values.emplace_back(std::move(name), std::move(value));
    }
    return hive;
}

// The current user's own keys and values: what changes are made to.
Hive UserHive() { return Load(RegistryFile()); }

// What reading sees: the system-wide defaults with the user's keys and
// values over them.
Hive VisibleHive()
{
    Hive hive = Load(SystemFile());
    for (auto& key : UserHive()) {
        Key* target = nullptr;
        for (auto& k : hive)
            if (EqualIgnoringCase(k.path, key.path))
                target = &k;
        if (target == nullptr) {
            hive.push_back(std::move(key));
            continue;
        }
        for (auto& value : key.values) {
            bool replaced = false;
            for (auto& v : target->values)
                if (EqualIgnoringCase(v.first, value.first)) {
                    v.second = value.second;
                    replaced = true;
                }
            if (!replaced)
                target->values.push_back(std::move(value));
        }
    }
    return hive;
}

bool Store(const Hive& hive)
{
    const fs::path file(RegistryFile());
    std::error_code error;
    if (file.has_parent_path())
        fs::create_directories(file.parent_path(), error);
    std::string text = "# velt registry: string values of the current user (UTF-8)\n";
    for (const auto& key : hive) {
        // Appended piece by piece: no temporaries, and GCC 12 at -O3 sees a
        // false overlap (-Wrestrict) inside a chain of std::string additions.
        text += '[';
        text += Escape(key.path, "]", false);
        text += "]\n";
        for (const auto& [name, value] : key.values) {
            text += Escape(name, "=", true);
            text += '=';
            text += Escape(value, "", false);
            text += '\n';
        }
    }
    fs::path temporary = file;
    temporary += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        if (!out) {
            fs::remove(temporary, error);
            return false;
        }
    }
    fs::rename(temporary, file, error);
    if (error) {
        fs::remove(temporary, error);
        return false;
    }
    return true;
}

Key* FindKey(Hive& hive, const std::wstring& path)
{
    for (auto& key : hive)
        if (EqualIgnoringCase(key.path, path))
            return &key;
    return nullptr;
}

bool KeyExists(const Hive& hive, const std::wstring& path)
{
    if (path.empty())
        return true; // the hive's own root
    const std::wstring folded = FoldCase(path) + L"\\";
    for (const auto& key : hive) {
        const std::wstring candidate = FoldCase(key.path) + L"\\";
        if (candidate.compare(0, folded.size(), folded) == 0)
            return true;
    }
    return false;
}

// The path of an open key (or the hive's root), or nothing for a bad handle.
std::optional<std::wstring> PathOf(HKEY key)
{
    if (key == HKEY_CURRENT_USER)
        return std::wstring();
    const auto& keys = OpenKeys();
    const auto it = keys.find(HandleValue(key));
    if (it == keys.end())
        return std::nullopt;
    return it->second;
}

// A caller's text, or nothing when it is longer than `limit`: a cut key path,
// value name or value would name or hold something else.
std::optional<std::wstring> Text(const wchar_t* text, std::size_t limit)
{
    const std::size_t length = BoundedLength(text, limit + 1);
    if (length > limit)
        return std::nullopt;
    return text == nullptr ? std::wstring() : std::wstring(text, length);
}

HKEY OpenHandle(const std::wstring& path)
{
    const std::uintptr_t value = NewHandleValue();
    OpenKeys()[value] = path;
    return MakeHandle<HKEY>(value);
}

LONG_RESULT Open(HKEY root, const wchar_t* subKey, HKEY* result, bool create)
{
    if (result == nullptr)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    const auto base = PathOf(root);
    if (!base)
        return ERROR_INVALID_HANDLE;
    const auto subPath = Text(subKey, maxNameLength);
    if (!subPath)
        return ERROR_INVALID_PARAMETER;
    const std::wstring path = Normalised(*base + L"\\" + *subPath);
    if (!KeyExists(VisibleHive(), path)) {
        if (!create)
            return ERROR_FILE_NOT_FOUND;
        Hive hive = UserHive();
        hive.push_back({path, {}});
        if (!Store(hive))
            return ERROR_ACCESS_DENIED;
    }
    *result = OpenHandle(path);
    return ERROR_SUCCESS;
}

} // namespace
} // namespace plat::detail

using namespace plat::detail;

LONG_RESULT RegOpenKeyExW(HKEY root, const wchar_t* subKey, std::uint32_t, std::uint32_t, HKEY* result)
{
    return Open(root, subKey, result, false);
}

LONG_RESULT RegCreateKeyExW(HKEY root, const wchar_t* subKey, HKEY* result)
{
    return Open(root, subKey, result, true);
}

LONG_RESULT RegQueryValueExW(HKEY key, const wchar_t* valueName, std::uint32_t*, std::uint32_t* type,
                             std::uint8_t* data, std::uint32_t* size)
{
    const auto path = PathOf(key);
    if (!path)
        return ERROR_INVALID_HANDLE;
    if (data != nullptr && size == nullptr)
        return ERROR_INVALID_PARAMETER;
    Hive hive = VisibleHive();
    const Key* k = FindKey(hive, *path);
    if (k == nullptr)
        return ERROR_FILE_NOT_FOUND;
    const auto name = Text(valueName, maxNameLength);
    if (!name)
        return ERROR_INVALID_PARAMETER;
    const std::wstring* value = nullptr;
    for (const auto& v : k->values)
        if (EqualIgnoringCase(v.first, *name))
            value = &v.second;
    if (value == nullptr)
        return ERROR_FILE_NOT_FOUND;
    if (type != nullptr)
        *type = REG_SZ;
    // The whole value counts, however it came into the file (which is
    // bounded): a caller whose buffer is short learns so and never takes a
    // cut value for the whole.
    const std::size_t length = value->size();
    const auto needed = static_cast<std::uint32_t>((length + 1) * sizeof(wchar_t));
    if (size == nullptr)
        return ERROR_SUCCESS;
    const std::uint32_t capacity = *size;
    *size = needed;
    if (data == nullptr)
        return ERROR_SUCCESS;
    // Whole characters only; the buffer need not be aligned for wchar_t.
    const std::size_t room = capacity / sizeof(wchar_t);
    if (room == 0)
        return ERROR_MORE_DATA;
    const std::size_t copied = std::min(length, room - 1);
    std::vector<wchar_t> text(value->data(), value->data() + copied);
    text.push_back(0);
    std::memcpy(data, text.data(), text.size() * sizeof(wchar_t));
    return copied < length ? ERROR_MORE_DATA : ERROR_SUCCESS;
}

LONG_RESULT RegSetValueExW(HKEY key, const wchar_t* valueName, std::uint32_t type, const wchar_t* text)
{
    const auto path = PathOf(key);
    if (!path)
        return ERROR_INVALID_HANDLE;
    if (type != REG_SZ)
        return ERROR_INVALID_PARAMETER;
    Hive hive = UserHive();
    Key* k = FindKey(hive, *path);
    if (k == nullptr) {
        hive.push_back({*path, {}});
        k = &hive.back();
    }
    const auto name = Text(valueName, maxNameLength);
    auto value = Text(text, maxValueLength);
    if (!name || !value)
        return ERROR_INVALID_PARAMETER;
    bool replaced = false;
    for (auto& v : k->values)
        if (EqualIgnoringCase(v.first, *name)) {
            v.second = *value;
            replaced = true;
        }
    if (!replaced)
        k->values.emplace_back(*name, std::move(*value));
    return Store(hive) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

LONG_RESULT RegDeleteValueW(HKEY key, const wchar_t* valueName)
{
    const auto path = PathOf(key);
    if (!path)
        return ERROR_INVALID_HANDLE;
    Hive hive = UserHive();
    Key* k = FindKey(hive, *path);
    if (k == nullptr)
        return ERROR_FILE_NOT_FOUND;
    const auto name = Text(valueName, maxNameLength);
    if (!name)
        return ERROR_INVALID_PARAMETER;
    const auto before = k->values.size();
    std::erase_if(k->values, [&name](const auto& v) { return EqualIgnoringCase(v.first, *name); });
    if (k->values.size() == before)
        return ERROR_FILE_NOT_FOUND;
    return Store(hive) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

LONG_RESULT RegCloseKey(HKEY key)
{
    if (key == HKEY_CURRENT_USER)
        return ERROR_SUCCESS;
    return OpenKeys().erase(HandleValue(key)) != 0 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

namespace plat {

void SetRegistryFile(const std::string& hostFile) { detail::FileSlot() = hostFile; }

std::string RegistryFile()
{
    auto& file = detail::FileSlot();
    if (!file) {
        const char* fromEnvironment = std::getenv("VELT_REGISTRY");
        const char* home = std::getenv("HOME");
        if (fromEnvironment != nullptr && *fromEnvironment != 0)
            file = fromEnvironment;
        else if (home != nullptr && *home != 0)
            file = std::string(home) + "/.config/velt/registry";
        else
            file = "velt-registry";
    }
    return *file;
}

} // namespace plat
