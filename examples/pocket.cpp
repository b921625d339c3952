// velt_pocket: a small touch-screen settings application on the application
// skeleton (velt/app.h), drawn with the platform's text and shapes through
// fx::GetBackDC and with velt's nine-slice frames and transitions.
//
// Pages: a list of labelled rows; "Wireless" and "Display", settings pages
// with toggle switches (and brightness buttons); "About", a page of text.
// A tap on a row opens its page (ScrollImage, pushing to the left), the Back
// button returns (pushing to the right); "About" fades in and out
// (FadeImage). "Night colours" turns the whole application dark. The left
// arrow and Escape go back too; the action key (Return on the desktop) ends.
//
//   velt_pocket                                  the desktop window, if any
//   velt_pocket --screen 480x640 --frames 4 --tap 2:120,70 --screenshot wireless.png
//
// Everything is laid out in units of the screen's width, so 240 x 320 and
// 480 x 640 show the same picture at two sizes.
#include <velt/app.h>
#include <velt/platform.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// --- Looks -------------------------------------------------------------------

struct Theme {
    COLORREF page, row, text, dim, line, bar, barText, accent, off, knob;
};

constexpr Theme kDay = {RGB(0xEE, 0xF0, 0xF4), RGB(0xFF, 0xFF, 0xFF), RGB(0x18, 0x1C, 0x24),
                        RGB(0x70, 0x78, 0x88), RGB(0xD0, 0xD4, 0xDC), RGB(0x22, 0x44, 0x78),
                        RGB(0xFF, 0xFF, 0xFF), RGB(0x2C, 0xA8, 0x58), RGB(0xB8, 0xBC, 0xC4),
                        RGB(0xFF, 0xFF, 0xFF)};
constexpr Theme kNight = {RGB(0x10, 0x12, 0x18), RGB(0x1E, 0x22, 0x2C), RGB(0xE8, 0xEA, 0xEE),
                          RGB(0x90, 0x98, 0xA8), RGB(0x30, 0x36, 0x42), RGB(0x08, 0x0C, 0x14),
                          RGB(0xF0, 0xC0, 0x60), RGB(0xE0, 0x90, 0x30), RGB(0x48, 0x4C, 0x58),
                          RGB(0xE8, 0xEA, 0xEE)};

// The platform's colour reference (red in the low byte) as RGB565.
unsigned short To565(COLORREF c)
{
    return fx::GetWindowsColor(c);
}

// --- State -------------------------------------------------------------------

enum class Page { List, Wireless, Display, About };

struct Toggle {
    const wchar_t* label;
    bool on;
};

struct Pocket {
    Page page = Page::List;
    Toggle wireless[3] = {{L"Wi-Fi", true}, {L"Bluetooth", false}, {L"Airplane mode", false}};
    Toggle display[2] = {{L"Auto-rotate", true}, {L"Night colours", false}};
    int brightness = 6; // 0..10

    // Set by the input callbacks, carried out by the next frame.
    bool pending = false;
    Page next = Page::List;

    // Built on the first frame, again when the colours change: the button
    // picture on the page's colour and on the title bar's.
    fx::Image button;
    fx::Image barButton;
    bool buttonNight = false;
    HFONT title = nullptr;
    HFONT body = nullptr;
    HFONT small = nullptr;
    int width = 0;
    int height = 0;

    const Theme& theme() const { return display[1].on ? kNight : kDay; }
    // Screen units: the layout is drawn for 240 pixels across.
    int u(int v) const { return v * width / 240; }
};

// --- Layout --------------------------------------------------------------------
// One place says where things are, for drawing and for hit tests alike.

tagRECT TitleBar(const Pocket& p) { return {0, 0, p.width, p.u(40)}; }
tagRECT BackButton(const Pocket& p) { return {p.u(6), p.u(6), p.u(70), p.u(34)}; }
tagRECT Row(const Pocket& p, int i)
{
    const int top = p.u(52) + i * p.u(46);
    return {p.u(8), top, p.width - p.u(8), top + p.u(44)};
}
// On the display page, the brightness row sits below the two toggles.
tagRECT MinusButton(const Pocket& p)
{
    const tagRECT r = Row(p, 2);
    return {r.left + p.u(8), r.top + p.u(22), r.left + p.u(44), r.bottom + p.u(8)};
}
tagRECT PlusButton(const Pocket& p)
{
    const tagRECT r = Row(p, 2);
    return {r.right - p.u(44), r.top + p.u(22), r.right - p.u(8), r.bottom + p.u(8)};
}
tagRECT OkButton(const Pocket& p)
{
    return {p.width / 2 - p.u(50), p.height - p.u(52), p.width / 2 + p.u(50), p.height - p.u(16)};
}

