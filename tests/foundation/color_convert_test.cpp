// Conversions between RGB565 and the other colour forms, checked channel by
// channel over whole domains.
#include <velt/velt.h>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// The top `bits` bits of an 8-bit channel value.
unsigned Top(unsigned byte, int bits)
{
    return (byte & 0xFFu) >> (8 - bits);
}

TEST(Color565To8888, EveryPixelPutsChannelsInTopBitsOfTheirBytes)
{
    for (unsigned c = 0; c <= 0xFFFF; ++c) {
        unsigned long got = fx_impl::Color565To8888(static_cast<unsigned short>(c));
        unsigned r = (c >> 11) & 31u, g = (c >> 5) & 63u, b = c & 31u;
        unsigned long want = (static_cast<unsigned long>(r) << 3 << 16) | (static_cast<unsigned long>(g) << 2 << 8) |
                             (static_cast<unsigned long>(b) << 3);
        ASSERT_EQ(got, want) << std::hex << c;
        ASSERT_EQ(fx::GetColor(got), c) << std::hex << c;
    }
    EXPECT_EQ(fx_impl::Color565To8888(0xFFFF), 0x00F8FCF8ul);
    EXPECT_EQ(fx_impl::Color565To8888(0xF800), 0x00F80000ul);
    EXPECT_EQ(fx_impl::Color565To8888(0x07E0), 0x0000FC00ul);
}

// Every 24-bit colour in both byte orders; the top byte is ignored.
TEST(GetColorFromColourValue, EveryColourKeepsTopBitsOfEachChannel)
{
    for (unsigned long c = 0; c <= 0xFFFFFFul; ++c) {
        unsigned b0 = c & 0xFFu, b1 = (c >> 8) & 0xFFu, b2 = (c >> 16) & 0xFFu;
        unsigned short rgb = static_cast<unsigned short>((Top(b2, 5) << 11) | (Top(b1, 6) << 5) | Top(b0, 5));
        unsigned short bgr = static_cast<unsigned short>((Top(b0, 5) << 11) | (Top(b1, 6) << 5) | Top(b2, 5));
        ASSERT_EQ(fx::GetColor(c), rgb) << std::hex << c;
        ASSERT_EQ(fx::GetWindowsColor(c), bgr) << std::hex << c;
    }
}

TEST(GetColorFromColourValue, HighBitsAreIgnored)
{
    const unsigned long highs[] = {0xFF000000ul, 0x5A000000ul, ~0xFFFFFFul};
    const unsigned long colours[] = {0x000000ul, 0xFFFFFFul, 0x123456ul, 0x808080ul};
    for (unsigned long high : highs) {
        for (unsigned long c : colours) {
            EXPECT_EQ(fx::GetColor(c | high), fx::GetColor(c)) << std::hex << (c | high);
            EXPECT_EQ(fx::GetWindowsColor(c | high), fx::GetWindowsColor(c)) << std::hex << (c | high);
        }
    }
}

TEST(GetColorFromColourValue, Examples)
{
    EXPECT_EQ(fx::GetColor(0x00FFFFFFul), 0xFFFF);
    EXPECT_EQ(fx::GetColor(0x00808080ul), 0x8410);
    EXPECT_EQ(fx::GetWindowsColor(0x000000FFul), 0xF800);
    EXPECT_EQ(fx::GetWindowsColor(0x00FF0000ul), 0x001F);
    EXPECT_EQ(fx::GetWindowsColor(0x0000FF00ul), 0x07E0);
}

struct FloatCase {
    float r, g, b;
    unsigned short want;
};

TEST(GetColorFromFloats, Cases)
{
    const FloatCase cases[] = {
        {1.0f, 1.0f, 1.0f, 0xFFFF},
        {0.5f, 0.5f, 0.5f, 0x7BEF}, // 15, 31, 15
        {0.0f, 0.0f, 0.0f, 0x0000},
        {2.0f, 0.0f, 0.0f, 30u << 11}, // 62 & 0x1F
        {0.0f, 2.0f, 0.0f, 62u << 5},  // 126 & 0x3F
        {0.0f, 0.0f, 2.0f, 30u},
        {0.999f, 0.999f, 0.999f, (30u << 11) | (62u << 5) | 30u}, // truncated, not rounded
        {-0.5f, 0.0f, 0.0f, 17u << 11},                           // -15 & 0x1F
        {0.0f, -1.0f / 63.0f, 0.0f, 63u << 5},                    // -1 & 0x3F
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fx::GetColor(c.r, c.g, c.b), c.want) << c.r << " " << c.g << " " << c.b;
    }
}

