// Fills and grabs at the two common screen sizes, in pixels per second (the
// counter `pixels`, e.g. 76.8M/s),
// beside a memcpy of the same number of bytes as the ceiling.
#include "support/screen_fixture.h"

#include <velt/velt.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

void CountPixels(benchmark::State& state, std::int64_t pixels)
{
    // With an iteration-invariant rate, Google Benchmark multiplies this per-iteration pixel count
    // by the iterations and divides by elapsed time. For example, 76,800 pixels (240 x 320) over
    // 1,000 iterations in one second reads 76.8M/s.
    state.counters["pixels"] =
        benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsIterationInvariantRate);
    // Bytes assume two bytes per pixel. For 240 x 320, 1,000 iterations give 153.6M bytes, the
    // same amount BM_Memcpy copies.
    state.SetBytesProcessed(state.iterations() * pixels * 2);
}

void BM_Memcpy(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    // The source holds w*h sixteen-bit pixels of 0x1234, and the destination starts zeroed at the
    // same size.
    std::vector<std::uint16_t> from(static_cast<std::size_t>(w) * h, 0x1234), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * 2);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    CountPixels(state, std::int64_t{w} * h);
}

void BM_FillWholeTarget(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    velt_test::MemoryScreen screen(w, h);
    // The colour changes every iteration and wraps from 0xFFFF back to 0.
    unsigned short colour = 0;
    for (auto _ : state) {
        fx::FillColor(colour++, 0x2);
        benchmark::ClobberMemory();
    }
    CountPixels(state, std::int64_t{w} * h);
}

// Range 2 is the level: 32 stores, anything below blends.
void BM_FillRect(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const int level = static_cast<int>(state.range(2));
    velt_test::MemoryScreen screen(w, h, 0x8410);
    for (auto _ : state) {
        fx::FillColor(0, 0, w, h, 0xF81F, level, 0x2);
        benchmark::ClobberMemory();
    }
    CountPixels(state, std::int64_t{w} * h);
}

// Range 2: 0 copies the back buffer, 1 undoes a rotated hi-res panel.
void BM_GetScreen(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    velt_test::MemoryScreen screen(w, h, 0x1234);
    // Flags stay 0 for the plain back-buffer copy and become 0x8 only in the rotated case.
    int flags = 0;
    if (state.range(2) != 0) {
        fx_impl::context.orientation = 1;
        fx_impl::context.hiRes = true;
        // modeWidth takes the logical height. For 240 x 320 it becomes 320.
        fx_impl::context.modeWidth = h;
        flags = 0x8;
    }
    // One image is reused by every GetScreen call in the loop.
    fx::Image image;
    for (auto _ : state) {
        fx::GetScreen(image, flags);
        benchmark::DoNotOptimize(image.pixels);
        benchmark::ClobberMemory();
    }
    CountPixels(state, std::int64_t{w} * h);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    // Each benchmark given this runs twice: at 240 x 320 and at 480 x 640.
    b->Args({240, 320})->Args({480, 640});
}

void SizesAndSwitch(benchmark::internal::Benchmark* b, std::initializer_list<std::int64_t> values)
{
    for (std::int64_t v : values) {
        // With values {0, 1} this registers four runs, in this order: {240,320,0}, {480,640,0},
        // {240,320,1}, {480,640,1}.
        b->Args({240, 320, v})->Args({480, 640, v});
    }
}

BENCHMARK(BM_Memcpy)->Apply(Sizes);
BENCHMARK(BM_FillWholeTarget)->Apply(Sizes);
BENCHMARK(BM_FillRect)->Apply([](auto* b) { SizesAndSwitch(b, {32, 12}); });
BENCHMARK(BM_GetScreen)->Apply([](auto* b) { SizesAndSwitch(b, {0, 1}); });

} // namespace
