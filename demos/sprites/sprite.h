// Pellion's moving picture: a position, a picture, a speed in pixels per
// frame on each axis, and how it is drawn (through its alpha plane or not,
// at a constant alpha level 0..32).
#pragma once

#include <velt/velt.h>

struct Sprite {
    int x;
    int y;
    fx::Image image;
    int speedX;
    int speedY;
    bool useAlphaPlane;
    int alphaLevel;

    // The speeds are drawn here, speedX before speedY, so the order in which
    // sprites are constructed fixes which speeds each one gets.
    Sprite(bool useAlphaPlane, int alphaLevel);

    // Into the back buffer at (x, y), at the sprite's level.
    void Draw();
    // One step on a screen of the platform's size; a speed turns back once
    // the sprite touches or passes an edge. Positions are never clamped.
    void Move();
};
