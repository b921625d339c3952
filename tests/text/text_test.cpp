// Text on device contexts: what must hold whatever the font library's
// version draws exactly. Extents agree with the layout and with the ink,
// lines break within the width, long lines end in an ellipsis, placement
// centres, the background modes and the clip are kept, and fully covered
// pixels carry the text colour exactly.
#include "canvas_fixture.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <string>

namespace {

using velt_test::Box;
using velt_test::GuardedDC;
using velt_test::MakeFont;
using velt_test::To565;

constexpr std::uint16_t paper = 0x07E0; // green: neither the text nor the background colour
constexpr COLORREF ink = RGB(0, 0, 0);
constexpr COLORREF cream = RGB(0xF8, 0xF0, 0xD0);

class TextTest : public velt_test::PlatformTest {
protected:
    // Odd and even widths: the odd one is drawn through a scratch surface.
    void Prepare(GuardedDC& canvas, HFONT font)
    {
        canvas.Fill(paper);
        SelectObject(canvas.dc(), font);
        SetTextColor(canvas.dc(), ink);
        SetBkColor(canvas.dc(), cream);
        SetBkMode(canvas.dc(), TRANSPARENT);
    }
};

const std::wstring label = L"Settings & Wi-Fi 42";
const std::wstring paragraph = L"The quick brown fox jumps over the lazy dog while the clock strikes twelve.";

TEST_F(TextTest, ExtentMatchesComputedRectangleAndInk)
{
    // Both an odd and an even canvas width are tried at each size; the ink checks below must hold
    // for either.
    for (int width : {400, 401}) {
        for (int size : {9, 12, 20, 33}) {
            // The trace puts the width and size on any failure inside this loop, since the
            // assertions repeat for eight combinations.
            SCOPED_TRACE("width " + std::to_string(width) + ", size " + std::to_string(size));
            GuardedDC canvas(width, 120, paper);
            HFONT font = MakeFont(size);
            Prepare(canvas, font);
            SIZE extent{};
            ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc(), label.c_str(), static_cast<int>(label.size()), &extent));
            // An empty rectangle at (5,7): DT_CALCRECT only widens right and lowers bottom, so the
            // width and height are compared below and the offset origin does not matter.
            tagRECT calc{5, 7, 5, 7};
            const int h = DrawTextW(canvas.dc(), label.c_str(), -1, &calc, DT_SINGLELINE | DT_CALCRECT);
            EXPECT_EQ(h, extent.cy);
            EXPECT_EQ(calc.right - calc.left, extent.cx);
            EXPECT_EQ(calc.bottom - calc.top, extent.cy);
            EXPECT_EQ(canvas.Ink(paper).Empty(), true) << "computing draws nothing";

            // The drawing rectangle starts at the same origin as calc, so the ink can be compared
            // to calc's edges directly; DT_NOCLIP keeps any overhang visible to the checks.
            tagRECT r{5, 7, width, 120};
            EXPECT_EQ(DrawTextW(canvas.dc(), label.c_str(), -1, &r, DT_SINGLELINE | DT_NOCLIP), h);
            const Box drawn = canvas.Ink(paper);
            // The ink lies in the computed box, within a pixel, and reaches
            // its left and right ends but for the first and last glyphs'
            // side bearings, which grow with the size.
            const int bearing = 1 + size / 12;
            // The left and right checks allow one pixel beyond calc but only bearing pixels inside
            // it; the top and bottom checks allow no slack past calc.
            EXPECT_GE(drawn.left, calc.left - 1);
            EXPECT_LE(drawn.left, calc.left + bearing);
            EXPECT_GE(drawn.right, calc.right - bearing);
            EXPECT_LE(drawn.right, calc.right + 1);
            EXPECT_GE(drawn.top, calc.top);
            EXPECT_LE(drawn.bottom, calc.bottom);
            EXPECT_TRUE(canvas.GuardIntact());
            // DeleteObject runs while the font is still selected into a canvas that is rebuilt on
            // the next pass.
            DeleteObject(font);
        }
    }
}

