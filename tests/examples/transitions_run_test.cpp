// The transitions showcase run end to end on the in-memory display: the
// strips it writes (one per transition, five frames side by side, each frame
// different from the one before), its ending on a tap or the action key at a
// chosen frame callback, the install folder taken from the registry, and its
// answers to bad options and missing pictures.
#include "support/program_run.h"

#include <velt/platform_control.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every transition's strip, in the order the showcase runs them.
const std::vector<std::string> kStripNames = {
    "rotate-x-90",
    "rotate-x-minus90",
    "rotate-y-90",
    "rotate-y-minus90",
    "turn-x-180-smooth",
    "turn-x-180-nearest",
    "turn-x-minus180-smooth",
    "turn-x-minus180-nearest",
    "turn-y-180-smooth",
    "turn-y-180-nearest",
    "turn-y-minus180-smooth",
    "turn-y-minus180-nearest",
    "scroll-up-cover",
    "scroll-up-push",
    "scroll-down-cover",
    "scroll-down-push",
    "scroll-right-cover",
    "scroll-right-push",
    "scroll-left-cover",
    "scroll-left-push",
    "fade-image",
    "fade-colour",
};

constexpr int kFrames = 5;
constexpr int kGap = 4;

using velt_test::Picture;
using velt_test::ReadPng;
using velt_test::RunResult;

// Runs the showcase on the in-memory display with the given registry file
// and device root.
RunResult RunShowcase(const std::vector<std::string>& arguments, const std::string& registry,
                      const std::string& deviceRoot = "/")
{
    return velt_test::RunProgram(VELT_TRANSITIONS, arguments, registry, deviceRoot);
}

// Pixels that differ between frames a and b of a strip of frames w wide.
int FrameDifference(const Picture& strip, int w, int a, int b)
{
    int differing = 0;
    for (int y = 0; y < strip.height; ++y) {
        for (int x = 0; x < w; ++x) {
            if (strip.At(a * (w + kGap) + x, y) != strip.At(b * (w + kGap) + x, y))
                ++differing;
        }
    }
    return differing;
}

std::set<std::string> FilesIn(const fs::path& folder)
{
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        names.insert(entry.path().filename().string());
    return names;
}

std::set<std::string> StripFiles(std::size_t count)
{
    std::set<std::string> names;
    for (std::size_t i = 0; i < count; ++i)
        names.insert("transitions-" + kStripNames[i] + ".png");
    return names;
}

class TransitionsRun : public ::testing::Test {
protected:
    std::string Registry() const { return (scratch / "registry").string(); }
    static std::string Resources(const std::string& variant = "")
    {
        return std::string(VELT_DEMOS_SOURCE) + variant + "/Resources";
    }

    velt_test::ScratchFolder folder{"transitions-scratch"};
    fs::path scratch = folder.Path();
    fs::path strips = scratch / "strips";
};

struct ScreenCase {
    const char* screen;
    const char* resources; // below the demos folder
    int width;
    int height;
    bool inReadme; // the README shows these strips (docs/images)
};

void PrintTo(const ScreenCase& c, std::ostream* out)
{
    *out << c.screen;
}

class TransitionsStrips : public TransitionsRun, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(TransitionsStrips, OneStripPerTransitionShowingItsProgress)
{
    const ScreenCase& c = GetParam();
    const RunResult run = RunShowcase(
        {"--screen", c.screen, "--resources", Resources(c.resources), "--strip", strips.string()}, Registry());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(FilesIn(strips), StripFiles(kStripNames.size())) << run.output;

