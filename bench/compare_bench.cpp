// velt beside pixman and SDL2 on the same frames, and beside memcpy of the
// same frame as the ceiling: 240 x 320 and 480 x 640 RGB565 targets, every
// operation writing the whole frame.
//
//   copy            opaque 1:1 copy of a frame-sized image
//   level           RGB565 source blended at one constant level
//                   (velt level 12 of 32; pixman and SDL2 96 of 255)
//   plane           RGB565 source blended through a per-pixel alpha plane
//                   (pixman: an a8 mask; SDL2: a 32-bit source with alpha)
//   stretch*Up/Down nearest stretch of a half-size source up 2x, of a
//                   double-size source down 0.5x: opaque, at a level and
//                   through the alpha plane
//   turn90/270      the whole frame turned a quarter (velt: Flip in
//                   orientations 1 and 4; pixman: a rotation transform)
//   fill / fillBlend solid and blended fill of the frame
//   flip            velt Flip in orientation 0
//   background      velt DrawBackground of the whole frame
//
// Counter "Mpx/s": destination megapixels per second. After the runs the
// program prints each operation's rate as a fraction of memcpy and velt's
// rate over the faster of pixman and SDL2, from the medians when run with
// repetitions (scripts/bench_compare.sh does that), with the goal of each.
#include "blit/blit.h"
#include "core/context.h"
#include "core/simd_choice.h"
#include "support/screen_fixture.h"

#include <velt/velt.h>

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

struct Frame {
    int w, h;
    std::string Name() const { return std::to_string(w) + "x" + std::to_string(h); }
};
constexpr Frame kFrames[] = {{240, 320}, {480, 640}};

constexpr int kVeltLevel = 12;  // of 32
constexpr int kOtherLevel = 96; // of 255, the nearest to 12/32
constexpr std::uint16_t kColour = 0x6B4D;

// A source image of w x h: RGB565 pixels, velt alpha levels 0..32, the same
// levels as 0..255 bytes (pixman's a8 mask) and as ARGB8888 (SDL2).
struct Source {
    int w = 0, h = 0;
    fx::Image image;
    std::vector<std::uint8_t> mask8;
    std::vector<std::uint32_t> argb;

    Source(int width, int height, std::uint32_t seed) : w(width), h(height)
    {
        fx::CreateImage(image, w, h, true);
        std::mt19937 rng(seed);
        const std::size_t n = static_cast<std::size_t>(w) * h;
        mask8.resize(n);
        argb.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            const auto p = static_cast<std::uint16_t>(rng());
            const unsigned a = rng() % 33;
            image.pixels[i] = p;
            image.alpha[i] = static_cast<unsigned char>(a);
            mask8[i] = static_cast<std::uint8_t>(std::min(255u, a * 8));
            argb[i] =
                (std::uint32_t{mask8[i]} << 24) | ((p & 0xF800u) << 8) | ((p & 0x07E0u) << 5) | ((p & 0x1Fu) << 3);
        }
    }
};

// The frame, the velt render context around it, and pixman and SDL2 views
// of the same memory. The target is the back buffer; the rotated presents
// write into the screen buffer.
struct Bench {
    Frame frame;
    velt_test::MemoryScreen screen;
    Source same, half, twice;
    pixman_image_t* target = nullptr;
    std::map<const Source*, pixman_image_t*> pixmanSources, pixmanMasks;
    pixman_image_t* pixmanSolidMask = nullptr;
    pixman_image_t* pixmanSolidColour = nullptr;
    pixman_image_t* pixmanTurned = nullptr;
    SDL_Surface* sdlTarget = nullptr;
    std::map<const Source*, SDL_Surface*> sdlSources, sdlArgb;
    SDL_Renderer* sdlRenderer = nullptr;

