// The in-memory panel: the display memory that the visible surface hands out
// when it is locked, and the mapping between logical screen pixels and the
// panel's own scan order.
//
// For a logical screen of W x H pixels the panel scans NativeWidth() x
// NativeHeight() pixels, row after row:
//   orientation 0: W x H, logical (x, y) at row y, column x
//   orientation 1: H x W, logical (x, y) at row W-1-x, column y
//   orientation 4: H x W, logical (x, y) at row x, column H-1-y
//   orientation 2: W x H, logical (x, y) at row H-1-y, column W-1-x
//
// A lock of the visible surface gives a pointer that is either the panel's
// first pixel (hi-res mode) or the logical origin (orientations 1 and 4 when
// not hi-res). The library then reaches pixel (x, y) at the index its layout
// formulas give from that pointer; when the display-mode size disagrees with
// the panel those indexes miss the panel, so the panel sits inside a larger
// allocation that holds every such index, and stray writes land in slack
// that nobody scans.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace plat::detail {

class PanelBuffer {
public:
    PanelBuffer(int nativeWidth, int nativeHeight, std::int64_t slackBefore, std::int64_t slackAfter,
                std::int64_t lockOffset);
    // A panel in memory that is not its own (a device's scan-out buffer),
    // exactly nativeWidth x nativeHeight pixels; cleared to black.
    PanelBuffer(std::uint16_t* memory, int nativeWidth, int nativeHeight, std::int64_t lockOffset);

    int NativeWidth() const { return nativeWidth_; }
    int NativeHeight() const { return nativeHeight_; }
    std::uint16_t* Pixels() { return external_ != nullptr ? external_ : storage_.data() + panelStart_; }
    const std::uint16_t* Pixels() const { return external_ != nullptr ? external_ : storage_.data() + panelStart_; }
    std::size_t PixelCount() const { return static_cast<std::size_t>(nativeWidth_) * nativeHeight_; }
    // The pointer a lock of the visible surface hands out.
    std::uint16_t* LockPointer() { return Pixels() + lockOffset_; }

private:
    std::vector<std::uint16_t> storage_;
    std::uint16_t* external_ = nullptr;
    std::size_t panelStart_;
    int nativeWidth_;
    int nativeHeight_;
    std::int64_t lockOffset_;
};

// The panel of the configuration in force. Surfaces keep the buffer they were
// created with alive, so a new configuration never leaves them dangling.
std::shared_ptr<PanelBuffer> CurrentPanel();

// Makes the next panels (ResetPanel) live in `memory` of `pixels` pixels
// where the layout needs no memory beyond the panel itself; null goes back to
// panels of their own. The memory must stay until this is called again.
void UseScanoutAsPanel(std::uint16_t* memory, std::size_t pixels);

// Index in the panel of logical pixel (x, y); (x, y) must be on the screen.
std::size_t PanelIndex(int x, int y);

} // namespace plat::detail
