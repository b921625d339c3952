// Copies and grabs from the back buffer and the screen buffer: where each
// pixel comes from in every orientation, what happens to the image record,
// and the defined answers for areas, buffers and sizes that do not exist.
#include "fill/guarded_screen.h"
#include "fill/reference.h"

#include <velt/velt.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace {

using velt_test::GuardedImage;
using velt_test::GuardedScreen;
namespace reference = velt_test::reference;

// Checks how GetImage, GetScreen and BitBlt read pixels from the back buffer or the screen buffer
// of a GuardedScreen, and Make describes that screen, with modeWidth set to the logical height.
// Each test builds a fresh GuardedScreen, sets fields of fx_impl::context such as windowRect, the
// buffer pointers or initialised, and then calls the function under test. The resulting fx::Image
// is compared with indices into Back() or the panel. Panel offsets for rotated screens come from
// ExpectedOffset or from the model's PanelOffset, and Present writes a picture through that same
// mapping so a grab can be checked against it. Canaries around every buffer catch writes outside
// it, and ThrownInt catches the int thrown when a pixel allocation fails.
reference::Screen Make(int width, int height, int orientation = 0, bool hiRes = false)
{
    reference::Screen s;
    s.width = width;
    s.height = height;
    s.orientation = orientation;
    s.hiRes = hiRes;
    s.modeWidth = height; // a panel row runs along the logical height
    return s;
}

std::vector<std::uint16_t> PixelsOf(const fx::Image& image)
{
    // Copies width * height pixels, with the product taken in ptrdiff_t, so it is only meaningful
    // for images whose pixels hold at least that many entries.
    return {image.pixels, image.pixels + static_cast<std::ptrdiff_t>(image.width) * image.height};
}

// Runs `call` and answers the int it threw, if any.
template <class Call> std::optional<int> ThrownInt(Call call)
{
    // Only an int is caught; any other exception leaves the test, and a call that returns normally
    // gives nullopt.
    try {
        call();
    } catch (int value) {
        return value;
    }
    return std::nullopt;
}

TEST(GetImage, ReplacesBuffersAndDropsTheAlphaPlane)
{
    GuardedScreen screen(Make(6, 5));
    fx::Image image;
    image.pixels = new unsigned short[40]();
    image.alpha = new unsigned char[40]();
    image.width = 8;
    image.height = 5;
    // On the 6-wide back buffer, row 2 starts at 12 and row 3 at 18, so the 3 x 2 block at (1, 2)
    // is indices 13 to 15 and 19 to 21. The old 40-pixel buffers are replaced rather than reused.
    fx::GetImage(image, 1, 2, 3, 2, 0);
    EXPECT_EQ(image.alpha, nullptr);
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    const auto back = screen.Back();
    EXPECT_EQ(PixelsOf(image),
              (std::vector<std::uint16_t>{back[13], back[14], back[15], back[19], back[20], back[21]}));
}

// Where logical pixel (X, Y) is read from, for a grab with `flags`.
struct SourceCase {
    int orientation;
    bool hiRes;
    int flags;
    const char* rule;
};

std::optional<std::int64_t> ExpectedOffset(const SourceCase& k, std::int64_t x, std::int64_t y, std::int64_t w,
                                           std::int64_t h)
{
    // The result is computed in 64 bits and can be negative or past the panel, e.g. (1, 0) at
    // orientation 1 without hiRes gives 0 - 1 * 7 = -7.
    const std::int64_t n = w * h;
    // Bit 0x10 reads row-major whatever the orientation, which is why orientation 2 is only listed
    // with 0x18.
    if ((k.flags & 0x10) != 0 || k.orientation == 0) {
        return x + y * w;
    }
    switch (k.orientation) {
    case 1:
        // With hiRes, W = 5 and H = 7: (0, 0) gives 35 - 7 = 28 and (4, 6) gives 6 - 28 + 28 = 6,
        // the first and last panel rows.
        return y - x * h + (k.hiRes ? n - h : 0);
    case 4:
        return x * h - y + (k.hiRes ? h - 1 : 0);
    default:
        // Orientations without a rule make the ASSERT_TRUE on the offset fail.
        return std::nullopt;
    }
}