// The extents are Pango's own: a layout made here, straight from Pango with
// the same face, size and font options, measures the same.
TEST_F(TextTest, ExtentsAreWhatPangoReports)
{
    PangoFontMap* map = pango_cairo_font_map_new();
    PangoContext* context = pango_font_map_create_context(map);
    cairo_font_options_t* options = cairo_font_options_create();
    // Grey anti-aliasing, slight hinting and hinted metrics are the options this layout is meant
    // to share with the device context.
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    // With metrics hinting on, cairo rounds font metrics to whole device units, so Pango's pixel
    // extents can equal integer GDI extents exactly.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    pango_cairo_context_set_font_options(context, options);
    // The context keeps its own copy of the options, so they can be destroyed here.
    cairo_font_options_destroy(options);
    // The canvas is only measured against and nothing is drawn on it, so its small size does not
    // matter.
    GuardedDC canvas(40, 40, paper);
    const char* utf8[] = {"Settings & Wi-Fi 42", "Hello, world", "\xC3\x85ngstr\xC3\xB6m \xE2\x80\x94 \xCE\xA9", "iiii"};
    // Paired by index with utf8: Pango takes UTF-8 bytes while GetTextExtentPoint32W takes wide
    // characters.
    const std::wstring wide[] = {label, L"Hello, world", L"\u00C5ngstr\u00F6m \u2014 \u03A9", L"iiii"};
    for (int size : {10, 14, 27}) {
        HFONT font = MakeFont(size);
        SelectObject(canvas.dc(), font);
        PangoFontDescription* d = pango_font_description_from_string("DejaVu Sans");
        // The absolute size is in device units scaled by PANGO_SCALE, so the Pango font is set to
        // size pixels.
        pango_font_description_set_absolute_size(d, size * PANGO_SCALE);
        PangoLayout* layout = pango_layout_new(context);
        pango_layout_set_font_description(layout, d);
        for (int i = 0; i < 4; ++i) {
            pango_layout_set_text(layout, utf8[i], -1);
            PangoRectangle logical;
            // Only the logical rectangle is requested; the ink rectangle is passed as null.
            pango_layout_get_pixel_extents(layout, nullptr, &logical);
            SIZE s{};
            ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc(), wide[i].c_str(), static_cast<int>(wide[i].size()), &s));
            EXPECT_EQ(s.cx, logical.width) << utf8[i] << " at " << size;
            EXPECT_EQ(s.cy, logical.height) << utf8[i] << " at " << size;
        }
        g_object_unref(layout);
        pango_font_description_free(d);
        // The stock font is selected first so the font deleted next is no longer selected into the
        // canvas.
        SelectObject(canvas.dc(), GetStockObject(DEFAULT_GUI_FONT));
        DeleteObject(font);
    }
    // The context is released before the font map it was created from.
    g_object_unref(context);
    g_object_unref(map);
}

