// velt_app_example: the application skeleton (velt/app.h) at work. A ball
// bounces over a backdrop; a tap moves it there, the arrow keys push it, the
// action key (Return on the desktop) ends the program.
//
//   velt_app_example                                  the desktop window, if any
//   velt_app_example --frames 60 --tap 30:120,160 --screenshot end.png
#include <velt/app.h>

namespace {

struct Ball {
    int x = 40;
    int y = 60;
    int dx = 2;
    int dy = 3;
    int size = 24;
};

void Frame(void* state, const fx::AppFrame& frame)
{
    Ball& ball = *static_cast<Ball*>(state);
    fx::FillColor(0, 0, frame.width, frame.height, fx::GetColor(0x00204060ul), 32, fx::DrawBackBuffer);
    fx::FillColor(ball.x, ball.y, ball.size, ball.size, fx::GetColor(0x00FFC040ul), 32, fx::DrawBackBuffer);
    ball.x += ball.dx;
    ball.y += ball.dy;
    if (ball.x < 0 || ball.x + ball.size > frame.width)
        ball.dx = -ball.dx;
    if (ball.y < 0 || ball.y + ball.size > frame.height)
        ball.dy = -ball.dy;
}

void Tap(void* state, fx::TapPhase phase, int x, int y)
{
    Ball& ball = *static_cast<Ball*>(state);
    if (phase != fx::TapPhase::Up) {
        ball.x = x - ball.size / 2;
        ball.y = y - ball.size / 2;
    }
}

void Key(void* state, unsigned key)
{
    Ball& ball = *static_cast<Ball*>(state);
    if (key == VK_LEFT || key == VK_RIGHT)
        ball.dx = key == VK_LEFT ? -2 : 2;
    if (key == VK_UP || key == VK_DOWN)
        ball.dy = key == VK_UP ? -3 : 3;
}

} // namespace

int main(int argc, char** argv)
{
    if (!fx::AppOpen(argc, argv))
        return fx::AppExitCode();
    Ball ball;
    fx::AppCallbacks callbacks;
    callbacks.frame = Frame;
    callbacks.tap = Tap;
    callbacks.key = Key;
    return fx::AppRun(callbacks, &ball);
}