TEST(GetImage, ReadsTheScreenBufferThroughItsOrientation)
{
    static constexpr SourceCase kCases[] = {
        {0, false, 0x8, "X + Y*W"},
        {1, false, 0x8, "Y - X*H"},
        {1, false, 0x18, "X + Y*W, where the panel has memory"},
        {1, true, 0x8, "Y - X*H + (W*H - modeWidth)"},
        {1, true, 0x18, "X + Y*W"},
        {4, false, 0x8, "X*H - Y"},
        {4, true, 0x8, "X*H - Y + (modeWidth - 1)"},
        {4, true, 0x18, "X + Y*W"},
        {2, false, 0x18, "X + Y*W"},
    };
    constexpr int W = 5, H = 7;
    for (const auto& k : kCases) {
        SCOPED_TRACE(testing::Message() << "orientation " << k.orientation << " hiRes " << k.hiRes << " flags "
                                        << k.flags << ": " << k.rule);
        GuardedScreen screen(Make(W, H, k.orientation, k.hiRes));
        std::vector<std::uint16_t> numbered(W * H);
        for (std::size_t i = 0; i < numbered.size(); ++i) {
            // Numbering from 100 makes each pixel name its own offset and keeps every real pixel
            // distinct from the 0 expected for offsets outside the panel.
            numbered[i] = static_cast<std::uint16_t>(100 + i);
        }
        screen.SetPanel(numbered);
        const auto panel = screen.Panel();
        fx::Image image;
        fx::GetImage(image, 0, 0, W, H, k.flags);
        ASSERT_EQ(image.width, W);
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                const auto offset = ExpectedOffset(k, x, y, W, H);
                ASSERT_TRUE(offset);
                // Offsets the panel does not hold, such as -7 above, must come back black.
                const std::uint16_t expected = panel.Holds(*offset) ? screen.PanelAt(*offset) : 0;
                EXPECT_EQ(image.pixels[y * W + x], expected) << "(" << x << ", " << y << ")";
            }
        }
        EXPECT_TRUE(screen.CanariesIntact());
    }
}

// Single pixels at known offsets: the corners of a hi-res panel land on its
// first and last rows, and one step right or down moves as the panel turns.
struct CornerCase {
    int orientation;
    bool hiRes;
    int x, y;
    std::int64_t offset;
};

TEST(GetImage, PixelsLandAtTheirPanelOffsets)
{
    constexpr int W = 5, H = 7, N = W * H;
    // Orientation 4 with hiRes puts (4, 6) at 4 * 7 - 6 + 6 = 28, which is N - H, and a step right
    // without hiRes moves by +H rather than -H.
    static constexpr CornerCase kCases[] = {
        {1, false, 0, 0, 0},
        {1, false, 1, 0, -H},
        {1, false, 0, 1, 1},
        {4, false, 1, 0, H},
        {4, false, 0, 1, -1},
        {1, true, 0, 0, N - H},
        {1, true, W - 1, H - 1, H - 1},
        {4, true, 0, 0, H - 1},
        {4, true, W - 1, H - 1, N - H},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(testing::Message() << "orientation " << k.orientation << " hiRes " << k.hiRes << " (" << k.x
                                        << ", " << k.y << ")");
        GuardedScreen screen(Make(W, H, k.orientation, k.hiRes));
        fx::Image image;
        fx::GetImage(image, k.x, k.y, 1, 1, 0x8);
        EXPECT_EQ(image.pixels[0], screen.PanelAt(k.offset));
    }
}

