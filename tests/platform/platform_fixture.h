// A fresh in-memory display of a chosen layout for each test.
#pragma once

#include "support/display_layout.h"

#include <velt/platform_control.h>

#include <gtest/gtest.h>

namespace velt_test {

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override { plat::ConfigureDisplay(Display(240, 320)); }
    void TearDown() override { plat::ConfigureDisplay(Display(240, 320)); }
};

} // namespace velt_test
