/*
 * Exercises the registry calls against a text file the test points the platform at, with keys as
 * bracketed header lines and values as name=value lines, and a second file named by
 * VELT_SYSTEM_REGISTRY supplying defaults beneath it. RegistryTest moves the registry file into a
 * fresh per-process folder for each test and restores the old location afterwards. WriteFile and
 * ReadFile let a test plant or inspect the raw text, while Query reads one value only through the
 * public calls. SystemDefaults switches the defaults file for one scope.
 */
#include <velt/platform_control.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::path(::testing::TempDir()) / ("velt_registry_" + std::to_string(::getpid()));
        // Clears anything left under the same process id, so that each test starts with no
        // registry file at all.
        fs::remove_all(folder);
        saved = plat::RegistryFile();
        // The config folder does not exist yet, so the first write has to create it;
        // RoundTripThroughTheFile relies on that when it reads the file back.
        file = folder / "config" / "registry";
        plat::SetRegistryFile(file.string());
    }
    void TearDown() override
    {
        plat::SetRegistryFile(saved);
        fs::remove_all(folder);
    }

    void WriteFile(const std::string& text)
    {
        fs::create_directories(file.parent_path());
        // Binary mode keeps the text byte for byte, including the carriage returns and NUL bytes
        // that the corrupt-file test plants.
        std::ofstream(file, std::ios::binary) << text;
    }
    std::string ReadFile() const
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The string value, or "<error N>".
    static std::wstring Query(const wchar_t* key, const wchar_t* name)
    {
        HKEY k = nullptr;
        LONG_RESULT r = RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &k);
        if (r != ERROR_SUCCESS)
            return L"<error " + std::to_wstring(r) + L">";
        // Zero-filled and sized in bytes, so a value that fits is returned terminated and the
        // buffer converts straight to a wide string.
        wchar_t buffer[260] = {};
        std::uint32_t size = sizeof buffer;
        std::uint32_t type = 0;
        r = RegQueryValueExW(k, name, nullptr, &type, reinterpret_cast<std::uint8_t*>(buffer), &size);
        RegCloseKey(k);
        if (r != ERROR_SUCCESS)
            return L"<error " + std::to_wstring(r) + L">";
        EXPECT_EQ(type, REG_SZ);
        return buffer;
    }

    fs::path folder;
    fs::path file;
    std::string saved;
};

TEST_F(RegistryTest, RoundTripThroughTheFile)
{
    HKEY key = nullptr;
    // With no file yet, even a key that later tests create is reported as not found, and the out
    // handle is left null.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Talvero\\VELT\\", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND)
        << "no file: an empty registry";
    EXPECT_EQ(key, nullptr);
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Talvero\\VELT\\", &key), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, L"VELT_PATH", REG_SZ, L"\\Program Files\\Gallery"), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, L"odd=name", REG_SZ, L"100% \u00e9\nsecond line"), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, L"#hash", REG_SZ, L""), ERROR_SUCCESS);
    // Any type other than REG_SZ is refused with the invalid-parameter code.
    EXPECT_EQ(RegSetValueExW(key, L"binary", 3, L"x"), 87) << "only strings";
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // A handle is good for one close; the second close of the same handle fails.
    EXPECT_NE(RegCloseKey(key), ERROR_SUCCESS);

    EXPECT_EQ(Query(L"Software\\Talvero\\VELT\\", L"VELT_PATH"), L"\\Program Files\\Gallery");
    // Key paths ignore case and backslashes at their ends; names ignore case.
    EXPECT_EQ(Query(L"\\SOFTWARE\\talvero\\\\velt", L"velt_path"), L"\\Program Files\\Gallery");
    EXPECT_EQ(Query(L"Software\\Talvero\\VELT", L"odd=name"), L"100% \u00e9\nsecond line");
    EXPECT_EQ(Query(L"Software\\Talvero\\VELT", L"#hash"), L"");
    EXPECT_EQ(Query(L"Software\\Talvero\\VELT", L"missing"), L"<error 2>");
    // Values belong to the exact key that holds them, so a parent key is found yet has none of
    // them.
    EXPECT_EQ(Query(L"Software\\Talvero", L"VELT_PATH"), L"<error 2>") << "a parent key has no values";
    EXPECT_EQ(Query(L"Software\\Other", L"VELT_PATH"), L"<error 2>");

    const std::string text = ReadFile();
    EXPECT_NE(text.find("[Software\\Talvero\\VELT]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("VELT_PATH=\\Program Files\\Gallery\n"), std::string::npos) << text;
    // In the file, '=' in a name, '%' and a line break are percent-escaped, and other characters
    // are written as UTF-8.
    EXPECT_NE(text.find("odd%3Dname=100%25 \xc3\xa9%0Asecond line\n"), std::string::npos) << text;

    // Opening a key through another, and deleting values.
    HKEY software = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &software), ERROR_SUCCESS);
    HKEY velt = nullptr;
    // A subkey path is resolved relative to the opened key, with the same case-folding as paths
    // from the root.
    ASSERT_EQ(RegOpenKeyExW(software, L"talvero\\velt", 0, KEY_WRITE, &velt), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(velt, L"VELT_PATH"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(velt, L"VELT_PATH"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Query(L"Software\\Talvero\\VELT", L"VELT_PATH"), L"<error 2>");
    RegCloseKey(velt);
    RegCloseKey(software);
    // A handle that was never opened is refused with its own error code rather than the not-found
    // one.
    EXPECT_EQ(RegOpenKeyExW(reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0xBAD0)), L"x", 0, KEY_READ, &key), 6);
    // Opening with no place for the resulting handle is refused as an invalid parameter.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, nullptr), 87);
}

