// A fresh in-memory display of a chosen layout for each test.
#pragma once

#include <velt/platform_control.h>

#include <gtest/gtest.h>

namespace velt_test {

inline plat::DisplayConfig Layout(int width, int height, int orientation = 0, int modeWidth = 0, int modeHeight = 0)
{
    plat::DisplayConfig c;
    c.width = width;
    c.height = height;
    c.orientation = orientation;
    c.modeWidth = modeWidth;
    c.modeHeight = modeHeight;
    return c;
}

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override { plat::ConfigureDisplay(Layout(240, 320)); }
    void TearDown() override { plat::ConfigureDisplay(Layout(240, 320)); }
};

} // namespace velt_test
