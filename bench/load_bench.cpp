// Loading pictures through the imaging service against decoding the same
// files with the same libraries and nothing else: a 640 x 480 JPEG loaded at
// 240 x 320 (averaging, flags 0x400) as the demos load their photographs,
// and a 480 x 640 PNG with alpha loaded at its own size. Loading should cost
// at most one and a half times the bare decode.
#include "core/context.h"
#include "load/load.h"
#include "load/picture_files.h"

#include <velt/velt.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

namespace {

using namespace velt_test;

// A photograph stand-in: smooth colour fields with fine grain, which costs
// an entropy coder about what a real photograph does.
Argb Photograph(int width, int height, bool withAlpha)
{
    Argb picture = Gradient(width, height, !withAlpha);
    std::mt19937 random(12345);
    for (std::uint32_t& p : picture.pixels) {
        const std::uint32_t grain = random() % 24;
        std::uint32_t out = p & 0xFF000000u;
        for (int shift : {0, 8, 16})
            out |= std::min<std::uint32_t>(((p >> shift) & 0xFF) + grain, 255) << shift;
        p = out;
    }
    if (withAlpha) {
        // Opaque in the middle, fading out toward the edges like a cut-out.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int edge = std::min(std::min(x, width - 1 - x), std::min(y, height - 1 - y));
                const std::uint32_t a = static_cast<std::uint32_t>(std::min(edge * 4, 255));
                std::uint32_t& p = picture.pixels[static_cast<std::size_t>(y) * width + x];
                p = (p & 0x00FFFFFFu) | (a << 24);
            }
    }
    return picture;
}

struct Files {
    DeviceFolder folder;
    Bytes jpeg = EncodeJpeg(Photograph(640, 480, false), JpegOptions{90, false, false, false});
    Bytes png = EncodePng(Photograph(480, 640, true), PngKind::Rgba);
    std::wstring jpegPath = folder.Put("photo.jpg", jpeg);
    std::wstring pngPath = folder.Put("cloud.png", png);
};

Files& TheFiles()
{
    static Files files;
    return files;
}

struct StartedLibrary {
    StartedLibrary()
    {
        fx_impl::context.initialised = true;
        fx_impl::ImagingStartup();
    }
    ~StartedLibrary()
    {
        fx_impl::ImagingShutdown();
        fx_impl::context.initialised = false;
    }
};

Bytes ReadFile(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// libjpeg-turbo on its own: the file read, every row decoded to RGB.
void BareJpegDecode(benchmark::State& state)
{
    Files& files = TheFiles();
    const std::string name = files.folder.host() + "/photo.jpg";
    std::vector<std::uint8_t> rgb(640 * 480 * 3);
    for (auto _ : state) {
        const Bytes bytes = ReadFile(name);
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr errors;
        cinfo.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, bytes.data(), bytes.size());
        jpeg_read_header(&cinfo, TRUE);
        cinfo.out_color_space = JCS_RGB;
        jpeg_start_decompress(&cinfo);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = rgb.data() + std::size_t{cinfo.output_scanline} * cinfo.output_width * 3;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(rgb.data());
    }
}

void LoadJpegAt240x320(benchmark::State& state)
{
    Files& files = TheFiles();
    StartedLibrary library;
    fx::Image image;
    for (auto _ : state) {
        if (!fx::LoadImageW(image, files.jpegPath.c_str(), 240, 320, 0x400))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(image.pixels);
    }
}

struct PngSource {
    const Bytes* bytes;
    std::size_t position;
};

void ReadFromMemory(png_structp png, png_bytep out, std::size_t count)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    std::copy_n(source->bytes->data() + source->position, count, out);
    source->position += count;
}

// libpng on its own: the file read, every row decoded to RGBA.
void BarePngDecode(benchmark::State& state)
{
    Files& files = TheFiles();
    const std::string name = files.folder.host() + "/cloud.png";
    std::vector<std::uint8_t> rgba(480 * 640 * 4);
    std::vector<png_bytep> rows(640);
    for (int y = 0; y < 640; ++y)
        rows[static_cast<std::size_t>(y)] = rgba.data() + static_cast<std::size_t>(y) * 480 * 4;
    for (auto _ : state) {
        const Bytes bytes = ReadFile(name);
        PngSource source{&bytes, 0};
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png))) {
            state.SkipWithError("png decode failed");
            break;
        }
        png_set_read_fn(png, &source, ReadFromMemory);
        png_read_info(png, info);
        png_read_image(png, rows.data());
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(rgba.data());
    }
}

void LoadPngWithAlphaAtItsOwnSize(benchmark::State& state)
{
    Files& files = TheFiles();
    StartedLibrary library;
    fx::Image image;
    for (auto _ : state) {
        if (!fx::LoadImageW(image, files.pngPath.c_str(), 1.0, 1.0, InterpolationHintAveraging, 0x400))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(image.alpha);
    }
}

} // namespace

BENCHMARK(BareJpegDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadJpegAt240x320)->Unit(benchmark::kMillisecond);
BENCHMARK(BarePngDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadPngWithAlphaAtItsOwnSize)->Unit(benchmark::kMillisecond);
