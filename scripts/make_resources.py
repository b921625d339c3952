#!/usr/bin/python3
"""Makes the demo programs' pictures.

    scripts/make_resources.py            writes demos/Resources and demos/vga/Resources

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

from PIL import Image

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


def main():
    with tempfile.TemporaryDirectory() as scratch:
        make_set(os.path.join(ROOT, "demos", "Resources"), 1, scratch)
        make_set(os.path.join(ROOT, "demos", "vga", "Resources"), 2, scratch)
    print("make_resources: wrote demos/Resources and demos/vga/Resources")


if __name__ == "__main__":
    main()
