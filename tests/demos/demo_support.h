// Helpers for the demo tests: scratch folders laid out as a device, running
// the built demo programs, reading their screenshots, and a started library
// on the in-memory display in this process to draw the expected frames with.
#pragma once

#include "support/program_run.h"

#include <velt/platform_control.h>
#include <velt/velt.h>

#include <cstdint>
#include <string>
#include <vector>

namespace velt_demo_test {

using velt_test::Difference;
using velt_test::Picture;
using velt_test::ReadPng;
using velt_test::RunProgram;
using velt_test::RunResult;
using velt_test::ScratchFolder;
using velt_test::SystemPath;

// The source tree's demo pictures (demos/Resources), the host folder.
std::string SourceResources();

// Copies the demo pictures into `folder`/Resources, leaving out the files
// named in `skip` (such as "cloud.png").
void CopyResources(const std::string& folder, const std::vector<std::string>& skip = {});

// Writes VELT_PATH into a registry file through the demos' own tool; an
// empty value deletes it.
void WriteInstallFolder(const std::string& registry, const std::wstring& systemPath);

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

// Writes a picture next to the test's output as a PNG for a person to look at.
void SavePicture(const Picture& picture, const std::string& path);

} // namespace velt_demo_test