TEST_F(TextTest, WordBreakKeepsEveryLineWithinTheWidth)
{
    for (int width : {60, 97, 150}) {
        SCOPED_TRACE("width " + std::to_string(width));
        // The canvas is 201 wide, so even the widest box (10 to 160) leaves room on the right for
        // overflowing ink to show.
        GuardedDC canvas(201, 300, paper);
        HFONT font = MakeFont(13);
        Prepare(canvas, font);
        SIZE one{};
        GetTextExtentPoint32W(canvas.dc(), paragraph.c_str(), static_cast<int>(paragraph.size()), &one);
        // The paragraph must be wider than the box on one line, or word breaking would have
        // nothing to do.
        ASSERT_GT(one.cx, width);
        // A zero-height rectangle: with DT_WORDBREAK and DT_CALCRECT the width stays fixed and
        // bottom is moved down to fit the broken lines.
        tagRECT calc{10, 4, 10 + width, 4};
        const int h = DrawTextW(canvas.dc(), paragraph.c_str(), -1, &calc, DT_WORDBREAK | DT_CALCRECT);
        EXPECT_LE(calc.right, 10 + width);
        // The paragraph is expected to need at least three lines at every tested width.
        EXPECT_GE(h, 3 * one.cy) << "a paragraph several times the width takes several lines";
        tagRECT r{10, 4, 10 + width, 300};
        // Drawing into the tall rectangle must report the same height that measuring did.
        EXPECT_EQ(DrawTextW(canvas.dc(), paragraph.c_str(), -1, &r, DT_WORDBREAK | DT_NOCLIP), h);
        const Box drawn = canvas.Ink(paper);
        // One pixel of overhang is allowed on each side, so 9 on the left and 10 + width + 1 on
        // the right.
        EXPECT_GE(drawn.left, 9);
        EXPECT_LE(drawn.right, 10 + width + 1);
        EXPECT_LE(drawn.bottom, 4 + h);
        DeleteObject(font);
    }
}

