// A program built against the installed velt: it must find the headers and
// link the library without anything from the source tree.
#include <velt/velt.h>

#include <cstdio>

int main()
{
    fx::Image image;
    fx::CreateImage(image, 4, 3, true);
    image.pixels[11] = fx::GetColor(0x00FF8000ul);
    const bool ok = image.width == 4 && image.height == 3 && fx::GetColor(0x00FFFFFFul) == 0xFFFF &&
                    image.pixels[11] == 0xFC00 && fx_impl::Color565To8888(0xFFFF) == 0x00F8FCF8ul;
    std::printf("consumer: %s\n", ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}
