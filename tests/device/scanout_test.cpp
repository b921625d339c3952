// Pushing the panel to a device's scan-out: the 565 to XRGB8888 widening,
// rectangles copied into strided buffers at an offset, what a changed
// rectangle costs, and which panel rectangle a logical one covers.
#include "platform/panel.h"
#include "platform/platform_fixture.h"
#include "platform/scanout.h"
#include "support/display_session.h"

#include <velt/platform_control.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using plat::detail::CopyToScanout;
using plat::detail::PixelRect;
using plat::detail::Scanout;
using plat::detail::ScanoutFormat;

// A channel of `bits` bits widened to 8 by repeating its bits from the top:
// bit 7-i of the result is bit (bits-1 - i mod bits) of the channel.
std::uint32_t Repeated(std::uint32_t channel, int bits)
{
    // Example: the 5-bit channel 10110 takes bits 4,3,2,1,0,4,3,2, giving 10110101 (0xB5); 0 stays
    // 0 and 31 becomes 0xFF.
    std::uint32_t out = 0;
    for (int i = 0; i < 8; ++i) {
        const std::uint32_t bit = (channel >> (bits - 1 - i % bits)) & 1u;
        out |= bit << (7 - i);
    }
    return out;
}

TEST(Scanout, EveryRgb565ValueWidensExactly)
{
    for (std::uint32_t p = 0; p < 65536; ++p) {
        // Red is bits 15-11, green 10-5 and blue 4-0, each widened, with the top byte forced to
        // 0xff.
        const std::uint32_t expected =
            0xff000000u | Repeated(p >> 11, 5) << 16 | Repeated((p >> 5) & 63, 6) << 8 | Repeated(p & 31, 5);
        ASSERT_EQ(plat::detail::Xrgb8888Of(static_cast<std::uint16_t>(p)), expected) << "pixel " << p;
    }
}

// Rows of every length up to a few vector blocks, at every start within a
// block: the vector loops and their row ends agree with the pixel formula.
TEST(Scanout, WidenedRowsOfEveryLengthMatchThePixelFormula)
{
    std::vector<std::uint16_t> panel(64);
    // The multiplier makes neighbouring pixels differ, so a pixel copied from the wrong place
    // shows up.
    for (std::size_t i = 0; i < panel.size(); ++i)
        panel[i] = static_cast<std::uint16_t>(0x9E37u * (i + 1));
    for (int start = 0; start < 16; ++start)
        for (int length = 1; start + length <= 64; ++length) {
            // 0xDEADBEEF marks pixels the copy must not touch.
            std::vector<std::uint32_t> row(64, 0xDEADBEEF);
            Scanout out;
            out.memory = reinterpret_cast<std::uint8_t*>(row.data());
            out.stride = row.size() * 4;
            out.width = 64;
            out.height = 1;
            // The rectangle is half-open {x0, y0, x1, y1}; format is left at its default, which
            // these checks expect to write Xrgb8888Of values.
            CopyToScanout(panel.data(), 64, 1, {start, 0, start + length, 1}, out);
            for (int x = 0; x < 64; ++x) {
                const bool inside = x >= start && x < start + length;
                ASSERT_EQ(row[x], inside ? plat::detail::Xrgb8888Of(panel[x]) : 0xDEADBEEFu)
                    << "start " << start << ", length " << length << ", pixel " << x;
            }
        }
}

// The model: pixel by pixel, with every bound checked on its own.
void ModelCopy(const std::vector<std::uint16_t>& panel, int pw, int ph, PixelRect r, std::vector<std::uint8_t>& dst,
               std::size_t stride, int dw, int dh, int ox, int oy, ScanoutFormat format)
{
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            // Panel bounds are checked first, then the destination's after the origin shift; a
            // pixel failing either is dropped.
            if (x < 0 || y < 0 || x >= pw || y >= ph)
                continue;
            const int sx = x + ox;
            const int sy = y + oy;
            if (sx < 0 || sy < 0 || sx >= dw || sy >= dh)
                continue;
            const std::uint16_t p = panel[static_cast<std::size_t>(y) * pw + x];
            if (format == ScanoutFormat::Rgb565) {
                std::memcpy(&dst[sy * stride + sx * 2], &p, 2);
            } else if (format == ScanoutFormat::Bgr565) {
                // Red and blue swap places: 0xF800 (r = 31, g = 0, b = 0) becomes 0x001F.
                const std::uint16_t r = p >> 11, g = (p >> 5) & 63, b = p & 31;
                const std::uint16_t v = static_cast<std::uint16_t>(b << 11 | g << 5 | r);
                std::memcpy(&dst[sy * stride + sx * 2], &v, 2);
            } else {
                const std::uint32_t v = plat::detail::Xrgb8888Of(p);
                std::memcpy(&dst[sy * stride + sx * 4], &v, 4);
            }
        }
}

