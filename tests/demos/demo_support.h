// Helpers for the demo tests: scratch folders laid out as a device, running
// the built demo programs, reading their screenshots, and a started library
// on the in-memory display in this process to draw the expected frames with.
#pragma once

#include <velt/platform_control.h>
#include <velt/velt.h>

#include <cstdint>
#include <string>
#include <vector>

namespace velt_demo_test {

// A fresh folder under the test's working folder, removed at the end.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// The source tree's demo pictures (demos/Resources), the host folder.
std::string SourceResources();

// Copies the demo pictures into `folder`/Resources, leaving out the files
// named in `skip` (such as "cloud.png").
void CopyResources(const std::string& folder, const std::vector<std::string>& skip = {});

// The system path ("\a\b\c") of a host file or folder when the device root
// is "/".
std::wstring SystemPath(const std::string& hostPath);

struct RunResult {
    int exitCode = -1;
    std::string output; // stdout and stderr together
};

// Runs a program with the in-memory display and the given registry file and
// device root; nothing else of this process's VELT_* environment goes along.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments, const std::string& registry,
                     const std::string& deviceRoot, const std::vector<std::string>& environment = {});

// Writes VELT_PATH into a registry file through the demos' own tool; an
// empty value deletes it.
void WriteInstallFolder(const std::string& registry, const std::wstring& systemPath);

// An RGB565 picture read back from an 8-bit RGB PNG (each channel's top
// bits). Empty when the file cannot be read.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint16_t> pixels;
    std::uint16_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
Picture ReadPng(const std::string& path);

// The library started full screen on an in-memory display in this process.
class ReferenceScreen {
public:
    ReferenceScreen(int width, int height);
    ~ReferenceScreen();
    ReferenceScreen(const ReferenceScreen&) = delete;
    ReferenceScreen& operator=(const ReferenceScreen&) = delete;

    bool Started() const { return started_; }
    // Loads a host file as the demos load their pictures.
    bool Load(fx::Image& image, const std::string& hostPath, double scale = 1.0);
    Picture Screen() const;

private:
    HWND window_ = nullptr;
    bool started_ = false;
};

// Describes where two pictures differ (count, first place, both values);
// empty when they are equal.
std::string Difference(const Picture& actual, const Picture& expected);

// Writes a picture next to the test's output as a PNG for a person to look at.
void SavePicture(const Picture& picture, const std::string& path);

} // namespace velt_demo_test
