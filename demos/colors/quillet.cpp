// Quillet: one photograph in four copies, two by two (plain, greyscale,
// hue-shifted and tinted), with a colour palette below them. A tap takes the
// colour shown at that point of the screen: the lower left copy takes its
// hue, the lower right its hue and saturation. A tap never ends the program;
// only the action key does. Everything is drawn straight onto the screen.
#include "shell/shell.h"

fx::Image plain;
fx::Image grey;
fx::Image hued;
fx::Image tinted;
fx::Image palette;

namespace {

void LoadFox(fx::Image& image)
{
    if (!fx::LoadImageW(image, shell::assetPath, 1.0, 1.0, InterpolationHintAveraging, fx::LoadWholePicture))
        shell::NoteMissingPicture(L"Resources\\fox.jpg");
}

} // namespace

namespace demo {

// The same class name as the sprite demo.
const wchar_t className[] = L"Pellion";

void LoadPictures()
{
    shell::BuildAssetPath(L"Resources\\fox.jpg");
    LoadFox(plain);
    LoadFox(grey);
    LoadFox(hued);
    LoadFox(tinted);
    shell::LoadPicture(palette, L"Resources\\palette.jpg", 1.0, 1.0);
}

void SetUp()
{
    fx::blendBlackWhite(grey);
}

void Frame()
{
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    fx::DrawImage(plain, 0, 0, fx::DrawScreen);
    fx::DrawImage(grey, screenWidth - grey.width, 0, fx::DrawScreen);
    fx::DrawImage(hued, 0, hued.height, fx::DrawScreen);
    fx::DrawImage(tinted, screenWidth - tinted.width, tinted.height, fx::DrawScreen);
    fx::DrawImage(palette, 0, 2 * plain.height, fx::DrawScreen);
}

void StylusDown(int x, int y)
{
    HDC screen = GetDC(nullptr);
    const COLORREF colour = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);

    // Both copies start again from the file, so filters never accumulate and
    // the same colour always gives the same copies.
    shell::BuildAssetPath(L"Resources\\fox.jpg");
    LoadFox(hued);
    LoadFox(tinted);
    fx::blendHue(hued, colour);
    fx::blendColor(tinted, colour);
    InvalidateRect(shell::window, nullptr, false);
}

} // namespace demo
