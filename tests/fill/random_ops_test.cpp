// Seeded random fills, copies and grabs on small screens of every supported
// orientation, compared pixel for pixel (buffers, images, canaries and the
// draw target) with the plain model. Rectangles reach past every edge; a
// failure prints the seed and the operation so that it can be replayed.
#include "fill/guarded_screen.h"
#include "fill/reference.h"

#include <velt/velt.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using velt_test::GuardedImage;
using velt_test::GuardedScreen;
namespace reference = velt_test::reference;

// Draws an integer from low to high inclusive out of the shared engine, so every scenario a seed
// produces depends on the order of the draws; reordering or adding a draw anywhere changes the
// operations that seed replays.
int Uniform(std::mt19937& random, int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(random);
}

reference::Screen RandomScreen(std::mt19937& random)
{
    reference::Screen s;
    // Sizes stay between 1 and 23, so the screen always has at least one pixel and the model's
    // PanelLow scan always finds a minimum.
    s.width = Uniform(random, 1, 23);
    s.height = Uniform(random, 1, 23);
    // Entries 0, 1 and 4 appear twice and 2 once, so a draw of 0 to 6 favours the first three
    // orientations.
    static constexpr int kOrientations[] = {0, 0, 1, 4, 1, 4, 2};
    s.orientation = kOrientations[Uniform(random, 0, 6)];
    s.hiRes = Uniform(random, 0, 1) == 1;
    // A panel row is normally the screen height long; nearby values move the
    // hi-res offset and must still stay inside the panel's memory.
    s.modeWidth = s.height + (Uniform(random, 0, 3) == 0 ? Uniform(random, -2, 2) : 0);
    // Three draws in four leave the origin at 0; otherwise it lands in -5..5, which can still be
    // 0.
    s.originX = Uniform(random, 0, 3) == 0 ? Uniform(random, -5, 5) : 0;
    s.originY = Uniform(random, 0, 3) == 0 ? Uniform(random, -5, 5) : 0;
    return s;
}

// A coordinate along an axis of `extent` pixels: mostly inside, sometimes
// across or beyond an edge.
int Position(std::mt19937& random, int extent)
{
    // One draw in four spreads over -extent-3..2*extent+3 (for extent 10, -13..23), so the
    // coordinate can lie before, inside or past the axis; otherwise it stays inside.
    return Uniform(random, 0, 3) == 0 ? Uniform(random, -extent - 3, 2 * extent + 3) : Uniform(random, 0, extent - 1);
}

int Size(std::mt19937& random, int extent)
{
    // One draw in eight gives a size of -3..0, an empty or negative rectangle; otherwise
    // 1..extent+2 can run past the far edge.
    return Uniform(random, 0, 7) == 0 ? Uniform(random, -3, 0) : Uniform(random, 1, extent + 2);
}

int Level(std::mt19937& random)
{
    static constexpr int kOdd[] = {-40, -1, 0, 32, 33, 1000};
    // The odd levels sit on both sides of the model's thresholds: -40, -1 and 0 leave pixels as
    // they are, 32, 33 and 1000 overwrite, and 1..31 blend.
    return Uniform(random, 0, 4) == 0 ? kOdd[Uniform(random, 0, 5)] : Uniform(random, 1, 31);
}

int Flags(std::mt19937& random)
{
    // -1 sets every bit at once; 0x18 and 0x1A combine 0x8 with 0x10, the latter also with 0x2.
    static constexpr int kFlags[] = {0, 0x2, 0x8, 0x10, 0x18, 0x1A, -1};
    return kFlags[Uniform(random, 0, 6)];
}

class RandomOps {
public:
    // `random` is declared before `screen`, so it is seeded before RandomScreen draws from it; the
    // screen also gets the seed for its own engine, which fills its starting pixels.
    explicit RandomOps(std::uint32_t seed) : random(seed), screen(RandomScreen(random), seed) {}

    void Run(int operations)
    {
        // The loop stops at the first recorded failure, so the last operation reported is the one
        // that broke.
        for (int n = 0; n < operations && !::testing::Test::HasFailure(); ++n) {
            switch (Uniform(random, 0, 6)) {
            case 0:
                FillWhole();
                break;
            case 1:
                FillRect();
                break;
            case 2:
                FillImage();
                break;
            case 3:
                FillImageRect();
                break;
            case 4:
                BitBlt();
                break;
            case 5:
                GetImage();
                break;
            default:
                GetScreen();
                break;
            }
        }
    }

private:
    const reference::Screen& S() const { return screen.model; }

