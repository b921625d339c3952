/*
 * Converts between wide strings and UTF-8, and folds case for comparing names. ToUtf8 widens each
 * wchar_t through its unsigned type and encodes it with AppendUtf8. FromUtf8 reads a lead byte and
 * its continuation bytes, substituting U+FFFD for anything malformed. FoldCase maps capitals to
 * small letters by a fixed offset per script block, and EqualIgnoringCase compares the folded
 * characters one by one.
 */
#include "platform/text.h"

#include <cstdint>

namespace plat::detail {
namespace {

constexpr char32_t replacement = 0xFFFD;

// Surrogates U+D800..U+DFFF and anything above U+10FFFF have no UTF-8 form.
bool Encodable(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

void AppendUtf8(std::string& out, char32_t c)
{
    if (!Encodable(c))
        c = replacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::string ToUtf8(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    // The unsigned cast keeps a signed negative wchar_t from sign-extending into a huge value.
    for (wchar_t c : text)
        AppendUtf8(out, static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(c)));
    return out;
}

std::wstring FromUtf8(std::string_view text)
{
    std::wstring out;
    // Each pass consumes at least one byte and appends one character, so the byte count bounds the
    // output.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t c = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            out += static_cast<wchar_t>(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            c = lead & 0x1F;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            c = lead & 0x0F;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            c = lead & 0x07;
            minimum = 0x10000;
        } else {
            // A stray continuation byte or a lead of 0xF8 or above gives one replacement and
            // consumes one byte.
            out += static_cast<wchar_t>(replacement);
            ++i;
            continue;
        }
        int taken = 0;
        // Stops at the first non-continuation byte, so for E2 82 41 only E2 82 are consumed,
        // giving U+FFFD, and 0x41 is decoded afresh as 'A'.
        while (taken < extra && i + 1 + taken < text.size() &&
               (static_cast<unsigned char>(text[i + 1 + taken]) & 0xC0) == 0x80) {
            c = (c << 6) | (static_cast<unsigned char>(text[i + 1 + taken]) & 0x3F);
            ++taken;
        }
        i += 1 + taken;
        // Truncated, overlong and out-of-range sequences all read as one
        // replacement character.
        if (taken < extra || c < minimum || !Encodable(c))
            c = replacement;
        out += static_cast<wchar_t>(c);
    }
    return out;
}

wchar_t FoldCase(wchar_t wc)
{
    const auto c = static_cast<std::uint32_t>(wc);
    if (c >= 'A' && c <= 'Z')
        return static_cast<wchar_t>(c + 32);
    if (c < 0xC0)
        return wc;
    // For example U+00C0 becomes U+00E0.
    if (c <= 0xDE && c != 0xD7) // Latin-1 capitals, except the multiplication sign
        return static_cast<wchar_t>(c + 32);
    if (c >= 0x100 && c <= 0x17F) {
        // Latin Extended-A alternates capital/small, with a shift in parity
        // between U+0139 and U+0148 and a few singletons left alone.
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
            return (c & 1) != 0 ? static_cast<wchar_t>(c + 1) : wc;
        // U+0178 pairs with U+00FF in Latin-1, not with its neighbour.
        if (c == 0x178)
            return static_cast<wchar_t>(0xFF);
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F)
            return wc;
        // In the rest of the block the capitals are even: U+0100 becomes U+0101, while U+0101
        // stays.
        return (c & 1) == 0 ? static_cast<wchar_t>(c + 1) : wc;
    }
    // Greek capitals sit 32 below their small letters; U+03A2 is skipped.
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2)
        return static_cast<wchar_t>(c + 32);
    if (c >= 0x410 && c <= 0x42F)
        return static_cast<wchar_t>(c + 32);
    // These sit 80 below theirs: U+0401 becomes U+0451.
    if (c >= 0x400 && c <= 0x40F)
        return static_cast<wchar_t>(c + 80);
    return wc;
}

std::wstring FoldCase(std::wstring_view text)
{
    std::wstring out(text);
    for (auto& c : out)
        c = FoldCase(c);
    return out;
}

bool EqualIgnoringCase(std::wstring_view a, std::wstring_view b)
{
    // Folding maps one character to one, so differing lengths can never match.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    return true;
}

std::size_t BoundedLength(const wchar_t* text, std::size_t limit)
{
    if (text == nullptr)
        return 0;
    std::size_t n = 0;
    // Reads no further than `limit` characters even when no terminator comes.
    while (n < limit && text[n] != 0)
        ++n;
    return n;
}

} // namespace plat::detail