// What the presenter would write for a logical picture, so that grabbing
// the panel back can be checked against the picture.
void Present(GuardedScreen& screen, const std::vector<std::uint16_t>& picture)
{
    const auto& s = screen.model;
    auto panel = screen.Panel();
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            // PanelOffset is dereferenced unchecked, so Present only suits orientations that have
            // a layout, as every case here does.
            panel.At(*s.PanelOffset(x, y)) = picture[static_cast<std::size_t>(y) * s.width + x];
        }
    }
    screen.SetPanel(panel.pixels);
}

TEST(GetScreen, UndoesTheRotationOrCopiesTheBackBuffer)
{
    struct Case {
        int orientation;
        bool hiRes;
    };
    static constexpr Case kCases[] = {{0, false}, {1, false}, {1, true}, {4, false}, {4, true}};
    for (const auto& k : kCases) {
        SCOPED_TRACE(testing::Message() << "orientation " << k.orientation << " hiRes " << k.hiRes);
        GuardedScreen screen(Make(9, 6, k.orientation, k.hiRes));
        // The window origin plays no part in a whole-screen grab.
        fx_impl::context.windowRect = {3, 2, 6, 4};
        // A fixed seed gives the same 54-pixel picture every run.
        std::mt19937 random(11);
        const auto picture = velt_test::RandomPixels(random, 54);
        Present(screen, picture);

        fx::Image image;
        // With 0x8 the panel is read back through its rotation, so the grab equals the logical
        // picture.
        fx::GetScreen(image, 0x8);
        EXPECT_EQ(image.width, 9);
        EXPECT_EQ(image.height, 6);
        EXPECT_EQ(PixelsOf(image), picture);

        // Unrotated: drawing the grab at (0, 0) gives the back buffer again.
        fx::GetScreen(image, 0);
        std::vector<std::uint16_t> redrawn(54);
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                redrawn[static_cast<std::size_t>(y) * 9 + x] = image.pixels[y * image.width + x];
            }
        }
        EXPECT_EQ(redrawn, screen.Back());
        EXPECT_TRUE(screen.CanariesIntact());
    }
}

TEST(GetScreen, ReplacesBuffersAndSetsTheScreenSize)
{
    GuardedScreen screen(Make(4, 3));
    fx::Image image;
    image.pixels = new unsigned short[2]();
    image.alpha = new unsigned char[2]();
    image.width = 2;
    image.height = 1;
    fx::GetScreen(image, 0);
    EXPECT_EQ(image.alpha, nullptr);
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.height, 3);
    EXPECT_EQ(PixelsOf(image), screen.Back());
}

TEST(BitBlt, IgnoresTheWindowOriginWhileGetImageAddsIt)
{
    GuardedScreen screen(Make(8, 6));
    fx_impl::context.windowRect = {2, 1, 8, 6};
    const auto back = screen.Back();
    auto at = [&](int x, int y) { return back[static_cast<std::size_t>(y) * 8 + x]; };

    unsigned char alpha[6] = {1, 2, 3, 4, 5, 6};
    GuardedImage target(3, 2, std::vector<std::uint16_t>(6, 0));
    target.image.alpha = alpha;
    unsigned short* const drawTarget = fx_impl::context.drawTarget;
    // The source (1, 1) is read as is; the origin (2, 1) would have moved it to (3, 2).
    fx::BitBlt(target.image, 0, 0, 3, 2, 1, 1, 0);
    EXPECT_EQ(target.Pixels(),
              (std::vector<std::uint16_t>{at(1, 1), at(2, 1), at(3, 1), at(1, 2), at(2, 2), at(3, 2)}));
    // The record is kept as it was, alpha plane included.
    EXPECT_EQ(target.image.alpha, alpha);
    EXPECT_EQ(target.image.width, 3);
    // BitBlt fills an existing record and leaves the draw target where it was.
    EXPECT_EQ(fx_impl::context.drawTarget, drawTarget);
    target.image.alpha = nullptr;

    fx::Image grabbed;
    // GetImage adds the origin, so (1, 1) reads from (3, 2).
    fx::GetImage(grabbed, 1, 1, 3, 2, 0);
    EXPECT_EQ(PixelsOf(grabbed),
              (std::vector<std::uint16_t>{at(3, 2), at(4, 2), at(5, 2), at(3, 3), at(4, 3), at(5, 3)}));
}

