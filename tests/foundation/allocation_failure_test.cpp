// Running out of memory at a chosen allocation. This program replaces the
// global allocation functions, so it is kept apart from the other tests.
#include "core/context.h"
#include "support/failing_allocator.h"
#include "support/screen_fixture.h"

#include <velt/velt.h>

#include <gtest/gtest.h>


inline bool operator==(const tagRECT& a, const tagRECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

namespace {

// Makes the n-th allocation from now fail (0: the next one).
void FailAllocation(int n)
{
    velt_test::allocation::FailAfter(n);
}
void StopFailing()
{
    velt_test::allocation::FailAfter(-1);
}

TEST(CreateImageOutOfMemory, PixelsFail)
{
    fx::Image image;
    fx::CreateImage(image, 8, 8, true);
    int code = 0;
    FailAllocation(0);
    try {
        fx::CreateImage(image, 20, 10, true);
    } catch (int thrown) {
        code = thrown;
    }
    StopFailing();
    EXPECT_EQ(code, 1);
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_EQ(image.alpha, nullptr);
    EXPECT_EQ(image.width, 20);
    EXPECT_EQ(image.height, 10);
}

// The pixels were had, the alpha plane was not: the image keeps the new
// pixels (and frees them when it goes), with no alpha plane.
TEST(CreateImageOutOfMemory, AlphaPlaneFails)
{
    fx::Image image;
    fx::CreateImage(image, 8, 8, true);
    int code = 0;
    FailAllocation(1);
    try {
        fx::CreateImage(image, 20, 10, true);
    } catch (int thrown) {
        code = thrown;
    }
    StopFailing();
    EXPECT_EQ(code, 1);
    ASSERT_NE(image.pixels, nullptr);
    EXPECT_EQ(image.alpha, nullptr);
    EXPECT_EQ(image.width, 20);
    EXPECT_EQ(image.height, 10);
    for (int i = 0; i < 200; ++i)
        image.pixels[i] = 0;
}

TEST(SetClipRectPtrOutOfMemory, ReturnsNullAndKeepsTheClipRectangle)
{
    velt_test::MemoryScreen screen(240, 320);
    fx_impl::context.clipRect = {10, 20, 30, 40};
    tagRECT request{0, 0, 100, 100};
    FailAllocation(0);
    tagRECT* saved = fx::SetClipRectPtr(request);
    StopFailing();
    EXPECT_EQ(saved, nullptr);
    EXPECT_TRUE(fx_impl::context.clipRect == (tagRECT{10, 20, 30, 40}));
}

TEST(SetClipRectPtrOutOfMemory, BeforeStartUpReturnsNull)
{
    tagRECT request{0, 0, 100, 100};
    FailAllocation(0);
    tagRECT* saved = fx::SetClipRectPtr(request);
    StopFailing();
    EXPECT_EQ(saved, nullptr);
}

} // namespace