struct CopyCase {
    const char* name;
    PixelRect rect;
    int originX;
    int originY;
};

TEST(Scanout, RectanglesLandAtTheirPlaceInStridedBuffers)
{
    constexpr int pw = 24;
    constexpr int ph = 32;
    std::vector<std::uint16_t> panel(pw * ph);
    for (std::size_t i = 0; i < panel.size(); ++i)
        panel[i] = static_cast<std::uint16_t>(i * 2654435761u >> 7);
    // In "partly off the panel" x0 and y0 are negative and y1 = 40 passes ph = 32; with origin
    // 20,20, columns 20..39 and rows 20..43 of the 40 x 44 destination receive 20 x 24 pixels.
    const CopyCase cases[] = {
        {"whole panel", {0, 0, pw, ph}, 0, 0},
        {"quarter", {6, 8, 18, 24}, 0, 0},
        {"one pixel", {23, 31, 24, 32}, 0, 0},
        {"at an offset", {0, 0, pw, ph}, 5, 3},
        {"partly off the panel", {-4, -4, 8, 40}, 2, 1},
        {"past the scan-out's right and bottom", {0, 0, pw, ph}, 20, 20},
        {"empty", {5, 5, 5, 9}, 0, 0},
    };
    for (ScanoutFormat format : {ScanoutFormat::Rgb565, ScanoutFormat::Bgr565, ScanoutFormat::Xrgb8888}) {
        const int bytes = format == ScanoutFormat::Xrgb8888 ? 4 : 2;
        for (const CopyCase& c : cases) {
            constexpr int dw = 40;
            constexpr int dh = 44;
            // Twelve padding bytes end each row; the model never writes them, so any write past
            // the row width breaks the equality.
            const std::size_t stride = dw * bytes + 12; // padded rows
            std::vector<std::uint8_t> got(stride * dh, 0xAB);
            std::vector<std::uint8_t> want = got;
            Scanout out;
            out.memory = got.data();
            out.stride = stride;
            out.width = dw;
            out.height = dh;
            out.format = format;
            out.originX = c.originX;
            out.originY = c.originY;
            const std::size_t pushed = CopyToScanout(panel.data(), pw, ph, c.rect, out);
            ModelCopy(panel, pw, ph, c.rect, want, stride, dw, dh, c.originX, c.originY, format);
            EXPECT_EQ(got, want) << c.name << ", " << bytes * 8 << " bits";
            // A written byte may happen to equal 0xAB, so this count is only a lower bound on
            // bytes written, hence the less-or-equal check.
            std::size_t written = 0;
            for (std::size_t i = 0; i < got.size(); ++i)
                written += want[i] != 0xAB || got[i] != 0xAB ? 1 : 0;
            // Bytes pushed are the rectangle's, cut to what is there: never more.
            EXPECT_LE(written, pushed) << c.name;
            // Pushed counts whole pixels of the format.
            EXPECT_EQ(pushed % bytes, 0u) << c.name;
        }
    }
}

TEST(Scanout, OneSpriteUpdatePushesOnlyItsRectangle)
{
    constexpr int w = 240;
    constexpr int h = 320;
    std::vector<std::uint16_t> now(w * h, 0x1234);
    std::vector<std::uint16_t> shown = now;
    // TakeChanges on identical buffers returns an empty rectangle.
    EXPECT_TRUE(plat::detail::TakeChanges(now.data(), shown.data(), w, h).Empty());
    for (int y = 100; y < 116; ++y)
        for (int x = 40; x < 56; ++x)
            now[y * w + x] = static_cast<std::uint16_t>(x ^ y);
    // Resetting one pixel inside the block leaves the changed rectangle the block's bounding box,
    // 40..56 by 100..116.
    now[107 * w + 47] = 0x1234; // unchanged inside stays inside
    const PixelRect changed = plat::detail::TakeChanges(now.data(), shown.data(), w, h);
    EXPECT_EQ(changed.x0, 40);
    EXPECT_EQ(changed.y0, 100);
    EXPECT_EQ(changed.x1, 56);
    EXPECT_EQ(changed.y1, 116);
    // TakeChanges also copies the changes into shown, so the second call finds nothing.
    EXPECT_EQ(shown, now);
    EXPECT_TRUE(plat::detail::TakeChanges(now.data(), shown.data(), w, h).Empty());

    std::vector<std::uint8_t> screen(static_cast<std::size_t>(w) * h * 4);
    Scanout out;
    out.memory = screen.data();
    out.stride = w * 4;
    out.width = w;
    out.height = h;
    // 16 x 16 pixels at 4 bytes each are 1024 bytes; the same rectangle as RGB565 is 512.
    EXPECT_EQ(CopyToScanout(now.data(), w, h, changed, out), 16u * 16u * 4u);
    out.format = ScanoutFormat::Rgb565;
    out.stride = w * 2;
    EXPECT_EQ(CopyToScanout(now.data(), w, h, changed, out), 16u * 16u * 2u);
}

