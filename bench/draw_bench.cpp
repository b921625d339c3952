// Every image worker at the two common screen sizes, with a full-screen
// image and with a quarter-screen sprite, in drawn pixels per second (the
// counter `pixels`), beside a memcpy of the same number of bytes as the
// ceiling. Stretches draw the same destination from a source 3/4 its size
// in each direction; the nine-slice frames use 16-pixel corners.
//
// Arguments: screen width, screen height, sprite (0 full screen, 1 quarter).
#include "blit/blit.h"
#include "support/screen_fixture.h"

#include <velt/velt.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

void CountPixels(benchmark::State& state, std::int64_t pixels)
{
    state.counters["pixels"] =
        benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsIterationInvariantRate);
    state.SetBytesProcessed(state.iterations() * pixels * 2);
}

struct Setup {
    int screenW, screenH;
    int w, h; // destination size
};

Setup SetupOf(const benchmark::State& state)
{
    const int sw = static_cast<int>(state.range(0));
    const int sh = static_cast<int>(state.range(1));
    const bool quarter = state.range(2) != 0;
    return {sw, sh, quarter ? sw / 2 : sw, quarter ? sh / 2 : sh};
}

void FillImage(fx::Image& image, int w, int h)
{
    fx::CreateImage(image, w, h, true);
    std::mt19937 rng(1);
    for (int i = 0; i < w * h; ++i) {
        image.pixels[i] = static_cast<unsigned short>(rng());
        image.alpha[i] = static_cast<unsigned char>(rng() % 33);
    }
}

void BM_Memcpy(benchmark::State& state)
{
    const Setup s = SetupOf(state);
    std::vector<std::uint16_t> from(static_cast<std::size_t>(s.w) * s.h, 0x1234), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * 2);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    CountPixels(state, std::int64_t{s.w} * s.h);
}

