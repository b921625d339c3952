// Peak memory and time of single loads of large and hostile files.
//
//   velt_load_peaks <folder> [name-filter]
//
// Writes the files into <folder> (which stands for the device root), then
// runs every load in a child process of its own, so that each peak is the
// load's alone, and prints one line per load: file, target, peak resident
// memory of the child (MiB), wall time (s), and whether it loaded; a load
// that succeeds or fails against expectation is marked and makes the exit
// status 1. The
// children start the imaging service as the library's start-up does, with
// no display behind it.
#include "core/context.h"
#include "load/large_files.h"
#include "load/load.h"

#include <velt/platform_control.h>
#include <velt/velt.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace velt_test;

struct Case {
    const char* file;
    const char* target; // as printed
    int width, height, flags;
    bool loads; // whether the load is expected to succeed
};

void Put(const std::string& folder, const std::string& name, const Bytes& bytes)
{
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteFiles(const std::string& folder)
{
    FlatJpeg scans500{16384, 4096, false, true, 8};
    Put(folder, "prog500-16384x4096.jpg", EncodeFlatJpeg(scans500));
    FlatJpeg scans600{4096, 4096, false, true, 10};
    Put(folder, "prog630-4096x4096.jpg", EncodeFlatJpeg(scans600));
    // Either side of the work budget: 127 and 190 scans of 4096 x 4096.
    Put(folder, "prog127-4096x4096.jpg", EncodeFlatJpeg({4096, 4096, false, true, 2}));
    Put(folder, "prog190-4096x4096.jpg", EncodeFlatJpeg({4096, 4096, false, true, 3}));
    FlatJpeg progressive{16384, 4096, true, true, 0};
    Put(folder, "prog10-16384x4096.jpg", EncodeFlatJpeg(progressive));
    FlatJpeg baseline{16384, 4096, true, false, 0};
    Put(folder, "base-16384x4096.jpg", EncodeFlatJpeg(baseline));
    GifOptions screen;
    screen.screenWidth = 16383;
    screen.screenHeight = 4096;
    Put(folder, "screen-16383x4096.gif", EncodeGif(1, 1, {0}, {0x808080}, screen));
    GifOptions half = screen;
    half.screenWidth = 8192;
    Put(folder, "screen-8192x4096.gif", EncodeGif(1, 1, {0}, {0x808080}, half));
    GifOptions far;
    far.screenWidth = 1;
    far.screenHeight = 1;
    far.left = 16000;
    far.top = 4000;
    Put(folder, "frame-at-16000x4000.gif", EncodeGif(1, 1, {0}, {0x808080}, far));
    Put(folder, "bits-16384x4096.png", EncodeZeroPng(16384, 4096));
    Put(folder, "bits-16383x4096.png", EncodeZeroPng(16383, 4096));
    WriteWithTrailingZeros(folder + "/tail-500MB.png", EncodePng(Gradient(16, 16, false), PngKind::Rgba),
                           std::uint64_t{500} << 20);
    Put(folder, "photo-6000x4000.jpg", EncodeProgressivePhoto(6000, 4000));
}

const Case kCases[] = {
    {"prog500-16384x4096.jpg", "own size", -1, -1, 0x400, false},
    {"prog500-16384x4096.jpg", "1x1", 1, 1, 0x400, false},
    {"prog500-16384x4096.jpg", "cover 240x320", 240, 320, 0, false},
    {"prog630-4096x4096.jpg", "own size", -1, -1, 0x400, false},
    {"prog127-4096x4096.jpg", "cover 240x320", 240, 320, 0, true},
    {"prog190-4096x4096.jpg", "cover 240x320", 240, 320, 0, false},
    {"prog10-16384x4096.jpg", "own size", -1, -1, 0x400, false},
    {"prog10-16384x4096.jpg", "cover 240x320", 240, 320, 0, true},
    {"base-16384x4096.jpg", "own size", -1, -1, 0x400, false},
    {"base-16384x4096.jpg", "cover 240x320", 240, 320, 0, true},
    {"screen-16383x4096.gif", "own size", -1, -1, 0x400, false},
    {"screen-16383x4096.gif", "cover 240x320", 240, 320, 0, true},
    {"screen-8192x4096.gif", "own size", -1, -1, 0x400, true},
    {"frame-at-16000x4000.gif", "own size", -1, -1, 0x400, false},
    {"frame-at-16000x4000.gif", "cover 240x320", 240, 320, 0, true},
    {"bits-16384x4096.png", "own size", -1, -1, 0x400, false},
    {"bits-16384x4096.png", "cover 240x320", 240, 320, 0, true},
    {"bits-16383x4096.png", "own size", -1, -1, 0x400, false},
    {"bits-16383x4096.png", "cover 240x320", 240, 320, 0, true},
    {"tail-500MB.png", "own size", -1, -1, 0x400, true},
    {"photo-6000x4000.jpg", "own size", -1, -1, 0x400, true},
    {"photo-6000x4000.jpg", "cover 240x320", 240, 320, 0, true},
    {"photo-6000x4000.jpg", "cover 480x640", 480, 640, 0, true},
};

void RunChild(const Case& c, int out)
{
    fx_impl::context.initialised = true;
    fx_impl::ImagingStartup();
    const std::string name = c.file;
    const std::wstring path = L"\\" + std::wstring(name.begin(), name.end());
    fx::Image image;
    const auto start = std::chrono::steady_clock::now();
    const bool loaded = fx::LoadImageW(image, path.c_str(), c.width, c.height, c.flags);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    char line[256];
    const int n =
        std::snprintf(line, sizeof line, "%-26s %-14s %8.1f %7.2f  %s %dx%d\n", c.file, c.target,
                      usage.ru_maxrss / 1024.0, seconds, loaded ? "loaded" : "refused", image.width, image.height);
    if (write(out, line, static_cast<std::size_t>(n)) != n)
        _exit(2);
    _exit(0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder> [name-filter]\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const char* filter = argc > 2 ? argv[2] : "";
    WriteFiles(folder);
    plat::SetDeviceRoot(folder);
    std::printf("%-26s %-14s %8s %7s  %s\n", "file", "target", "peak MiB", "seconds", "result");
    std::fflush(stdout);
    int failures = 0;
    for (const Case& c : kCases) {
        if (!std::strstr(c.file, filter))
            continue;
        const pid_t child = fork();
        if (child == 0)
            RunChild(c, STDOUT_FILENO);
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 1)
                std::printf("%-26s %-14s   ended abnormally (status %d)\n", c.file, c.target, status);
            ++failures;
        }
        std::fflush(stdout);
    }
    return failures == 0 ? 0 : 1;
}
