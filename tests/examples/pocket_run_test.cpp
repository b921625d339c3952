// The pocket settings example run headless: its pages answer taps as they
// should, at both screen sizes. Fonts differ between library versions, so
// the checks look at colours of places, and compare runs with each other.
#include "support/program_run.h"

#include <velt/platform.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using velt_test::Picture;
using velt_test::ReadPng;

std::uint16_t To565(COLORREF c)
{
    return static_cast<std::uint16_t>((((c & 0xFF) >> 3) << 11) | ((((c >> 8) & 0xFF) >> 2) << 5) |
                                      (((c >> 16) & 0xFF) >> 3));
}

const std::uint16_t dayPage = To565(RGB(0xEE, 0xF0, 0xF4));
const std::uint16_t nightPage = To565(RGB(0x10, 0x12, 0x18));
const std::uint16_t dayBar = To565(RGB(0x22, 0x44, 0x78));
const std::uint16_t accent = To565(RGB(0x2C, 0xA8, 0x58));
const std::uint16_t switchOff = To565(RGB(0xB8, 0xBC, 0xC4));

class PocketRun : public ::testing::TestWithParam<int> {
protected:
    // Runs the example at the parameter's width (240 or 480) with taps given
    // in 240-wide units, and returns its last screen.
    Picture Run(int frames, const std::vector<std::pair<int, std::pair<int, int>>>& taps)
    {
        const int w = GetParam(), h = w * 4 / 3;
        const std::string shot = folder.Path() + "/shot-" + std::to_string(runs++) + ".png";
        std::vector<std::string> arguments = {"--screen", std::to_string(w) + "x" + std::to_string(h), "--frames",
                                              std::to_string(frames), "--screenshot", shot};
        for (const auto& [frame, at] : taps) {
            arguments.push_back("--tap");
            arguments.push_back(std::to_string(frame) + ":" + std::to_string(at.first * w / 240) + "," +
                                std::to_string(at.second * w / 240));
        }
        const velt_test::RunResult result =
            velt_test::RunProgram(VELT_POCKET, arguments, folder.Path() + "/registry", "/");
        EXPECT_EQ(result.exitCode, 0) << result.output;
        return ReadPng(shot);
    }
    // A point in 240-wide units.
    std::uint16_t At(const Picture& p, int x, int y) const { return p.At(x * GetParam() / 240, y * GetParam() / 240); }
    // Pixels of one colour in a box of 240-wide units.
    int Count(const Picture& p, int x0, int y0, int x1, int y1, std::uint16_t colour) const
    {
        int n = 0;
        const int s = GetParam() / 240;
        for (int y = y0 * s; y < y1 * s; ++y)
            for (int x = x0 * s; x < x1 * s; ++x)
                n += p.At(x, y) == colour;
        return n;
    }

    velt_test::ScratchFolder folder{"pocket-scratch"};
    int runs = 0;
};

// Rows at y = 52 + 46 i (44 high); the switch of a row sits 50..190 across
// at its right end, its knob on the left when off.
TEST_P(PocketRun, PagesAnswerTaps)
{
    const Picture list = Run(3, {});
    ASSERT_GT(list.width, 0);
    EXPECT_EQ(At(list, 2, 2), dayBar);
    EXPECT_EQ(At(list, 120, 310), dayPage);
    EXPECT_EQ(Count(list, 180, 52, 230, 190, accent), 0) << "the list has no switches";

    // Wireless: Wi-Fi on, Bluetooth off; a tap on Bluetooth's row turns it on.
    const Picture wireless = Run(4, {{2, {120, 74}}});
    EXPECT_GT(Count(wireless, 180, 52, 230, 96, accent), 100) << "Wi-Fi is on";
    EXPECT_EQ(Count(wireless, 180, 98, 230, 142, accent), 0) << "Bluetooth is off";
    EXPECT_GT(Count(wireless, 180, 98, 230, 142, switchOff), 100);
    const Picture bluetooth = Run(5, {{2, {120, 74}}, {3, {60, 120}}});
    EXPECT_GT(Count(bluetooth, 180, 98, 230, 142, accent), 100) << "Bluetooth is on";

    // Back to the list: the same picture as at the start.
    const Picture back = Run(5, {{2, {120, 74}}, {3, {30, 20}}});
    EXPECT_EQ(velt_test::Difference(back, list), "");

    // Display: night colours turn the whole application dark.
    const Picture night = Run(5, {{2, {120, 120}}, {3, {120, 120}}});
    EXPECT_EQ(At(night, 120, 310), nightPage);
    const Picture nightList = Run(6, {{2, {120, 120}}, {3, {120, 120}}, {4, {30, 20}}});
    EXPECT_EQ(At(nightList, 120, 310), nightPage);
    EXPECT_NE(velt_test::Difference(nightList, list), "");

    // About fades in; its OK button fades back to the list.
    const Picture about = Run(4, {{2, {120, 166}}});
    EXPECT_NE(velt_test::Difference(about, list), "");
    const Picture aboutBack = Run(5, {{2, {120, 166}}, {3, {120, 286}}});
    EXPECT_EQ(velt_test::Difference(aboutBack, list), "");
}

INSTANTIATE_TEST_SUITE_P(Screens, PocketRun, ::testing::Values(240, 480),
                         [](const auto& info) { return info.param == 240 ? "Qvga" : "Vga"; });

} // namespace
