// The demo programs run end to end on the in-memory display: each test lays
// out a device root and a registry in a scratch folder, runs the built
// program with injected input, and checks its exit code and what its screen
// showed at the end against a frame drawn here with the library from the
// same pictures.
#include "demos/demo_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace velt_demo_test;

constexpr int kScreenWidth = 240;
constexpr int kScreenHeight = 320;

// lo + (hi - lo) * r / 32767 truncated toward zero, in integers.
int ReferenceRandomBetween(int lo, int hi, int r)
{
    const long long numerator = static_cast<long long>(lo) * 32767 + (static_cast<long long>(hi) - lo) * r;
    return static_cast<int>(numerator / 32767);
}

// A sprite as the sprite demo moves it: speeds drawn from the generator in
// construction order, one step per frame, turning back at the edges.
struct SpriteModel {
    int x = 0;
    int y = 0;
    int speedX = 0;
    int speedY = 0;
    int width = 0;
    int height = 0;

    void Move(int screenWidth, int screenHeight)
    {
        x += speedX;
        y += speedY;
        if (x <= 0 || x >= screenWidth - width)
            speedX = -speedX;
        if (y <= 0 || y >= screenHeight - height)
            speedY = -speedY;
    }
};

class DemoRun : public ::testing::Test {
protected:
    std::string Registry() const { return scratch.Path() + "/registry"; }
    std::string Screenshot() const { return scratch.Path() + "/screen.png"; }

    // The pictures under <scratch>/<folder>/Resources and VELT_PATH naming
    // that folder (given without its trailing backslash).
    void InstallAt(const std::string& folder, const std::vector<std::string>& skip = {})
    {
        CopyResources(scratch.Path() + "/" + folder, skip);
        std::wstring value = L"\\";
        for (char c : folder)
            value += c == '/' ? L'\\' : static_cast<wchar_t>(c);
        WriteInstallFolder(Registry(), value);
    }

    RunResult Run(const std::string& program, std::vector<std::string> arguments)
    {
        arguments.push_back("--screenshot");
        arguments.push_back(Screenshot());
        return RunProgram(program, arguments, Registry(), scratch.Path());
    }

    // Compares the screenshot with the expected frame; on a mismatch both
    // are kept beside each other for a person to look at.
    void ExpectScreen(const Picture& expected)
    {
        const Picture actual = ReadPng(Screenshot());
        ASSERT_FALSE(actual.pixels.empty()) << "no screenshot at " << Screenshot();
        const std::string difference = Difference(actual, expected);
        if (!difference.empty())
            SavePicture(expected, scratch.Path() + "/expected.png");
        EXPECT_EQ(difference, "") << "see " << scratch.Path();
    }

    // Pellion's screen after `frames` frames, drawn here from the pictures in
    // the source tree (the cloud left out when `withCloud` is false).
    Picture PellionFrame(int frames, bool withCloud)
    {
        ReferenceScreen screen(kScreenWidth, kScreenHeight);
        EXPECT_TRUE(screen.Started());
        fx::Image backdrop, fox, flower, cloud;
        const std::string resources = SourceResources();
        EXPECT_TRUE(screen.Load(backdrop, resources + "/back.jpg"));
        EXPECT_TRUE(screen.Load(fox, resources + "/fox.jpg"));
        EXPECT_TRUE(screen.Load(flower, resources + "/flower.jpg"));
        if (withCloud) {
            EXPECT_TRUE(screen.Load(cloud, resources + "/cloud.png", 1.5));
        }

        // Never seeded: the generator starts from seed 1, and the sprites are
        // built fox, cloud, flower, each taking speedX then speedY.
        PlatformSrand(1);
        SpriteModel foxModel, cloudModel, flowerModel;
        for (SpriteModel* model : {&foxModel, &cloudModel, &flowerModel}) {
            model->speedX = ReferenceRandomBetween(1, 5, PlatformRand());
            model->speedY = ReferenceRandomBetween(1, 5, PlatformRand());
        }
        foxModel.width = fox.width;
        foxModel.height = fox.height;
        flowerModel.width = flower.width;
        flowerModel.height = flower.height;
        cloudModel.width = cloud.width;
        cloudModel.height = cloud.height;
        // Frame N draws the places reached after N - 1 moves. The first
        // paint message comes from showing the window, before the library is
        // started and the pictures are loaded: it draws nothing and moves
        // sprites that are still 0 x 0.
        for (int frame = 1; frame < frames; ++frame) {
            for (SpriteModel* model : {&foxModel, &flowerModel, &cloudModel}) {
                SpriteModel sized = *model;
                if (frame == 1)
                    sized.width = sized.height = 0;
                sized.Move(kScreenWidth, kScreenHeight);
                model->x = sized.x;
                model->y = sized.y;
                model->speedX = sized.speedX;
                model->speedY = sized.speedY;
            }
        }
        fx::DrawImage(backdrop, 0, 0, 0x02);
        fx::DrawImage(fox, foxModel.x, foxModel.y, 32, 0x02);
        fx::DrawImage(flower, flowerModel.x, flowerModel.y, 16, 0x02);
        fx::DrawImage(cloud, cloudModel.x, cloudModel.y, 32, 0x0A);
        fx::Flip();
        return screen.Screen();
    }

