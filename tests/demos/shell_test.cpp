// The demo shell's own arithmetic and paths: RandomBetween, the install
// folder read from the registry, and the asset paths built from it.
#include "demos/demo_support.h"
#include "shell/shell.h"

#include <velt/platform_control.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

namespace {

using velt_demo_test::ScratchFolder;

// lo + (hi - lo) * r / 32767, truncated toward zero: written out with
// integers, the quotient rounds toward zero and so does the sum when it
// crosses zero; compared with the shell's double arithmetic everywhere.
int ReferenceRandomBetween(int lo, int hi, int r)
{
    const long long span = static_cast<long long>(hi) - lo;
    const long long scaled = span * r; // exact
    // lo + scaled / 32767 as a real number, truncated toward zero.
    const long long numerator = static_cast<long long>(lo) * 32767 + scaled;
    return static_cast<int>(numerator / 32767); // C++ division truncates toward zero
}

TEST(RandomBetween, GivenExamples)
{
    struct Case {
        int lo, hi, r, expected;
    };
    const Case cases[] = {
        {1, 5, 0, 1},       {1, 5, 16384, 3},       {1, 5, 32766, 4}, {1, 5, 32767, 5},
        {-50, 140, 0, -50}, {-50, 140, 32767, 140}, {50, 200, 0, 50}, {50, 200, 32767, 200},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shell::RandomBetween(c.lo, c.hi, c.r), c.expected)
            << "RandomBetween(" << c.lo << ", " << c.hi << ") with r = " << c.r;
}

TEST(RandomBetween, EveryGeneratorValueAgreesWithTheFormulaAndStaysInRange)
{
    struct Range {
        int lo, hi;
    };
    // The ranges the demos use on 240 x 320 and 480 x 640 screens.
    const Range ranges[] = {{1, 5}, {-50, 140}, {-50, 220}, {50, 200}, {-50, 380}, {-50, 540}};
    for (const Range& range : ranges) {
        for (int r = 0; r <= 32767; ++r) {
            const int value = shell::RandomBetween(range.lo, range.hi, r);
            ASSERT_EQ(value, ReferenceRandomBetween(range.lo, range.hi, r))
                << "RandomBetween(" << range.lo << ", " << range.hi << ") with r = " << r;
            ASSERT_GE(value, range.lo);
            ASSERT_LE(value, range.hi);
            if (r < 32767) {
                ASSERT_LT(value, range.hi) << "hi comes only for r = 32767, not r = " << r;
            }
        }
    }
}

TEST(RandomBetween, TakesTheNextGeneratorValue)
{
    PlatformSrand(1);
    const int r1 = PlatformRand();
    const int r2 = PlatformRand();
    PlatformSrand(1);
    EXPECT_EQ(shell::RandomBetween(-50, 140), ReferenceRandomBetween(-50, 140, r1));
    EXPECT_EQ(shell::RandomBetween(1, 5), ReferenceRandomBetween(1, 5, r2));
}

class InstallFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::SetRegistryFile(scratch.Path() + "/registry");
        std::wmemset(shell::installFolder, L'\0', shell::kPathCapacity);
    }
    void SetValue(const std::wstring& value)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Talvero\\VELT\\", &key), ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key, L"VELT_PATH", REG_SZ, value.c_str()), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    std::wstring Read()
    {
        shell::ReadInstallFolder(shell::installFolder, sizeof shell::installFolder);
        return shell::installFolder;
    }

    ScratchFolder scratch;
};

TEST_F(InstallFolderTest, FolderGetsOneTrailingBackslash)
{
    SetValue(L"\\Program Files\\Gallery");
    EXPECT_EQ(Read(), L"\\Program Files\\Gallery\\");
    EXPECT_STREQ(shell::BuildAssetPath(L"Resources\\back.jpg"), L"\\Program Files\\Gallery\\Resources\\back.jpg");

    SetValue(L"\\Program Files\\Gallery\\");
    EXPECT_EQ(Read(), L"\\Program Files\\Gallery\\");
    EXPECT_STREQ(shell::BuildAssetPath(L"Resources\\back.jpg"), L"\\Program Files\\Gallery\\Resources\\back.jpg");
}

TEST_F(InstallFolderTest, MissingKeyOrValueMeansTheRootFolder)
{
    EXPECT_EQ(Read(), L"\\") << "no key at all";
    EXPECT_STREQ(shell::BuildAssetPath(L"Resources\\fox.jpg"), L"\\Resources\\fox.jpg");

    SetValue(L"\\somewhere");
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Talvero\\VELT\\", &key), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteValueW(key, L"VELT_PATH"), ERROR_SUCCESS);
    RegCloseKey(key);
    std::wmemset(shell::installFolder, L'\0', shell::kPathCapacity);
    EXPECT_EQ(Read(), L"\\") << "key without the value";
}

// A value that fills the buffer is cut by the registry; no backslash is
// written past its end and an asset path that cannot fit comes out empty.
TEST_F(InstallFolderTest, OverlongValueStaysInsideTheBuffers)
{
    std::wstring value(401, L'a');
    value[0] = L'\\';
    SetValue(value);
    const std::wstring folder = Read();
    EXPECT_LT(folder.size(), static_cast<std::size_t>(shell::kPathCapacity));
    EXPECT_EQ(folder.front(), L'\\');
    EXPECT_STREQ(shell::BuildAssetPath(L"Resources\\back.jpg"), L"");

    // Just fitting: 259 characters of path and its terminator.
    std::wmemset(shell::installFolder, L'\0', shell::kPathCapacity);
    SetValue(std::wstring(259 - 18, L'b'));
    Read();
    ASSERT_EQ(std::wcslen(shell::installFolder), 259u - 18u + 1u);
    EXPECT_EQ(std::wcslen(shell::BuildAssetPath(L"Resources\\fox.jpg")), 259u - 18u + 1u + 17u);
    EXPECT_EQ(std::wcslen(shell::BuildAssetPath(L"Resources\\back.jpg")), 0u) << "one character too many";
}

} // namespace
