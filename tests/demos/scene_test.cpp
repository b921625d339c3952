// Whole scenes against the pictures in the README (docs/images): a demo run
// with fixed input on the in-memory display must show exactly the picture
// the README shows, so any change to what the library draws is seen here.
// When a change is meant, regenerate the pictures with the commands given
// with them in the README; on a mismatch the screenshot stays in the test's
// scratch folder, beside the path of the picture it was compared with.
#include "demos/demo_support.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace velt_demo_test;

struct Scene {
    const char* name;
    const char* program;
    std::vector<std::string> arguments;
    const char* picture; // in docs/images
};

void PrintTo(const Scene& scene, std::ostream* out)
{
    *out << scene.name;
}

class Scenes : public ::testing::TestWithParam<Scene> {};

TEST_P(Scenes, ShowWhatTheReadmeShows)
{
    const Scene& scene = GetParam();
    ScratchFolder scratch("scene");
    const std::string registry = scratch.Path() + "/registry";
    WriteInstallFolder(registry, SystemPath(VELT_DEMOS_SOURCE));
    const std::string screenshot = scratch.Path() + "/" + scene.picture;
    std::vector<std::string> arguments = scene.arguments;
    arguments.insert(arguments.end(), {"--screenshot", screenshot});
    const RunResult run = RunProgram(scene.program, arguments, registry, "/");
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const std::string reference = std::string(VELT_README_IMAGES) + "/" + scene.picture;
    const Picture expected = ReadPng(reference);
    ASSERT_GT(expected.width, 0) << "cannot read " << reference;
    EXPECT_EQ(Difference(ReadPng(screenshot), expected), "")
        << "the screen is in " << screenshot << ", the README's picture in " << reference;
}

INSTANTIATE_TEST_SUITE_P(
    Demos, Scenes,
    ::testing::Values(Scene{"Pellion", VELT_PELLION, {"--frames", "300"}, "pellion.png"},
                      Scene{"Quillet", VELT_QUILLET, {"--tap", "2:150,230", "--frames", "3"}, "quillet.png"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
