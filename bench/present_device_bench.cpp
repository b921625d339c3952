// Pushing the panel to a device's scan-out buffer, on plain memory: the
// whole frame and a quarter-frame rectangle (the panel rectangle a centred
// logical quarter covers in that orientation), straight RGB565 and widened to
// XRGB8888, beside a memcpy of the same destination bytes. Finding what
// changed (the compare against the last pushed frame) is measured apart.
// Counter "bytes": destination bytes written per second.
#include "platform/scanout.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using plat::detail::PixelRect;
using plat::detail::Scanout;
using plat::detail::ScanoutFormat;

struct Layout {
    int width, height, orientation;
};
// Logical screens on 240 x 320 and 480 x 640 portrait panels.
constexpr Layout kLayouts[] = {
    {240, 320, 0}, {320, 240, 1}, {240, 320, 2}, {320, 240, 4},
    {480, 640, 0}, {640, 480, 1}, {480, 640, 2}, {640, 480, 4},
};

struct Fixture {
    int panelWidth, panelHeight;
    PixelRect rect;
    std::vector<std::uint16_t> panel;
    std::vector<std::uint8_t> screen;
    Scanout out;
    std::size_t bytes;
};

Fixture Make(const benchmark::State& state, ScanoutFormat format)
{
    const Layout& l = kLayouts[state.range(0)];
    const bool quarter = state.range(1) != 0;
    const bool sideways = l.orientation == 1 || l.orientation == 4;
    Fixture f;
    f.panelWidth = sideways ? l.height : l.width;
    f.panelHeight = sideways ? l.width : l.height;
    const PixelRect logical = quarter ? PixelRect{l.width / 4, l.height / 4, l.width * 3 / 4, l.height * 3 / 4}
                                      : PixelRect{0, 0, l.width, l.height};
    f.rect = plat::detail::PanelRectOf(logical, l.width, l.height, l.orientation);
    f.panel.resize(static_cast<std::size_t>(f.panelWidth) * f.panelHeight);
    for (std::size_t i = 0; i < f.panel.size(); ++i)
        f.panel[i] = static_cast<std::uint16_t>(i * 2654435761u >> 16);
    const int pixelBytes = format == ScanoutFormat::Rgb565 ? 2 : 4;
    f.screen.assign(static_cast<std::size_t>(f.panelWidth) * f.panelHeight * pixelBytes, 0);
    f.out.memory = f.screen.data();
    f.out.stride = static_cast<std::size_t>(f.panelWidth) * pixelBytes;
    f.out.width = f.panelWidth;
    f.out.height = f.panelHeight;
    f.out.format = format;
    f.bytes = static_cast<std::size_t>(f.rect.Area()) * pixelBytes;
    return f;
}

void Push(benchmark::State& state, ScanoutFormat format)
{
    Fixture f = Make(state, format);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            plat::detail::CopyToScanout(f.panel.data(), f.panelWidth, f.panelHeight, f.rect, f.out));
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] =
        benchmark::Counter(static_cast<double>(f.bytes), benchmark::Counter::kIsIterationInvariantRate);
}

// memcpy of the destination bytes the push writes, row by row as the
// rectangle lies in the destination.
void Memcpy(benchmark::State& state, ScanoutFormat format)
{
    Fixture f = Make(state, format);
    const int pixelBytes = format == ScanoutFormat::Rgb565 ? 2 : 4;
    std::vector<std::uint8_t> source(f.screen.size(), 0x5a);
    const std::size_t row = static_cast<std::size_t>(f.rect.x1 - f.rect.x0) * pixelBytes;
    for (auto _ : state) {
        for (int y = f.rect.y0; y < f.rect.y1; ++y) {
            const std::size_t at = y * f.out.stride + static_cast<std::size_t>(f.rect.x0) * pixelBytes;
            std::memcpy(f.screen.data() + at, source.data() + at, row);
        }
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] =
        benchmark::Counter(static_cast<double>(f.bytes), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Push565(benchmark::State& state)
{
    Push(state, ScanoutFormat::Rgb565);
}
void BM_Memcpy565(benchmark::State& state)
{
    Memcpy(state, ScanoutFormat::Rgb565);
}
void BM_PushXrgb8888(benchmark::State& state)
{
    Push(state, ScanoutFormat::Xrgb8888);
}
void BM_MemcpyXrgb8888(benchmark::State& state)
{
    Memcpy(state, ScanoutFormat::Xrgb8888);
}

// Finding the changed rectangle: a frame where a quarter changed.
void BM_FindChanges(benchmark::State& state)
{
    Fixture f = Make(state, ScanoutFormat::Rgb565);
    std::vector<std::uint16_t> shown(f.panel.size());
    for (auto _ : state) {
        state.PauseTiming();
        shown = f.panel;
        for (int y = f.rect.y0; y < f.rect.y1; ++y)
            for (int x = f.rect.x0; x < f.rect.x1; ++x)
                shown[static_cast<std::size_t>(y) * f.panelWidth + x] ^= 1;
        state.ResumeTiming();
        benchmark::DoNotOptimize(plat::detail::TakeChanges(f.panel.data(), shown.data(), f.panelWidth, f.panelHeight));
    }
}

void Layouts(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"layout", "quarter"});
    for (int layout = 0; layout < static_cast<int>(std::size(kLayouts)); ++layout)
        for (int quarter : {0, 1})
            b->Args({layout, quarter});
}

BENCHMARK(BM_Push565)->Apply(Layouts);
BENCHMARK(BM_Memcpy565)->Apply(Layouts);
BENCHMARK(BM_PushXrgb8888)->Apply(Layouts);
BENCHMARK(BM_MemcpyXrgb8888)->Apply(Layouts);
BENCHMARK(BM_FindChanges)->Args({0, 1})->Args({4, 1});

} // namespace
