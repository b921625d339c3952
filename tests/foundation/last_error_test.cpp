// fx::LastError keeps one line per thread; a line longer than its room is
// cut between characters, never inside a UTF-8 sequence.
#include "core/last_error.h"

#include <velt/velt.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

namespace {

TEST(LastError, KeepsTheLineAndCutsALongOneBetweenCharacters)
{
    struct Case {
        const char* name;
        std::string message;
        std::string kept;
    };
    // 1023 bytes is the longest line the cases expect to be kept whole.
    const std::string a1023(1023, 'a');
    // 1022 leaves one byte of room, so a two- or three-byte sequence starting there does not fit
    // and is dropped entirely.
    const std::string a1022(1022, 'a');
    const Case cases[] = {
        {"short", "LoadImageW: Fotos \xC3\xBC/Bl\xC3\xBC" "te.jpg: no such file",
         "LoadImageW: Fotos \xC3\xBC/Bl\xC3\xBC" "te.jpg: no such file"},
        {"exactly the room", a1023, a1023},
        {"one over", a1023 + "b", a1023},
        {"a two-byte character across the end", a1022 + "\xC3\xBC", a1022},
        {"a three-byte character across the end", a1022 + "\xE2\x82\xAC", a1022},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fx_impl::SetLastError(c.message);
        EXPECT_EQ(std::string(fx::LastError()), c.kept);
    }
    // After clearing, the line reads as an empty string rather than a null pointer.
    fx_impl::ClearLastError();
    EXPECT_STREQ(fx::LastError(), "");
}

TEST(LastError, EachThreadHasItsOwn)
{
    fx_impl::SetLastError("main thread");
    std::string seen = "unset";
    // A new thread starts with an empty line, and its write does not reach the main thread's line.
    std::thread other([&] {
        seen = fx::LastError();
        fx_impl::SetLastError("other thread");
    });
    other.join();
    EXPECT_EQ(seen, "");
    EXPECT_STREQ(fx::LastError(), "main thread");
    fx_impl::ClearLastError();
}

} // namespace