TEST_F(TextTest, EllipsisShortensWhatDoesNotFit)
{
    GuardedDC canvas(240, 40, paper);
    HFONT font = MakeFont(14);
    Prepare(canvas, font);
    for (int width : {40, 90, 130}) {
        SCOPED_TRACE("width " + std::to_string(width));
        tagRECT calc{0, 0, width, 20};
        // Measuring with DT_END_ELLIPSIS gives the width of the shortened line, not of the whole
        // paragraph.
        DrawTextW(canvas.dc(), paragraph.c_str(), -1, &calc, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
        EXPECT_LE(calc.right, width);
        EXPECT_GT(calc.right, width / 2) << "the shortened line still fills most of the width";
        // The canvas is reset for each width, so ink from a wider pass cannot hide a narrower one
        // overflowing.
        canvas.Fill(paper);
        tagRECT r{0, 0, width, 40};
        DrawTextW(canvas.dc(), paragraph.c_str(), -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
        EXPECT_LE(canvas.Ink(paper).right, width + 1);
    }
    // The ellipsis is there: the shortened line is drawn exactly as some
    // prefix of the text followed by an ellipsis.
    canvas.Fill(paper);
    tagRECT r{0, 0, 90, 40};
    // This draw leaves out DT_NOCLIP, so it is clipped to the 90-pixel box, like the candidate
    // draws below.
    DrawTextW(canvas.dc(), paragraph.c_str(), -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS);
    const std::vector<std::uint16_t> shortenedPicture = canvas.Pixels();
    bool matched = false;
    // Prefixes of 1 to 19 characters are tried and the loop stops at the first exact pixel match.
    for (std::size_t n = 1; n < 20 && !matched; ++n) {
        // U+2026 is the single horizontal-ellipsis character.
        const std::wstring shortened = paragraph.substr(0, n) + L"\u2026";
        // Each candidate gets its own fresh canvas with the same setup, so the whole pictures can
        // be compared pixel for pixel.
        GuardedDC other(240, 40, paper);
        Prepare(other, font);
        tagRECT o{0, 0, 90, 40};
        DrawTextW(other.dc(), shortened.c_str(), -1, &o, DT_SINGLELINE);
        matched = other.Pixels() == shortenedPicture;
    }
    EXPECT_TRUE(matched);
    // Short text is left alone.
    tagRECT fits{0, 0, 200, 20};
    SIZE whole{};
    // The rectangle starts at x = 0, so its right edge after measuring equals the text width.
    GetTextExtentPoint32W(canvas.dc(), L"OK", 2, &whole);
    DrawTextW(canvas.dc(), L"OK", 2, &fits, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
    EXPECT_EQ(fits.right, whole.cx);
    DeleteObject(font);
}

// Centred and right-aligned text is the left-aligned picture moved by the
// spare room (halved, rounded down, for centring): the same pixels exactly.
TEST_F(TextTest, PlacementMovesTheSamePicture)
{
    struct Case {
        UINT format;
        // At most one horizontal and one vertical flag is set per case; all false means that axis
        // keeps the reference's left or top placement.
        bool centreX, rightX, centreY, bottomY;
    };
    const Case cases[] = {
        {DT_CENTER, true, false, false, false},
        {DT_RIGHT, false, true, false, false},
        {DT_VCENTER, false, false, true, false},
        {DT_BOTTOM, false, false, false, true},
        {DT_CENTER | DT_VCENTER, true, false, true, false},
    };
    HFONT font = MakeFont(15);
    GuardedDC reference(240, 80, paper);
    Prepare(reference, font);
    // The box is 219 wide and 71 tall. For example, an extent of 150 by 18 would give spareX 69
    // and dx 34 when centred, and spareY 53 and dy 26.
    const tagRECT box{11, 6, 230, 77};
    tagRECT r = box;
    // The reference is drawn top-left aligned in the same box; each case must equal it shifted by
    // (dx, dy).
    DrawTextW(reference.dc(), label.c_str(), -1, &r, DT_SINGLELINE);
    SIZE s{};
    GetTextExtentPoint32W(reference.dc(), label.c_str(), static_cast<int>(label.size()), &s);
    for (const Case& c : cases) {
        SCOPED_TRACE("format " + std::to_string(c.format));
        GuardedDC canvas(240, 80, paper);
        Prepare(canvas, font);
        tagRECT placed = box;
        DrawTextW(canvas.dc(), label.c_str(), -1, &placed, DT_SINGLELINE | c.format);
        const int spareX = (box.right - box.left) - s.cx;
        const int spareY = (box.bottom - box.top) - s.cy;
        // Integer division rounds the halved spare room down, as the test's leading comment
        // requires.
        const int dx = c.centreX ? spareX / 2 : c.rightX ? spareX : 0;
        const int dy = c.centreY ? spareY / 2 : c.bottomY ? spareY : 0;
        int differing = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 240; ++x) {
                const int sx = x - dx, sy = y - dy;
                const std::uint16_t expected =
                    sx >= 0 && sy >= 0 && sx < 240 && sy < 80 ? reference.At(sx, sy) : paper;
                // The comparison is a bool, so each mismatching pixel adds one to the count.
                differing += canvas.At(x, y) != expected;
            }
        EXPECT_EQ(differing, 0);
    }
    DeleteObject(font);
}

TEST_F(TextTest, TransparentKeepsTheBackgroundOpaqueFillsTheBox)
{
    HFONT font = MakeFont(16);
    for (int mode : {TRANSPARENT, OPAQUE}) {
        SCOPED_TRACE(mode == OPAQUE ? "opaque" : "transparent");
        GuardedDC canvas(161, 40, paper);
        Prepare(canvas, font);
        SetBkMode(canvas.dc(), mode);
        SIZE s{};
        GetTextExtentPoint32W(canvas.dc(), L"Hi there", 8, &s);
        EXPECT_TRUE(TextOutW(canvas.dc(), 4, 3, L"Hi there", 8));
        int paperInBox = 0, creamInBox = 0, changedOutside = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 161; ++x) {
                // The box is the text's cell at the TextOutW origin (4,3), with the size reported
                // by GetTextExtentPoint32W.
                const bool inBox = x >= 4 && x < 4 + s.cx && y >= 3 && y < 3 + s.cy;
                const std::uint16_t p = canvas.At(x, y);
                if (inBox) {
                    paperInBox += p == paper;
                    creamInBox += p == To565(cream);
                } else {
                    // Outside the box, changes are counted only in opaque mode; in transparent
                    // mode only the in-box counts are checked.
                    changedOutside += p != paper && mode == OPAQUE;
                }
            }
        if (mode == TRANSPARENT) {
            // Glyph strokes cover well under half of the cell, so most of it must still be paper.
            EXPECT_GT(paperInBox, s.cx * s.cy / 2) << "the background shows between the glyphs";
            EXPECT_EQ(creamInBox, 0);
        } else {
            EXPECT_EQ(paperInBox, 0) << "the box is filled";
            // In opaque mode no box pixel may stay paper, and more than half must be exactly the
            // background colour; the glyphs cover the rest.
            EXPECT_GT(creamInBox, s.cx * s.cy / 2);
            EXPECT_EQ(changedOutside, 0) << "the fill keeps to the text's box";
        }
    }
    DeleteObject(font);
}

TEST_F(TextTest, FullyCoveredPixelsAreTheTextColourExactly)
{
    const COLORREF colours[] = {RGB(0, 0, 0), RGB(0xFF, 0xFF, 0xFF), RGB(0x12, 0x9A, 0xE7), RGB(0xC8, 0x30, 0x05)};
    // Both qualities are drawn with the same bold, large font so that the glyphs have wide solid
    // interiors.
    for (std::uint8_t quality : {ANTIALIASED_QUALITY, NONANTIALIASED_QUALITY}) {
        HFONT font = MakeFont(40, FW_BOLD, quality);
        for (COLORREF colour : colours) {
            SCOPED_TRACE("colour " + std::to_string(colour) + ", quality " + std::to_string(quality));
            GuardedDC canvas(121, 60, paper);
            Prepare(canvas, font);
            SetTextColor(canvas.dc(), colour);
            // I, H and the full-block character U+2588 give long solid strokes, so many pixels lie
            // wholly inside a glyph.
            TextOutW(canvas.dc(), 2, 2, L"IH\u2588", 3);
            int interior = 0, wrong = 0, partial = 0;
            // The scan stays one pixel in from each edge so that every 3x3 neighbourhood stays on
            // the canvas.
            for (int y = 1; y < 59; ++y)
                for (int x = 1; x < 120; ++x) {
                    // A pixel counts as covered only when it and all eight neighbours differ from
                    // paper; such pixels lie inside a stroke, and edge blending cannot touch them.
                    bool covered = true;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            covered = covered && canvas.At(x + dx, y + dy) != paper;
                    if (covered) {
                        ++interior;
                        // Pixels are compared as 16-bit values, so the text colour is first
                        // converted with To565.
                        wrong += canvas.At(x, y) != To565(colour);
                    }
                    const std::uint16_t p = canvas.At(x, y);
                    // Partial counts every pixel that is neither paper nor the exact text colour,
                    // covered or not.
                    partial += p != paper && p != To565(colour);
                }
            // More than 200 covered pixels are required so that the exact-colour check cannot pass
            // on an empty picture.
            EXPECT_GT(interior, 200);
            EXPECT_EQ(wrong, 0);
            if (quality == NONANTIALIASED_QUALITY)
                EXPECT_EQ(partial, 0) << "without anti-aliasing every pixel is text or background";
            else
                EXPECT_GT(partial, 0) << "anti-aliased edges blend";
        }
        DeleteObject(font);
    }
}

TEST_F(TextTest, NothingIsWrittenOutsideTheClip)
{
    HFONT font = MakeFont(22);
    // The clips are inside the canvas, a 3x3 corner, partly off the top-left, and running past the
    // bottom-right.
    const tagRECT clips[] = {{10, 5, 60, 25}, {0, 0, 3, 3}, {-20, -20, 30, 12}, {100, 10, 400, 400}};
    for (int mode : {TRANSPARENT, OPAQUE})
        for (const tagRECT& clip : clips) {
            GuardedDC canvas(131, 45, paper);
            Prepare(canvas, font);
            SetBkMode(canvas.dc(), mode);
            tagRECT r = clip;
            // Without DT_NOCLIP, DrawTextW clips its output to the rectangle it is given.
            DrawTextW(canvas.dc(), paragraph.c_str(), -1, &r, DT_WORDBREAK);
            // The text starts 7 left of and 3 above the clip corner so that it overhangs the clip;
            // ETO_CLIPPED (and ETO_OPAQUE in opaque mode) must keep both the glyphs and the fill
            // inside it.
            ExtTextOutW(canvas.dc(), clip.left - 7, clip.top - 3, ETO_CLIPPED | (mode == OPAQUE ? ETO_OPAQUE : 0),
                        &clip, label.c_str(), static_cast<UINT>(label.size()));
            for (int y = 0; y < 45; ++y) {
                for (int x = 0; x < 131; ++x) {
                    // Only pixels outside the clip are checked; inside it anything may be drawn.
                    // The clip's right and bottom edges are exclusive.
                    if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) {
                        // ASSERT stops the test at the first stray pixel instead of reporting
                        // thousands.
                        ASSERT_EQ(canvas.At(x, y), paper) << x << "," << y;
                    }
                }
            }
            EXPECT_TRUE(canvas.GuardIntact());
        }
    DeleteObject(font);
}

