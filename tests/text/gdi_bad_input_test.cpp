// Bad input to the drawing objects and calls: a defined answer, nothing
// drawn outside the device context, no crash or hang.
#include "canvas_fixture.h"

#include <climits>
#include <string>

namespace {

using velt_test::GuardedDC;
using velt_test::MakeFont;

// Background of every canvas in these tests; Ink(paper) then boxes any pixel a call changed, so an
// empty box shows that nothing was drawn.
constexpr std::uint16_t paper = 0x1234;

// A plain PlatformTest fixture; these tests add no state of their own.
class GdiBadInputTest : public velt_test::PlatformTest {};

TEST_F(GdiBadInputTest, UnknownAndReleasedDeviceContexts)
{
    // A handle that was valid once: taken from GetDC and handed back before use, so every call
    // below must treat it like one it never issued.
    HDC released = GetDC(nullptr);
    ReleaseDC(nullptr, released);
    // An arbitrary number cast to a handle, never obtained from the library.
    const HDC forged = reinterpret_cast<HDC>(static_cast<std::uintptr_t>(0x7777777));
    // Every call must fail on each of the three handles with its own failure value (0, FALSE,
    // nullptr, CLR_INVALID), without crashing and without touching memory.
    for (HDC dc : {static_cast<HDC>(nullptr), released, forged}) {
        tagRECT r{0, 0, 50, 50};
        SIZE s{};
        TEXTMETRICW m{};
        POINT p{};
        const POINT pts[3] = {{0, 0}, {5, 5}, {0, 9}};
        EXPECT_EQ(DrawTextW(dc, L"x", 1, &r, 0), 0);
        EXPECT_FALSE(TextOutW(dc, 0, 0, L"x", 1));
        EXPECT_FALSE(ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, L"x", 1));
        EXPECT_FALSE(GetTextExtentPoint32W(dc, L"x", 1, &s));
        EXPECT_FALSE(GetTextMetricsW(dc, &m));
        EXPECT_FALSE(MoveToEx(dc, 1, 1, &p));
        EXPECT_FALSE(LineTo(dc, 5, 5));
        EXPECT_FALSE(GetCurrentPositionEx(dc, &p));
        EXPECT_FALSE(Polyline(dc, pts, 3));
        EXPECT_FALSE(Polygon(dc, pts, 3));
        EXPECT_FALSE(Rectangle(dc, 0, 0, 5, 5));
        EXPECT_FALSE(RoundRect(dc, 0, 0, 5, 5, 2, 2));
        EXPECT_FALSE(Ellipse(dc, 0, 0, 5, 5));
        EXPECT_FALSE(FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
        // Setters report failure through their return value: no previous object, CLR_INVALID for
        // colours, 0 for modes and quality.
        EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), nullptr);
        EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID);
        EXPECT_EQ(GetTextColor(dc), CLR_INVALID);
        EXPECT_EQ(SetBkColor(dc, 0), CLR_INVALID);
        EXPECT_EQ(SetBkMode(dc, OPAQUE), 0);
        EXPECT_EQ(GetBkMode(dc), 0);
        EXPECT_EQ(SetShapeQuality(dc, NONANTIALIASED_QUALITY), 0);
    }
}