class ScanoutLayout : public velt_test::PlatformTest {};

// A logical rectangle drawn into the panel through the layout's own index
// changes exactly the panel rectangle PanelRectOf names, in every orientation.
TEST_F(ScanoutLayout, LogicalRectanglesCoverTheirPanelRectangle)
{
    // The whole screen, an inner block, the last pixel, and a strip along the bottom edge.
    const PixelRect logical[] = {{0, 0, 240, 320}, {10, 20, 70, 100}, {239, 319, 240, 320}, {0, 300, 17, 320}};
    for (int orientation : {0, 1, 2, 4}) {
        plat::ConfigureDisplay(velt_test::Display(240, 320, orientation));
        const auto panel = plat::detail::CurrentPanel();
        const int pw = panel->NativeWidth();
        const int ph = panel->NativeHeight();
        for (const PixelRect& l : logical) {
            // The panel is cleared and shown is all zeros, so TakeChanges returns the bounding box
            // of exactly the pixels written through PanelIndex.
            std::fill(panel->Pixels(), panel->Pixels() + panel->PixelCount(), std::uint16_t{0});
            for (int y = l.y0; y < l.y1; ++y)
                for (int x = l.x0; x < l.x1; ++x)
                    panel->Pixels()[plat::detail::PanelIndex(x, y)] = 0xFFFF;
            std::vector<std::uint16_t> shown(panel->PixelCount(), 0);
            const PixelRect changed = plat::detail::TakeChanges(panel->Pixels(), shown.data(), pw, ph);
            const PixelRect expected = plat::detail::PanelRectOf(l, 240, 320, orientation);
            EXPECT_EQ(changed.x0, expected.x0) << "orientation " << orientation;
            EXPECT_EQ(changed.y0, expected.y0) << "orientation " << orientation;
            EXPECT_EQ(changed.x1, expected.x1) << "orientation " << orientation;
            EXPECT_EQ(changed.y1, expected.y1) << "orientation " << orientation;
            // Equal areas mean the logical rectangle's pixels fill its panel rectangle with none
            // left over.
            EXPECT_EQ(changed.Area(), l.Area()) << "orientation " << orientation;
        }
    }
}

} // namespace

namespace {

// Where the scan-out is the panel itself (an RGB565 framebuffer of the
// panel's own width), Flip writes the device memory, laid out as the panel's
// orientation says, and nothing else holds the picture.
TEST(ScanoutAsPanel, FlipWritesTheDeviceMemoryInPanelOrder)
{
    for (int orientation : {0, 1, 4}) {
        // For orientations 1 and 4 the logical screen is 320 x 240 on the same 240 x 320 panel
        // memory.
        const bool sideways = orientation == 1 || orientation == 4;
        const int w = sideways ? 320 : 240;
        const int h = sideways ? 240 : 320;
        // Eight 0xAAAA values after the panel's pixels catch any write past its end.
        std::vector<std::uint16_t> device(240 * 320 + 8, 0xAAAA); // with a guard after the panel
        // Set before the session starts, so the panel it builds uses device as its pixels, as
        // checked below.
        plat::detail::UseScanoutAsPanel(device.data(), 240 * 320);
        {
            velt_test::DisplaySession session(velt_test::Display(w, h, orientation));
            ASSERT_TRUE(session.StartFullScreen()) << "orientation " << orientation;
            EXPECT_EQ(plat::detail::CurrentPanel()->Pixels(), device.data());
            auto& c = fx_impl::context;
            for (int i = 0; i < c.pixelCount; ++i)
                c.backBuffer[i] = static_cast<unsigned short>(i * 40503u);
            fx::Flip();
            const std::vector<std::uint16_t> seen = plat::ScreenPixels();
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(device[plat::detail::PanelIndex(x, y)], c.backBuffer[y * w + x])
                        << "orientation " << orientation << " at " << x << "," << y;
            EXPECT_EQ(seen.size(), static_cast<std::size_t>(w * h));
        }
        // Detached before the next orientation, after the session has ended.
        plat::detail::UseScanoutAsPanel(nullptr, 0);
        for (int i = 240 * 320; i < 240 * 320 + 8; ++i)
            EXPECT_EQ(device[i], 0xAAAA) << "orientation " << orientation;
        plat::ConfigureDisplay(velt_test::Display(240, 320));
        // Reconfiguring after detaching gives the panel its own memory again.
        EXPECT_NE(plat::detail::CurrentPanel()->Pixels(), device.data());
    }
}

} // namespace
