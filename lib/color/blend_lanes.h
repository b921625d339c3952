// The blend spans written once over vectors of 16-bit lanes, for the
// instruction-set files (blend_rows_sse2.cpp, _avx2.cpp, _neon.cpp) to
// compile each for its own set. Include it from those files only: every
// name here has internal linkage, so that a function compiled for one set
// can never stand in for the same function of another.
//
// The vectors are the compiler's generic vector types; each set's file
// picks the width (16 bytes: SSE2 and NEON, 32 bytes: AVX2) and the
// compiler turns the lane arithmetic into that set's instructions.
//
// Why the lane formula equals the table blend. The tables give, per channel,
//     floor((F * (32 - L) + S * L + 16) / 32)
// and since 32 * F is a multiple of 32 this is
//     F + floor(((S - F) * L + 16) / 32).
// With F, S in 0..63 and L in 0..32, (S - F) * L + 16 lies in -2000..2032,
// inside a signed 16-bit lane, so the product is exact, and an arithmetic
// right shift by 5 is floor division by 32 also for negative values. The
// result is a weighted mean of F and S, so it stays inside the channel and
// the channels can be put back side by side without carries:
//     [RRRRRGGG GGGBBBBB]
#pragma once

#include <cstdint>
#include <cstring>

namespace fx_impl {
namespace {

template <int Bytes> struct Lanes;

template <> struct Lanes<16> {
    using U16 = std::uint16_t __attribute__((vector_size(16)));
    using I16 = std::int16_t __attribute__((vector_size(16)));
    using Bytes = std::uint8_t __attribute__((vector_size(8)));
    static U16 Widen(Bytes x) { return __builtin_convertvector(x, U16); }
};

#if defined(__AVX2__)
template <> struct Lanes<32> {
    using U16 = std::uint16_t __attribute__((vector_size(32)));
    using I16 = std::int16_t __attribute__((vector_size(32)));
    using Bytes = std::uint8_t __attribute__((vector_size(16)));
    static U16 Widen(Bytes x) { return __builtin_convertvector(x, U16); }
};
#endif

template <class L> struct BlendLanes {
    using U16 = typename L::U16;
    using I16 = typename L::I16;
    using Bytes = typename L::Bytes;
    static constexpr int kCount = sizeof(U16) / sizeof(std::uint16_t);

    static U16 Load(const std::uint16_t* p)
    {
        U16 v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    static void Store(std::uint16_t* p, U16 v) { std::memcpy(p, &v, sizeof v); }

    // Alpha-plane bytes as levels; a byte above 32 counts as 32, as in the
    // table path, so a stray byte cannot push a lane out of its range.
    static I16 LoadLevels(const std::uint8_t* p)
    {
        Bytes x;
        std::memcpy(&x, p, sizeof x);
        const Bytes top = Bytes{} + 32;
        x = x > top ? top : x;
        return reinterpret_cast<I16>(L::Widen(x));
    }

    static I16 Splat(int value) { return I16{} + static_cast<std::int16_t>(value); }

    static I16 MixChannel(I16 f, I16 s, I16 level) { return f + (((s - f) * level + 16) >> 5); }

    // blend(first, second, level) in every lane; level may differ per lane.
    static U16 Mix(U16 first, U16 second, I16 level)
    {
        const I16 r = MixChannel(reinterpret_cast<I16>(first >> 11), reinterpret_cast<I16>(second >> 11), level);
        const I16 g =
            MixChannel(reinterpret_cast<I16>((first >> 5) & 63), reinterpret_cast<I16>((second >> 5) & 63), level);
        const I16 b = MixChannel(reinterpret_cast<I16>(first & 31), reinterpret_cast<I16>(second & 31), level);
        return reinterpret_cast<U16>((r << 11) | (g << 5) | b);
    }

    // Runs `step(target, source, alpha)` over the span a vector at a time.
    // The last part-vector goes through a copy on the stack so that no lane
    // reads or writes past the span.
    template <class Step>
    static void Span(std::uint16_t* target, const std::uint16_t* source, const std::uint8_t* alpha, std::int64_t n,
                     Step step)
    {
        std::int64_t i = 0;
        for (; i + kCount <= n; i += kCount) {
            step(target + i, source != nullptr ? source + i : nullptr, alpha != nullptr ? alpha + i : nullptr);
        }
        if (i >= n) {
            return;
        }
        const auto rest = static_cast<std::size_t>(n - i);
        std::uint16_t t[kCount] = {};
        std::uint16_t s[kCount] = {};
        std::uint8_t a[kCount] = {};
        std::memcpy(t, target + i, rest * sizeof *t);
        if (source != nullptr) {
            std::memcpy(s, source + i, rest * sizeof *s);
        }
        if (alpha != nullptr) {
            std::memcpy(a, alpha + i, rest * sizeof *a);
        }
        step(t, s, a);
        std::memcpy(target + i, t, rest * sizeof *t);
    }

    static int Clamp(int level) { return level < 0 ? 0 : level > 32 ? 32 : level; }

    static void Level(std::uint16_t* target, const std::uint16_t* source, std::int64_t n, int level)
    {
        const I16 l = Splat(Clamp(level));
        Span(target, source, nullptr, n, [l](std::uint16_t* t, const std::uint16_t* s, const std::uint8_t*) {
            Store(t, Mix(Load(t), Load(s), l));
        });
    }

    static void Plane(std::uint16_t* target, const std::uint16_t* source, const std::uint8_t* alpha, std::int64_t n)
    {
        Span(target, source, alpha, n, [](std::uint16_t* t, const std::uint16_t* s, const std::uint8_t* a) {
            Store(t, Mix(Load(t), Load(s), LoadLevels(a)));
        });
    }

    static void PlaneLevel(std::uint16_t* target, const std::uint16_t* source, const std::uint8_t* alpha,
                           std::int64_t n, int level)
    {
        const I16 l = Splat(Clamp(level));
        Span(target, source, alpha, n, [l](std::uint16_t* t, const std::uint16_t* s, const std::uint8_t* a) {
            const U16 d = Load(t);
            Store(t, Mix(d, Mix(d, Load(s), LoadLevels(a)), l));
        });
    }

    // A constant second pixel: its share S * L + 16 of each channel is
    // formed once, leaving F * (32 - L) per lane; no sum exceeds 2032.
    static void Colour(std::uint16_t* target, std::uint16_t colour, std::int64_t n, int level)
    {
        const int l = Clamp(level);
        const I16 keep = Splat(32 - l);
        const I16 r = Splat((colour >> 11) * l + 16);
        const I16 g = Splat(((colour >> 5) & 63) * l + 16);
        const I16 b = Splat((colour & 31) * l + 16);
        Span(target, nullptr, nullptr, n, [=](std::uint16_t* t, const std::uint16_t*, const std::uint8_t*) {
            const U16 f = Load(t);
            const I16 fr = reinterpret_cast<I16>(f >> 11) * keep + r;
            const I16 fg = reinterpret_cast<I16>((f >> 5) & 63) * keep + g;
            const I16 fb = reinterpret_cast<I16>(f & 31) * keep + b;
            Store(t, reinterpret_cast<U16>(((fr >> 5) << 11) | ((fg >> 5) << 5) | (fb >> 5)));
        });
    }
};

} // namespace
} // namespace fx_impl
