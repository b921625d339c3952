#!/usr/bin/env python3
"""Drives the device test machine of scripts/test_device_vm.sh.

Boots qemu (software emulation) with the kernel and initramfs given, follows
the guest's console for its markers, takes screen dumps through the monitor
socket, injects the tap through the emulated tablet and compares what reached
the screens with the in-memory display's pictures. Exit status 0 when every
picture matched and every program ended well.
"""
import argparse
import json
import os
import socket
import subprocess
import sys
import time

from PIL import Image

SIDE = (240, 320)


def expand565(p):
    r, g, b = (p >> 11) & 31, (p >> 5) & 63, p & 31
    return ((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2))


class Monitor:
    def __init__(self, path, deadline):
        while True:
            try:
                self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                self.sock.connect(path)
                break
            except OSError:
                if time.time() > deadline:
                    raise SystemExit("device_vm: the emulator's monitor socket never came up")
                time.sleep(0.1)
        self.file = self.sock.makefile("rw")
        self.file.readline()  # greeting
        self.command("qmp_capabilities")

    def command(self, name, **arguments):
        message = {"execute": name}
        if arguments:
            message["arguments"] = arguments
        self.file.write(json.dumps(message) + "\n")
        self.file.flush()
        while True:
            reply = json.loads(self.file.readline())
            if "return" in reply:
                return reply["return"]
            if "error" in reply:
                raise SystemExit("device_vm: monitor %s failed: %s" % (name, reply["error"]))


class Console:
    def __init__(self, path):
        self.path = path
        self.seen = ""

    def wait_for(self, marker, deadline, machine):
        while True:
            if os.path.exists(self.path):
                with open(self.path, "r", errors="replace") as f:
                    self.seen = f.read()
            at = self.seen.find(marker)
            if at >= 0:
                return self.seen[at:].split("\n", 1)[0].strip()
            if machine.poll() is not None or time.time() > deadline:
                sys.stderr.write(self.seen[-3000:])
                raise SystemExit("device_vm: no \"%s\" from the guest" % marker)
            time.sleep(0.05)


def differences(screen, reference):
    """Pixels of the reference (240 x 320 at the screen's origin) that differ."""
    want = reference.convert("RGB").load()
    got = screen.convert("RGB").load()
    count = 0
    first = None
    for y in range(SIDE[1]):
        for x in range(SIDE[0]):
            if got[x, y] != want[x, y]:
                count += 1
                first = first or (x, y, got[x, y], want[x, y])
    return count, first


def dump(monitor, work, name):
    path = os.path.join(work, name + ".ppm")
    monitor.command("screendump", filename=path)
    return Image.open(path)


def wait_for_screen(monitor, work, name, reference, seconds):
    """Takes screen dumps until the screen shows the reference."""
    deadline = time.time() + seconds
    while True:
        screen = dump(monitor, work, name)
        count, first = differences(screen, reference)
        if count == 0:
            return screen
        if time.time() > deadline:
            print("FAIL %s: %d pixels differ, first %s" % (name, count, first))
            return None
        time.sleep(0.2)


