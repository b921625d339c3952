// The process-wide set-up of a fuzz target: an in-memory display with one
// full-screen window, the library started on it, and a private folder that
// stands for the device root, where inputs are written as files.
#pragma once

#include <velt/platform.h>
#include <velt/platform_control.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace velt_fuzz {

class Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // A fresh display of that layout with a new window; the library is
    // started on it full screen (or in a window of the given rectangle when
    // `windowed`). False when the start-up failed.
    bool Start(const plat::DisplayConfig& config, bool windowed = false, int x = 0, int y = 0, int w = 0, int h = 0);

    // Writes the bytes as the file "\input" of the device root and returns
    // that device path.
    std::wstring PutFile(const std::uint8_t* data, std::size_t size);

    // The window of the last start.
    HWND Window() const { return window_; }

private:
    std::string folder_;
    HWND window_ = nullptr;
};

// Made on first use, started on the default 240 x 320 portrait display.
Session& TheSession();

} // namespace velt_fuzz
