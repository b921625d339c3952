// The transitions in frames per second (counter `fps`) at 240 x 320 and
// 480 x 640, and the trapezoid rasterisers in pixels per second (counter
// `pixels`, e.g. 120M/s). The counter `allocs` is the number of heap
// allocations per frame, which should stay 0.
#include "effects/trapezoid.h"
#include "support/screen_fixture.h"

#include <velt/platform_control.h>
#include <velt/velt.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>

namespace {
std::atomic<long long> allocations{0};
} // namespace

// Every allocation of the program goes through here, so that a frame that
// allocates shows in the counter. The replacements pair malloc with free,
// which the compiler cannot see through the inlined operators.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

void MakeRandom(fx::Image& image, int width, int height, unsigned seed)
{
    fx::CreateImage(image, width, height, false);
    std::mt19937 rng(seed);
    for (int i = 0; i < width * height; ++i)
        image.pixels[i] = static_cast<unsigned short>(rng() & 0xFFFF);
}

// Each reading of the clock is one millisecond later than the last, so an
// effect of `frames` milliseconds draws frames - 1 animated frames and the
// final one.
constexpr int kFrames = 64;

struct SteppingClock {
    SteppingClock()
    {
        plat::SetClockHook([this] { return now++; });
    }
    ~SteppingClock() { plat::ClearClockHook(); }
    std::uint32_t now = 0;
};

void Report(benchmark::State& state, long long allocationsDuringRuns)
{
    state.counters["fps"] = benchmark::Counter(kFrames, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["allocs"] =
        static_cast<double>(allocationsDuringRuns) / (static_cast<double>(state.iterations()) * kFrames);
}

// Range 0, 1: the screen. Range 2: the face's share of the screen, 4 for a
// quarter (half the width and half the height), 2 for half (the full width,
// half the height). Range 3: the flags.
void BM_RotateImage(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const int faceW = state.range(2) == 4 ? w / 2 : w, faceH = h / 2;
    velt_test::MemoryScreen screen(w, h);
    fx::Image from, to, background;
    MakeRandom(from, faceW, faceH, 1);
    MakeRandom(to, faceW, faceH, 2);
    MakeRandom(background, w, h, 3);
    tagRECT rect{(w - faceW) / 2, (h - faceH) / 2, faceW, faceH};
    SteppingClock clock;
    long long allocs = 0;
    for (auto _ : state) {
        const long long before = allocations;
        fx::RotateImage(from, rect, to, rect, background, 90, kFrames, static_cast<int>(state.range(3)));
        allocs += allocations - before;
    }
    Report(state, allocs);
}

void BM_TurnImage(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    velt_test::MemoryScreen screen(w, h);
    fx::Image from, to, background;
    MakeRandom(from, w * 3 / 4, h / 2, 4);
    MakeRandom(to, w * 3 / 4, h / 2, 5);
    MakeRandom(background, w, h, 6);
    SteppingClock clock;
    long long allocs = 0;
    for (auto _ : state) {
        const long long before = allocations;
        fx::TurnImage(from, to, w / 8, h / 4, background, 180, kFrames, static_cast<int>(state.range(2)));
        allocs += allocations - before;
    }
    Report(state, allocs);
}

// Range 2: the flags (mode and direction).
void BM_ScrollImage(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    velt_test::MemoryScreen screen(w, h);
    fx::Image from, to;
    MakeRandom(from, w, h / 2, 7);
    MakeRandom(to, w, h / 2, 8);
    SteppingClock clock;
    long long allocs = 0;
    for (auto _ : state) {
        const long long before = allocations;
        fx::ScrollImage(from, to, 0, h / 4, kFrames, static_cast<int>(state.range(2)));
        allocs += allocations - before;
    }
    Report(state, allocs);
}

// Range 2: 0 fades to an image, 1 to a colour.
void BM_FadeImage(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    velt_test::MemoryScreen screen(w, h);
    fx::Image from, to;
    MakeRandom(from, w, h / 2, 9);
    MakeRandom(to, w, h / 2, 10);
    SteppingClock clock;
    long long allocs = 0;
    for (auto _ : state) {
        const long long before = allocations;
        if (state.range(2) == 0)
            fx::FadeImage(from, to, 0, h / 4, kFrames);
        else
            fx::FadeImage(from, static_cast<unsigned short>(0xF81F), 0, h / 4, kFrames);
        allocs += allocations - before;
    }
    Report(state, allocs);
}

// A full-screen trapezoid, 80% wide at the top and whole at the bottom, of a
// screen-sized image. Range 2: 0 rows nearest, 1 rows smooth, 2 columns
// nearest, 3 columns smooth.
void BM_Trapezoid(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const int variant = static_cast<int>(state.range(2));
    velt_test::MemoryScreen screen(w, h);
    fx::Image image;
    MakeRandom(image, w, h, 11);
    std::int64_t pixels = 0;
    for (auto _ : state) {
        switch (variant) {
        case 0:
            fx_impl::DrawRowTrapezoid(image, w * 4 / 5, w, h, w / 2, 0, 0, h);
            break;
        case 1:
            fx_impl::DrawRowTrapezoidSmooth(image, w * 4 / 5, w, h, w / 2, 0, 0, h);
            break;
        case 2:
            fx_impl::DrawColumnTrapezoid(image, h * 4 / 5, h, w, 0, h / 2, 0, w);
            break;
        default:
            fx_impl::DrawColumnTrapezoidSmooth(image, h * 4 / 5, h, w, 0, h / 2, 0, w);
            break;
        }
        benchmark::ClobberMemory();
    }
    pixels = variant < 2 ? std::int64_t{h} * (w * 4 / 5 + w) / 2 : std::int64_t{w} * (h * 4 / 5 + h) / 2;
    state.counters["pixels"] =
        benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsIterationInvariantRate);
}

void Screens(benchmark::internal::Benchmark* b, std::initializer_list<std::int64_t> lastArgs)
{
    for (auto size : {std::pair{240, 320}, std::pair{480, 640}})
        for (auto last : lastArgs)
            b->Args({size.first, size.second, last});
}

BENCHMARK(BM_RotateImage)
    ->ArgNames({"w", "h", "share", "flags"})
    ->Args({240, 320, 4, 0x400})
    ->Args({240, 320, 2, 0x400})
    ->Args({240, 320, 2, 0x820})
    ->Args({480, 640, 4, 0x400})
    ->Args({480, 640, 2, 0x400})
    ->Args({480, 640, 2, 0x820});
BENCHMARK(BM_TurnImage)->ArgNames({"w", "h", "flags"})->Apply([](auto* b) { Screens(b, {0, 0x820}); });
BENCHMARK(BM_ScrollImage)->ArgNames({"w", "h", "flags"})->Apply([](auto* b) { Screens(b, {0x4, 0x21}); });
BENCHMARK(BM_FadeImage)->ArgNames({"w", "h", "colour"})->Apply([](auto* b) { Screens(b, {0, 1}); });
BENCHMARK(BM_Trapezoid)->ArgNames({"w", "h", "variant"})->Apply([](auto* b) { Screens(b, {0, 1, 2, 3}); });

} // namespace