TEST_F(GdiBadInputTest, ObjectsOfTheWrongKindOrGone)
{
    GuardedDC canvas(20, 20, paper);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    const tagRECT r{0, 0, 5, 5};
    // A live pen passed as a brush: FillRect has to check the object's kind, not only that the
    // handle exists.
    EXPECT_FALSE(FillRect(canvas.dc(), &r, reinterpret_cast<HBRUSH>(pen)));
    EXPECT_FALSE(FillRect(canvas.dc(), &r, nullptr));
    EXPECT_EQ(SelectObject(canvas.dc(), static_cast<HGDIOBJ>(nullptr)), nullptr);
    EXPECT_EQ(SelectObject(canvas.dc(), reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(0x5555555))), nullptr);
    // The first delete succeeds; after it the handle is gone, so selecting or deleting it again
    // fails.
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(SelectObject(canvas.dc(), pen), nullptr) << "a deleted pen cannot be selected";
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(nullptr));
    // Negative, small and large indices alike are expected to give no stock object.
    EXPECT_EQ(GetStockObject(-1), nullptr);
    EXPECT_EQ(GetStockObject(3), nullptr);
    EXPECT_EQ(GetStockObject(1000), nullptr);
    // Mode 7 is refused with 0 and the DC keeps its mode; reading it back as OPAQUE also shows
    // that a fresh DC starts opaque.
    EXPECT_EQ(SetBkMode(canvas.dc(), 7), 0);
    EXPECT_EQ(GetBkMode(canvas.dc()), OPAQUE) << "a bad mode changes nothing";
    EXPECT_EQ(SetShapeQuality(canvas.dc(), 9), 0);
    // None of the refused or failed calls above may have left a mark on the canvas.
    EXPECT_EQ(canvas.Ink(paper).Empty(), true);
}

TEST_F(GdiBadInputTest, FontAndPenLimits)
{
    LOGFONTW f{};
    EXPECT_EQ(CreateFontIndirectW(nullptr), nullptr);
    // One past the limit in either sign and both int extremes; INT_MIN cannot be negated in int,
    // so such a height must be refused rather than turned positive.
    for (int h : {MAX_FONT_HEIGHT + 1, -MAX_FONT_HEIGHT - 1, INT_MAX, INT_MIN}) {
        f.lfHeight = h;
        EXPECT_EQ(CreateFontIndirectW(&f), nullptr) << h;
    }
    // The largest font draws, cut to the device context.
    GuardedDC canvas(41, 30, paper);
    // A negative height asks for that character height in pixels, as MakeFont does; this is the
    // largest allowed, drawn on a 41 x 30 DC with its guard pixels after the last row.
    f.lfHeight = -MAX_FONT_HEIGHT;
    // An out-of-scale weight and a face name with no terminating zero must still give a font.
    f.lfWeight = 5000;
    for (auto& c : f.lfFaceName)
        c = L'Q'; // a face name that fills the array without a terminating zero
    HFONT huge = CreateFontIndirectW(&f);
    ASSERT_NE(huge, nullptr);
    SelectObject(canvas.dc(), huge);
    // Drawn from far above and left so that only part of the huge glyph overlaps the DC; the call
    // succeeds and the rest is cut, which GuardIntact checks for the end of the buffer.
    EXPECT_TRUE(TextOutW(canvas.dc(), -300, -200, L"W", 1));
    EXPECT_TRUE(canvas.GuardIntact());
    DeleteObject(huge);

    EXPECT_EQ(CreatePen(PS_SOLID, MAX_PEN_WIDTH + 1, 0), nullptr);
    EXPECT_EQ(CreatePen(42, 1, 0), nullptr);
    // Widths of zero and below draw one pixel wide.
    for (int w : {0, -1, -1000}) {
        // Each width builds its own canvas and pen, so ink from one pass cannot carry into the
        // next.
        GuardedDC lines(20, 20, paper);
        HPEN pen = CreatePen(PS_SOLID, w, RGB(255, 255, 255));
        ASSERT_NE(pen, nullptr);
        SelectObject(lines.dc(), pen);
        // Anti-aliasing off so the ink box holds only whole pen pixels.
        SetShapeQuality(lines.dc(), NONANTIALIASED_QUALITY);
        MoveToEx(lines.dc(), 2, 10, nullptr);
        ASSERT_TRUE(LineTo(lines.dc(), 12, 10));
        const velt_test::Box ink = lines.Ink(paper);
        // One row high; 10 wide because the line covers x 2 to 11 and leaves its end point 12
        // undrawn.
        EXPECT_EQ(ink.bottom - ink.top, 1);
        EXPECT_EQ(ink.right - ink.left, 10);
        DeleteObject(pen);
    }
}