// The same bytes copied row by row into a screen-wide buffer: the cost of
// the rows alone, which a sprite narrower than the screen cannot avoid.
void BM_MemcpyRows(benchmark::State& state)
{
    const Setup s = SetupOf(state);
    std::vector<std::uint16_t> from(static_cast<std::size_t>(s.w) * s.h, 0x1234);
    std::vector<std::uint16_t> to(static_cast<std::size_t>(s.screenW) * s.screenH);
    for (auto _ : state) {
        for (int y = 0; y < s.h; ++y) {
            std::memcpy(to.data() + static_cast<std::size_t>(y) * s.screenW,
                        from.data() + static_cast<std::size_t>(y) * s.w, static_cast<std::size_t>(s.w) * 2);
        }
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    CountPixels(state, std::int64_t{s.w} * s.h);
}

// Where a worker draws: the full-screen image at (0, 0); the sprite at
// (16, 16), inside the clip rectangle and with its rows starting on a 32-byte
// boundary like memcpy's (at an odd column the opaque rows run some 10-20%
// slower, as memcpy itself does on misaligned rows).
struct Placed {
    int x, y, w, h;
};
using Draw = std::function<void(const fx::Image& image, const Placed& p)>;

void RunWorker(benchmark::State& state, bool stretched, const Draw& draw)
{
    const Setup s = SetupOf(state);
    velt_test::MemoryScreen screen(s.screenW, s.screenH, 0x8410);
    fx_impl::context.drawTarget = fx_impl::context.backBuffer;
    fx::Image image;
    FillImage(image, stretched ? s.w * 3 / 4 : s.w, stretched ? s.h * 3 / 4 : s.h);
    const int x = s.w == s.screenW ? 0 : 16;
    for (auto _ : state) {
        draw(image, {x, x, s.w, s.h});
        benchmark::ClobberMemory();
    }
    CountPixels(state, std::int64_t{s.w} * s.h);
}

void Register(const std::string& name, bool stretched, Draw draw)
{
    auto* b = benchmark::RegisterBenchmark(("BM_" + name).c_str(), [stretched, draw](benchmark::State& state) {
        RunWorker(state, stretched, draw);
    });
    b->ArgNames({"w", "h", "quarter"});
    for (auto size : {std::pair{240, 320}, std::pair{480, 640}}) {
        for (int quarter : {0, 1}) {
            b->Args({size.first, size.second, quarter});
        }
    }
}

int RegisterAll()
{
    using namespace fx_impl;
    for (auto* m : {benchmark::RegisterBenchmark("BM_Memcpy", BM_Memcpy),
                    benchmark::RegisterBenchmark("BM_MemcpyRows", BM_MemcpyRows)}) {
        m->ArgNames({"w", "h", "quarter"});
        for (auto size : {std::pair{240, 320}, std::pair{480, 640}}) {
            for (int quarter : {0, 1}) {
                m->Args({size.first, size.second, quarter});
            }
        }
    }
    Register("BlitOpaque", false, [](const fx::Image& i, const Placed& p) { BlitOpaque(i, p.x, p.y); });
    Register("BlitAlphaPlane", false,
             [](const fx::Image& i, const Placed& p) { BlitAlphaPlane(i, p.x, p.y); });
    Register("BlitConstAlpha", false,
             [](const fx::Image& i, const Placed& p) { BlitConstAlpha(i, p.x, p.y, 16); });
    Register("BlitAlphaPlaneConst", false,
             [](const fx::Image& i, const Placed& p) { BlitAlphaPlaneConst(i, p.x, p.y, 16); });
    Register("BlitRows", false,
             [](const fx::Image& i, const Placed& p) { BlitRows(i, p.x, p.y, 0, i.height); });
    Register("BlitColumns", false,
             [](const fx::Image& i, const Placed& p) { BlitColumns(i, p.x, p.y, 0, i.width); });
    Register("BlitSubRectAlpha", false, [](const fx::Image& i, const Placed& p) {
        BlitSubRectAlpha(p.x, p.y, 0, 0, i.width, i.height, 16, i);
    });
    Register("StretchOpaque", true,
             [](const fx::Image& i, const Placed& p) { StretchOpaque(i, p.x, p.y, p.w, p.h); });
    Register("StretchAlphaPlane", true,
             [](const fx::Image& i, const Placed& p) { StretchAlphaPlane(i, p.x, p.y, p.w, p.h); });
    Register("StretchConstAlpha", true, [](const fx::Image& i, const Placed& p) {
        StretchConstAlpha(i, p.x, p.y, p.w, p.h, 16);
    });
    Register("StretchAlphaPlaneConst", true, [](const fx::Image& i, const Placed& p) {
        StretchAlphaPlaneConst(i, p.x, p.y, p.w, p.h, 16);
    });
    Register("StretchSubRectConst", true, [](const fx::Image& i, const Placed& p) {
        StretchSubRectConst(i, p.x, p.y, p.w, p.h, 16, 0, 0, i.width, i.height);
    });
    Register("StretchSubRectAlpha", true, [](const fx::Image& i, const Placed& p) {
        StretchSubRectAlpha(i, p.x, p.y, p.w, p.h, 16, 0, 0, i.width, i.height);
    });
    Register("StretchSubRectAlphaBoxed", true, [](const fx::Image& i, const Placed& p) {
        StretchSubRectAlphaBoxed(i, p.x, p.y, p.w, p.h, 16, 0, 0, i.width, i.height, 0, 0, 4096, 4096);
    });
    Register("StretchOpaqueOneToOne", false,
             [](const fx::Image& i, const Placed& p) { StretchOpaque(i, p.x, p.y, p.w, p.h); });
    Register("NineSlice", true, [](const fx::Image& i, const Placed& p) {
        fx::DrawImage(const_cast<fx::Image&>(i), p.x, p.y, p.w, p.h, 16, 16, 16, 0xA);
    });
    Register("NineSliceBoxed", true, [](const fx::Image& i, const Placed& p) {
        fx::DrawImage(const_cast<fx::Image&>(i), p.x, p.y, p.w, p.h, 16, 16, 16, 0, 0, 4096, 4096, 0xA);
    });
    return 0;
}

const int registered = RegisterAll();

} // namespace