    explicit Bench(Frame f)
        : frame(f), screen(f.w, f.h, 0x8410), same(f.w, f.h, 1), half(f.w / 2, f.h / 2, 2), twice(f.w * 2, f.h * 2, 3)
    {
        std::mt19937 rng(4);
        for (auto& p : screen.back) {
            p = static_cast<std::uint16_t>(rng());
        }
        fx_impl::context.drawTarget = fx_impl::context.backBuffer;
        target = pixman_image_create_bits(PIXMAN_r5g6b5, f.w, f.h, reinterpret_cast<std::uint32_t*>(screen.back.data()),
                                          f.w * 2);
        // The screen buffer as a rotated panel sees it: w rows of h pixels.
        pixmanTurned = pixman_image_create_bits(PIXMAN_r5g6b5, f.h, f.w,
                                                reinterpret_cast<std::uint32_t*>(screen.screen.data()), f.h * 2);
        const pixman_color_t grey{0, 0, 0, static_cast<std::uint16_t>(kOtherLevel * 257)};
        pixmanSolidMask = pixman_image_create_solid_fill(&grey);
        const std::uint16_t a = kOtherLevel * 257;
        const pixman_color_t colour{static_cast<std::uint16_t>(0x6800u * a / 0xFFFFu),
                                    static_cast<std::uint16_t>(0x6800u * a / 0xFFFFu),
                                    static_cast<std::uint16_t>(0x6800u * a / 0xFFFFu), a};
        pixmanSolidColour = pixman_image_create_solid_fill(&colour);
        sdlTarget =
            SDL_CreateRGBSurfaceWithFormatFrom(screen.back.data(), f.w, f.h, 16, f.w * 2, SDL_PIXELFORMAT_RGB565);
        sdlRenderer = SDL_CreateSoftwareRenderer(sdlTarget);
        for (Source* s : {&same, &half, &twice}) {
            pixmanSources[s] = pixman_image_create_bits(PIXMAN_r5g6b5, s->w, s->h,
                                                        reinterpret_cast<std::uint32_t*>(s->image.pixels), s->w * 2);
            pixmanMasks[s] = pixman_image_create_bits(PIXMAN_a8, s->w, s->h,
                                                      reinterpret_cast<std::uint32_t*>(s->mask8.data()), s->w);
            sdlSources[s] =
                SDL_CreateRGBSurfaceWithFormatFrom(s->image.pixels, s->w, s->h, 16, s->w * 2, SDL_PIXELFORMAT_RGB565);
            sdlArgb[s] =
                SDL_CreateRGBSurfaceWithFormatFrom(s->argb.data(), s->w, s->h, 32, s->w * 4, SDL_PIXELFORMAT_ARGB8888);
        }
    }
    ~Bench()
    {
        for (auto& [s, i] : pixmanSources) {
            pixman_image_unref(i);
        }
        for (auto& [s, i] : pixmanMasks) {
            pixman_image_unref(i);
        }
        for (auto* i : {target, pixmanTurned, pixmanSolidMask, pixmanSolidColour}) {
            pixman_image_unref(i);
        }
        SDL_DestroyRenderer(sdlRenderer);
        for (auto& [s, surface] : sdlSources) {
            SDL_FreeSurface(surface);
        }
        for (auto& [s, surface] : sdlArgb) {
            SDL_FreeSurface(surface);
        }
        SDL_FreeSurface(sdlTarget);
    }
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    // Nearest sampling of the source over the whole frame: each pixman
    // image that is read gets the scale as its transform.
    void PixmanScale(const Source& s, pixman_image_t* image) const
    {
        pixman_transform_t t;
        pixman_transform_init_scale(&t, pixman_int_to_fixed(s.w) / frame.w, pixman_int_to_fixed(s.h) / frame.h);
        // velt's stepping takes the second of each pair when shrinking by 2,
        // where pixman's sample point falls on the edge between the two and
        // takes the first; the smallest step right and down picks the same.
        t.matrix[0][2] = pixman_fixed_e;
        t.matrix[1][2] = pixman_fixed_e;
        pixman_image_set_transform(image, &t);
        pixman_image_set_filter(image, PIXMAN_FILTER_NEAREST, nullptr, 0);
    }

