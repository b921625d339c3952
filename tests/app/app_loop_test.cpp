// The frame loop of velt/app.h: what the program is called back with, in
// which order, and how the loop ends, driven by the standard options as a
// person or a test script would give them.
#include <velt/app.h>
#include <velt/platform_control.h>

#include "support/program_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Everything the program was told, one line per call, and what it does on
// given frames.
struct Recorder {
    std::vector<std::string> calls;
    std::vector<fx::AppFrame> frames;
    int closeAt = 0;     // post a close of the window in this frame
    int quitAt = 0;      // AppQuit(quitCode) in this frame
    int quitCode = 0;
};

void RecordFrame(void* state, const fx::AppFrame& frame)
{
    auto& r = *static_cast<Recorder*>(state);
    r.frames.push_back(frame);
    r.calls.push_back("frame " + std::to_string(frame.number));
    // Each frame leaves its number in the top-left pixel of the back buffer.
    fx::FillColor(0x0000, fx::DrawBackBuffer);
    fx::FillColor(0, 0, 1, 1, static_cast<unsigned short>(frame.number), 32, fx::DrawBackBuffer);
    if (frame.number == r.closeAt)
        plat::InjectClose();
    if (frame.number == r.quitAt)
        fx::AppQuit(r.quitCode);
}

void RecordTap(void* state, fx::TapPhase phase, int x, int y)
{
    static const char* const names[] = {"down", "move", "up"};
    static_cast<Recorder*>(state)->calls.push_back(std::string("tap ") + names[static_cast<int>(phase)] + " " +
                                                    std::to_string(x) + "," + std::to_string(y));
}

void RecordKey(void* state, unsigned key)
{
    char text[16];
    std::snprintf(text, sizeof text, "key 0x%X", key);
    static_cast<Recorder*>(state)->calls.push_back(text);
}

class AppLoop : public ::testing::Test {
protected:
    void SetUp() override { plat::ConfigureDisplay(plat::DisplayConfig{}, plat::Backend::Memory); }

    // AppOpen with these options after a program name; the loop then runs
    // with the recorder. Returns AppRun's result, or -1 when AppOpen refused.
    int Run(std::vector<std::string> options)
    {
        options.insert(options.begin(), "app_test");
        std::vector<char*> argv;
        for (std::string& o : options)
            argv.push_back(o.data());
        if (!fx::AppOpen(static_cast<int>(argv.size()), argv.data()))
            return -1;
        fx::AppCallbacks callbacks;
        callbacks.frame = RecordFrame;
        callbacks.tap = RecordTap;
        callbacks.key = RecordKey;
        return fx::AppRun(callbacks, &recorder);
    }

    Recorder recorder;
};

std::vector<std::string> Frames(int from, int to)
{
    std::vector<std::string> calls;
    for (int i = from; i <= to; ++i)
        calls.push_back("frame " + std::to_string(i));
    return calls;
}

TEST_F(AppLoop, FramesAreNumberedTimedAndEndAfterTheCountAsked)
{
    EXPECT_EQ(Run({"--frames", "4", "--clock-step", "5"}), 0);
    EXPECT_EQ(recorder.calls, Frames(1, 4));
    ASSERT_EQ(recorder.frames.size(), 4u);
    EXPECT_EQ(recorder.frames[0].time, 0u);
    EXPECT_EQ(recorder.frames[0].elapsed, 0u);
    for (std::size_t i = 1; i < recorder.frames.size(); ++i) {
        // The virtual clock moves on each read; the loop reads it once a frame
        // (the library itself may read it too), so time only grows.
        EXPECT_GT(recorder.frames[i].time, recorder.frames[i - 1].time);
        EXPECT_EQ(recorder.frames[i].elapsed, recorder.frames[i].time - recorder.frames[i - 1].time);
    }
    EXPECT_EQ(recorder.frames[0].width, 240);
    EXPECT_EQ(recorder.frames[0].height, 320);
    EXPECT_EQ(fx::AppWindow(), nullptr) << "the window is gone after the loop";
}

TEST_F(AppLoop, ScriptedInputArrivesBetweenTheFramesItIsDueAfter)
{
    EXPECT_EQ(Run({"--frames", "4", "--tap", "1:10,20", "--key", "2:0x25", "--drag", "3:5,6,70,80", "--key",
                   "3:0x41"}),
              0);
    const std::vector<std::string> expected = {
        "frame 1", "tap down 10,20", "tap up 10,20",                        //
        "frame 2", "key 0x25",                                              //
        "frame 3", "key 0x41", "tap down 5,6", "tap move 70,80", "tap up 70,80", //
        "frame 4"};
    EXPECT_EQ(recorder.calls, expected);
}

