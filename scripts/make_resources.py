#!/usr/bin/python3
"""Makes the demo programs' pictures.

    scripts/make_resources.py            writes demos/Resources and demos/vga/Resources
    scripts/make_resources.py icons      writes demos/icons from the pictures there

The icons (one per program, in the sizes a desktop's icon theme asks for)
are made from the 480 x 640 set, so they show the demos' own pictures.

Two sets are made: one for a 240 x 320 screen (demos/Resources) and one with
every picture at twice the size for a 480 x 640 screen (demos/vga/Resources),
because the demos load their pictures unscaled and the backdrop is meant to
cover the whole screen.

The photographs come from Debian packages (see demos/Resources/SOURCES.md for
their authors and licences). When a package is not installed, its .deb is
fetched with `apt-get download` into a scratch folder and unpacked there; the
package is not installed. The cloud and the palette are drawn here.

Needs Debian's python3-pil (run with /usr/bin/python3).
"""

import colorsys
import math
import os
import subprocess
import sys
import tempfile

from PIL import Image, ImageDraw, ImageOps

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# (package, path inside the package) of each photograph.
SOURCES = {
    "back": ("mate-backgrounds", "usr/share/backgrounds/mate/nature/Dune.jpg"),
    "flower": ("mate-backgrounds", "usr/share/backgrounds/mate/nature/Garden.jpg"),
    "fox": ("python3-skimage", "usr/lib/python3/dist-packages/skimage/data/chelsea.png"),
}

# Crop boxes (left, top, right, bottom) in the source pictures' own pixels,
# chosen by eye: the dune grass under the sky, the marigold's head, the
# cat's face.
CROPS = {
    "back": (446, 0, 1234, 1050),
    "flower": (1060, 280, 2380, 1600),
    "fox": (40, 30, 400, 300),
}


def source_file(name, scratch):
    package, inner = SOURCES[name]
    installed = "/" + inner
    if os.path.exists(installed):
        return installed
    unpacked = os.path.join(scratch, package)
    if not os.path.isdir(unpacked):
        subprocess.run(["apt-get", "download", package], cwd=scratch, check=True,
                       stdout=subprocess.DEVNULL)
        debs = [f for f in os.listdir(scratch) if f.startswith(package + "_") and f.endswith(".deb")]
        if not debs:
            sys.exit("make_resources: could not fetch " + package)
        subprocess.run(["dpkg-deb", "-x", os.path.join(scratch, debs[0]), unpacked], check=True)
    return os.path.join(unpacked, inner)


def photo(name, size, scratch):
    picture = Image.open(source_file(name, scratch)).convert("RGB")
    return picture.crop(CROPS[name]).resize(size, Image.LANCZOS)


def cloud(width, height):
    """A white cloud with a soft edge: the union of round puffs, each fading
    out over a few pixels at its rim, so the alpha channel has every level
    from clear to solid."""
    # Puffs as (centre x, centre y, radius), in units of the picture's width.
    puffs = [(0.17, 0.40, 0.13), (0.34, 0.30, 0.19), (0.56, 0.24, 0.22),
             (0.77, 0.36, 0.16), (0.88, 0.47, 0.10), (0.50, 0.43, 0.20),
             (0.28, 0.47, 0.12), (0.70, 0.47, 0.13)]
    picture = Image.new("RGBA", (width, height))
    pixels = picture.load()
    edge = 0.05  # width of the soft rim, in units of the picture's width
    for y in range(height):
        for x in range(width):
            u = (x + 0.5) / width
            v = (y + 0.5) / width
            cover = 0.0
            for (cx, cy, r) in puffs:
                inside = (r - math.hypot(u - cx, v - cy)) / edge
                cover = max(cover, min(max(inside, 0.0), 1.0))
            alpha = cover * cover * (3 - 2 * cover)
            # Lit from above: white on top, a cool grey underneath.
            depth = (y + 0.5) / height
            shade = 1.0 - 0.30 * max(depth - 0.30, 0.0) / 0.70
            red = int(255 * shade * 0.96)
            green = int(255 * shade * 0.97)
            blue = int(255 * min(shade * 1.04, 1.0))
            pixels[x, y] = (red, green, blue, int(round(alpha * 255)))
    return picture