// Each product is in single precision and truncated toward zero: a product
// that lands just below a whole number must not be rounded up.
TEST(GetColorFromFloats, SinglePrecisionProductIsTruncated)
{
    for (int v = 0; v <= 64; ++v) {
        for (float x : {static_cast<float>(v) / 31.0f, static_cast<float>(v) / 63.0f,
                        std::nextafter(static_cast<float>(v) / 31.0f, 0.0f)}) {
            volatile float r31 = x * 31.0f;
            volatile float r63 = x * 63.0f;
            unsigned want = ((static_cast<unsigned>(static_cast<int>(r31)) & 0x1Fu) << 11) |
                            ((static_cast<unsigned>(static_cast<int>(r63)) & 0x3Fu) << 5) |
                            (static_cast<unsigned>(static_cast<int>(r31)) & 0x1Fu);
            ASSERT_EQ(fx::GetColor(x, x, x), want) << x;
        }
    }
}

// A channel whose product no integer can hold gives 0 in that channel and
// leaves the others alone; values in reach still wrap.
TEST(GetColorFromFloats, UnrepresentableChannelsGiveZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float values[] = {nan, -nan, inf, -inf, 1e30f, -1e30f, 1e9f, -1e9f};
    for (float v : values) {
        EXPECT_EQ(fx::GetColor(v, 1.0f, 1.0f), 0x07FF) << v;
        EXPECT_EQ(fx::GetColor(1.0f, v, 1.0f), 0xF81F) << v;
        EXPECT_EQ(fx::GetColor(1.0f, 1.0f, v), 0xFFE0) << v;
    }
    // 100.5 * 31 = 3115.5 fits: 3115 & 0x1F = 11.
    EXPECT_EQ(fx::GetColor(0.0f, 0.0f, 100.5f), 11);
}

TEST(GetColorToFloats, EveryPixelGivesChannelTimesReciprocalConstant)
{
    const float k31 = std::bit_cast<float>(0x3D042108u);
    const float k63 = std::bit_cast<float>(0x3C820821u);
    for (unsigned c = 0; c <= 0xFFFF; ++c) {
        float r = -1, g = -1, b = -1;
        fx::GetColor(static_cast<unsigned short>(c), r, g, b);
        volatile float wr = static_cast<float>(c >> 11) * k31;
        volatile float wg = static_cast<float>((c >> 5) & 0x3F) * k63;
        volatile float wb = static_cast<float>(c & 0x1F) * k31;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(r), std::bit_cast<std::uint32_t>(static_cast<float>(wr))) << c;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(g), std::bit_cast<std::uint32_t>(static_cast<float>(wg))) << c;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(b), std::bit_cast<std::uint32_t>(static_cast<float>(wb))) << c;
    }
    float r, g, b;
    fx::GetColor(0xFFFF, r, g, b);
    EXPECT_EQ(r, 1.0f);
    EXPECT_EQ(g, 1.0f);
    EXPECT_EQ(b, 1.0f);
    fx::GetColor(0x0001, r, g, b);
    EXPECT_EQ(b, k31);
    EXPECT_EQ(r, 0.0f);
    EXPECT_EQ(g, 0.0f);
}

// The references may name the same variable; the values are stored r, g, b,
// so the last one written (b) is what remains.
TEST(GetColorToFloats, StoredInOrderRedGreenBlue)
{
    const float k31 = std::bit_cast<float>(0x3D042108u);
    float v = 0;
    fx::GetColor(static_cast<unsigned short>((31u << 11) | 5u), v, v, v);
    volatile float want = 5.0f * k31;
    EXPECT_EQ(v, static_cast<float>(want));
}

} // namespace