    void ExpectBuffers(const std::string& what, const std::vector<std::uint16_t>& back, const reference::Panel& panel)
    {
        SCOPED_TRACE(Describe(what));
        EXPECT_TRUE(screen.CanariesIntact());
        EXPECT_EQ(screen.Back(), back);
        EXPECT_EQ(screen.Panel().pixels, panel.pixels);
    }

    // The screen geometry goes into every failure message so that a replay can check it drew the
    // same screen.
    std::string Describe(const std::string& what) const
    {
        std::ostringstream out;
        out << what << " on " << S().width << "x" << S().height << " orientation " << S().orientation << " hiRes "
            << S().hiRes << " modeWidth " << S().modeWidth << " origin (" << S().originX << ", " << S().originY << ")";
        return out.str();
    }

    std::uint16_t* ExpectedTarget(int flags) const
    {
        // After a fill the draw target must be the back buffer whenever bit 0x2 is set, and the
        // screen-buffer pointer otherwise, even when the model refuses to write.
        return (flags & 0x2) != 0 ? fx_impl::context.backBuffer : fx_impl::context.screenBuffer;
    }

    // The buffer a draw-target fill writes, or null when it refuses.
    std::vector<std::uint16_t>* ModelTarget(int flags, std::vector<std::uint16_t>& back, reference::Panel& panel)
    {
        if ((flags & 0x2) != 0) {
            return &back;
        }
        // The panel is written only in orientation 0; with bit 0x2 clear, other orientations
        // expect neither buffer to change.
        return S().orientation == 0 ? &panel.pixels : nullptr;
    }

    void FillWhole()
    {
        const auto colour = static_cast<std::uint16_t>(random());
        const int flags = Flags(random);
        // The model works on copies taken before the library call, so a stray write into either
        // buffer makes the comparison fail.
        auto back = screen.Back();
        auto panel = screen.Panel();
        if (auto* target = ModelTarget(flags, back, panel)) {
            std::fill(target->begin(), target->end(), colour);
        }
        fx::FillColor(colour, flags);
        std::ostringstream what;
        what << "FillColor(" << colour << ", " << flags << ")";
        ExpectBuffers(what.str(), back, panel);
        EXPECT_EQ(fx_impl::context.drawTarget, ExpectedTarget(flags)) << what.str();
    }

    void FillRect()
    {
        const int x = Position(random, S().width), y = Position(random, S().height);
        const int w = Size(random, S().width), h = Size(random, S().height);
        const auto colour = static_cast<std::uint16_t>(random());
        const int level = Level(random);
        const int flags = Flags(random);
        auto back = screen.Back();
        auto panel = screen.Panel();
        if (auto* target = ModelTarget(flags, back, panel)) {
            // The model gets the window-shifted position while the library gets the logical one;
            // with originX -2, x 3 lands in column 1.
            reference::FillRect(*target, S(), x + S().originX, y + S().originY, w, h, colour, level);
        }
        fx::FillColor(x, y, w, h, colour, level, flags);
        std::ostringstream what;
        what << "FillColor(" << x << ", " << y << ", " << w << ", " << h << ", " << colour << ", " << level << ", "
             << flags << ")";
        ExpectBuffers(what.str(), back, panel);
        EXPECT_EQ(fx_impl::context.drawTarget, ExpectedTarget(flags)) << what.str();
    }

    GuardedImage RandomImage(int& width, int& height)
    {
        width = Uniform(random, 1, 12);
        height = Uniform(random, 1, 12);
        // GuardedImage cannot be copied, so it is returned as a prvalue and built directly in the
        // caller.
        return GuardedImage(width, height, velt_test::RandomPixels(random, static_cast<std::size_t>(width) * height));
    }

    void FillImage()
    {
        int width = 0, height = 0;
        GuardedImage image = RandomImage(width, height);
        const auto colour = static_cast<std::uint16_t>(random());
        fx::FillColor(image.image, colour);
        EXPECT_TRUE(image.CanariesIntact());
        // Filling a whole image must set all width*height pixels to the colour.
        EXPECT_EQ(image.Pixels(), std::vector<std::uint16_t>(static_cast<std::size_t>(width) * height, colour))
            << Describe("FillColor(image, colour)");
    }

    void FillImageRect()
    {
        int width = 0, height = 0;
        GuardedImage image = RandomImage(width, height);
        const int x = Position(random, width), y = Position(random, height);
        const int w = Size(random, width), h = Size(random, height);
        const auto colour = static_cast<std::uint16_t>(random());
        auto expected = image.Pixels();
        // Only positions inside the image are expected to change; the rest of the rectangle is
        // clipped.
        reference::FillImageRect(expected, width, height, x, y, w, h, colour);
        fx::FillColor(image.image, x, y, w, h, colour);
        std::ostringstream what;
        what << "FillColor(image " << width << "x" << height << ", " << x << ", " << y << ", " << w << ", " << h << ")";
        EXPECT_TRUE(image.CanariesIntact()) << Describe(what.str());
        EXPECT_EQ(image.Pixels(), expected) << Describe(what.str());
    }

