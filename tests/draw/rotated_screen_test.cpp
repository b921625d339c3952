// Drawing straight onto the screen buffer of a rotated display: the picture
// must appear upright where the caller placed it, as a person holding the
// device sees it.
#include "support/display_session.h"

#include <velt/platform_control.h>
#include <velt/velt.h>

#include <gtest/gtest.h>

namespace {

using velt_test::Display;
using velt_test::DisplaySession;

void MakeGradient(fx::Image& image, int width, int height)
{
    fx::CreateImage(image, width, height, true);
    for (int i = 0; i < width * height; ++i) {
        image.pixels[i] = static_cast<unsigned short>(0x1234 + i * 7);
        image.alpha[i] = 16;
    }
}

struct RotatedCase {
    int width;
    int height;
    int orientation;
    int modeWidth; // 0: the panel's own
};

class RotatedScreenDraw : public testing::TestWithParam<RotatedCase> {};

TEST_P(RotatedScreenDraw, ImagesLandUprightAtTheirLogicalPlace)
{
    const RotatedCase p = GetParam();
    DisplaySession session(Display(p.width, p.height, p.orientation, p.modeWidth, p.modeWidth == 0 ? 0 : p.width));
    ASSERT_TRUE(session.StartFullScreen());
    fx::FillColor(0x0841, 0x2);
    fx::Flip(); // a known screen to blend over

    fx::Image image;
    MakeGradient(image, 37, 23);
    fx::DrawImage(image, 5, 7, 0x0);        // opaque
    fx::DrawImage(image, 100, 50, 16, 0x8); // alpha plane, then half level
    fx::DrawImage(image, -9, p.height - 11, 60, 30, 0x0); // stretched across two edges
    EXPECT_EQ(fx_impl::context.drawTarget, fx_impl::context.screenBuffer);
    const std::vector<std::uint16_t> rotated = plat::ScreenPixels();

    // The same calls into the back buffer, presented, are the reference.
    fx::FillColor(0x0841, 0x2);
    fx::DrawImage(image, 5, 7, 0x2);
    fx::DrawImage(image, 100, 50, 16, 0xA);
    fx::DrawImage(image, -9, p.height - 11, 60, 30, 0x2);
    fx::Flip();
    EXPECT_EQ(rotated, plat::ScreenPixels());
}

INSTANTIATE_TEST_SUITE_P(Orientations, RotatedScreenDraw,
                         testing::Values(RotatedCase{240, 320, 0, 0}, RotatedCase{320, 240, 1, 0},
                                         RotatedCase{320, 240, 4, 0}, RotatedCase{640, 480, 1, 0},
                                         RotatedCase{640, 480, 4, 0}),
                         [](const testing::TestParamInfo<RotatedCase>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
                                    "_orientation" + std::to_string(info.param.orientation);
                         });

TEST(RotatedScreenDraw, UpsideDownScreenIsLeftAlone)
{
    DisplaySession session(Display(240, 320, 2));
    ASSERT_TRUE(session.StartFullScreen());
    const std::vector<std::uint16_t> before = plat::ScreenPixels();
    fx::Image image;
    MakeGradient(image, 20, 20);
    fx::DrawImage(image, 10, 10, 0x0);
    fx::DrawImage(image, 10, 10, 40, 40, 0x0);
    EXPECT_EQ(before, plat::ScreenPixels());
    EXPECT_EQ(fx_impl::context.drawTarget, fx_impl::context.screenBuffer);
}

} // namespace