    // The back buffer turned onto the panel: logical (x, y) goes to panel
    // column y of row w - 1 - x (orientation 1) or of row x, counted from
    // the right (orientation 4). pixman maps each panel pixel centre back
    // to its frame pixel.
    void PixmanTurn(int orientation) const
    {
        pixman_transform_t t;
        pixman_transform_init_identity(&t);
        const pixman_fixed_t one = pixman_fixed_1;
        if (orientation == 1) { // x = w - v, y = u
            t.matrix[0][0] = 0;
            t.matrix[0][1] = -one;
            t.matrix[0][2] = pixman_int_to_fixed(frame.w);
            t.matrix[1][0] = one;
            t.matrix[1][1] = 0;
            t.matrix[1][2] = 0;
        } else { // x = v, y = h - u
            t.matrix[0][0] = 0;
            t.matrix[0][1] = one;
            t.matrix[0][2] = 0;
            t.matrix[1][0] = -one;
            t.matrix[1][1] = 0;
            t.matrix[1][2] = pixman_int_to_fixed(frame.h);
        }
        pixman_image_set_transform(target, &t);
        pixman_image_set_filter(target, PIXMAN_FILTER_NEAREST, nullptr, 0);
    }

    void PixmanPlain(pixman_image_t* image) const { pixman_image_set_transform(image, nullptr); }

    // The rotated layouts of the render context, with the screen buffer as
    // the panel's own memory (hi-res: the pointer is its first pixel).
    void SetOrientation(int orientation)
    {
        auto& c = fx_impl::context;
        c.orientation = orientation;
        c.hiRes = orientation != 0;
        c.modeWidth = orientation != 0 ? frame.h : frame.w;
        c.modeHeight = orientation != 0 ? frame.w : frame.h;
    }
};

using Op = std::function<void(Bench&)>;

struct Entry {
    std::string op;
    std::string impl;
    Op setUp;
    Op run;
};

std::vector<Entry>& Entries()
{
    static std::vector<Entry> entries;
    return entries;
}

void Add(
    const std::string& op, const std::string& impl, Op run, Op setUp = [](Bench&) {})
{
    Entries().push_back({op, impl, std::move(setUp), std::move(run)});
}

void RunEntry(benchmark::State& state, const Entry& e, Frame frame)
{
    Bench b(frame);
    e.setUp(b);
    for (auto _ : state) {
        e.run(b);
        benchmark::ClobberMemory();
    }
    state.counters["Mpx/s"] = benchmark::Counter(static_cast<double>(frame.w) * frame.h * 1e-6,
                                                 benchmark::Counter::kIsIterationInvariantRate);
    b.SetOrientation(0);
}

void Composite(pixman_op_t op, pixman_image_t* src, pixman_image_t* mask, const Bench& b)
{
    pixman_image_composite32(op, src, mask, b.target, 0, 0, 0, 0, 0, 0, b.frame.w, b.frame.h);
}