    void BitBlt()
    {
        int width = 0, height = 0;
        GuardedImage image = RandomImage(width, height);
        const int x = Position(random, width), y = Position(random, height);
        const int w = Size(random, width), h = Size(random, height);
        const int sx = Position(random, S().width), sy = Position(random, S().height);
        const int flags = Flags(random);
        auto expected = image.Pixels();
        // This panel copy is taken before the copy runs, so any write the copy makes into the
        // panel shows up at the final comparison.
        auto panel = screen.Panel();
        // Copies read the panel as it lies in memory (rotate false), unlike grabs, and skip pixels
        // whose source or target is missing.
        reference::BitBlt(S(), screen.Back(), panel, expected, width, height, x, y, w, h, sx, sy, flags);
        // The draw target is saved because a copy must leave it where it was.
        unsigned short* const target = fx_impl::context.drawTarget;
        fx::BitBlt(image.image, x, y, w, h, sx, sy, flags);
        std::ostringstream what;
        what << "BitBlt(image " << width << "x" << height << ", " << x << ", " << y << ", " << w << ", " << h << ", "
             << sx << ", " << sy << ", " << flags << ")";
        EXPECT_TRUE(image.CanariesIntact()) << Describe(what.str());
        EXPECT_EQ(image.Pixels(), expected) << Describe(what.str());
        EXPECT_EQ(fx_impl::context.drawTarget, target) << Describe(what.str());
        ExpectBuffers(what.str(), screen.Back(), panel);
    }

    void ExpectGrab(const std::string& what, const fx::Image& image, int w, int h,
                    const std::vector<std::uint16_t>& expected)
    {
        SCOPED_TRACE(Describe(what));
        EXPECT_EQ(image.alpha, nullptr);
        // The size and pointer are asserted before w*h pixels are read, so a wrong size returns
        // from here instead of reading past the image.
        ASSERT_EQ(image.width, w);
        ASSERT_EQ(image.height, h);
        ASSERT_NE(image.pixels, nullptr);
        EXPECT_EQ(std::vector<std::uint16_t>(image.pixels, image.pixels + static_cast<std::ptrdiff_t>(w) * h),
                  expected);
        EXPECT_TRUE(screen.CanariesIntact());
    }

    void GetImage()
    {
        const int x = Position(random, S().width), y = Position(random, S().height);
        // Unlike fills, grabs always ask for at least one pixel in each direction.
        const int w = Uniform(random, 1, S().width + 2), h = Uniform(random, 1, S().height + 2);
        const int flags = Flags(random);
        auto panel = screen.Panel();
        // The expected pixels are computed before the grab, with missing pixels 0.
        const auto expected = reference::Grab(S(), screen.Back(), panel, x + S().originX, y + S().originY, w, h, flags);
        // An image with old pixels and an alpha plane, both to be replaced.
        fx::Image image;
        // Old pixels and an alpha plane are preset so the checks can see that the grab replaces
        // the pixels and leaves alpha null.
        image.pixels = new unsigned short[3]{1, 2, 3};
        image.alpha = new unsigned char[3]{4, 5, 6};
        fx::GetImage(image, x, y, w, h, flags);
        std::ostringstream what;
        what << "GetImage(" << x << ", " << y << ", " << w << ", " << h << ", " << flags << ")";
        ExpectGrab(what.str(), image, w, h, expected);
    }

    void GetScreen()
    {
        const int flags = Flags(random);
        auto panel = screen.Panel();
        // The whole screen is modelled from (0, 0) without the window origin, unlike GetImage.
        const auto expected = reference::Grab(S(), screen.Back(), panel, 0, 0, S().width, S().height, flags);
        fx::Image image;
        fx::GetScreen(image, flags);
        std::ostringstream what;
        what << "GetScreen(" << flags << ")";
        ExpectGrab(what.str(), image, S().width, S().height, expected);
    }

    std::mt19937 random;
    GuardedScreen screen;
};

TEST(FillRandom, MatchesTheModelOnEveryOrientation)
{
    // 300 seeds of 40 operations each; the run stops at the first seed that fails, and
    // RandomOps(seed).Run(40) replays it.
    for (std::uint32_t seed = 1; seed <= 300 && !HasFailure(); ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RandomOps(seed).Run(40);
    }
}

} // namespace
