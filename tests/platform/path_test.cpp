#include "platform_fixture.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A scratch device root with a few files in mixed case.
class PathTest : public velt_test::PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        root = fs::path(::testing::TempDir()) / ("velt_paths_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "Windows");
        fs::create_directories(root / "Program Files" / "Gallery" / "Resources");
        for (const char* name : {"Windows/stwater_240_320.jpg", "Windows/tdywater.GIF", "Windows/tdywater_320_240.gif",
                                 "Windows/readme", "Program Files/Gallery/Resources/Fox.JPG",
                                 "Program Files/Gallery/Resources/back.jpg"})
            std::ofstream(root / name) << "x";
        savedRoot = plat::DeviceRoot();
        plat::SetDeviceRoot(root.string());
    }
    void TearDown() override
    {
        plat::SetDeviceRoot(savedRoot);
        fs::remove_all(root);
        PlatformTest::TearDown();
    }

    fs::path root;
    std::string savedRoot;
};

TEST_F(PathTest, SystemPathsBecomeHostPaths)
{
    const std::string r = root.string();
    EXPECT_EQ(plat::MapPath(L"\\Windows\\stwater_240_320.jpg"), r + "/Windows/stwater_240_320.jpg");
    EXPECT_EQ(plat::MapPath(L"\\Windows\\"), r + "/Windows");
    EXPECT_EQ(plat::MapPath(L"\\"), r);
    EXPECT_EQ(plat::MapPath(L"\\\\Windows\\\\\\readme"), r + "/Windows/readme");
    EXPECT_EQ(plat::MapPath(L"Resources\\fox.jpg"), "Resources/fox.jpg");
    EXPECT_EQ(plat::MapPath(L""), "");
    EXPECT_EQ(plat::MapPath(static_cast<const wchar_t*>(nullptr)), "");
    // Not there at all: kept as written, ready to be created.
    EXPECT_EQ(plat::MapPath(L"\\New Folder\\Sub\\a.txt"), r + "/New Folder/Sub/a.txt");
    // Non-ASCII names travel as UTF-8.
    EXPECT_EQ(plat::MapPath(std::wstring(L"\\caf\u00e9\\\u732b.png")), r + "/caf\xc3\xa9/\xe7\x8c\xab.png");

    plat::SetDeviceRoot("");
    EXPECT_EQ(plat::DeviceRoot(), "/");
    EXPECT_EQ(plat::MapPath(L"\\tmp"), "/tmp");
    plat::SetDeviceRoot(r + "///");
    EXPECT_EQ(plat::DeviceRoot(), r);
}

TEST_F(PathTest, CaseIsIgnoredComponentByComponent)
{
    const std::string r = root.string();
    EXPECT_EQ(plat::MapPath(L"\\WINDOWS\\TDYWATER.gif"), r + "/Windows/tdywater.GIF");
    EXPECT_EQ(plat::MapPath(L"\\program files\\GALLERY\\resources\\fox.jpg"),
              r + "/Program Files/Gallery/Resources/Fox.JPG");
    // The folders that exist are resolved; the rest is kept as written.
    EXPECT_EQ(plat::MapPath(L"\\program files\\gallery\\Missing\\x.png"), r + "/Program Files/Gallery/Missing/x.png");
    // Relative paths resolve from the working folder.
    const fs::path saved = fs::current_path();
    fs::current_path(root / "Program Files");
    EXPECT_EQ(plat::MapPath(L"gallery\\RESOURCES\\BACK.JPG"), "Gallery/Resources/back.jpg");
    fs::current_path(saved);
}

TEST_F(PathTest, ExactMatchWinsOverOtherCases)
{
    std::ofstream(root / "Windows" / "TDYWATER.gif") << "y";
    const std::string r = root.string();
    EXPECT_EQ(plat::MapPath(L"\\Windows\\TDYWATER.gif"), r + "/Windows/TDYWATER.gif");
    EXPECT_EQ(plat::MapPath(L"\\Windows\\tdywater.GIF"), r + "/Windows/tdywater.GIF");
    // Neither spelling exactly: the first in sorted order.
    EXPECT_EQ(plat::MapPath(L"\\Windows\\TdyWater.Gif"), r + "/Windows/TDYWATER.gif");
}

} // namespace