TEST_F(RegistryTest, LongValuesAreCutAndTerminated)
{
    // The header has no leading backslash, while the open below has both a leading and a trailing
    // one, so path normalisation is exercised as well.
    WriteFile("[Software\\Microsoft\\Today]\nWall=abcdefghij\n");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"\\Software\\Microsoft\\Today\\", 0, KEY_READ, &key), ERROR_SUCCESS);
    // Ten characters plus the terminator; sizes are always in bytes.
    const std::uint32_t needed = 11 * sizeof(wchar_t);

    std::uint32_t size = 0;
    EXPECT_EQ(RegQueryValueExW(key, L"Wall", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, needed) << "null data reports the size needed";

    // Sizes around the exact one, including sizes that are not whole
    // characters; a canary after the buffer stays untouched.
    for (std::uint32_t bytes = 0; bytes <= needed + 8; ++bytes) {
        SCOPED_TRACE(bytes);
        // Sixteen extra bytes of 0xAB sit after the part the call may use, as the canary.
        std::vector<std::uint8_t> buffer(bytes + 16, 0xAB);
        size = bytes;
        const LONG_RESULT r = RegQueryValueExW(key, L"Wall", nullptr, nullptr, buffer.data(), &size);
        EXPECT_EQ(size, needed);
        EXPECT_EQ(r, bytes >= needed ? ERROR_SUCCESS : ERROR_MORE_DATA);
        // Only whole characters count: an odd byte count leaves the last partial character, and
        // everything after it, untouched.
        const std::size_t room = bytes / sizeof(wchar_t);
        for (std::size_t i = room * sizeof(wchar_t); i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], 0xAB) << "byte " << i << " written";
        if (room > 0) {
            std::wstring got(room, L'?');
            std::memcpy(got.data(), buffer.data(), room * sizeof(wchar_t));
            // The copy keeps as many characters as fit while still leaving room for a terminator;
            // for example, with room 3 it holds "ab" and then L'\0', and with room 11 or more all
            // ten letters are followed by the terminator.
            const std::size_t kept = std::min<std::size_t>(room - 1, 10);
            EXPECT_EQ(got.substr(0, kept), std::wstring(L"abcdefghij").substr(0, kept));
            EXPECT_EQ(got[kept], L'\0');
        }
    }
    std::uint8_t byte = 0;
    // Data without a size pointer is refused as an invalid parameter.
    EXPECT_EQ(RegQueryValueExW(key, L"Wall", nullptr, nullptr, &byte, nullptr), 87) << "data without a size";
    RegCloseKey(key);
}

