// The library started full screen on the in-memory display, a scripted
// millisecond clock, and pictures for the transition tests.
#pragma once

#include "core/context.h"
#include "effects/reference.h"
#include "support/display_session.h"

#include <velt/platform.h>
#include <velt/platform_control.h>
#include <velt/velt.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace velt_test {

// Successive clock readings: each timeGetTime call takes the next value; once
// the script is used up the clock stays on `after`.
class ClockScript {
public:
    void Set(std::vector<std::uint32_t> readings, std::uint32_t after)
    {
        readings_ = std::move(readings);
        after_ = after;
        next_ = 0;
        plat::SetClockHook([this] { return next_ < readings_.size() ? readings_[next_++] : (++next_, after_); });
    }
    // Readings taken so far.
    std::size_t Reads() const { return next_; }

private:
    std::vector<std::uint32_t> readings_;
    std::uint32_t after_ = 0;
    std::size_t next_ = 0;
};

// The frame callback of the tests: a plain function that forwards to
// whatever the running test put into OnFrame(), counting the calls.
inline std::function<bool(int)>& OnFrame()
{
    static std::function<bool(int)> onFrame;
    return onFrame;
}
inline int& FrameCalls()
{
    static int calls = 0;
    return calls;
}
inline bool FrameHook()
{
    const int call = ++FrameCalls();
    return OnFrame() ? OnFrame()(call) : false;
}

class EffectTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 320;
    static constexpr int kBarHeight = 26;

    void SetUp() override
    {
        plat::DisplayConfig config = Display(kWidth, kHeight);
        config.workAreaTop = kBarHeight;
        session_ = std::make_unique<DisplaySession>(config);
        OnFrame() = nullptr;
        FrameCalls() = 0;
        ASSERT_TRUE(session_->StartFullScreen());
        // Both buffers start with a pattern no effect draws.
        FillBuffer(fx_impl::context.backBuffer, 0x0841);
        FillBuffer(fx_impl::context.screenBuffer, 0x0841);
    }

    void TearDown() override
    {
        OnFrame() = nullptr;
        plat::ClearClockHook();
        session_.reset();
        fx::SetDistance(500);
    }

    static void FillBuffer(unsigned short* buffer, unsigned short colour)
    {
        for (int i = 0; i < kWidth * kHeight; ++i)
            buffer[i] = colour;
    }

    static std::vector<std::uint16_t> Back()
    {
        const auto& c = fx_impl::context;
        return {c.backBuffer, c.backBuffer + c.pixelCount};
    }
    static std::vector<std::uint16_t> Screen()
    {
        const auto& c = fx_impl::context;
        return {c.screenBuffer, c.screenBuffer + c.pixelCount};
    }

    // A canvas of the screen's size holding `pixels`, clipped to the clip rectangle.
    static velt_ref::Canvas CanvasOf(std::vector<std::uint16_t> pixels)
    {
        return {kWidth, kHeight, fx_impl::context.clipRect, std::move(pixels)};
    }

    static void MakeRandom(fx::Image& image, int width, int height, unsigned seed)
    {
        fx::CreateImage(image, width, height, false);
        std::mt19937 rng(seed);
        for (int i = 0; i < width * height; ++i)
            image.pixels[i] = static_cast<unsigned short>(rng() & 0xFFFF);
    }

    static void MakePlain(fx::Image& image, int width, int height, unsigned short colour)
    {
        fx::CreateImage(image, width, height, false);
        for (int i = 0; i < width * height; ++i)
            image.pixels[i] = colour;
    }

    // Every pixel of a picture holds its own row number (rows and columns
    // told apart by the two channels they go to).
    static void MakeRowNumbers(fx::Image& image, int width, int height)
    {
        fx::CreateImage(image, width, height, false);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.pixels[y * width + x] = static_cast<unsigned short>(((y & 0x3F) << 5) | (x & 0x1F));
    }

    static int Differences(const std::vector<std::uint16_t>& a, const std::vector<std::uint16_t>& b)
    {
        int n = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            n += a[i] != b[i];
        return n;
    }

    std::unique_ptr<DisplaySession> session_;
    ClockScript clock_;
};

} // namespace velt_test
