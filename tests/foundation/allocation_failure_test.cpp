// Running out of memory at a chosen allocation. This program replaces the
// global allocation functions, so it is kept apart from the other tests.
#include "core/context.h"
#include "support/screen_fixture.h"

#include <velt/velt.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

// The replacements below pair malloc with free behind new and delete; the
// compiler sees only the free and takes it for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
// Allocations still to succeed before one fails; negative: none fails.
int allocationsBeforeFailure = -1;

void* Allocate(std::size_t size)
{
    if (allocationsBeforeFailure == 0) {
        allocationsBeforeFailure = -1;
        return nullptr;
    }
    if (allocationsBeforeFailure > 0)
        --allocationsBeforeFailure;
    return std::malloc(size == 0 ? 1 : size);
}
} // namespace

void* operator new(std::size_t size)
{
    if (void* p = Allocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    if (void* p = Allocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

inline bool operator==(const tagRECT& a, const tagRECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

namespace {

// Makes the n-th allocation from now fail (0: the next one).
void FailAllocation(int n)
{
    allocationsBeforeFailure = n;
}
void StopFailing()
{
    allocationsBeforeFailure = -1;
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