    for (const std::string& name : kStripNames) {
        SCOPED_TRACE(name);
        const Picture strip = ReadPng((strips / ("transitions-" + name + ".png")).string());
        ASSERT_EQ(strip.width, kFrames * c.width + (kFrames - 1) * kGap);
        ASSERT_EQ(strip.height, c.height);
        // Each quarter of the duration moves the picture on, and the final
        // frame is not the first.
        for (int f = 0; f + 1 < kFrames; ++f)
            EXPECT_GT(FrameDifference(strip, c.width, f, f + 1), c.width * c.height / 100)
                << "frames " << f << " and " << f + 1;
        EXPECT_GT(FrameDifference(strip, c.width, 0, kFrames - 1), c.width * c.height / 20);
        // The strips are the README's pictures of the transitions, so they
        // are also the transitions' reference scenes: every pixel is known.
        // A change meant to alter them regenerates them with the command
        // the README gives; on a mismatch the new strip stays in the
        // scratch folder.
        if (c.inReadme) {
            const std::string reference = std::string(VELT_README_IMAGES) + "/transitions-" + name + ".png";
            EXPECT_EQ(velt_test::Difference(strip, ReadPng(reference)), "")
                << "the strip is in " << strips.string() << ", the README's in " << reference;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, TransitionsStrips,
                         ::testing::Values(ScreenCase{"240x320", "", 240, 320, true},
                                           ScreenCase{"480x640", "/vga", 480, 640, false}),
                         [](const auto& info) { return std::string(info.param.width == 240 ? "Qvga" : "Vga"); });

// With the caption on, the strips are the references but for the band under
// the pictures where the transition's name is written; the caption stays
// there in every frame, the rotating and turning ones included.
TEST_F(TransitionsRun, CaptionNamesTheTransitionUnderThePictures)
{
    const RunResult run = RunShowcase(
        {"--resources", Resources(), "--strip", strips.string(), "--caption", "on", "--tap", "14:0,0"}, Registry());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    constexpr int w = 240, h = 320;
    const int pictureBottom = (h - (w * 2 / 3 * 3 / 4)) / 2 + w * 2 / 3 * 3 / 4; // 220
    for (const std::string name : {"rotate-x-90", "rotate-x-minus90"}) {
        SCOPED_TRACE(name);
        const Picture strip = ReadPng((strips / ("transitions-" + name + ".png")).string());
        const Picture reference = ReadPng(std::string(VELT_README_IMAGES) + "/transitions-" + name + ".png");
        ASSERT_EQ(strip.width, reference.width);
        for (int f = 0; f < kFrames; ++f) {
            int above = 0, below = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int sx = f * (w + kGap) + x;
                    if (strip.At(sx, y) != reference.At(sx, y))
                        ++(y < pictureBottom ? above : below);
                }
            EXPECT_EQ(above, 0) << "frame " << f;
            EXPECT_GT(below, 200) << "frame " << f;
        }
    }
    std::error_code error;
    EXPECT_FALSE(fs::exists(strips / "transitions-rotate-y-90.png", error)) << "the tap ended the run";
    const RunResult bad = RunShowcase({"--caption", "maybe"}, Registry());
    EXPECT_EQ(bad.exitCode, 2);
}

// Each transition asks its frame callback six times (once before it starts,
// then once in each of its five frames), so the eighth call falls in the
// second transition and the first call is the first transition's question
// before it starts.
TEST_F(TransitionsRun, EndsOnTheActionKeyOrATapOnly)
{
    struct Case {
        const char* what;
        std::vector<std::string> input;
        bool ends;
        std::size_t strips;
    };
    const Case cases[] = {
        {"tap in the second transition", {"--tap", "8:120,160"}, true, 1},
        {"action key in the second transition", {"--key", "8:0x86"}, true, 1},
        {"tap before the first transition starts", {"--tap", "1:0,0"}, true, 0},
        {"another key", {"--key", "8:0x41"}, false, kStripNames.size()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code error;
        fs::remove_all(strips, error);
        std::vector<std::string> arguments = {"--resources", Resources(), "--strip", strips.string()};
        arguments.insert(arguments.end(), c.input.begin(), c.input.end());
        const RunResult run = RunShowcase(arguments, Registry());
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(FilesIn(strips), StripFiles(c.strips)) << run.output;
        const std::string ended = "ended after " + c.input[1].substr(0, c.input[1].find(':')) + " frame callbacks";
        EXPECT_EQ(run.output.find(ended) != std::string::npos, c.ends) << run.output;
    }
}

// Without --resources the pictures come from "Resources" in the install
// folder that the registry names, as the demos find theirs.
// With an eased curve every transition starts and ends on the frames of the
// linear run (the README's strips); the frames between them move otherwise.
TEST_F(TransitionsRun, EasingKeepsTheEndsAndMovesTheMiddle)
{
    const RunResult run =
        RunShowcase({"--resources", Resources(), "--strip", strips.string(), "--easing", "ease-in"}, Registry());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const int w = 240;
    for (const std::string& name : kStripNames) {
        SCOPED_TRACE(name);
        const Picture eased = ReadPng((strips / ("transitions-" + name + ".png")).string());
        const Picture linear = ReadPng(std::string(VELT_README_IMAGES) + "/transitions-" + name + ".png");
        ASSERT_EQ(eased.width, linear.width);
        ASSERT_EQ(eased.height, linear.height);
        auto differing = [&](int frame) {
            int n = 0;
            for (int y = 0; y < eased.height; ++y)
                for (int x = frame * (w + kGap); x < frame * (w + kGap) + w; ++x)
                    n += eased.At(x, y) != linear.At(x, y);
            return n;
        };
        EXPECT_EQ(differing(0), 0);
        EXPECT_EQ(differing(kFrames - 1), 0);
        EXPECT_GT(differing(2), 0);
    }
}

TEST_F(TransitionsRun, FindsThePicturesThroughTheRegistry)
{
    const std::string savedRegistry = plat::RegistryFile();
    plat::SetRegistryFile(Registry());
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Talvero\\VELT\\", &key), ERROR_SUCCESS);
    const std::wstring folder = velt_test::SystemPath(VELT_DEMOS_SOURCE);
    EXPECT_EQ(RegSetValueExW(key, L"VELT_PATH", REG_SZ, folder.c_str()), ERROR_SUCCESS);
    RegCloseKey(key);
    plat::SetRegistryFile(savedRegistry);

    const RunResult run = RunShowcase({"--strip", strips.string(), "--tap", "8:1,1"}, Registry());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(FilesIn(strips), StripFiles(1)) << run.output;

    // An empty registry: the root folder, where the pictures are not.
    fs::remove(Registry());
    const RunResult missing = RunShowcase({"--strip", strips.string()}, Registry(), scratch.string());
    EXPECT_EQ(missing.exitCode, 1) << missing.output;
    EXPECT_NE(missing.output.find("could not load"), std::string::npos) << missing.output;
}

TEST_F(TransitionsRun, MissingPicturesEndWithOneAndNoStrips)
{
    fs::create_directories(scratch / "empty");
    fs::copy_file(fs::path(Resources()) / "back.jpg", scratch / "empty" / "back.jpg");
    const RunResult run =
        RunShowcase({"--resources", (scratch / "empty").string(), "--strip", strips.string()}, Registry());
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("fox.jpg"), std::string::npos) << run.output;
    EXPECT_TRUE(FilesIn(strips).empty());

    const RunResult notFolder = RunShowcase({"--resources", (scratch / "none").string()}, Registry());
    EXPECT_EQ(notFolder.exitCode, 1) << notFolder.output;
}

TEST_F(TransitionsRun, BadOptionsEndWithTwo)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--duration", "3"},
        {"--duration", "soon"},
        {"--strip", "out", "--display", "sdl"},
        {"--tap", "8:120"},
        {"--tap", "0:1,1"},
        {"--key", "8:0x100"},
        {"--screen", "240by320"},
        {"--orientation", "3"},
        {"--resources"},
        {"--easing", "bounce"},
        {"--easing"},
        {"--bogus", "1"},
        {"stray"},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments[0]);
        const RunResult run = RunShowcase(arguments, Registry());
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find("usage:"), std::string::npos) << run.output;
    }
    const RunResult help = RunShowcase({"--help"}, Registry());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--strip DIR"), std::string::npos) << help.output;
}

} // namespace