TEST_F(TextTest, OpaqueRectangleOfExtTextOut)
{
    GuardedDC canvas(64, 32, paper);
    HFONT font = MakeFont(12);
    Prepare(canvas, font);
    const tagRECT r{3, 4, 40, 20};
    // With no string, ExtTextOutW with ETO_OPAQUE only fills the rectangle with the background
    // colour that Prepare set (cream).
    EXPECT_TRUE(ExtTextOutW(canvas.dc(), 0, 0, ETO_OPAQUE, &r, nullptr, 0));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            // The right and bottom edges are exclusive: columns 3 to 39 and rows 4 to 19.
            const bool inside = x >= 3 && x < 40 && y >= 4 && y < 20;
            ASSERT_EQ(canvas.At(x, y), inside ? To565(cream) : paper) << x << "," << y;
        }
    DeleteObject(font);
}

TEST_F(TextTest, MetricsAgreeWithExtents)
{
    GuardedDC canvas(64, 32, paper);
    for (int size : {8, 12, 24}) {
        HFONT font = MakeFont(size);
        SelectObject(canvas.dc(), font);
        TEXTMETRICW m{};
        ASSERT_TRUE(GetTextMetricsW(canvas.dc(), &m));
        SIZE s{};
        GetTextExtentPoint32W(canvas.dc(), L"Ag", 2, &s);
        EXPECT_EQ(m.tmHeight, s.cy);
        // The line height must split exactly into ascent and descent.
        EXPECT_EQ(m.tmAscent + m.tmDescent, m.tmHeight);
        // MakeFont(size) must yield a line between size and twice size pixels tall.
        EXPECT_GE(m.tmHeight, size);
        EXPECT_LE(m.tmHeight, 2 * size);
        EXPECT_GT(m.tmAveCharWidth, 0);
        EXPECT_GE(m.tmMaxCharWidth, m.tmAveCharWidth);
        // A font asked for by its cell height gets that line height.
        LOGFONTW cell{};
        // A positive lfHeight asks GDI for a cell height, which includes internal leading, rather
        // than a character height.
        cell.lfHeight = m.tmHeight;
        HFONT byCell = CreateFontIndirectW(&cell);
        SelectObject(canvas.dc(), byCell);
        TEXTMETRICW c{};
        GetTextMetricsW(canvas.dc(), &c);
        // One pixel of difference is allowed when the cell height is asked for directly.
        EXPECT_NEAR(c.tmHeight, m.tmHeight, 1);
        // The stock font is selected first so that neither font deleted next is still selected
        // into the canvas.
        SelectObject(canvas.dc(), GetStockObject(DEFAULT_GUI_FONT));
        DeleteObject(font);
        DeleteObject(byCell);
    }
}

} // namespace
