// Colour filters on a 240 x 320 picture (seeded noise, the worst case, and a
// smooth picture), and restoring the whole backdrop
// beside a plain memcpy of the same bytes. Rates are in pixels per second
// (Google Benchmark prints them as M/s).
#include "support/screen_fixture.h"

#include <velt/velt.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <vector>

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 320;
constexpr int kPixels = kWidth * kHeight;

// A picture with every kind of pixel in it: seeded noise.
const std::vector<std::uint16_t>& Picture()
{
    static const std::vector<std::uint16_t> picture = [] {
        std::vector<std::uint16_t> p(kPixels);
        std::mt19937 random(7);
        for (auto& pixel : p) {
            pixel = static_cast<std::uint16_t>(random());
        }
        return p;
    }();
    return picture;
}

// A smooth picture, as a photograph is: soft gradients that repeat their
// colours (the counter "colours" gives how many differ).
const std::vector<std::uint16_t>& SmoothPicture()
{
    static const std::vector<std::uint16_t> picture = [] {
        std::vector<std::uint16_t> p(kPixels);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const auto level = [](double wave) { return static_cast<unsigned>(127.5 + 127.0 * wave); };
                const unsigned r = level(std::sin(x / 37.0));
                const unsigned g = level(std::sin(y / 23.0 + x / 51.0));
                const unsigned b = level(std::cos((x + y) / 29.0));
                p[static_cast<std::size_t>(y) * kWidth + x] =
                    static_cast<std::uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
            }
        }
        return p;
    }();
    return picture;
}

template <typename Filter>
void RunFilter(benchmark::State& state, Filter filter, const std::vector<std::uint16_t>& picture = Picture())
{
    fx::Image image;
    image.width = kWidth;
    image.height = kHeight;
    image.pixels = new std::uint16_t[kPixels];
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(image.pixels, picture.data(), kPixels * sizeof(std::uint16_t));
        state.ResumeTiming();
        filter(image);
        benchmark::DoNotOptimize(image.pixels);
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
    state.counters["colours"] = static_cast<double>(std::set<std::uint16_t>(picture.begin(), picture.end()).size());
}

void BM_BlendHue(benchmark::State& state)
{
    RunFilter(state, [](fx::Image& image) { fx::blendHue(image, 0x000000FF); });
}
BENCHMARK(BM_BlendHue)->Unit(benchmark::kMillisecond);

void BM_BlendColor(benchmark::State& state)
{
    RunFilter(state, [](fx::Image& image) { fx::blendColor(image, 0x00336699); });
}
BENCHMARK(BM_BlendColor)->Unit(benchmark::kMillisecond);

void BM_BlendHueSmooth(benchmark::State& state)
{
    RunFilter(
        state, [](fx::Image& image) { fx::blendHue(image, 0x000000FF); }, SmoothPicture());
}
BENCHMARK(BM_BlendHueSmooth)->Unit(benchmark::kMillisecond);

void BM_BlendBlackWhite(benchmark::State& state)
{
    RunFilter(state, [](fx::Image& image) { fx::blendBlackWhite(image); });
}
BENCHMARK(BM_BlendBlackWhite)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

void BM_DrawBackgroundFullScreen(benchmark::State& state)
{
    velt_test::MemoryScreen screen(kWidth, kHeight);
    fx::SetBackground(static_cast<unsigned short>(0x1234));
    for (auto _ : state) {
        fx::DrawBackground(0, 0, kWidth, kHeight);
        benchmark::DoNotOptimize(screen.back.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
    state.SetBytesProcessed(state.iterations() * kPixels * static_cast<std::int64_t>(sizeof(std::uint16_t)));
}
BENCHMARK(BM_DrawBackgroundFullScreen)->Unit(benchmark::kMicrosecond);

// The floor for the above: the same bytes in one copy.
void BM_MemcpyFullScreen(benchmark::State& state)
{
    std::vector<std::uint16_t> from(kPixels, 0x1234);
    std::vector<std::uint16_t> to(kPixels);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kPixels * sizeof(std::uint16_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
    state.SetBytesProcessed(state.iterations() * kPixels * static_cast<std::int64_t>(sizeof(std::uint16_t)));
}
BENCHMARK(BM_MemcpyFullScreen)->Unit(benchmark::kMicrosecond);

} // namespace
