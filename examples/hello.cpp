// velt_hello: starts velt on the in-memory display, draws one frame into the
// back buffer, presents it, and writes what the screen shows to a PNG.
//
//   velt_hello [out.png]        (default: velt_hello.png)
#include <velt/platform_control.h>
#include <velt/velt.h>

#include <cstdio>
#include <string>

namespace {

LRESULT WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT)
        return 0;
    return DefWindowProcW(window, message, wParam, lParam);
}

// A picture made in code: a colour wheel-like gradient with a soft round
// alpha plane, so that the frame shows opaque, constant-level and
// alpha-plane drawing side by side.
void MakeBall(fx::Image& ball, int size)
{
    fx::CreateImage(ball, size, size, true);
    const int centre = size / 2;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float fx = static_cast<float>(x) / static_cast<float>(size - 1);
            const float fy = static_cast<float>(y) / static_cast<float>(size - 1);
            ball.pixels[y * size + x] = fx::GetColor(fx, fy, 1.0f - fx * fy);
            const int dx = x - centre;
            const int dy = y - centre;
            const int d2 = dx * dx + dy * dy;
            const int r2 = centre * centre;
            // Level 32 inside, fading to 0 over the outer fifth of the radius.
            int level = d2 >= r2 ? 0 : (r2 - d2) * 32 * 5 / r2;
            ball.alpha[y * size + x] = static_cast<unsigned char>(level > 32 ? 32 : level);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::string output = argc > 1 ? argv[1] : "velt_hello.png";
    plat::ConfigureDisplay(plat::CurrentDisplay(), plat::Backend::Memory);

    WNDCLASSW windowClass = {};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"VeltHello";
    if (RegisterClassW(&windowClass) == 0)
        return 1;
    HWND window = CreateWindowExW(WS_EX_TOPMOST, L"VeltHello", L"", WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                                  GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, windowClass.hInstance, nullptr);
    if (window == nullptr || !fx::GraphInitFullscreen(window)) {
        std::fprintf(stderr, "velt_hello: the display could not be started\n");
        return 1;
    }

    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);

    // Backdrop: horizontal bands of blue to teal.
    for (int band = 0; band < 8; ++band) {
        const float t = static_cast<float>(band) / 7.0f;
        fx::FillColor(0, band * height / 8, width, height / 8 + 1, fx::GetColor(0.1f, 0.2f + 0.5f * t, 0.6f), 32,
                      fx::DrawBackBuffer);
    }
    // A blended panel across the middle.
    fx::FillColor(width / 8, height / 3, width * 3 / 4, height / 3, 0xFFFF, 12, fx::DrawBackBuffer);

    fx::Image ball;
    MakeBall(ball, width / 3);
    fx::DrawImage(ball, width / 12, height / 10, fx::DrawBackBuffer); // opaque
    fx::DrawImage(ball, width - ball.width - width / 12, height / 10, 16, fx::DrawBackBuffer); // half transparent
    fx::DrawImage(ball, (width - ball.width) / 2, height / 2, fx::DrawAlphaPlane | fx::DrawBackBuffer); // alpha plane
    fx::DrawImage(ball, -ball.width / 2, height - ball.width / 2, ball.width, ball.width,
                  fx::DrawAlphaPlane | fx::DrawBackBuffer); // clipped

    fx::Flip();
    const bool saved = plat::SaveScreenPng(output);
    fx::GraphRelease();
    DestroyWindow(window);
    if (!saved) {
        std::fprintf(stderr, "velt_hello: could not write %s\n", output.c_str());
        return 1;
    }
    std::printf("velt_hello: wrote %s (%dx%d)\n", output.c_str(), width, height);
    return 0;
}
