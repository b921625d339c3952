/*
 * Helpers for tests that run the library as a separate program. ScratchFolder makes a unique
 * folder and removes it after a passing test. RunProgram runs a program under the shell with a
 * controlled environment and collects its merged output and exit status. SystemPath gives a host
 * path in backslash form, and ReadPng with Difference loads a PNG as RGB565 pixels and describes
 * how two pictures differ.
 */
#include "support/program_run.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <sys/wait.h>

namespace velt_test {

namespace fs = std::filesystem;

namespace {

// One shell word, whatever the text holds.
std::string Quote(const std::string& text)
{
    // Inside single quotes the shell expands nothing; each quote in the text closes the word, adds
    // an escaped quote and reopens it, so it's becomes 'it'\''s'.
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

} // namespace

ScratchFolder::ScratchFolder(const std::string& prefix)
{
    // mkdtemp replaces the trailing six X's in place, so the pattern lives in a writable string
    // that then holds the folder's path.
    std::string pattern = (fs::current_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr)
        ADD_FAILURE() << "cannot make a scratch folder at " << pattern;
    path_ = pattern;
}

ScratchFolder::~ScratchFolder()
{
    std::error_code error;
    // After a failure the folder is left behind to be inspected.
    if (!::testing::Test::HasFailure())
        fs::remove_all(path_, error);
}

RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments, const std::string& registry,
                     const std::string& deviceRoot, const std::vector<std::string>& environment)
{
    // env -u drops display settings inherited from the caller, so the child sees only the memory
    // display and the settings given here.
    std::string command = "env -u VELT_SCREEN -u VELT_ORIENTATION -u VELT_MODE -u VELT_WORKAREA_TOP -u VELT_SCALE"
                          " VELT_DISPLAY=memory";
    // Appended piece by piece: GCC 12 at -O3 sees a false overlap
    // (-Wrestrict) in " " + std::string.
    command += " VELT_REGISTRY=";
    command += Quote(registry);
    command += " VELT_DEVICE_ROOT=";
    command += Quote(deviceRoot);
    // Extra settings come before the program so that env applies them; each is quoted as one word,
    // such as NAME=value.
    for (const std::string& setting : environment) {
        command += ' ';
        command += Quote(setting);
    }
    command += ' ';
    command += Quote(program);
    for (const std::string& argument : arguments) {
        command += ' ';
        command += Quote(argument);
    }
    // Standard error joins the pipe, so output holds both streams in the order written.
    command += " 2>&1";

    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    // If the shell cannot be started the result is returned as constructed.
    if (pipe == nullptr)
        return result;
    char buffer[512];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, got);
    const int status = pclose(pipe);
    if (status != -1 && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    else if (status != -1 && WIFSIGNALED(status))
        result.exitCode = 128 + WTERMSIG(status);
    return result;
}

std::wstring SystemPath(const std::string& hostPath)
{
    const std::string absolute = fs::absolute(hostPath).lexically_normal().string();
    std::wstring path;
    // Each byte is widened on its own, so a multibyte UTF-8 character becomes several wide
    // characters.
    for (unsigned char c : absolute)
        path += c == '/' ? L'\\' : static_cast<wchar_t>(c);
    return path;
}

Picture ReadPng(const std::string& path)
{
    Picture picture;
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
        return picture;
    // Asking for RGB makes libpng convert any stored format to three bytes per pixel;
    // PNG_IMAGE_SIZE sizes the buffer for that format.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0)
        return picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        // The top bits of each 8-bit channel are the RGB565 bits, whatever the
        // writer put in the low bits.
        const unsigned r = rgb[i * 3] >> 3;
        const unsigned g = rgb[i * 3 + 1] >> 2;
        const unsigned b = rgb[i * 3 + 2] >> 3;
        // For (255, 128, 0): r is 31, g is 32, b is 0, giving 0xF800 | 0x0400 = 0xFC00.
        picture.pixels[i] = static_cast<std::uint16_t>((r << 11) | (g << 5) | b);
    }
    return picture;
}

std::string Difference(const Picture& actual, const Picture& expected)
{
    std::ostringstream text;
    // A size mismatch is reported alone, since the pixels cannot be paired.
    if (actual.width != expected.width || actual.height != expected.height) {
        text << "size " << actual.width << "x" << actual.height << ", expected " << expected.width << "x"
             << expected.height;
        return text.str();
    }
    int count = 0;
    int firstX = -1;
    int firstY = -1;
    for (int y = 0; y < actual.height; ++y) {
        for (int x = 0; x < actual.width; ++x) {
            if (actual.At(x, y) != expected.At(x, y)) {
                // Every differing pixel is counted, but only the first is reported with its
                // values.
                if (count++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        }
    }
    // An empty string means the pictures match.
    if (count == 0)
        return {};
    text << count << " pixels differ; the first at (" << firstX << ", " << firstY << "): 0x" << std::hex
         << actual.At(firstX, firstY) << ", expected 0x" << expected.At(firstX, firstY);
    return text.str();
}

} // namespace velt_test
