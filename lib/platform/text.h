// Text helpers of the platform: the system speaks wide strings (one code
// point per wchar_t), the host file system and the registry file UTF-8.
// Names on the device (paths, registry keys, window classes) compare without
// regard to case.
#pragma once

#include <string>
#include <string_view>

namespace plat::detail {

// Code points that UTF-8 cannot carry (surrogates, beyond U+10FFFF) become
// U+FFFD; so does every malformed byte sequence on the way back.
std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view text);

// Simple one-to-one case folding: ASCII, Latin-1, Latin Extended-A pairs,
// Greek and Cyrillic capitals. Enough for file and key names; no locale.
wchar_t FoldCase(wchar_t c);
std::wstring FoldCase(std::wstring_view text);
bool EqualIgnoringCase(std::wstring_view a, std::wstring_view b);

// Length of a zero-terminated wide string, reading at most `limit` characters.
std::size_t BoundedLength(const wchar_t* text, std::size_t limit);

} // namespace plat::detail