void DefineEntries()
{
    using fx_impl::BlitAlphaPlane;
    using fx_impl::BlitConstAlpha;
    using fx_impl::BlitOpaque;

    Add("memcpy", "memcpy",
        [](Bench& b) { std::memcpy(b.screen.screen.data(), b.screen.back.data(), b.screen.back.size() * 2); });

    // 1:1
    Add("copy", "velt", [](Bench& b) { BlitOpaque(b.same.image, 0, 0); });
    Add("copy", "pixman", [](Bench& b) { Composite(PIXMAN_OP_SRC, b.pixmanSources[&b.same], nullptr, b); });
    Add("copy", "sdl2", [](Bench& b) { SDL_BlitSurface(b.sdlSources[&b.same], nullptr, b.sdlTarget, nullptr); });

    Add("level", "velt", [](Bench& b) { BlitConstAlpha(b.same.image, 0, 0, kVeltLevel); });
    Add("level", "pixman", [](Bench& b) { Composite(PIXMAN_OP_OVER, b.pixmanSources[&b.same], b.pixmanSolidMask, b); });
    Add(
        "level", "sdl2", [](Bench& b) { SDL_BlitSurface(b.sdlSources[&b.same], nullptr, b.sdlTarget, nullptr); },
        [](Bench& b) {
            SDL_SetSurfaceBlendMode(b.sdlSources[&b.same], SDL_BLENDMODE_BLEND);
            SDL_SetSurfaceAlphaMod(b.sdlSources[&b.same], kOtherLevel);
        });

    Add("plane", "velt", [](Bench& b) { BlitAlphaPlane(b.same.image, 0, 0); });
    Add("plane", "pixman",
        [](Bench& b) { Composite(PIXMAN_OP_OVER, b.pixmanSources[&b.same], b.pixmanMasks[&b.same], b); });
    Add(
        "plane", "sdl2", [](Bench& b) { SDL_BlitSurface(b.sdlArgb[&b.same], nullptr, b.sdlTarget, nullptr); },
        [](Bench& b) { SDL_SetSurfaceBlendMode(b.sdlArgb[&b.same], SDL_BLENDMODE_BLEND); });

    // Nearest stretches, up from half size and down from double size.
    for (const bool up : {true, false}) {
        const std::string dir = up ? "Up" : "Down";
        auto src = [up](Bench& b) -> Source& { return up ? b.half : b.twice; };
        Add("stretch" + dir, "velt",
            [src](Bench& b) { fx_impl::StretchOpaque(src(b).image, 0, 0, b.frame.w, b.frame.h); });
        Add(
            "stretch" + dir, "pixman",
            [src](Bench& b) { Composite(PIXMAN_OP_SRC, b.pixmanSources[&src(b)], nullptr, b); },
            [src](Bench& b) { b.PixmanScale(src(b), b.pixmanSources[&src(b)]); });
        Add("stretch" + dir, "sdl2",
            [src](Bench& b) { SDL_BlitScaled(b.sdlSources[&src(b)], nullptr, b.sdlTarget, nullptr); });

        Add("stretchLevel" + dir, "velt",
            [src](Bench& b) { fx_impl::StretchConstAlpha(src(b).image, 0, 0, b.frame.w, b.frame.h, kVeltLevel); });
        Add(
            "stretchLevel" + dir, "pixman",
            [src](Bench& b) { Composite(PIXMAN_OP_OVER, b.pixmanSources[&src(b)], b.pixmanSolidMask, b); },
            [src](Bench& b) { b.PixmanScale(src(b), b.pixmanSources[&src(b)]); });
        Add(
            "stretchLevel" + dir, "sdl2",
            [src](Bench& b) { SDL_BlitScaled(b.sdlSources[&src(b)], nullptr, b.sdlTarget, nullptr); },
            [src](Bench& b) {
                SDL_SetSurfaceBlendMode(b.sdlSources[&src(b)], SDL_BLENDMODE_BLEND);
                SDL_SetSurfaceAlphaMod(b.sdlSources[&src(b)], kOtherLevel);
            });

        Add("stretchPlane" + dir, "velt",
            [src](Bench& b) { fx_impl::StretchAlphaPlane(src(b).image, 0, 0, b.frame.w, b.frame.h); });
        Add(
            "stretchPlane" + dir, "pixman",
            [src](Bench& b) { Composite(PIXMAN_OP_OVER, b.pixmanSources[&src(b)], b.pixmanMasks[&src(b)], b); },
            [src](Bench& b) {
                b.PixmanScale(src(b), b.pixmanSources[&src(b)]);
                b.PixmanScale(src(b), b.pixmanMasks[&src(b)]);
            });
        Add(
            "stretchPlane" + dir, "sdl2",
            [src](Bench& b) { SDL_BlitScaled(b.sdlArgb[&src(b)], nullptr, b.sdlTarget, nullptr); },
            [src](Bench& b) { SDL_SetSurfaceBlendMode(b.sdlArgb[&src(b)], SDL_BLENDMODE_BLEND); });
    }

    // Quarter turns of the whole frame onto the panel.
    for (const int orientation : {1, 4}) {
        const std::string op = orientation == 1 ? "turn90" : "turn270";
        Add(
            op, "velt", [](Bench&) { fx::Flip(); }, [orientation](Bench& b) { b.SetOrientation(orientation); });
        Add(
            op, "pixman",
            [](Bench& b) {
                pixman_image_composite32(PIXMAN_OP_SRC, b.target, nullptr, b.pixmanTurned, 0, 0, 0, 0, 0, 0, b.frame.h,
                                         b.frame.w);
            },
            [orientation](Bench& b) { b.PixmanTurn(orientation); });
    }
    Add("flip", "velt", [](Bench&) { fx::Flip(); });
    Add(
        "background", "velt", [](Bench& b) { fx::DrawBackground(0, 0, b.frame.w, b.frame.h); },
        [](Bench&) { fx::SetBackground(static_cast<unsigned short>(kColour)); });

    Add("fill", "velt", [](Bench& b) { fx::FillColor(0, 0, b.frame.w, b.frame.h, kColour, 32, 0x2); });
    Add("fill", "pixman", [](Bench& b) {
        pixman_fill(reinterpret_cast<std::uint32_t*>(b.screen.back.data()), b.frame.w / 2, 16, 0, 0, b.frame.w,
                    b.frame.h, kColour);
    });
    Add("fill", "sdl2", [](Bench& b) { SDL_FillRect(b.sdlTarget, nullptr, kColour); });

    Add("fillBlend", "velt", [](Bench& b) { fx::FillColor(0, 0, b.frame.w, b.frame.h, kColour, kVeltLevel, 0x2); });
    Add("fillBlend", "pixman", [](Bench& b) { Composite(PIXMAN_OP_OVER, b.pixmanSolidColour, nullptr, b); });
    Add(
        "fillBlend", "sdl2",
        [](Bench& b) {
            SDL_RenderFillRect(b.sdlRenderer, nullptr);
            SDL_RenderFlush(b.sdlRenderer);
        },
        [](Bench& b) {
            SDL_SetRenderDrawBlendMode(b.sdlRenderer, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(b.sdlRenderer, 0x68, 0x68, 0x68, kOtherLevel);
        });
}

// What each operation is measured against, and the goal.
struct Goal {
    const char* op;
    enum { OfMemcpy, OfBestOther, OfPixman } kind;
    double factor;
};
constexpr Goal kGoals[] = {
    {"copy", Goal::OfMemcpy, 0.9},
    {"flip", Goal::OfMemcpy, 0.9},
    {"fill", Goal::OfMemcpy, 0.9},
    {"background", Goal::OfMemcpy, 0.9},
    {"level", Goal::OfBestOther, 2.0},
    {"plane", Goal::OfBestOther, 2.0},
    {"stretchLevelUp", Goal::OfBestOther, 2.0},
    {"stretchLevelDown", Goal::OfBestOther, 2.0},
    {"stretchPlaneUp", Goal::OfBestOther, 2.0},
    {"stretchPlaneDown", Goal::OfBestOther, 2.0},
    {"fillBlend", Goal::OfBestOther, 2.0},
    {"stretchUp", Goal::OfPixman, 1.5},
    {"stretchDown", Goal::OfPixman, 1.5},
    {"turn90", Goal::OfPixman, 1.5},
    {"turn270", Goal::OfPixman, 1.5},
};

// Keeps the Mpx/s of every run (the median, when there are repetitions)
// while the console reporter prints as usual.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            const auto it = run.counters.find("Mpx/s");
            if ((median || single) && it != run.counters.end()) {
                rates_[run.run_name.function_name] = it->second.value;
            }
        }
    }

    void PrintRatios() const
    {
        std::printf("\nvelt (%s) beside pixman, SDL2 and memcpy; Mpx/s and fractions of memcpy\n\n",
                    fx_impl::SimdName(fx_impl::ChosenSimd()));
        std::printf("%-17s %-8s %9s %9s %9s %9s | %6s %6s %6s | %-22s %s\n", "operation", "frame", "velt", "pixman",
                    "sdl2", "memcpy", "velt", "pixman", "sdl2", "goal", "reached");
        for (const Frame& f : kFrames) {
            const double memcpyRate = Rate("memcpy", "memcpy", f);
            for (const Goal& g : kGoals) {
                const double velt = Rate(g.op, "velt", f);
                const double pixman = Rate(g.op, "pixman", f);
                const double sdl = Rate(g.op, "sdl2", f);
                if (velt <= 0 || memcpyRate <= 0) {
                    continue;
                }
                double measure = 0;
                std::string goal;
                char text[64];
                switch (g.kind) {
                case Goal::OfMemcpy:
                    measure = velt / memcpyRate;
                    std::snprintf(text, sizeof text, ">= %.2f of memcpy", g.factor);
                    break;
                case Goal::OfBestOther:
                    measure = velt / std::max(pixman, sdl);
                    std::snprintf(text, sizeof text, ">= %.1fx best other", g.factor);
                    break;
                case Goal::OfPixman:
                    measure = velt / pixman;
                    std::snprintf(text, sizeof text, ">= %.1fx pixman", g.factor);
                    break;
                }
                goal = text;
                auto fraction = [memcpyRate](double r) {
                    char s[16];
                    if (r > 0) {
                        std::snprintf(s, sizeof s, "%6.3f", r / memcpyRate);
                    } else {
                        std::snprintf(s, sizeof s, "%6s", "-");
                    }
                    return std::string(s);
                };
                auto rate = [](double r) {
                    char s[16];
                    if (r > 0) {
                        std::snprintf(s, sizeof s, "%9.0f", r);
                    } else {
                        std::snprintf(s, sizeof s, "%9s", "-");
                    }
                    return std::string(s);
                };
                std::printf("%-17s %-8s %s %s %s %9.0f | %s %s %s | %-22s %5.2f %s\n", g.op, f.Name().c_str(),
                            rate(velt).c_str(), rate(pixman).c_str(), rate(sdl).c_str(), memcpyRate,
                            fraction(velt).c_str(), fraction(pixman).c_str(), fraction(sdl).c_str(), goal.c_str(),
                            measure, measure >= g.factor ? "yes" : "NO");
            }
        }
    }

