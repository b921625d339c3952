// Torvane: the 3D box transition over and over. The fox in one random box
// turns about the horizontal axis into the flower in another, the program
// waits half a second, and the flower turns about the vertical axis back into
// the fox in a new box; then it waits again. One frame is that whole cycle,
// about 2.4 seconds, during which no message is handled: a tap or the action
// key ends the program when the cycle is over.
#include "shell/shell.h"

#include <algorithm>
#include <cstring>
#include <utility>

fx::Image fox;
fx::Image flower;
fx::Image cloud; // loaded with the others, never shown
fx::Image backdrop;
// Read as (x, y, width, height) in screen pixels, as RotateImage reads them.
tagRECT boxA = {}; // the flower's box, new in every cycle
tagRECT boxB = {}; // the fox's box, carried from one cycle to the next

namespace {

// Each box reseeds the generator from the tick count, so boxes drawn in the
// same millisecond are equal; the cycle's own timing keeps them apart.
void RandomBox(tagRECT& box)
{
    PlatformSrand(GetTickCount());
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    box.left = shell::RandomBetween(-50, screenWidth - 100);
    box.top = shell::RandomBetween(-50, screenHeight - 100);
    box.right = shell::RandomBetween(50, 200);
    box.bottom = shell::RandomBetween(50, 200);
}

// Spins on the effects' clock; the difference is taken modulo 2^32, so a
// clock that wraps during the wait is harmless.
void WaitMs(unsigned short ms)
{
    const std::uint32_t start = timeGetTime();
    while (timeGetTime() - start < ms) {
    }
}

// RotateImage copies a whole screen of pixels at the screen's row pitch from
// the backdrop on every frame. A backdrop of any other size (missing, smaller
// or larger than the screen) is put onto a black picture of the screen's size
// first, so that nothing is read past the picture and its rows line up.
void FitBackdropToScreen()
{
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    if (backdrop.pixels != nullptr && backdrop.width == screenWidth && backdrop.height == screenHeight)
        return;
    fx::Image screenSized;
    fx::CreateImage(screenSized, screenWidth, screenHeight, false);
    fx::FillColor(screenSized, 0x0000);
    if (backdrop.pixels != nullptr && backdrop.width > 0 && backdrop.height > 0) {
        const int columns = std::min(backdrop.width, screenWidth);
        const int rows = std::min(backdrop.height, screenHeight);
        for (int row = 0; row < rows; ++row)
            std::memcpy(screenSized.pixels + static_cast<std::size_t>(row) * screenWidth,
                        backdrop.pixels + static_cast<std::size_t>(row) * backdrop.width,
                        static_cast<std::size_t>(columns) * sizeof(unsigned short));
    }
    backdrop = std::move(screenSized);
}

} // namespace

namespace demo {

const wchar_t className[] = L"Torvane";

void LoadPictures()
{
    shell::LoadPicture(fox, L"Resources\\fox.jpg", 1.0, 1.0);
    shell::LoadPicture(flower, L"Resources\\flower.jpg", 1.0, 1.0);
    shell::LoadPicture(cloud, L"Resources\\cloud.png", 1.0, 1.0);
    shell::LoadPicture(backdrop, L"Resources\\back.jpg", 1.0, 1.0);
}

void SetUp()
{
    FitBackdropToScreen();
    // Straight onto the screen, so the backdrop shows before the first turn.
    fx::DrawImage(backdrop, 0, 0, fx::DrawScreen);
    RandomBox(boxB);
}

void Frame()
{
    RandomBox(boxA);
    // The flower comes down from the top face.
    fx::RotateImage(fox, boxB, flower, boxA, backdrop, 90, 700, fx::Effect3DHorizontalAxis, nullptr);
    WaitMs(500);
    RandomBox(boxB);
    // The fox comes in from the left.
    fx::RotateImage(flower, boxA, fox, boxB, backdrop, 90, 700, fx::Effect3DVerticalAxis, nullptr);
    WaitMs(500);
}

void StylusDown(int /*x*/, int /*y*/)
{
    shell::PostClose();
}

} // namespace demo
