// Pellion: three pictures drifting over a backdrop and bouncing off the
// screen edges: the fox opaque, the flower at half strength, and the cloud
// through its own alpha plane. Every frame is composed in the back buffer and
// presented with Flip. A tap or the action key ends it.
#include "shell/shell.h"
#include "sprites/sprite.h"

// Constructed in this order before the program starts: the sprites draw
// their speeds from the never-seeded generator, so fox, cloud and flower get
// the same six speeds on every run.
fx::Image backdrop;
Sprite fox(false, 32);
Sprite cloud(true, 32);
Sprite flower(false, 16);

namespace demo {

const wchar_t className[] = L"Pellion";

void LoadPictures()
{
    shell::LoadPicture(backdrop, L"Resources\\back.jpg", 1.0, 1.0);
    shell::LoadPicture(fox.image, L"Resources\\fox.jpg", 1.0, 1.0);
    shell::LoadPicture(flower.image, L"Resources\\flower.jpg", 1.0, 1.0);
    shell::LoadPicture(cloud.image, L"Resources\\cloud.png", 1.5, 1.5);
}

void SetUp() {}

void Frame()
{
    // Not stretched: where the backdrop is smaller than the screen, the rest
    // of the back buffer keeps what the last frame left there.
    fx::DrawImage(backdrop, 0, 0, fx::DrawBackBuffer);
    fox.Draw();
    flower.Draw();
    cloud.Draw();
    fx::Flip();
    fox.Move();
    flower.Move();
    cloud.Move();
}

void StylusDown(int /*x*/, int /*y*/)
{
    shell::PostClose();
}

} // namespace demo