TEST_F(AppLoop, EndsOnTheActionKeyOnACloseAndOnAppQuit)
{
    struct Case {
        const char* name;
        std::vector<std::string> options;
        int closeAt;
        int quitAt;
        int quitCode;
        int frames;
        int exitCode;
    };
    const Case cases[] = {
        {"action key", {"--frames", "50", "--key", "3:0x86"}, 0, 0, 0, 3, 0},
        {"window closed", {"--frames", "50"}, 2, 0, 0, 2, 0},
        {"AppQuit", {"--frames", "50"}, 0, 4, 7, 4, 7},
        {"frame count", {"--frames", "1"}, 0, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder = {};
        recorder.closeAt = c.closeAt;
        recorder.quitAt = c.quitAt;
        recorder.quitCode = c.quitCode;
        EXPECT_EQ(Run(c.options), c.exitCode);
        EXPECT_EQ(recorder.calls, Frames(1, c.frames)) << "no key callback for the action key, no frame after the end";
        EXPECT_EQ(fx::AppExitCode(), c.exitCode);
    }
}

// The photo viewer's case: a transition run inside a frame holds the thread
// for its whole duration; afterwards the loop goes on with the next frame
// instead of running dry on the in-memory display.
void FadeInFrameTwo(void* state, const fx::AppFrame& frame)
{
    RecordFrame(state, frame);
    if (frame.number == 2) {
        fx::Image picture;
        fx::CreateImage(picture, 8, 8, false);
        fx::FadeImage(picture, 0xFFFF, 0, 0, 200);
        static_cast<Recorder*>(state)->calls.push_back("faded");
    }
}

TEST_F(AppLoop, GoesOnAfterATransitionInAFrame)
{
    char name[] = "app_test";
    char frames[] = "--frames";
    char count[] = "4";
    char step[] = "--clock-step";
    char ms[] = "10";
    char* argv[] = {name, frames, count, step, ms};
    ASSERT_TRUE(fx::AppOpen(5, argv));
    fx::AppCallbacks callbacks;
    callbacks.frame = FadeInFrameTwo;
    EXPECT_EQ(fx::AppRun(callbacks, &recorder), 0);
    const std::vector<std::string> expected = {"frame 1", "frame 2", "faded", "frame 3", "frame 4"};
    EXPECT_EQ(recorder.calls, expected);
    ASSERT_EQ(recorder.frames.size(), 4u);
    EXPECT_GE(recorder.frames[2].elapsed, 200u) << "frame 3 comes after the transition's 200 ms";
}

TEST_F(AppLoop, ScreenshotHoldsTheLastFramePresented)
{
    const std::string file = ::testing::TempDir() + "app_loop_last.png";
    std::filesystem::remove(file);
    EXPECT_EQ(Run({"--frames", "3", "--screen", "64x48", "--screenshot", file}), 0);
    const velt_test::Picture picture = velt_test::ReadPng(file);
    ASSERT_EQ(picture.width, 64);
    ASSERT_EQ(picture.height, 48);
    EXPECT_EQ(picture.At(0, 0), 3) << "frame 3 was presented without a Flip of the program's own";
    EXPECT_EQ(picture.At(1, 0), 0);
    std::filesystem::remove(file);
}

TEST_F(AppLoop, ScreenshotThatCannotBeWrittenFailsTheRun)
{
    EXPECT_EQ(Run({"--frames", "1", "--screenshot", "/nonexistent-folder/x.png"}), 1);
}

TEST_F(AppLoop, OpenRefusesBadOptionsHelpAndAFailedStartUp)
{
    EXPECT_EQ(Run({"--frames", "many"}), -1);
    EXPECT_EQ(fx::AppExitCode(), 2);
    EXPECT_EQ(Run({"--tap", "1:2"}), -1);
    EXPECT_EQ(fx::AppExitCode(), 2);
    EXPECT_EQ(Run({"--drag", "1:2,3,4"}), -1);
    EXPECT_EQ(fx::AppExitCode(), 2);
    EXPECT_EQ(Run({"--help"}), -1);
    EXPECT_EQ(fx::AppExitCode(), 0);

    plat::Failures failures;
    failures.primarySurface = true;
    plat::InjectFailures(failures);
    EXPECT_EQ(Run({"--frames", "1"}), -1);
    EXPECT_EQ(fx::AppExitCode(), 1);
    EXPECT_EQ(fx::AppWindow(), nullptr);
    EXPECT_TRUE(recorder.calls.empty());
    plat::InjectFailures(plat::Failures{});
}

TEST_F(AppLoop, RunWithoutOpenDoesNothing)
{
    fx::AppCallbacks callbacks;
    callbacks.frame = RecordFrame;
    EXPECT_EQ(fx::AppRun(callbacks, &recorder), 1);
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(AppLoop, CloseWithoutRunStopsTheLibraryAndAnotherRunCanFollow)
{
    char name[] = "app_test";
    char* argv[] = {name};
    ASSERT_TRUE(fx::AppOpen(1, argv));
    EXPECT_NE(fx::AppWindow(), nullptr);
    fx::AppClose();
    EXPECT_EQ(fx::AppWindow(), nullptr);
    EXPECT_EQ(fx::GetBackDC(), nullptr) << "velt is stopped";
    EXPECT_EQ(Run({"--frames", "2"}), 0);
    EXPECT_EQ(recorder.calls, Frames(1, 2));
}

} // namespace
