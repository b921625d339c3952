// Presenting a whole frame in each supported orientation on the in-memory
// display, beside a plain memcpy of the same frame between the same buffers.
// Counter "pixels": pixels presented per second.
#include "core/context.h"
#include "support/display_session.h"

#include <velt/velt.h>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

struct FlipLayout {
    int width, height, orientation, modeWidth, modeHeight;
};

// Frames of 240 x 320 and 480 x 640 panels; the rotated ones are landscape
// on a portrait panel.
constexpr FlipLayout kFlipLayouts[] = {
    {240, 320, 0, 240, 320}, {320, 240, 1, 240, 320}, {320, 240, 4, 240, 320},
    {480, 640, 0, 480, 640}, {640, 480, 1, 480, 640}, {640, 480, 4, 480, 640},
};

template <typename Present> void RunFrames(benchmark::State& state, Present present)
{
    const FlipLayout& l = kFlipLayouts[state.range(0)];
    velt_test::DisplaySession session(velt_test::Display(l.width, l.height, l.orientation, l.modeWidth, l.modeHeight));
    if (!session.StartFullScreen()) {
        state.SkipWithError("start-up failed");
        return;
    }
    auto& ctx = fx_impl::context;
    for (int i = 0; i < ctx.pixelCount; ++i)
        ctx.backBuffer[i] = static_cast<unsigned short>(i * 2654435761u >> 16);
    for (auto _ : state) {
        present();
        benchmark::ClobberMemory();
    }
    const double pixels = static_cast<double>(ctx.pixelCount) * static_cast<double>(state.iterations());
    state.counters["pixels"] = benchmark::Counter(pixels, benchmark::Counter::kIsRate);
    state.SetLabel(std::to_string(l.width) + "x" + std::to_string(l.height) + " orientation " +
                   std::to_string(l.orientation));
}

void BM_Flip(benchmark::State& state)
{
    RunFrames(state, [] { fx::Flip(); });
}

// The same frame copied with memcpy from the back buffer to the screen buffer.
void BM_MemcpyFrame(benchmark::State& state)
{
    RunFrames(state, [] {
        auto& ctx = fx_impl::context;
        std::memcpy(ctx.screenBuffer, ctx.backBuffer, static_cast<std::size_t>(ctx.pixelCount) * 2);
    });
}

} // namespace

BENCHMARK(BM_Flip)->DenseRange(0, 5);
BENCHMARK(BM_MemcpyFrame)->Arg(0)->Arg(3);