def palette(width, height):
    """Hues across, brightness down: pale tints on top, full colour, then
    darker towards black at the bottom; a strip of greys at the right edge."""
    picture = Image.new("RGB", (width, height))
    pixels = picture.load()
    grey_strip = max(width // 12, 4)
    hue_width = width - grey_strip
    pale_rows = height // 4
    for y in range(height):
        for x in range(width):
            if x >= hue_width:
                level = 1.0 - y / (height - 1)
                pixels[x, y] = tuple(int(round(255 * level)) for _ in range(3))
                continue
            hue = x / hue_width
            if y < pale_rows:
                saturation = 0.15 + 0.85 * y / pale_rows
                value = 1.0
            else:
                saturation = 1.0
                value = 1.0 - 0.9 * (y - pale_rows) / (height - 1 - pale_rows)
            r, g, b = colorsys.hsv_to_rgb(hue, saturation, value)
            pixels[x, y] = (int(round(255 * r)), int(round(255 * g)), int(round(255 * b)))
    return picture


def save_jpeg(picture, path):
    picture.save(path, "JPEG", quality=92, subsampling=0, optimize=True)


def make_set(folder, zoom, scratch):
    os.makedirs(folder, exist_ok=True)
    screen_w, screen_h = 240 * zoom, 320 * zoom
    # Half the screen wide: the colour demo sets two copies side by side.
    fox_w, fox_h = 120 * zoom, 90 * zoom
    save_jpeg(photo("back", (screen_w, screen_h), scratch), os.path.join(folder, "back.jpg"))
    save_jpeg(photo("fox", (fox_w, fox_h), scratch), os.path.join(folder, "fox.jpg"))
    save_jpeg(photo("flower", (80 * zoom, 80 * zoom), scratch), os.path.join(folder, "flower.jpg"))
    cloud(64 * zoom, 40 * zoom).save(os.path.join(folder, "cloud.png"), optimize=True)
    # The colour demo puts the palette under a grid two fox pictures high.
    save_jpeg(palette(screen_w, screen_h - 2 * fox_h), os.path.join(folder, "palette.jpg"))


ICON_SIZES = (32, 48, 64, 128)


def rounded(picture):
    """The picture with rounded corners (clear outside), as desktop icons are."""
    size = picture.size[0]
    mask = Image.new("L", (size * 4, size * 4), 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, size * 4 - 1, size * 4 - 1), radius=size * 4 // 6, fill=255)
    picture = picture.convert("RGBA")
    picture.putalpha(mask.resize((size, size), Image.LANCZOS))
    return picture


def square(picture, size):
    """The middle square of a picture, at size x size."""
    w, h = picture.size
    side = min(w, h)
    left, top = (w - side) // 2, (h - side) // 2
    return picture.crop((left, top, left + side, top + side)).resize((size, size), Image.LANCZOS)


def icon_pellion(pictures, n):
    """Sprites over the backdrop: the flower half clear, the fox, the cloud."""
    icon = square(pictures["back"], n).convert("RGBA")
    flower = pictures["flower"].resize((n * 9 // 20, n * 9 // 20), Image.LANCZOS).convert("RGBA")
    flower.putalpha(160)
    icon.alpha_composite(flower, (n // 2, n * 9 // 20))
    fox = pictures["fox"].resize((n * 11 // 20, n * 33 // 80), Image.LANCZOS).convert("RGBA")
    icon.alpha_composite(fox, (n // 12, n * 11 // 20))
    cloud = pictures["cloud"].resize((n * 3 // 4, n * 15 // 32), Image.LANCZOS)
    icon.alpha_composite(cloud, (n // 8, 0))
    return icon


def icon_torvane(pictures, n):
    """A picture turning into another: the fox above the diagonal, the flower
    below it, a light seam between them."""
    fox = square(pictures["fox"], n)
    flower = square(pictures["flower"], n)
    mask = Image.new("L", (n, n), 0)
    ImageDraw.Draw(mask).polygon([(n, 0), (n, n), (0, n)], fill=255)
    icon = Image.composite(flower, fox, mask).convert("RGBA")
    ImageDraw.Draw(icon).line([(n, 0), (0, n)], fill=(255, 255, 255, 255), width=max(1, n // 24))
    return icon


def icon_quillet(pictures, n):
    """The fox four times: as it is, grey, hue-shifted and tinted."""
    half = n // 2
    fox = square(pictures["fox"], half)
    grey = ImageOps.grayscale(fox).convert("RGB")
    h, s, v = fox.convert("HSV").split()
    shifted = Image.merge("HSV", (h.point(lambda x: (x + 110) % 256), s, v)).convert("RGB")
    tinted = Image.blend(grey, Image.new("RGB", fox.size, (40, 120, 230)), 0.35)
    icon = Image.new("RGBA", (n, n))
    for picture, place in ((fox, (0, 0)), (grey, (half, 0)), (shifted, (0, half)), (tinted, (half, half))):
        icon.paste(picture, place)
    return icon


def icon_transitions(pictures, n):
    """One picture pushing the other out: the flower coming in over the fox."""
    fox = square(pictures["fox"], n)
    flower = square(pictures["flower"], n)
    icon = fox.copy()
    cut = n * 3 // 8
    icon.paste(fox.crop((n - cut, 0, n, n)), (0, 0))
    icon.paste(flower.crop((0, 0, n - cut, n)), (cut, 0))
    icon = icon.convert("RGBA")
    ImageDraw.Draw(icon).line([(cut, 0), (cut, n)], fill=(255, 255, 255, 255), width=max(1, n // 24))
    return icon


ICONS = {
    "pellion": icon_pellion,
    "torvane": icon_torvane,
    "quillet": icon_quillet,
    "transitions": icon_transitions,
}


def make_icons():
    source = os.path.join(ROOT, "demos", "vga", "Resources")
    pictures = {name: Image.open(os.path.join(source, name + ext))
                for name, ext in (("back", ".jpg"), ("fox", ".jpg"), ("flower", ".jpg"), ("cloud", ".png"))}
    pictures = {name: p.convert("RGBA" if name == "cloud" else "RGB") for name, p in pictures.items()}
    folder = os.path.join(ROOT, "demos", "icons")
    os.makedirs(folder, exist_ok=True)
    for name, draw in ICONS.items():
        # Drawn once large and reduced, so every size shows the same scene.
        large = rounded(draw(pictures, 512))
        for size in ICON_SIZES:
            large.resize((size, size), Image.LANCZOS).save(
                os.path.join(folder, "%s-%d.png" % (name, size)), optimize=True)
    print("make_resources: wrote demos/icons")


def main():
    if sys.argv[1:] == ["icons"]:
        make_icons()
        return
    with tempfile.TemporaryDirectory() as scratch:
        make_set(os.path.join(ROOT, "demos", "Resources"), 1, scratch)
        make_set(os.path.join(ROOT, "demos", "vga", "Resources"), 2, scratch)
    print("make_resources: wrote demos/Resources and demos/vga/Resources")


if __name__ == "__main__":
    main()
