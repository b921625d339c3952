#include "platform/scanout.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace plat::detail {
namespace {

// One row of 565 pixels widened to XRGB8888. Each channel is moved to the
// top of its byte, then its top bits are copied into the bits left free
// below: red's 3 from 5 places down, green's 2 from 6, blue's 3 from 5, all
// three in two shifted copies of the word.
inline std::uint32_t Widen(std::uint32_t p)
{
    const std::uint32_t x = (p & 0xF800u) << 8 | (p & 0x07E0u) << 5 | (p & 0x001Fu) << 3;
    return 0xFF000000u | x | ((x >> 5) & 0x070007u) | ((x >> 6) & 0x000300u);
}

void WidenRowPlain(const std::uint16_t* from, std::uint32_t* to, int count)
{
    for (int i = 0; i < count; ++i)
        to[i] = Widen(from[i]);
}

#if defined(__x86_64__)
// The vector loops work on 16-bit lanes, 8 (SSE2) or 16 (AVX2) pixels at a
// time: one word holds green and blue widened (GGGGGGgg BBBBBbbb), the other
// 0xFF and red (11111111 RRRRRrrr), and interleaving the two gives the
// XRGB8888 pixels in order.
#define VELT_WIDEN_WORDS(P, SET, AND, OR, SHL, SHR, V, LOW, HIGH)                                                      \
    const P LOW = OR(OR(AND(SHL(V, 5), SET(short(0xFC00))), AND(SHR(V, 1), SET(short(0x0300)))),                       \
                     OR(AND(SHL(V, 3), SET(short(0x00F8))), AND(SHR(V, 2), SET(short(0x0007)))));                      \
    const P HIGH = OR(OR(AND(SHR(V, 8), SET(short(0x00F8))), SHR(V, 13)), SET(short(0xFF00)))

void WidenRowSse2(const std::uint16_t* from, std::uint32_t* to, int count)
{
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        VELT_WIDEN_WORDS(__m128i, _mm_set1_epi16, _mm_and_si128, _mm_or_si128, _mm_slli_epi16, _mm_srli_epi16, v, low,
                         high);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_unpacklo_epi16(low, high));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 4), _mm_unpackhi_epi16(low, high));
    }
    WidenRowPlain(from + i, to + i, count - i);
}

__attribute__((target("avx2"))) void WidenRowAvx2(const std::uint16_t* from, std::uint32_t* to, int count)
{
    if (count < 16) {
        WidenRowPlain(from, to, count);
        return;
    }
    // The last block is taken at the row's end, overlapping the one before
    // (writing a few pixels twice, the same): no scalar tail.
    for (int i = 0;; i += 16) {
        const int at = i + 16 <= count ? i : count - 16;
        // Quarters 0 2 1 3: the in-lane interleave then yields pixels 0-7
        // and 8-15 in order.
        const __m256i v =
            _mm256_permute4x64_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + at)), 0xD8);
        VELT_WIDEN_WORDS(__m256i, _mm256_set1_epi16, _mm256_and_si256, _mm256_or_si256, _mm256_slli_epi16,
                         _mm256_srli_epi16, v, low, high);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + at), _mm256_unpacklo_epi16(low, high));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + at + 8), _mm256_unpackhi_epi16(low, high));
        if (at + 16 >= count)
            break;
    }
}
#undef VELT_WIDEN_WORDS
#endif

using WidenRowFunction = void (*)(const std::uint16_t*, std::uint32_t*, int);

// Chosen once: VELT_SIMD=off keeps the plain loop, as elsewhere in velt.
WidenRowFunction ChooseWidenRow()
{
    const char* simd = std::getenv("VELT_SIMD");
    if (simd != nullptr && std::strcmp(simd, "off") == 0)
        return &WidenRowPlain;
#if defined(__x86_64__)
    if (!(simd != nullptr && std::strcmp(simd, "sse2") == 0) && __builtin_cpu_supports("avx2"))
        return &WidenRowAvx2;
    return &WidenRowSse2;
#else
    return &WidenRowPlain;
#endif
}