TEST_F(GdiBadInputTest, Strings)
{
    GuardedDC canvas(60, 30, paper);
    HFONT font = MakeFont(12);
    SelectObject(canvas.dc(), font);
    SIZE s{}, t{};
    tagRECT r{0, 0, 60, 30};
    // Zero-length and absent strings.
    EXPECT_TRUE(GetTextExtentPoint32W(canvas.dc(), L"", 0, &s));
    // An empty string has zero width but the height of one line.
    EXPECT_EQ(s.cx, 0);
    EXPECT_GT(s.cy, 0) << "an empty string is one line high";
    // A null pointer is accepted only together with a zero count.
    EXPECT_TRUE(GetTextExtentPoint32W(canvas.dc(), nullptr, 0, &s));
    EXPECT_FALSE(GetTextExtentPoint32W(canvas.dc(), nullptr, 3, &s));
    // A count of -1 is refused here, while DrawTextW below takes -1 to mean "up to the terminating
    // zero".
    EXPECT_FALSE(GetTextExtentPoint32W(canvas.dc(), L"abc", -1, &s));
    EXPECT_FALSE(GetTextExtentPoint32W(canvas.dc(), L"abc", 3, nullptr));
    // DrawTextW reports the drawn height, so 0 marks both an empty string and each refused call
    // that follows.
    EXPECT_EQ(DrawTextW(canvas.dc(), L"", -1, &r, 0), 0);
    EXPECT_EQ(DrawTextW(canvas.dc(), L"abc", -2, &r, 0), 0);
    EXPECT_EQ(DrawTextW(canvas.dc(), L"abc", MAX_TEXT_LENGTH + 1, &r, 0), 0);
    EXPECT_EQ(DrawTextW(canvas.dc(), L"abc", 3, nullptr, 0), 0);
    // Empty text succeeds and draws nothing, while a negative count fails.
    EXPECT_TRUE(TextOutW(canvas.dc(), 0, 0, L"", 0));
    EXPECT_FALSE(TextOutW(canvas.dc(), 0, 0, L"abc", -1));
    // ETO_CLIPPED needs a rectangle to clip to; without one the call fails.
    EXPECT_FALSE(ExtTextOutW(canvas.dc(), 0, 0, ETO_CLIPPED, nullptr, L"abc", 3));
    EXPECT_EQ(canvas.Ink(paper).Empty(), true);

    // A count reads that many elements, and a zero among them ends the
    // string: no terminator is needed, none is read past.
    const wchar_t unterminated[3] = {L'a', L'b', L'c'};
    // Only the two counted elements are read, so the width equals that of "ab" and the missing
    // terminator is never needed.
    EXPECT_TRUE(GetTextExtentPoint32W(canvas.dc(), unterminated, 2, &s));
    EXPECT_TRUE(GetTextExtentPoint32W(canvas.dc(), L"ab", 2, &t));
    EXPECT_EQ(s.cx, t.cx);
    const wchar_t embedded[5] = {L'a', L'b', 0, L'c', L'd'};
    // The count is 5 but the zero at index 2 ends the string, so the width is again that of "ab".
    EXPECT_TRUE(GetTextExtentPoint32W(canvas.dc(), embedded, 5, &s));
    EXPECT_EQ(s.cx, t.cx);

    // Elements that are no code point measure as the replacement character.
    SIZE replacement{};
    // Reference width of a string whose middle character is U+FFFD.
    GetTextExtentPoint32W(canvas.dc(), L"a\uFFFDb", 3, &replacement);
    // Lone surrogates, values past the last code point and negative values; each must measure like
    // U+FFFD and still draw.
    for (std::int64_t bad : {0xD800LL, 0xDFFFLL, 0x110000LL, 0x7FFFFFFFLL, -1LL, -0x10000LL}) {
        const wchar_t text[3] = {L'a', static_cast<wchar_t>(bad), L'b'};
        SIZE measured{};
        ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc(), text, 3, &measured)) << bad;
        EXPECT_EQ(measured.cx, replacement.cx) << bad;
        tagRECT box{0, 0, 60, 30};
        // A positive height shows the text with the bad element was still laid out and drawn.
        EXPECT_GT(DrawTextW(canvas.dc(), text, 3, &box, 0), 0) << bad;
    }
    // A string longer than the limit, without a terminator in reach.
    std::wstring longText(MAX_TEXT_LENGTH + 10, L'x');
    // With count -1 the text is read to its zero, which lies 10 elements past MAX_TEXT_LENGTH, so
    // the call refuses it and draws nothing.
    EXPECT_EQ(DrawTextW(canvas.dc(), longText.c_str(), -1, &r, 0), 0);
    EXPECT_TRUE(canvas.GuardIntact());
    DeleteObject(font);
}

