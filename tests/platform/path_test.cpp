#include "platform_fixture.h"
#include "support/display_session.h"

#include <velt/velt.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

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
    // A device path cannot climb above the device root; a relative one may.
    EXPECT_EQ(plat::MapPath(L"\\..\\..\\Windows\\.\\readme"), r + "/Windows/readme");
    EXPECT_EQ(plat::MapPath(L"\\Windows\\..\\Windows\\readme"), r + "/Windows/readme");
    EXPECT_EQ(plat::MapPath(L"..\\x"), "../x");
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

namespace {

std::vector<std::wstring> FindAll(const std::wstring& pattern, std::vector<std::uint32_t>* attributes = nullptr)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(pattern.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        names.emplace_back(data.cFileName);
        if (attributes != nullptr)
            attributes->push_back(data.dwFileAttributes);
    } while (FindNextFileW(search, &data));
    EXPECT_TRUE(FindClose(search));
    EXPECT_FALSE(FindClose(search));
    return names;
}

using Names = std::vector<std::wstring>;

TEST_F(PathTest, FindFilesByPattern)
{
    EXPECT_EQ(FindAll(L"\\Windows\\tdywater.*"), (Names{L"tdywater.GIF"}));
    EXPECT_EQ(FindAll(L"\\WINDOWS\\TDYWATER*"), (Names{L"tdywater.GIF", L"tdywater_320_240.gif"}));
    EXPECT_EQ(FindAll(L"\\Windows\\*"),
              (Names{L"readme", L"stwater_240_320.jpg", L"tdywater.GIF", L"tdywater_320_240.gif"}));
    EXPECT_EQ(FindAll(L"\\Windows\\*water_???_???.*"), (Names{L"stwater_240_320.jpg", L"tdywater_320_240.gif"}));
    EXPECT_EQ(FindAll(L"\\Windows\\?"), Names{});
    EXPECT_EQ(FindAll(L"\\Windows\\*.bmp"), Names{});
    EXPECT_EQ(FindAll(L"\\Windows\\stwater_240_320.JPG"), (Names{L"stwater_240_320.jpg"}));
    EXPECT_EQ(FindAll(L"\\Nowhere\\*"), Names{});
    EXPECT_EQ(FindAll(L"\\Windows\\"), Names{});
    EXPECT_EQ(FindAll(L"\\Windows\\**a*e*"), (Names{L"readme", L"stwater_240_320.jpg", L"tdywater.GIF",
                                                    L"tdywater_320_240.gif"}));
    std::vector<std::uint32_t> attributes;
    EXPECT_EQ(FindAll(L"\\program files\\*", &attributes), (Names{L"Gallery"}));
    EXPECT_EQ(attributes, (std::vector<std::uint32_t>{FILE_ATTRIBUTE_DIRECTORY}));

    WIN32_FIND_DATAW data;
    EXPECT_EQ(FindFirstFileW(nullptr, &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(FindFirstFileW(L"\\Windows\\*", nullptr), INVALID_HANDLE_VALUE);
    EXPECT_FALSE(FindNextFileW(INVALID_HANDLE_VALUE, &data));
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
}

// Each path is an existing file's path followed by separators up to a total
// length; past the limit one more character names something that does not
// exist. Cut to the limit, that path would name the existing file, so it must
// be refused instead, by every operation that takes a path.
TEST_F(PathTest, OverLongPathsAreRefusedNeverCut)
{
    const std::uint16_t pixels[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    ASSERT_TRUE(plat::WritePng((root / "Windows" / "pic.png").string(), pixels, 2, 2));
    const auto padded = [](const std::wstring& path, std::size_t length, const std::wstring& tail) {
        return path + std::wstring(length - path.size() - tail.size(), L'\\') + tail;
    };
    const std::size_t limit = plat::kMaxPathLength;
    const std::string r = root.string();
    velt_test::DisplaySession session(velt_test::Display(240, 320));
    ASSERT_TRUE(session.StartFullScreen());

    struct Case {
        std::size_t length;
        const wchar_t* tail;
        bool taken;
    };
    for (const Case c : {Case{limit, L"", true}, Case{limit, L"x", true}, Case{limit + 1, L"x", false},
                         Case{limit + 1, L"\\", false}, Case{limit + 4000, L"x", false}}) {
        SCOPED_TRACE(testing::Message() << "length " << c.length << ", ending \"" << c.tail << "\"");
        const std::wstring readme = padded(L"\\Windows\\readme", c.length, c.tail);
        ASSERT_EQ(readme.size(), c.length);
        const std::string mapped = c.tail[0] == L'x' ? r + "/Windows/readme/x" : r + "/Windows/readme";
        EXPECT_EQ(plat::MapPath(readme), c.taken ? mapped : "");
        EXPECT_EQ(plat::MapPath(readme.c_str()), c.taken ? mapped : "");

        // File search: the pattern's last part after the padding.
        const std::wstring pattern = padded(L"\\Windows", c.length, L"readm?");
        EXPECT_EQ(FindAll(pattern), c.taken ? Names{L"readme"} : Names{});

        // Loading: the record is left as it was when the path is refused.
        fx::Image image;
        const std::wstring picture = padded(L"\\Windows\\pic.png", c.length, c.tail);
        EXPECT_EQ(fx::LoadImageW(image, picture.c_str(), 2, 2, 0), c.taken && c.tail[0] == 0);
        EXPECT_EQ(image.width, c.taken && c.tail[0] == 0 ? 2 : 0);
    }

    // A zero inside a counted path would end the host name early.
    EXPECT_EQ(plat::MapPath(std::wstring(L"\\Windows\\readme\0.bak", 19)), "");
}

TEST_F(PathTest, LongNamesAreCutToTheRecord)
{
    const std::string longName(300, 'n');
    std::ofstream(root / "Windows" / (longName.substr(0, 250))) << "x";
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(L"\\Windows\\nnn*", &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::wstring(data.cFileName), std::wstring(250, L'n'));
    FindClose(search);
    // A pattern longer than any name: nothing matches, nothing overflows.
    EXPECT_EQ(FindAll(L"\\Windows\\" + std::wstring(400, L'?')), Names{});
}

} // namespace