void WidenRow(const std::uint16_t* from, std::uint32_t* to, int count)
{
    static const WidenRowFunction chosen = ChooseWidenRow();
    chosen(from, to, count);
}

void SwapRedBlueRow(const std::uint16_t* from, std::uint16_t* to, int count)
{
    for (int i = 0; i < count; ++i)
        to[i] = Bgr565Of(from[i]);
}

} // namespace

PixelRect Union(const PixelRect& a, const PixelRect& b)
{
    if (a.Empty())
        return b;
    if (b.Empty())
        return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

std::size_t CopyToScanout(const std::uint16_t* panel, int panelWidth, int panelHeight, PixelRect r, const Scanout& out)
{
    if (panel == nullptr || out.memory == nullptr)
        return 0;
    // Cut to the panel, then to the part of the scan-out the panel covers.
    r.x0 = std::max({r.x0, 0, -out.originX});
    r.y0 = std::max({r.y0, 0, -out.originY});
    r.x1 = std::min({r.x1, panelWidth, out.width - out.originX});
    r.y1 = std::min({r.y1, panelHeight, out.height - out.originY});
    if (r.Empty())
        return 0;
    const int count = r.x1 - r.x0;
    const std::size_t pixelBytes = out.format == ScanoutFormat::Xrgb8888 ? 4 : 2;
    for (int y = r.y0; y < r.y1; ++y) {
        const std::uint16_t* from = panel + static_cast<std::size_t>(y) * panelWidth + r.x0;
        std::uint8_t* to = out.memory + static_cast<std::size_t>(y + out.originY) * out.stride +
                           static_cast<std::size_t>(r.x0 + out.originX) * pixelBytes;
        if (out.format == ScanoutFormat::Rgb565)
            std::memcpy(to, from, static_cast<std::size_t>(count) * 2);
        else if (out.format == ScanoutFormat::Bgr565)
            SwapRedBlueRow(from, reinterpret_cast<std::uint16_t*>(to), count);
        else
            WidenRow(from, reinterpret_cast<std::uint32_t*>(to), count);
    }
    return static_cast<std::size_t>(count) * pixelBytes * static_cast<std::size_t>(r.y1 - r.y0);
}

PixelRect TakeChanges(const std::uint16_t* now, std::uint16_t* shown, int width, int height)
{
    PixelRect changed{width, height, 0, 0};
    const auto rowBytes = static_cast<std::size_t>(width) * 2;
    for (int y = 0; y < height; ++y) {
        const std::uint16_t* a = now + static_cast<std::size_t>(y) * width;
        std::uint16_t* b = shown + static_cast<std::size_t>(y) * width;
        if (std::memcmp(a, b, rowBytes) == 0)
            continue;
        int left = 0;
        while (a[left] == b[left])
            ++left;
        int right = width;
        while (a[right - 1] == b[right - 1])
            --right;
        changed.x0 = std::min(changed.x0, left);
        changed.x1 = std::max(changed.x1, right);
        changed.y0 = std::min(changed.y0, y);
        changed.y1 = y + 1;
        std::memcpy(b + left, a + left, static_cast<std::size_t>(right - left) * 2);
    }
    if (changed.Empty())
        return {};
    return changed;
}

PixelRect PanelRectOf(const PixelRect& l, int width, int height, int orientation)
{
    if (l.Empty())
        return {};
    switch (orientation) {
    case 1: // logical (x, y) at row W-1-x, column y
        return {l.y0, width - l.x1, l.y1, width - l.x0};
    case 4: // at row x, column H-1-y
        return {height - l.y1, l.x0, height - l.y0, l.x1};
    case 2: // at row H-1-y, column W-1-x
        return {width - l.x1, height - l.y1, width - l.x0, height - l.y0};
    default:
        return l;
    }
}

} // namespace plat::detail