TEST_F(GdiBadInputTest, DegenerateAndFarAwayShapes)
{
    // An odd width and height, with the guard pixels right after the last row.
    GuardedDC canvas(17, 13, paper);
    HDC dc = canvas.dc();
    // A 9-pixel pen: even with a band this wide, the empty shapes below must leave no pixel.
    HPEN wide = CreatePen(PS_SOLID, 9, RGB(255, 255, 255));
    SelectObject(dc, wide);
    // Empty and inverted rectangles.
    EXPECT_TRUE(Rectangle(dc, 5, 5, 5, 9));
    // Like the zero-width rectangle above: zero height here, then zero size with corner sizes far
    // larger than the shape.
    EXPECT_TRUE(Ellipse(dc, 5, 5, 9, 5));
    EXPECT_TRUE(RoundRect(dc, 3, 3, 3, 3, 40, 40));
    EXPECT_EQ(canvas.Ink(paper).Empty(), true);
    // Swapped corners are put in order and the shape draws.
    EXPECT_TRUE(Rectangle(dc, 9, 9, 2, 2)) << "corners given the other way round";
    EXPECT_FALSE(canvas.Ink(paper).Empty());
    // Too few points, a null array, too many points.
    const POINT one[1] = {{3, 3}};
    const POINT same[3] = {{3, 3}, {3, 3}, {3, 3}};
    // A single point, a null array and counts the arrays do not hold (`one` has one point, `same`
    // three); each must be refused by its count before points are read.
    EXPECT_FALSE(Polyline(dc, one, 1));
    EXPECT_FALSE(Polyline(dc, nullptr, 4));
    EXPECT_FALSE(Polygon(dc, one, 2));
    EXPECT_FALSE(Polyline(dc, same, MAX_POINTS + 1));
    // Three coincident points form a valid but empty outline and succeed.
    EXPECT_TRUE(Polygon(dc, same, 3));
    EXPECT_TRUE(Polyline(dc, same, 3));
    // Coordinates beyond the limit are refused; across the DC's edges they
    // are cut.
    EXPECT_FALSE(Rectangle(dc, -MAX_COORDINATE - 1, 0, 5, 5));
    // One past MAX_COORDINATE, an INT_MAX corner, an INT_MIN corner size and an INT_MAX point are
    // each refused.
    EXPECT_FALSE(Ellipse(dc, 0, 0, INT_MAX, INT_MAX));
    EXPECT_FALSE(RoundRect(dc, 0, 0, 5, 5, INT_MIN, 3));
    const POINT far[2] = {{0, 0}, {INT_MAX, 5}};
    EXPECT_FALSE(Polyline(dc, far, 2));
    // Within the limit, shapes far larger than the 17 x 13 DC succeed and are cut to it.
    EXPECT_TRUE(Ellipse(dc, -MAX_COORDINATE, -MAX_COORDINATE, MAX_COORDINATE, MAX_COORDINATE));
    EXPECT_TRUE(MoveToEx(dc, -MAX_COORDINATE, 6, nullptr));
    EXPECT_TRUE(LineTo(dc, MAX_COORDINATE, 6));
    // Segments that sweep across the whole DC back and forth between far-off ends.
    const POINT spiky[4] = {{-900000, 3}, {900000, 4}, {-900000, 5}, {900000, 6}};
    EXPECT_TRUE(Polyline(dc, spiky, 4));
    EXPECT_TRUE(canvas.GuardIntact());
    DeleteObject(wide);
}

} // namespace