// Key paths, value names and values longer than the registry takes are
// refused, never cut: cut, each could name or hold something else (the
// over-long key path below, cut to the limit, would name the key "A").
TEST_F(RegistryTest, OverLongTextIsRefusedNeverCut)
{
    constexpr LONG_RESULT kInvalidParameter = 87;
    constexpr std::size_t nameLimit = 16383;
    // Measured in characters, not bytes.
    constexpr std::size_t valueLimit = 1 << 20;
    WriteFile("[A]\nWall=abc\n");
    const auto padded = [](const wchar_t* head, std::size_t length, wchar_t fill, const wchar_t* tail) {
        std::wstring text = head;
        // Fills the middle so the whole string is exactly `length` characters long, the tail
        // included.
        text.append(length - text.size() - std::wcslen(tail), fill);
        return text + tail;
    };

    struct Case {
        std::size_t length;
        LONG_RESULT expected;
    };
    // One case at the limit, which is accepted and then simply not found, and one a character past
    // it, which is refused before any lookup.
    for (const Case c : {Case{nameLimit, ERROR_FILE_NOT_FOUND}, Case{nameLimit + 1, kInvalidParameter}}) {
        SCOPED_TRACE(c.length);
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, padded(L"A", c.length, L'\\', L"B").c_str(), 0, KEY_READ, &key),
                  c.expected);
        EXPECT_EQ(key, nullptr);
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"A", 0, KEY_READ, &key), ERROR_SUCCESS);
        // Names are compared whole: "Wall" followed by spaces is another name.
        const std::wstring name = padded(L"Wall", c.length, L' ', L"");
        wchar_t buffer[8] = {};
        std::uint32_t size = sizeof buffer;
        EXPECT_EQ(RegQueryValueExW(key, name.c_str(), nullptr, nullptr, reinterpret_cast<std::uint8_t*>(buffer), &size),
                  c.expected);
        EXPECT_EQ(RegDeleteValueW(key, name.c_str()), c.expected);
        RegCloseKey(key);
    }
    EXPECT_EQ(Query(L"A", L"Wall"), L"abc");

    // A value of the largest length is stored whole; one longer is refused
    // and the old value stays.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"A", 0, KEY_WRITE, &key), ERROR_SUCCESS);
    // The refused write leaves the stored value as it was.
    EXPECT_EQ(RegSetValueExW(key, L"Wall", REG_SZ, std::wstring(valueLimit + 1, L'v').c_str()), kInvalidParameter);
    EXPECT_EQ(Query(L"A", L"Wall"), L"abc");
    EXPECT_EQ(RegSetValueExW(key, L"Wall", REG_SZ, std::wstring(valueLimit, L'v').c_str()), ERROR_SUCCESS);
    std::uint32_t size = 0;
    EXPECT_EQ(RegQueryValueExW(key, L"Wall", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    // The reported size includes the terminator, so a value of valueLimit characters reports
    // valueLimit + 1 characters' worth of bytes.
    EXPECT_EQ(size, (valueLimit + 1) * sizeof(wchar_t));
    RegCloseKey(key);

    // A longer value written into the file by hand reports its whole size,
    // so a reader with a buffer sized by an earlier query learns it is short.
    WriteFile("[A]\nWall=" + std::string(valueLimit + 9, 'w') + "\n");
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"A", 0, KEY_READ, &key), ERROR_SUCCESS);
    size = 0;
    EXPECT_EQ(RegQueryValueExW(key, L"Wall", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, (valueLimit + 10) * sizeof(wchar_t));
    std::vector<wchar_t> buffer(valueLimit + 1);
    size = static_cast<std::uint32_t>(buffer.size() * sizeof(wchar_t));
    // A buffer sized for the largest writable value is short here, so the read reports more data
    // instead of returning a cut copy.
    EXPECT_EQ(RegQueryValueExW(key, L"Wall", nullptr, nullptr, reinterpret_cast<std::uint8_t*>(buffer.data()), &size),
              ERROR_MORE_DATA);
    RegCloseKey(key);
}

TEST_F(RegistryTest, CorruptFilesReadAsWellAsTheyCan)
{
    using namespace std::string_literals;
    // The literal suffix turns the joined pieces into a std::string, so the embedded NUL bytes
    // survive; the last line also has no trailing newline.
    WriteFile("stray=before any key\n"
              "# comment\n"
              "[broken\n"
              "lost=value of a broken key\n"
              "\r\n"
              "[Software\\Microsoft\\Today]\r\n"
              "no equals sign\n"
              "Wall=\xff\xfe\x80wall\r\n"
              "Bad=%zz%4\n"
              "\0\0\0binary garbage\n"s +
              "[\\SOFTWARE\\Microsoft\\Today\\]\nExtra=1");
    // Each of the three bytes that are not valid UTF-8 becomes U+FFFD, and the carriage return
    // before the newline is not part of the value.
    EXPECT_EQ(Query(L"Software\\Microsoft\\Today", L"Wall"), L"\ufffd\ufffd\ufffdwall");
    // Percent signs not followed by two hex digits stay literal.
    EXPECT_EQ(Query(L"Software\\Microsoft\\Today", L"Bad"), L"%zz%4");
    // The second header differs only in case and outer backslashes, so it names the same key, and
    // its last line counts even without a newline.
    EXPECT_EQ(Query(L"Software\\Microsoft\\Today", L"Extra"), L"1") << "the same key twice is merged";
    EXPECT_EQ(Query(L"Software\\Microsoft\\Today", L"stray"), L"<error 2>");
    // Lines before the first good header, and lines under a header with no closing bracket, belong
    // to no key.
    EXPECT_EQ(Query(L"Software\\Microsoft\\Today", L"lost"), L"<error 2>");
    // A write keeps what could be read and drops the rest.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Today", &key), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, L"Wall", REG_SZ, L"stwater"), ERROR_SUCCESS);
    RegCloseKey(key);
    // The write rewrites the file from what was parsed, so the values that were readable before
    // are still there afterwards.
    EXPECT_EQ(Query(L"Software\\Microsoft\\Today", L"Wall"), L"stwater");
    EXPECT_EQ(Query(L"Software\\Microsoft\\Today", L"Extra"), L"1");
}

