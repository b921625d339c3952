// Text and shapes on a device context at the two common screen sizes.
//   BM_Label            a 20-character label, centred in a row (labels/s);
//                       range 2: 1 the same label every time (its layout is
//                       reused from the cache), 0 a new label every time
//   BM_Shape            filled shapes over the whole screen, in pixels/s of
//                       the shape's area; range 2 the shape, range 3 1 for
//                       anti-aliased edges
//   BM_FillColorBeside  fx::FillColor of the same area, for comparison
#include "platform/device_context.h"
#include "support/screen_fixture.h"

#include <velt/platform.h>
#include <velt/velt.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct Target {
    Target(int w, int h)
        : pixels(std::make_shared<std::vector<std::uint16_t>>(static_cast<std::size_t>(w) * h, 0x8410)),
          dc(plat::detail::CreateMemoryDC(pixels, w, h))
    {
    }
    ~Target() { plat::detail::DestroyDC(dc); }
    std::shared_ptr<std::vector<std::uint16_t>> pixels;
    HDC dc;
};

void BM_Label(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const bool reuse = state.range(2) != 0;
    Target target(w, h);
    LOGFONTW f{};
    f.lfHeight = -(h / 20); // 16 px on 240 x 320, 32 px on 480 x 640
    HFONT font = CreateFontIndirectW(&f);
    SelectObject(target.dc, font);
    SetBkMode(target.dc, TRANSPARENT);
    SetTextColor(target.dc, RGB(255, 255, 255));
    wchar_t label[21];
    std::uint32_t n = 0;
    for (auto _ : state) {
        // 20 characters either way; a new number makes a new layout.
        std::swprintf(label, 21, L"Level %06u cleared!", reuse ? 42u : n++ % 1000000u);
        tagRECT row{0, h / 2 - h / 20, w, h / 2 + h / 20};
        benchmark::DoNotOptimize(DrawTextW(target.dc, label, 20, &row, DT_CENTER | DT_VCENTER | DT_SINGLELINE));
    }
    state.counters["labels"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    DeleteObject(font);
}

enum ShapeKind { FillRectShape, RectangleShape, RoundRectShape, EllipseShape };

void BM_Shape(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const auto kind = static_cast<ShapeKind>(state.range(2));
    Target target(w, h);
    SetShapeQuality(target.dc, state.range(3) != 0 ? ANTIALIASED_QUALITY : NONANTIALIASED_QUALITY);
    SelectObject(target.dc, static_cast<HPEN>(GetStockObject(NULL_PEN)));
    HBRUSH brush = CreateSolidBrush(RGB(200, 30, 90));
    SelectObject(target.dc, brush);
    const tagRECT all{0, 0, w, h};
    for (auto _ : state) {
        switch (kind) {
        case FillRectShape:
            FillRect(target.dc, &all, brush);
            break;
        case RectangleShape:
            Rectangle(target.dc, 0, 0, w, h);
            break;
        case RoundRectShape:
            RoundRect(target.dc, 0, 0, w, h, w / 4, w / 4);
            break;
        case EllipseShape:
            Ellipse(target.dc, 0, 0, w, h);
            break;
        }
        benchmark::ClobberMemory();
    }
    double area = double(w) * h;
    if (kind == EllipseShape)
        area *= M_PI / 4;
    state.counters["pixels"] = benchmark::Counter(area, benchmark::Counter::kIsIterationInvariantRate);
    DeleteObject(brush);
}

void BM_FillColorBeside(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    velt_test::MemoryScreen screen(w, h);
    for (auto _ : state) {
        fx::FillColor(0, 0, w, h, 0xC8CB, 32, 0x2);
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] =
        benchmark::Counter(double(w) * h, benchmark::Counter::kIsIterationInvariantRate);
}

void Sizes(benchmark::internal::Benchmark* b, std::vector<std::vector<std::int64_t>> extra)
{
    for (auto size : {std::pair{240, 320}, std::pair{480, 640}}) {
        if (extra.empty()) {
            b->Args({size.first, size.second});
            continue;
        }
        for (const auto& e : extra) {
            std::vector<std::int64_t> args{size.first, size.second};
            args.insert(args.end(), e.begin(), e.end());
            b->Args(args);
        }
    }
}

BENCHMARK(BM_Label)->Apply([](auto* b) { Sizes(b, {{1}, {0}}); })->ArgNames({"w", "h", "reuse"});
BENCHMARK(BM_Shape)
    ->Apply([](auto* b) { Sizes(b, {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {3, 0}, {3, 1}}); })
    ->ArgNames({"w", "h", "shape", "aa"});
BENCHMARK(BM_FillColorBeside)->Apply([](auto* b) { Sizes(b, {}); })->ArgNames({"w", "h"});

} // namespace