TEST(BitBlt, ReadsTheScreenBufferAsItLiesInMemory)
{
    // Bit 0x8 reads the panel raw, even a rotated one, with the screen's pitch.
    GuardedScreen screen(Make(4, 6, 1, true));
    GuardedImage target(2, 2, std::vector<std::uint16_t>(4, 0));
    // The 4-wide pitch puts (1, 2) at 2 * 4 + 1 = 9 and the row below at 13.
    fx::BitBlt(target.image, 0, 0, 2, 2, 1, 2, 0x8);
    EXPECT_EQ(target.Pixels(), (std::vector<std::uint16_t>{screen.PanelAt(9), screen.PanelAt(10), screen.PanelAt(13),
                                                           screen.PanelAt(14)}));
}

// Blocks with extreme positions and sizes on a 6 x 5 screen into a 4 x 3
// image: either nothing is copied or the block from buffer (bx, by) to the
// image's origin.
struct ExtremeBlitCase {
    int x, y, w, h, sx, sy;
    bool copies;
    int bx, by;
};

TEST(BitBlt, ExtremeRectanglesCopyOnlyWhatExists)
{
    static constexpr ExtremeBlitCase kCases[] = {
        {0, 0, INT_MAX, INT_MAX, 0, 0, true, 0, 0},
        {0, 0, INT_MAX, INT_MAX, 1, 2, true, 1, 2},
        {INT_MAX, 0, 4, 3, 0, 0, false, 0, 0},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, false, 0, 0},
        {0, 0, 4, 3, INT_MAX, INT_MAX, false, 0, 0},
        {0, 0, 4, 3, INT_MIN, 0, false, 0, 0},
        {0, 0, -4, 3, 0, 0, false, 0, 0},
        {0, 0, 4, 0, 0, 0, false, 0, 0},
        {0, 0, INT_MIN, INT_MIN, 0, 0, false, 0, 0},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(testing::Message() << "BitBlt(" << k.x << ", " << k.y << ", " << k.w << ", " << k.h << ", " << k.sx
                                        << ", " << k.sy << ")");
        // At orientation 0 the raw panel and the back buffer share a layout, so one table serves
        // both sources.
        for (int flags : {0, 0x8}) {
            GuardedScreen screen(Make(6, 5));
            GuardedImage target(4, 3, std::vector<std::uint16_t>(12, 0x0101));
            auto expected = target.Pixels();
            if (k.copies) {
                const auto source = flags != 0 ? screen.Panel().pixels : screen.Back();
                for (int i = 0; i < 3; ++i) {
                    for (int j = 0; j < 4; ++j) {
                        expected[static_cast<std::size_t>(i) * 4 + j] =
                            source[static_cast<std::size_t>(k.by + i) * 6 + k.bx + j];
                    }
                }
            }
            fx::BitBlt(target.image, k.x, k.y, k.w, k.h, k.sx, k.sy, flags);
            EXPECT_EQ(target.Pixels(), expected) << "flags " << flags;
            EXPECT_TRUE(target.CanariesIntact());
        }
    }
}