private:
    double Rate(const std::string& op, const std::string& impl, const Frame& f) const
    {
        const auto it = rates_.find(op + "/" + impl + "/" + f.Name());
        return it == rates_.end() ? 0.0 : it->second;
    }

    std::map<std::string, double> rates_;
};

// The nearest stretches and the turns are the same operation in velt and in
// pixman, pixel for pixel; says so (or not) before the timings, so that the
// table compares like with like.
void CheckAgreement()
{
    const auto find = [](const std::string& op, const std::string& impl) -> const Entry& {
        for (const Entry& e : Entries()) {
            if (e.op == op && e.impl == impl) {
                return e;
            }
        }
        std::abort();
    };
    for (const Frame& f : kFrames) {
        for (const char* op : {"stretchUp", "stretchDown", "turn90", "turn270"}) {
            const bool turn = op[0] == 't';
            std::vector<std::uint16_t> outputs[2];
            int i = 0;
            for (const char* impl : {"velt", "pixman"}) {
                Bench b(f);
                const Entry& e = find(op, impl);
                e.setUp(b);
                e.run(b);
                outputs[i++] = turn ? b.screen.screen : b.screen.back;
                b.SetOrientation(0);
            }
            std::printf("%-12s %-8s velt and pixman %s\n", op, f.Name().c_str(),
                        outputs[0] == outputs[1] ? "write the same pixels" : "DIFFER");
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    DefineEntries();
    CheckAgreement();
    for (const Frame& f : kFrames) {
        for (const Entry& e : Entries()) {
            benchmark::RegisterBenchmark((e.op + "/" + e.impl + "/" + f.Name()).c_str(),
                                         [&e, f](benchmark::State& state) { RunEntry(state, e, f); });
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
