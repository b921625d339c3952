/*
 * Speeds are drawn at construction, Draw paints into the back buffer, and Move bounces the sprite
 * within the platform's screen size.
 */
#include "sprites/sprite.h"

#include "shell/shell.h"

// RandomBetween(1, 5) truncates 1 + 4r/32767, so speeds land in 1..4, and 5 only when r is 32767.
Sprite::Sprite(bool useAlphaPlane, int alphaLevel)
    : x(0), y(0), image(), speedX(shell::RandomBetween(1, 5)), speedY(shell::RandomBetween(1, 5)),
      useAlphaPlane(useAlphaPlane), alphaLevel(alphaLevel)
{
}

void Sprite::Draw()
{
    fx::DrawImage(image, x, y, alphaLevel, useAlphaPlane ? fx::DrawAlphaPlane | fx::DrawBackBuffer : fx::DrawBackBuffer);
}

void Sprite::Move()
{
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    x += speedX;
    y += speedY;
    // The edge test comes after the step, so a sprite may stand past an edge until its reversed
    // speed brings it back.
    if (x <= 0 || x >= screenWidth - image.width)
        speedX = -speedX;
    if (y <= 0 || y >= screenHeight - image.height)
        speedY = -speedY;
}