bool Inside(const tagRECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

const wchar_t* PageTitle(Page page)
{
    switch (page) {
    case Page::List:
        return L"Pocket settings";
    case Page::Wireless:
        return L"Wireless";
    case Page::Display:
        return L"Display";
    case Page::About:
        return L"About";
    }
    return L"";
}

// --- Drawing ---------------------------------------------------------------------

HFONT MakeFont(int pixels, int weight)
{
    LOGFONTW f = {};
    f.lfHeight = -pixels;
    f.lfWeight = weight;
    return CreateFontIndirectW(&f);
}

void Text(HDC dc, HFONT font, COLORREF colour, const std::wstring& text, tagRECT r, UINT format)
{
    SelectObject(dc, font);
    SetTextColor(dc, colour);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
}

void Fill(HDC dc, const tagRECT& r, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// A row card: rounded, with a hairline border.
void Card(const Pocket& p, HDC dc, const tagRECT& r)
{
    HBRUSH brush = CreateSolidBrush(p.theme().row);
    HPEN pen = CreatePen(PS_SOLID, 1, p.theme().line);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    RoundRect(dc, r.left, r.top, r.right, r.bottom, p.u(12), p.u(12));
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

// A chevron pointing right, centred on (x, y).
void Chevron(const Pocket& p, HDC dc, int x, int y)
{
    HPEN pen = CreatePen(PS_SOLID, std::max(2, p.u(2)), p.theme().dim);
    HGDIOBJ old = SelectObject(dc, pen);
    const POINT v[3] = {{x - p.u(3), y - p.u(6)}, {x + p.u(3), y}, {x - p.u(3), y + p.u(6) + 1}};
    Polyline(dc, v, 3);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// A toggle switch: a pill, green when on, with a round knob at its end.
void Switch(const Pocket& p, HDC dc, const tagRECT& row, bool on)
{
    const int w = p.u(40), h = p.u(22);
    const int x = row.right - p.u(10) - w, y = (row.top + row.bottom - h) / 2;
    HBRUSH pill = CreateSolidBrush(on ? p.theme().accent : p.theme().off);
    HBRUSH knob = CreateSolidBrush(p.theme().knob);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, pill);
    RoundRect(dc, x, y, x + w, y + h, h, h);
    SelectObject(dc, knob);
    const int k = h - p.u(4), kx = on ? x + w - p.u(2) - k : x + p.u(2);
    Ellipse(dc, kx, y + p.u(2), kx + k, y + p.u(2) + k);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pill);
    DeleteObject(knob);
}

// A button picture for the nine-slice frames: a rounded, outlined face with
// a lighter top half, drawn with the platform's shapes on the back buffer
// and grabbed from there. Its corners are drawn on the colour the button
// will stand on.
void BuildButton(Pocket& p, fx::Image& button, COLORREF background)
{
    const int side = p.u(32);
    HDC dc = fx::GetBackDC();
    if (dc == nullptr)
        return;
    Fill(dc, {0, 0, side, side}, background);
    HBRUSH face = CreateSolidBrush(p.display[1].on ? RGB(0x2A, 0x30, 0x3C) : RGB(0xF8, 0xFA, 0xFC));
    HBRUSH shine = CreateSolidBrush(p.display[1].on ? RGB(0x34, 0x3A, 0x48) : RGB(0xFF, 0xFF, 0xFF));
    HPEN edge = CreatePen(PS_SOLID, std::max(1, p.u(1)), p.display[1].on ? RGB(0x58, 0x60, 0x70) : RGB(0x98, 0xA0, 0xB0));
    SelectObject(dc, face);
    SelectObject(dc, edge);
    RoundRect(dc, 0, 0, side, side, p.u(14), p.u(14));
    SelectObject(dc, shine);
    SelectObject(dc, GetStockObject(NULL_PEN));
    RoundRect(dc, p.u(2), p.u(2), side - p.u(2), side / 2, p.u(10), p.u(10));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(face);
    DeleteObject(shine);
    DeleteObject(edge);
    fx::ReleaseBackDC(dc);

    fx::Image grabbed;
    fx::GetImage(grabbed, 0, 0, side, side, fx::ReadBackBuffer);
    fx::CreateImage(button, side, side, true);
    if (grabbed.pixels == nullptr || button.pixels == nullptr)
        return;
    std::copy_n(grabbed.pixels, side * side, button.pixels);
    std::fill_n(button.alpha, side * side, static_cast<unsigned char>(32));
}

void ButtonFrame(Pocket& p, fx::Image& button, const tagRECT& r)
{
    const int corner = p.u(8);
    fx::DrawImage(button, r.left, r.top, r.right - r.left, r.bottom - r.top, 32, corner, corner,
                  fx::DrawBackBuffer | fx::DrawAlphaPlane);
}

// Draws a page into the back buffer: first the platform's drawing (cards,
// text, shapes), then velt's nine-slice button frames, then their captions.
void DrawPage(Pocket& p, Page page)
{
    const Theme& t = p.theme();
    if (p.button.pixels == nullptr || p.buttonNight != p.display[1].on) {
        BuildButton(p, p.button, t.page);
        BuildButton(p, p.barButton, t.bar);
        p.buttonNight = p.display[1].on;
    }
    fx::FillColor(0, 0, p.width, p.height, To565(t.page), 32, fx::DrawBackBuffer);

    HDC dc = fx::GetBackDC();
    if (dc == nullptr)
        return;
    SetBkMode(dc, TRANSPARENT);
    Fill(dc, TitleBar(p), t.bar);
    // Centred on the screen, clear of the back button on either side.
    tagRECT title = TitleBar(p);
    if (page != Page::List) {
        title.left = BackButton(p).right;
        title.right = p.width - BackButton(p).right;
    }
    Text(dc, p.title, t.barText, PageTitle(page), title, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);

    const UINT left = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
    const UINT right = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;
    switch (page) {
    case Page::List: {
        int on = 0;
        for (const Toggle& w : p.wireless)
            on += w.on ? 1 : 0;
        const std::wstring wireless = p.wireless[2].on ? L"Airplane" : std::to_wstring(on) + L" on";
        const std::wstring display = std::to_wstring(p.brightness * 10) + L" %";
        const std::wstring rows[3][2] = {{L"Wireless", wireless}, {L"Display", display}, {L"About", L"velt"}};
        for (int i = 0; i < 3; ++i) {
            const tagRECT r = Row(p, i);
            Card(p, dc, r);
            tagRECT label = {r.left + p.u(12), r.top, r.right - p.u(80), r.bottom};
            Text(dc, p.body, t.text, rows[i][0], label, left);
            tagRECT value = {r.right - p.u(90), r.top, r.right - p.u(24), r.bottom};
            Text(dc, p.small, t.dim, rows[i][1], value, right);
            Chevron(p, dc, r.right - p.u(13), (r.top + r.bottom) / 2);
        }
        tagRECT hint = {p.u(12), Row(p, 3).top + p.u(8), p.width - p.u(12), p.height - p.u(8)};
        Text(dc, p.small, t.dim, L"Tap a row to open it. The action key ends the program.", hint,
             DT_CENTER | DT_WORDBREAK);
        break;
    }
    case Page::Wireless:
    case Page::Display: {
        const Toggle* toggles = page == Page::Wireless ? p.wireless : p.display;
        const int count = page == Page::Wireless ? 3 : 2;
        for (int i = 0; i < count; ++i) {
            const tagRECT r = Row(p, i);
            Card(p, dc, r);
            tagRECT label = {r.left + p.u(12), r.top, r.right - p.u(60), r.bottom};
            Text(dc, p.body, t.text, toggles[i].label, label, left);
            Switch(p, dc, r, toggles[i].on);
        }
        if (page == Page::Display) {
            // Brightness: a card with a caption, a bar and two buttons.
            tagRECT r = Row(p, 2);
            r.bottom += p.u(16);
            Card(p, dc, r);
            tagRECT label = {r.left + p.u(12), r.top + p.u(2), r.right - p.u(12), r.top + p.u(22)};
            Text(dc, p.small, t.dim, L"Brightness " + std::to_wstring(p.brightness * 10) + L" %", label,
                 DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            const tagRECT minus = MinusButton(p), plus = PlusButton(p);
            const int barTop = (minus.top + minus.bottom) / 2 - p.u(4);
            const tagRECT bar = {minus.right + p.u(10), barTop, plus.left - p.u(10), barTop + p.u(8)};
            Fill(dc, bar, t.off);
            tagRECT level = bar;
            level.right = bar.left + (bar.right - bar.left) * p.brightness / 10;
            Fill(dc, level, t.accent);
        }
        break;
    }
    case Page::About: {
        tagRECT heading = {p.u(16), p.u(52), p.width - p.u(16), p.u(80)};
        Text(dc, p.title, t.text, L"velt " L"\u00B7" L" pocket", heading, DT_LEFT | DT_SINGLELINE);
        tagRECT text = {p.u(16), p.u(84), p.width - p.u(16), OkButton(p).top - p.u(8)};
        Text(dc, p.small, t.text,
             L"A small touch-screen application on the velt application skeleton. Its labels and "
             L"switches are drawn with the platform's text and shapes through fx::GetBackDC, its "
             L"buttons are nine-slice frames, and its pages move with ScrollImage and FadeImage. "
             L"Text that does not fit ends in an ellipsis\u2026 like this sentence, which goes on and on "
             L"well past the room the page has left for it, and on, and on.",
             text, DT_LEFT | DT_WORDBREAK | DT_END_ELLIPSIS);
        break;
    }
    }
    fx::ReleaseBackDC(dc);

    // Button frames, then their captions over them.
    std::vector<std::pair<tagRECT, const wchar_t*>> buttons;
    if (page != Page::List)
        buttons.push_back({BackButton(p), L"\u2039 Back"});
    if (page == Page::Display) {
        buttons.push_back({MinusButton(p), L"\u2212"});
        buttons.push_back({PlusButton(p), L"+"});
    }
    if (page == Page::About)
        buttons.push_back({OkButton(p), L"OK"});
    for (const auto& b : buttons)
        ButtonFrame(p, b.first.top < TitleBar(p).bottom ? p.barButton : p.button, b.first);
    dc = fx::GetBackDC();
    if (dc == nullptr)
        return;
    SetBkMode(dc, TRANSPARENT);
    for (const auto& b : buttons)
        Text(dc, p.body, t.text, b.second, b.first, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    fx::ReleaseBackDC(dc);
}

// --- Moving between pages -------------------------------------------------------------

// The page now on the screen (the back buffer still holds it) gives way to
// the next one through a transition; the back buffer ends on the new page.
void Go(Pocket& p, Page next)
{
    const int duration = 250;
    fx::Image from, to;
    fx::GetImage(from, 0, 0, p.width, p.height, fx::ReadBackBuffer);
    DrawPage(p, next);
    fx::GetImage(to, 0, 0, p.width, p.height, fx::ReadBackBuffer);
    if (from.pixels != nullptr && to.pixels != nullptr) {
        if (next == Page::About || p.page == Page::About)
            fx::FadeImage(from, to, 0, 0, duration);
        else
            fx::ScrollImage(from, to, 0, 0, duration, fx::ScrollPush | (next == Page::List ? fx::ScrollRight : fx::ScrollLeft));
    }
    p.page = next;
}

void Navigate(Pocket& p, Page next)
{
    p.pending = true;
    p.next = next;
}

// --- Callbacks -------------------------------------------------------------------------

void Frame(void* state, const fx::AppFrame& frame)
{
    Pocket& p = *static_cast<Pocket*>(state);
    if (p.title == nullptr) {
        p.width = frame.width;
        p.height = frame.height;
        p.title = MakeFont(p.u(17), FW_BOLD);
        p.body = MakeFont(p.u(15), FW_NORMAL);
        p.small = MakeFont(p.u(12), FW_NORMAL);
    }
    if (p.pending) {
        p.pending = false;
        if (p.next != p.page)
            Go(p, p.next);
    }
    DrawPage(p, p.page);
}

void Tap(void* state, fx::TapPhase phase, int x, int y)
{
    Pocket& p = *static_cast<Pocket*>(state);
    if (phase != fx::TapPhase::Up || p.width == 0)
        return;
    if (p.page != Page::List && Inside(BackButton(p), x, y)) {
        Navigate(p, Page::List);
        return;
    }
    switch (p.page) {
    case Page::List: {
        const Page targets[3] = {Page::Wireless, Page::Display, Page::About};
        for (int i = 0; i < 3; ++i)
            if (Inside(Row(p, i), x, y))
                Navigate(p, targets[i]);
        break;
    }
    case Page::Wireless:
        for (int i = 0; i < 3; ++i)
            if (Inside(Row(p, i), x, y))
                p.wireless[i].on = !p.wireless[i].on;
        break;
    case Page::Display:
        for (int i = 0; i < 2; ++i)
            if (Inside(Row(p, i), x, y))
                p.display[i].on = !p.display[i].on;
        if (Inside(MinusButton(p), x, y))
            p.brightness = std::max(0, p.brightness - 1);
        if (Inside(PlusButton(p), x, y))
            p.brightness = std::min(10, p.brightness + 1);
        break;
    case Page::About:
        if (Inside(OkButton(p), x, y))
            Navigate(p, Page::List);
        break;
    }
}

void Key(void* state, unsigned key)
{
    Pocket& p = *static_cast<Pocket*>(state);
    if ((key == VK_LEFT || key == VK_ESCAPE) && p.page != Page::List)
        Navigate(p, Page::List);
}

} // namespace

int main(int argc, char** argv)
{
    if (!fx::AppOpen(argc, argv))
        return fx::AppExitCode();
    Pocket pocket;
    fx::AppCallbacks callbacks;
    callbacks.frame = Frame;
    callbacks.tap = Tap;
    callbacks.key = Key;
    const int exitCode = fx::AppRun(callbacks, &pocket);
    for (HFONT font : {pocket.title, pocket.body, pocket.small})
        if (font != nullptr)
            DeleteObject(font);
    return exitCode;
}