TEST(BitBlt, MissingPixelsOrBuffersCopyNothing)
{
    GuardedScreen screen(Make(6, 5));
    fx::Image none;
    none.width = 4;
    none.height = 4;
    fx::BitBlt(none, 0, 0, 4, 4, 0, 0, 0);
    EXPECT_EQ(none.pixels, nullptr);

    for (int shape : {0, 1, 2}) {
        // Shapes are 0 x 4, -3 x 4 and -3 x -3, each with no pixels, so only the canaries can show
        // a stray write.
        GuardedImage empty(shape == 0 ? 0 : -3, shape == 2 ? -3 : 4, {});
        fx::BitBlt(empty.image, 0, 0, 4, 4, 0, 0, 0);
        EXPECT_TRUE(empty.CanariesIntact()) << shape;
    }

    GuardedImage target(2, 2, std::vector<std::uint16_t>(4, 9));
    fx_impl::context.backBuffer = nullptr;
    fx_impl::context.screenBuffer = nullptr;
    fx::BitBlt(target.image, 0, 0, 2, 2, 0, 0, 0);
    // Both source choices must skip the copy when their buffer is null, leaving the 9s.
    fx::BitBlt(target.image, 0, 0, 2, 2, 0, 0, 0x8);
    EXPECT_EQ(target.Pixels(), std::vector<std::uint16_t>(4, 9));
}

// Grabs of areas that have no source pixels give black there.
TEST(GetImage, AreasWithoutASourceComeBackBlack)
{
    GuardedScreen screen(Make(4, 3));
    const auto back = screen.Back();
    fx::Image image;
    fx::GetImage(image, -1, -1, 6, 5, 0);
    for (int y = -1; y < 4; ++y) {
        for (int x = -1; x < 5; ++x) {
            const bool inside = x >= 0 && y >= 0 && x < 4 && y < 3;
            // The 6 x 5 grab starts one pixel up and left, so image index (y + 1) * 6 + x + 1
            // holds logical (x, y) and the one-pixel border is black.
            EXPECT_EQ(image.pixels[(y + 1) * 6 + x + 1], inside ? back[static_cast<std::size_t>(y) * 4 + x] : 0)
                << "(" << x << ", " << y << ")";
        }
    }
    fx::GetImage(image, INT_MAX, INT_MIN, 3, 3, 0);
    EXPECT_EQ(PixelsOf(image), std::vector<std::uint16_t>(9, 0));
    // The origin and the position both at INT_MAX sum beyond int range, and the grab must still be
    // all black.
    fx_impl::context.windowRect = {INT_MAX, INT_MAX, INT_MAX, INT_MAX};
    fx::GetImage(image, INT_MAX, INT_MAX, 3, 3, 0x8);
    EXPECT_EQ(PixelsOf(image), std::vector<std::uint16_t>(9, 0));
    EXPECT_TRUE(screen.CanariesIntact());
}

TEST(GetImage, NoLayoutOrNoBufferGivesBlack)
{
    struct Case {
        int orientation;
        bool nullBack;
        bool nullScreen;
        int flags;
    };
    static constexpr Case kCases[] = {
        {2, false, false, 0x8}, // the 180-degree panel has no layout
        {3, false, false, 0x8}, {0, true, false, 0x0},  {0, false, true, 0x8},
        {1, false, true, 0x8},  {1, false, true, 0x18},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(testing::Message() << "orientation " << k.orientation << " flags " << k.flags);
        GuardedScreen screen(Make(5, 4, k.orientation));
        if (k.nullBack) {
            fx_impl::context.backBuffer = nullptr;
        }
        if (k.nullScreen) {
            fx_impl::context.screenBuffer = nullptr;
        }
        fx::Image image;
        fx::GetImage(image, 0, 0, 5, 4, k.flags);
        EXPECT_EQ(PixelsOf(image), std::vector<std::uint16_t>(20, 0));
        fx::GetScreen(image, k.flags);
        // GetScreen must give the same 20 black pixels as the whole-area GetImage.
        EXPECT_EQ(PixelsOf(image), std::vector<std::uint16_t>(20, 0));
    }
}