    ScratchFolder scratch;
};

TEST_F(DemoRun, PellionSpritesStandWhereTheirKnownSpeedsTakeThem)
{
    InstallAt("demo");
    // Long enough for every sprite to have bounced off two edges.
    for (int frames : {2, 150}) {
        SCOPED_TRACE(frames);
        const RunResult result = Run(VELT_PELLION, {"--frames", std::to_string(frames)});
        ASSERT_EQ(result.exitCode, 0) << result.output;
        ExpectScreen(PellionFrame(frames, true));
    }
}

TEST_F(DemoRun, PellionWithoutCloudStillMovesTheOthers)
{
    InstallAt("demo", {"cloud.png"});
    const RunResult result = Run(VELT_PELLION, {"--frames", "40"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    ExpectScreen(PellionFrame(40, false));
    EXPECT_NE(Difference(PellionFrame(40, false), PellionFrame(1, false)), "") << "nothing moved";
}

// The registry value names the folder with or without its trailing
// backslash, or is missing and the pictures are looked up under the root.
TEST_F(DemoRun, PellionFindsItsPicturesWhereTheRegistrySays)
{
    struct Case {
        const char* name;
        std::string hostFolder; // under the device root
        std::wstring value;     // empty: no value
    };
    const Case cases[] = {
        {"no value: the root folder", "", L""},
        {"folder with a space", "Program Files/Gallery", L"\\Program Files\\Gallery"},
        {"folder ending in a backslash", "Program Files/Gallery", L"\\Program Files\\Gallery\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(scratch.Path() + "/Resources");
        fs::remove_all(scratch.Path() + "/Program Files");
        CopyResources(scratch.Path() + "/" + c.hostFolder);
        WriteInstallFolder(Registry(), c.value);
        const RunResult result = Run(VELT_PELLION, {"--frames", "3"});
        ASSERT_EQ(result.exitCode, 0) << result.output;
        ExpectScreen(PellionFrame(3, true));
    }
}

// The lines of `output` that report pictures not loaded.
std::vector<std::string> MissingPictureLines(const std::string& output)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        const std::string line = output.substr(start, end - start);
        if (line.find("pictures not loaded") != std::string::npos)
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// A picture that does not load draws nothing, and one line on standard error
// names the pictures, the host folder they were looked for in and the ways
// to point the demos at their pictures.
TEST_F(DemoRun, MissingPicturesAreNamedInOneLine)
{
    struct Case {
        const char* name;
        const char* program;
        std::vector<std::string> skip; // pictures left out of the install
        bool installed;                 // false: no registry value, nothing under the root
        std::vector<std::string> named; // in the line, in load order; empty: no line
    };
    const Case cases[] = {
        {"all there", VELT_PELLION, {}, true, {}},
        {"the cloud left out", VELT_PELLION, {"cloud.png"}, true, {"cloud.png"}},
        {"two left out", VELT_TORVANE, {"flower.jpg", "fox.jpg"}, true, {"fox.jpg, flower.jpg"}},
        {"the fox loaded four times, named once", VELT_QUILLET, {"fox.jpg"}, true, {"fox.jpg"}},
        {"nothing installed", VELT_PELLION, {}, false, {"back.jpg, fox.jpg, flower.jpg, cloud.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(scratch.Path() + "/demo");
        WriteInstallFolder(Registry(), L"");
        if (c.installed)
            InstallAt("demo", c.skip);
        const RunResult result = Run(c.program, {"--frames", "2"});
        ASSERT_EQ(result.exitCode, 0) << result.output;
        const auto lines = MissingPictureLines(result.output);
        if (c.named.empty()) {
            EXPECT_EQ(lines.size(), 0u) << result.output;
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << result.output;
        const std::string folder = c.installed ? scratch.Path() + "/demo/Resources" : scratch.Path() + "/Resources";
        for (const std::string& part : {c.named[0], " from " + folder + ";", std::string("velt_demo_folder"),
                                        std::string("VELT_REGISTRY"), Registry()})
            EXPECT_NE(lines[0].find(part), std::string::npos) << "no \"" << part << "\" in: " << lines[0];
    }
}

// Without a registry file named, a demo whose default registry has no
// install folder takes the registry beside the program: the build tree's
// demos find the build tree's pictures. An install folder in the default
// registry comes first.
TEST_F(DemoRun, BuildTreeDemosFindTheirPicturesByThemselves)
{
    const std::string home = scratch.Path() + "/home";
    fs::create_directories(home);
    RunResult result = RunProgram(VELT_PELLION, {"--frames", "3", "--screenshot", Screenshot()}, "", "/",
                                  {"HOME=" + home});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(MissingPictureLines(result.output).size(), 0u) << result.output;
    ExpectScreen(PellionFrame(3, true));

    // The user's own registry names an empty folder: that one is used.
    fs::create_directories(scratch.Path() + "/empty");
    WriteInstallFolder(home + "/.config/velt/registry", SystemPath(scratch.Path() + "/empty"));
    result = RunProgram(VELT_PELLION, {"--frames", "3"}, "", "/", {"HOME=" + home});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const auto lines = MissingPictureLines(result.output);
    ASSERT_EQ(lines.size(), 1u) << result.output;
    EXPECT_NE(lines[0].find(fs::absolute(scratch.Path() + "/empty").lexically_normal().string() + "/Resources"),
              std::string::npos)
        << lines[0];
}

// A desktop window asked for where no display server answers: the demo runs
// on the in-memory display and says why, rather than drawing into a window
// that SDL keeps off-screen where nobody sees it.
TEST_F(DemoRun, NoDisplayServerAnsweringMeansTheInMemoryDisplay)
{
    InstallAt("demo");
    const std::string runtime = scratch.Path() + "/runtime";
    fs::create_directories(runtime);
    // The desktop's own libraries that SDL loads (D-Bus) keep allocations
    // until the process ends; the program's own memory is checked for leaks
    // by the other runs.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    const std::string leaks = std::string("ASAN_OPTIONS=") + (sanitizer != nullptr ? sanitizer : "") + ":detect_leaks=0";
    const RunResult result =
        RunProgram(VELT_PELLION, {"--display", "sdl", "--frames", "3", "--screenshot", Screenshot()}, Registry(),
                   scratch.Path(),
                   {"DISPLAY=:65535", "WAYLAND_DISPLAY=", "XDG_RUNTIME_DIR=" + runtime, "SDL_VIDEODRIVER=", leaks});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("velt: the desktop window did not open"), std::string::npos) << result.output;
    ExpectScreen(PellionFrame(3, true));
}

TEST_F(DemoRun, PellionIgnoresOtherKeysAndEndsOnATap)
{
    InstallAt("demo");
    // A letter, Return and Escape do not end it: all ten frames are drawn.
    RunResult result =
        Run(VELT_PELLION, {"--key", "2:0x41", "--key", "3:0x0D", "--key", "4:0x1B", "--frames", "10", "--report-fps"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("Pellion: 10 frames"), std::string::npos) << result.output;
    ExpectScreen(PellionFrame(10, true));

    // A tap closes the window before the fourth frame.
    result = Run(VELT_PELLION, {"--tap", "3:100,100", "--frames", "10", "--report-fps"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("Pellion: 3 frames"), std::string::npos) << result.output;
    ExpectScreen(PellionFrame(3, true));
}

TEST_F(DemoRun, StartUpFailureEndsWithExitCodeZeroAndShowsNothing)
{
    InstallAt("demo");
    for (const char* failure : {"register-class", "create-window", "primary-surface", "back-surface"}) {
        SCOPED_TRACE(failure);
        fs::remove(Screenshot());
        for (const char* program : {VELT_PELLION, VELT_TORVANE, VELT_QUILLET}) {
            // The fast clock keeps Torvane's first paint short.
            const RunResult result =
                Run(program, {"--fail", failure, "--frames", "2", "--clock-step", "100", "--report-fps"});
            EXPECT_EQ(result.exitCode, 0) << program << "\n" << result.output;
            // Showing the window sends one paint message before the library
            // is started; nothing more comes.
            EXPECT_EQ(result.output.find(": 2 frames"), std::string::npos) << program << "\n" << result.output;
            EXPECT_FALSE(fs::exists(Screenshot())) << program << " got as far as its message loop";
        }
    }
}

// Share of the screenshot's pixels that are black.
double BlackShare(const Picture& picture)
{
    std::size_t black = 0;
    for (std::uint16_t pixel : picture.pixels)
        black += pixel == 0 ? 1 : 0;
    return picture.pixels.empty() ? 0.0 : static_cast<double>(black) / static_cast<double>(picture.pixels.size());
}

// A virtual clock that moves 20 ms at every read makes a whole cycle (two
// turns and two waits) take a few dozen frames of work.
TEST_F(DemoRun, TorvaneTurnsOverItsBackdropAndEnds)
{
    InstallAt("demo");
    const RunResult result = Run(VELT_TORVANE, {"--clock-step", "20", "--frames", "2", "--report-fps"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("Torvane: 2 frames"), std::string::npos) << result.output;
    const Picture screen = ReadPng(Screenshot());
    ASSERT_EQ(screen.width, kScreenWidth);
    ASSERT_EQ(screen.height, kScreenHeight);
    EXPECT_LT(BlackShare(screen), 0.05);

    // The backdrop shows wherever the box is not: most corners of the screen
    // equal the picture, and at least one does.
    ReferenceScreen reference(kScreenWidth, kScreenHeight);
    fx::Image backdrop;
    ASSERT_TRUE(reference.Load(backdrop, SourceResources() + "/back.jpg"));
    int matchingCorners = 0;
    for (auto [x, y] :
         {std::pair{0, 0}, {kScreenWidth - 1, 0}, {0, kScreenHeight - 1}, {kScreenWidth - 1, kScreenHeight - 1}})
        matchingCorners += screen.At(x, y) == backdrop.pixels[y * backdrop.width + x] ? 1 : 0;
    EXPECT_GE(matchingCorners, 1);
}

// Without back.jpg, or with one smaller than the screen, the turns run over
// a black screen-sized backdrop that holds what the picture has.
TEST_F(DemoRun, TorvaneBackdropMissingOrSmallerThanTheScreen)
{
    InstallAt("demo", {"back.jpg"});
    RunResult result = Run(VELT_TORVANE, {"--clock-step", "25", "--frames", "2"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // The fox's box is at most 200 x 200; everything else is black.
    EXPECT_GT(BlackShare(ReadPng(Screenshot())), 0.45);

    CopyResources(scratch.Path() + "/demo");
    result = Run(VELT_TORVANE, {"--clock-step", "25", "--frames", "2", "--screen", "480x640"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const Picture screen = ReadPng(Screenshot());
    ASSERT_EQ(screen.width, 480);
    EXPECT_GT(BlackShare(screen), 0.6) << "a quarter of the screen is picture, at most 200 x 200 is box";
}

class QuilletRun : public DemoRun {
protected:
    // Quillet's screen after the given taps (each followed by a frame),
    // drawn here: the colour of each tap is read from the screen as the demo
    // reads it, after the frame before it.
    Picture QuilletFrame(const std::vector<std::pair<int, int>>& taps)
    {
        ReferenceScreen screen(kScreenWidth, kScreenHeight);
        EXPECT_TRUE(screen.Started());
        fx::Image plain, grey, hued, tinted, palette;
        const std::string fox = SourceResources() + "/fox.jpg";
        for (fx::Image* copy : {&plain, &grey, &hued, &tinted})
            EXPECT_TRUE(screen.Load(*copy, fox));
        EXPECT_TRUE(screen.Load(palette, SourceResources() + "/palette.jpg"));
        fx::blendBlackWhite(grey);
        auto drawFrame = [&] {
            fx::DrawImage(plain, 0, 0, 0x01);
            fx::DrawImage(grey, kScreenWidth - grey.width, 0, 0x01);
            fx::DrawImage(hued, 0, hued.height, 0x01);
            fx::DrawImage(tinted, kScreenWidth - tinted.width, tinted.height, 0x01);
            fx::DrawImage(palette, 0, 2 * plain.height, 0x01);
        };
        drawFrame();
        for (auto [x, y] : taps) {
            HDC dc = GetDC(nullptr);
            const COLORREF colour = GetPixel(dc, x, y);
            ReleaseDC(nullptr, dc);
            screen.Load(hued, fox);
            screen.Load(tinted, fox);
            fx::blendHue(hued, colour);
            fx::blendColor(tinted, colour);
            drawFrame();
        }
        foxWidth = plain.width;
        foxHeight = plain.height;
        return screen.Screen();
    }

    // True when the two pictures agree on the quadrant's copy.
    bool SameCopy(const Picture& a, const Picture& b, int left, int top) const
    {
        for (int y = top; y < top + foxHeight; ++y)
            for (int x = left; x < left + foxWidth; ++x)
                if (a.At(x, y) != b.At(x, y))
                    return false;
        return true;
    }

    int foxWidth = 0;
    int foxHeight = 0;
};

TEST_F(QuilletRun, TapsOnThePaletteRecolourTheLowerCopies)
{
    InstallAt("demo");
    const Picture untouched = QuilletFrame({});
    ASSERT_GT(foxWidth, 0);
    const int paletteTop = 2 * foxHeight;
    struct Case {
        const char* name;
        int x, y;
    };
    const Case cases[] = {
        {"red", 2, paletteTop + 60},
        {"blue", 150, paletteTop + 60},
        {"pale green", 70, paletteTop + 10},
        {"white of the grey strip", kScreenWidth - 3, paletteTop + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string tap = "2:" + std::to_string(c.x) + "," + std::to_string(c.y);
        const RunResult result = Run(VELT_QUILLET, {"--tap", tap, "--frames", "3"});
        ASSERT_EQ(result.exitCode, 0) << result.output;
        const Picture expected = QuilletFrame({{c.x, c.y}});
        ExpectScreen(expected);
        // The plain and grey copies and the palette stay; the lower copies
        // took the colour.
        EXPECT_TRUE(SameCopy(expected, untouched, 0, 0));
        EXPECT_TRUE(SameCopy(expected, untouched, kScreenWidth - foxWidth, 0));
        EXPECT_FALSE(SameCopy(expected, untouched, 0, foxHeight)) << "the hued copy did not change";
        EXPECT_FALSE(SameCopy(expected, untouched, kScreenWidth - foxWidth, foxHeight))
            << "the tinted copy did not change";
    }
}

TEST_F(QuilletRun, TapsNeverEndItAndFiltersDoNotAccumulate)
{
    InstallAt("demo");
    QuilletFrame({});
    const std::pair<int, int> palettePoint = {40, 2 * foxHeight + 80};
    const std::string tap = std::to_string(palettePoint.first) + "," + std::to_string(palettePoint.second);

    // The same colour tapped three times gives what one tap gives, and the
    // program is still running after the taps.
    RunResult result = Run(
        VELT_QUILLET, {"--tap", "2:" + tap, "--tap", "3:" + tap, "--tap", "4:" + tap, "--frames", "6", "--report-fps"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("Quillet: 6 frames"), std::string::npos) << result.output;
    ExpectScreen(QuilletFrame({palettePoint}));

    // A tap on the plain copy takes the colour shown there, replacing the
    // palette colour rather than adding to it.
    result = Run(VELT_QUILLET, {"--tap", "2:" + tap, "--tap", "3:10,10", "--frames", "4"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    ExpectScreen(QuilletFrame({palettePoint, {10, 10}}));
}

} // namespace
