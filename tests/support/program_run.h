// Running the built programs (demos, examples) from a test: scratch folders,
// a run on the in-memory display with its own registry and device root, and
// the screenshots and strips they write, read back as RGB565.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velt_test {

// A fresh folder under the test's working folder, named `prefix`-XXXXXX;
// removed at the end unless the test failed (so that it can be looked at).
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix = "scratch");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

struct RunResult {
    int exitCode = -1;  // 128 + the signal when a signal ended it
    std::string output; // stdout and stderr together
};

// Runs a program on the in-memory display with the given registry file and
// device root; none of this process's other display settings go along.
// `environment` adds NAME=VALUE settings.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments, const std::string& registry,
                     const std::string& deviceRoot, const std::vector<std::string>& environment = {});

// The system path ("\a\b\c") of a host file or folder when the device root
// is "/".
std::wstring SystemPath(const std::string& hostPath);

// An RGB565 picture.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint16_t> pixels;
    std::uint16_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Reads an 8-bit RGB PNG back into RGB565 (each channel's top bits); empty
// when the file cannot be read.
Picture ReadPng(const std::string& path);

// Describes where two pictures differ (count, first place, both values);
// empty when they are equal.
std::string Difference(const Picture& actual, const Picture& expected);

} // namespace velt_test