TEST(GetImage, FailedAllocationThrowsAndLeavesTheImage)
{
    struct Case {
        int w, h;
    };
    // A negative side with a positive partner, or more pixels than an
    // allocation may hold.
    static constexpr Case kCases[] = {{-1, 5}, {5, -1}, {INT_MIN, 1}, {100000, 100000}, {INT_MAX, 2}};
    GuardedScreen screen(Make(4, 3));
    for (const auto& k : kCases) {
        SCOPED_TRACE(testing::Message() << k.w << " x " << k.h);
        fx::Image image;
        auto* pixels = new unsigned short[6]{1, 2, 3, 4, 5, 6};
        auto* alpha = new unsigned char[6]{};
        image.pixels = pixels;
        image.alpha = alpha;
        image.width = 3;
        image.height = 2;
        EXPECT_EQ(ThrownInt([&] { fx::GetImage(image, 0, 0, k.w, k.h, 0); }), 1);
        EXPECT_EQ(image.pixels, pixels);
        EXPECT_EQ(image.alpha, alpha);
        EXPECT_EQ(image.width, 3);
        EXPECT_EQ(image.height, 2);
        // The last old pixel still being 6 shows nothing was written before the throw.
        EXPECT_EQ(image.pixels[5], 6);
    }
}

TEST(GetImage, EmptySizesGiveAnEmptyGrab)
{
    GuardedScreen screen(Make(4, 3));
    struct Case {
        int w, h;
    };
    // Both sides negative counts as empty even though the product is positive, 6 for -2 x -3 and 9
    // * 10^8 for -30000 x -30000, unlike the throwing single negative side.
    static constexpr Case kCases[] = {{0, 3}, {3, 0}, {0, -5}, {-2, -3}, {-30000, -30000}};
    for (const auto& k : kCases) {
        SCOPED_TRACE(testing::Message() << k.w << " x " << k.h);
        fx::Image image;
        fx::GetImage(image, 0, 0, k.w, k.h, 0);
        // The requested size is recorded as given, negatives included, and a non-null buffer is
        // still handed back.
        EXPECT_EQ(image.width, k.w);
        EXPECT_EQ(image.height, k.h);
        EXPECT_NE(image.pixels, nullptr);
        EXPECT_EQ(image.alpha, nullptr);
    }
    EXPECT_TRUE(screen.CanariesIntact());
}

TEST(GetScreen, FailedAllocationLeavesNoBuffersAndTheOldSize)
{
    GuardedScreen screen(Make(4, 3));
    fx::Image image;
    image.pixels = new unsigned short[6]();
    image.alpha = new unsigned char[6]();
    image.width = 3;
    image.height = 2;
    // A screen too large to copy: the allocation fails before any read.
    fx_impl::context.screenWidth = 100000;
    fx_impl::context.screenHeight = 100000;
    EXPECT_EQ(ThrownInt([&] { fx::GetScreen(image, 0); }), 1);
    // The size is restored to match the 4 x 3 guarded buffers before the checks.
    fx_impl::context.screenWidth = 4;
    fx_impl::context.screenHeight = 3;
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_EQ(image.alpha, nullptr);
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
}

TEST(Grabs, DoNothingBeforeStartUp)
{
    GuardedScreen screen(Make(4, 3));
    fx_impl::context.initialised = false;
    GuardedImage target(2, 2, std::vector<std::uint16_t>(4, 9));
    fx::BitBlt(target.image, 0, 0, 2, 2, 0, 0, 0);
    EXPECT_EQ(target.Pixels(), std::vector<std::uint16_t>(4, 9));

    fx::Image image;
    auto* pixels = new unsigned short[1]{5};
    image.pixels = pixels;
    image.width = 1;
    image.height = 1;
    // With initialised false none of the three calls may touch the record, so the pointer and the
    // 1 x 1 size survive both grabs.
    fx::GetImage(image, 0, 0, 2, 2, 0);
    fx::GetScreen(image, 0);
    EXPECT_EQ(image.pixels, pixels);
    EXPECT_EQ(image.width, 1);
}

} // namespace