TEST_F(RegistryTest, UnwritableLocationFailsCleanly)
{
    fs::create_directories(folder);
    // A plain file where the registry expects a folder makes it impossible to create the registry
    // file beneath it.
    std::ofstream(folder / "plain") << "a file, not a folder";
    plat::SetRegistryFile((folder / "plain" / "registry").string());
    HKEY key = nullptr;
    EXPECT_NE(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\X", &key), ERROR_SUCCESS);
    // A failed create leaves no handle behind, and nothing is recorded that a later open could
    // find.
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\X", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
}

} // namespace

namespace {

// Sets VELT_SYSTEM_REGISTRY for the length of a test and puts back what was
// there.
class SystemDefaults {
public:
    explicit SystemDefaults(const std::string& file)
    {
        // Kept as an optional so that a variable that was unset can be told apart from one set to
        // an empty string, and is unset again, not emptied, when the scope ends.
        const char* old = std::getenv("VELT_SYSTEM_REGISTRY");
        if (old != nullptr)
            saved_ = old;
        ::setenv("VELT_SYSTEM_REGISTRY", file.c_str(), 1);
    }
    ~SystemDefaults()
    {
        if (saved_)
            ::setenv("VELT_SYSTEM_REGISTRY", saved_->c_str(), 1);
        else
            ::unsetenv("VELT_SYSTEM_REGISTRY");
    }

private:
    std::optional<std::string> saved_;
};

// The system-wide defaults lie beneath the user's values: read where the
// user has none, never written to, and uncovered again when the user's own
// value goes.
TEST_F(RegistryTest, SystemDefaultsBeneathTheUsersValues)
{
    const fs::path system = folder / "etc" / "registry";
    fs::create_directories(system.parent_path());
    // Planted straight on disk, in the same format as the user's file, so the defaults are read
    // from a file this test alone controls.
    std::ofstream(system, std::ios::binary) << "[Software\\Talvero\\VELT]\nVELT_PATH=\\usr\\share\\velt\\demos\n"
                                            << "[Software\\Microsoft\\Today]\nWall=stwater\n";
    const std::string systemBefore = [&] {
        std::ifstream in(system, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }();
    SystemDefaults defaults(system.string());

    EXPECT_EQ(Query(L"Software\\Talvero\\VELT\\", L"VELT_PATH"), L"\\usr\\share\\velt\\demos");
    // The user's file stays absent until something is actually written to it.
    EXPECT_FALSE(fs::exists(file)); // reading writes nothing

    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Talvero\\VELT", &key), ERROR_SUCCESS);
    // Creating a key that the defaults already have counts as opening it and writes nothing.
    EXPECT_FALSE(fs::exists(file)); // the key is there already, beneath
    ASSERT_EQ(RegSetValueExW(key, L"VELT_PATH", REG_SZ, L"\\home\\me\\demos"), ERROR_SUCCESS);
    EXPECT_EQ(Query(L"Software\\Talvero\\VELT\\", L"VELT_PATH"), L"\\home\\me\\demos");
    // Default values under keys the user never touched still show through.
    EXPECT_EQ(Query(L"Software\\Microsoft\\Today", L"Wall"), L"stwater");
    EXPECT_EQ(RegDeleteValueW(key, L"VELT_PATH"), ERROR_SUCCESS);
    EXPECT_EQ(Query(L"Software\\Talvero\\VELT\\", L"VELT_PATH"), L"\\usr\\share\\velt\\demos");
    // A value only the defaults have is not the user's to delete.
    EXPECT_EQ(RegDeleteValueW(key, L"VELT_PATH"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);

    std::ifstream in(system, std::ios::binary);
    std::stringstream after;
    after << in.rdbuf();
    // Neither the write nor the deletes changed the defaults file.
    EXPECT_EQ(after.str(), systemBefore);

    // Declared after `defaults`, so it is destroyed first and puts back the defaults path;
    // `defaults` then restores what the environment held before the test.
    SystemDefaults none("");
    EXPECT_EQ(Query(L"Software\\Microsoft\\Today", L"Wall"), L"<error 2>");
}

} // namespace