def main():
    parser = argparse.ArgumentParser()
    for option in ("work", "kernel", "initrd", "disk", "pellion", "quillet-before", "quillet-after", "tap"):
        parser.add_argument("--" + option, required=True)
    args = parser.parse_args()
    work = args.work
    serial = os.path.join(work, "console.log")
    qmp = os.path.join(work, "monitor.sock")
    machine = subprocess.Popen([
        "qemu-system-x86_64", "-accel", "tcg", "-m", "512", "-smp", "1", "-vga", "std", "-display", "none",
        "-no-reboot", "-kernel", args.kernel, "-initrd", args.initrd,
        "-append", "console=ttyS0 quiet panic=-1",
        "-serial", "file:" + serial, "-qmp", "unix:%s,server=on,wait=off" % qmp,
        "-device", "virtio-tablet-pci",
        "-drive", "file=%s,format=raw,if=virtio" % args.disk,
    ], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    failures = []
    try:
        deadline = time.time() + 400
        monitor = Monitor(qmp, deadline)
        console = Console(serial)
        started = time.time()

        # Pellion on DRM: the screen during the last frame's linger.
        console.wait_for("VELT-SHOWN pellion-drm", deadline, machine)
        pellion = Image.open(args.pellion)
        if wait_for_screen(monitor, work, "pellion_drm", pellion, 3) is None:
            failures.append("Pellion on DRM")
        else:
            print("ok   Pellion on DRM: the screen dump matches the in-memory picture")

        # Pellion on the framebuffer: its visible page, read in the guest.
        line = console.wait_for("VELT-FB", deadline, machine)
        print("     framebuffer in the guest: " + line)
        fields = line.split()
        stride, bpp = int(fields[1]), int(fields[2])
        # Where red, green and blue sit, as vfb declares them: at 16 bits
        # red is in the low bits (BGR565), at 32 bits XRGB8888.
        shifts = (0, 5, 11) if bpp == 16 else (16, 8, 0)

        # Quillet on DRM: the first picture, a tap through the tablet, the
        # picture the tap makes, then the action key ends it.
        console.wait_for("VELT-STARTED quillet", deadline, machine)
        screen = wait_for_screen(monitor, work, "quillet_before", Image.open(args.quillet_before), 60)
        if screen is None:
            failures.append("Quillet's first picture on DRM")
        else:
            width, height = screen.size
            x, y = (int(v) for v in args.tap.split(","))
            raw_x = round(x * 32767 / (width - 1))
            raw_y = round(y * 32767 / (height - 1))
            monitor.command("input-send-event", events=[
                {"type": "abs", "data": {"axis": "x", "value": raw_x}},
                {"type": "abs", "data": {"axis": "y", "value": raw_y}},
                {"type": "btn", "data": {"down": True, "button": "left"}}])
            monitor.command("input-send-event", events=[
                {"type": "btn", "data": {"down": False, "button": "left"}}])
            if wait_for_screen(monitor, work, "quillet_after", Image.open(args.quillet_after), 30) is None:
                failures.append("Quillet after a tap on DRM")
            else:
                print("ok   Quillet on DRM: a tap at %d,%d gives the in-memory picture" % (x, y))
        monitor.command("send-key", keys=[{"type": "qcode", "data": "ret"}])

        # SIGTERM: the console's screen before, velt's while it runs, and the
        # console's again after (a blinking cursor may differ).
        console.wait_for("VELT-BEFORE-TERM", deadline, machine)
        before = dump(monitor, work, "console_before")
        console.wait_for("VELT-RUNNING-TERM", deadline, machine)
        running = dump(monitor, work, "pellion_running")
        line = console.wait_for("VELT-AFTER-TERM", deadline, machine)
        after = dump(monitor, work, "console_after")
        changed_running, _ = differences(running, before)
        changed_after, _ = differences(after, before)
        if line.split()[-1] != "143" or changed_running < 1000 or changed_after > 200:
            print("FAIL SIGTERM: exit %s, %d pixels of velt's screen shown while running, %d differ from the "
                  "console after" % (line.split()[-1], changed_running, changed_after))
            failures.append("the console after SIGTERM")
        else:
            print("ok   SIGTERM ends Pellion on DRM and the console's screen comes back")
        line = console.wait_for("VELT-FB-RESTORED", deadline, machine)
        _, depth, running, restored = line.split()
        if running != "16" or restored != depth:
            print("FAIL SIGTERM on the framebuffer: %s bits per pixel before, %s while running, %s after"
                  % (depth, running, restored))
            failures.append("the framebuffer settings after SIGTERM")
        else:
            print("ok   SIGTERM on the framebuffer gives back its %s bits per pixel" % depth)
        console.wait_for("VELT-DONE", deadline, machine)
        machine.wait(timeout=max(5, deadline - time.time()))

        for exit_line in [l for l in console.seen.splitlines() if l.startswith("VELT-EXIT")]:
            if not exit_line.endswith(" 0"):
                failures.append(exit_line)

        with open(args.disk, "rb") as f:
            data = f.read(stride * SIDE[1])
        frame = Image.new("RGB", SIDE)
        pixels = frame.load()
        if bpp not in (16, 32) or len(data) < stride * SIDE[1]:
            count, first = -1, "a framebuffer of %d bits per pixel" % bpp
        else:
            for y in range(SIDE[1]):
                for x in range(SIDE[0]):
                    if bpp == 16:
                        at = y * stride + 2 * x
                        v = data[at] | data[at + 1] << 8
                        r, g, b = ((v >> s) & m for s, m in zip(shifts, (31, 63, 31)))
                        pixels[x, y] = expand565(r << 11 | g << 5 | b)
                    else:
                        at = y * stride + 4 * x
                        v = int.from_bytes(data[at:at + 4], "little")
                        pixels[x, y] = tuple((v >> s) & 255 for s in shifts)
            count, first = differences(frame, pellion)
        if count:
            print("FAIL Pellion on the framebuffer: %d pixels differ, first %s" % (count, first))
            failures.append("Pellion on the framebuffer")
        else:
            print("ok   Pellion on the framebuffer (%d bits per pixel): its memory matches the in-memory picture"
                  % bpp)
        print("guest time from boot to power-off: %.1f s" % (time.time() - started))
    finally:
        if machine.poll() is None:
            machine.kill()
            machine.wait()
    if failures:
        with open(serial, errors="replace") as f:
            sys.stderr.write(f.read()[-4000:])
        print("device VM test failed: " + "; ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
