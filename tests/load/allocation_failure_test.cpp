// Running out of memory in the middle of a load: the record must be left as
// each failing step says. This program replaces the global allocation
// functions, so it is kept apart from the other tests.
//
// A load is first run while recording the size of every allocation; the
// allocation to fail is then found by its size (the pixel plane is the last
// one of 2 x w x h bytes, and so on) and the same load is run again with
// that allocation failing.
#include "load/load_fixture.h"
#include "support/failing_allocator.h"

#include <gtest/gtest.h>

namespace {

using namespace velt_test;

class LoadOutOfMemory : public StartedLoader {
protected:
    // Runs `load` once recording, and returns the index of the last
    // allocation of `size` bytes it made (-1 when there was none).
    template <typename Load> int LastAllocationOf(std::size_t size, Load load)
    {
        fx::Image scratch;
        load(scratch); // settles anything done once per process
        fx::Image probe;
        allocation::StartRecording();
        load(probe);
        const int count = allocation::StopRecording();
        int last = -1;
        for (int i = 0; i < count; ++i)
            if (allocation::Recorded(i) == size)
                last = i;
        return last;
    }

    static void FailAllocation(int index) { allocation::FailAfter(index); }
};

TEST_F(LoadOutOfMemory, PixelPlaneLeavesNoPixelsAndTheOldSize)
{
    const std::wstring path = folder.Put("a.png", EncodePng(Gradient(40, 30, false), PngKind::Rgba));
    auto load = [&](fx::Image& image) {
        return fx::LoadImageW(image, path.c_str(), 1.0, 1.0, InterpolationHintAveraging, 0x400);
    };
    const int index = LastAllocationOf(2 * 40 * 30, load);
    ASSERT_GE(index, 0);
    fx::Image image;
    FillOldPicture(image);
    const unsigned char* oldAlpha = image.alpha;
    FailAllocation(index);
    EXPECT_FALSE(load(image));
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_EQ(image.alpha, oldAlpha); // only the pixel plane was replaced
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.height, 3);
}

TEST_F(LoadOutOfMemory, AlphaPlaneLeavesNeitherPlaneAndTheNewSize)
{
    const std::wstring path = folder.Put("a.png", EncodePng(Gradient(40, 30, false), PngKind::Rgba));
    auto load = [&](fx::Image& image) {
        return fx::LoadImageW(image, path.c_str(), 1.0, 1.0, InterpolationHintAveraging, 0x400);
    };
    const int index = LastAllocationOf(40 * 30, load);
    ASSERT_GE(index, 0);
    fx::Image image;
    FillOldPicture(image);
    FailAllocation(index);
    EXPECT_FALSE(load(image));
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_EQ(image.alpha, nullptr);
    EXPECT_EQ(image.width, 40);
    EXPECT_EQ(image.height, 30);
}

TEST_F(LoadOutOfMemory, CropBufferKeepsTheWholeDecodedPicture)
{
    // 40 x 30 covering 20 x 10: the height ratio wins (the differences tie),
    // decoded at 13 x 10, 14 x 10 once padded.
    const std::wstring path = folder.Put("a.png", EncodePng(Gradient(40, 30, false), PngKind::Rgba));
    auto load = [&](fx::Image& image) { return fx::LoadImageW(image, path.c_str(), 20, 10, 0); };
    const int index = LastAllocationOf(2 * 20 * 10, load);
    ASSERT_GE(index, 0);
    fx::Image image;
    FillOldPicture(image);
    FailAllocation(index);
    EXPECT_FALSE(load(image));
    ASSERT_NE(image.pixels, nullptr);
    EXPECT_NE(image.alpha, nullptr);
    EXPECT_EQ(image.width, 14);
    EXPECT_EQ(image.height, 10);
    EXPECT_TRUE(image.widthPadded);
}

TEST_F(LoadOutOfMemory, EveryAllocationOfALoadCanFailSafely)
{
    // Whatever allocation fails, in the service or the loader, the load
    // reports false or succeeds, and the record holds consistent planes.
    const std::wstring path = folder.Put("a.png", EncodePng(Gradient(30, 20, false), PngKind::Rgba));
    auto load = [&](fx::Image& image) { return fx::LoadImageW(image, path.c_str(), 25, 15, 0); };
    fx::Image scratch;
    load(scratch);
    allocation::StartRecording();
    load(scratch);
    const int count = allocation::StopRecording();
    for (int i = 0; i < count; ++i) {
        fx::Image image;
        FillOldPicture(image);
        FailAllocation(i);
        const bool loaded = load(image);
        allocation::FailAfter(-1);
        if (loaded) {
            EXPECT_EQ(image.width, 25) << "allocation " << i;
            EXPECT_EQ(image.height, 15) << "allocation " << i;
            EXPECT_NE(image.pixels, nullptr) << "allocation " << i;
        }
    }
}

} // namespace
