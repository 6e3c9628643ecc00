#!/usr/bin/python3
"""A drag-pan in the real program as a user makes it, timed from outside the program.

On an X server of its own (Xvfb, 1920x1080, with openbox), the program opens a 7000 x 7000 JPEG,
fitted; the zoom box is set to 100 %; then the mouse (xdotool) goes down on the picture, makes
many small moves at a steady pace and comes up. A frame is a change of the view's own X window,
seen by an X client of this script through the server's DAMAGE extension, timed by the server
(milliseconds on the clock this script reads): the frames a user sees, whatever drew them. It
reports the frames per second while the pointer moves, the gaps between frames (median, 90th
percentile, largest) and how long after the last move the last frame came; besides, the frames
that cover 90 % of the view or more (full frames) and their rate, and the frames per move (the
rest are small parts of the view drawn on their own, such as an overlay or a cursor). With
--imagej, ImageJ pans the same picture the same way (View 100%, the hand tool). The program runs
pinned to one core (--core, 7 unless told); the X server and the window manager are not pinned,
as in the view benchmark.

With --detail, each run's frames under 90 % are listed: when (ms after the first move), how long
after the previous frame, how much of the view, and their rectangles.

Usage: bench/view/drag.py [--core N] [--bin DIR] [--moves N] [--interval MS] [--imagej] [--runs N] [--detail]
"""

import argparse
import ctypes
import os
import re
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BIN = os.path.join(ROOT, "build", "bench", "bin")
SIDE = 7000
FULL = 0.9  # a frame covering this share of the view or more is a new picture of it


def write_picture(path):
    # The view benchmark's picture, as a JPEG file.
    import cv2
    import numpy as np
    y, x = np.mgrid[0:SIDE, 0:SIDE]
    bgr = np.dstack([((x ^ y) >> 3) & 255, (y // 7) & 255, (x // 7) & 255]).astype(np.uint8)
    cv2.imwrite(path, bgr, [cv2.IMWRITE_JPEG_QUALITY, 90])


class Screen:
    """Xvfb with openbox; DISPLAY names it in self.env."""

    def __init__(self, env):
        self.server = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        number = self.server.stdout.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.env = dict(env, DISPLAY=":" + number)
        self.manager = subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(200):
            out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env, capture_output=True,
                                 text=True).stdout
            if "window id" in out:
                break
            time.sleep(0.05)

    def xdo(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.env, check=True, capture_output=True)

    def close(self):
        for p in (self.manager, self.server):
            p.terminate()
            try:
                p.wait(10)
            except subprocess.TimeoutExpired:
                p.kill()


def windows(screen, top):
    """The window tree under top: (id, depth, x, y, width, height) with root coordinates."""
    out = subprocess.run(["xwininfo", "-tree", "-id", top], env=screen.env, capture_output=True, text=True).stdout
    found = []
    for line in out.splitlines():
        m = re.match(r"^(\s*)(0x[0-9a-f]+) .*?(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)\s*$", line)
        if m:
            found.append((m.group(2), len(m.group(1)), int(m.group(5)), int(m.group(6)), int(m.group(3)), int(m.group(4))))
    return found


def origin(screen, window):
    """A window's upper-left corner in root coordinates."""
    out = subprocess.run(["xwininfo", "-id", window], env=screen.env, capture_output=True, text=True).stdout
    x = re.search(r"Absolute upper-left X:\s+(-?\d+)", out)
    y = re.search(r"Absolute upper-left Y:\s+(-?\d+)", out)
    return int(x.group(1)), int(y.group(1))


def wait_window(screen, pattern, seconds=60):
    """The id of the first shown top-level window whose name matches, or None."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        out = subprocess.run(["xwininfo", "-root", "-tree"], env=screen.env, capture_output=True, text=True).stdout
        for line in out.splitlines():
            m = re.match(r'^\s*(0x[0-9a-f]+) "([^"]*)"', line)
            if m and re.search(pattern, m.group(2)):
                return m.group(1)
        time.sleep(0.1)
    return None


def view_window(screen, top, least=300):
    """The deepest window under top at least least pixels a side: what shows the picture."""
    best = None
    for w in windows(screen, top):
        if w[4] >= least and w[5] >= least and (best is None or w[1] > best[1]):
            best = w
    return best


def covered(screen, window):
    """Whether the picture fills the window's left and right edges (not a fitted square)."""
    wid, _, _, _, width, height = window
    out = subprocess.run(["import", "-window", wid, "-crop", f"2x{height}+0+0", "-depth", "8", "rgb:-"],
                         env=screen.env, capture_output=True).stdout
    return len(out) > 0 and sum(out) > len(out) * 8


class Frames:
    """The server's DAMAGE reports on one window, timed by the server, each with its rectangle:
    one frame per group of reports less than 3 ms apart (a frame drawn in several pieces)."""

    def __init__(self, display, window):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.damage = ctypes.CDLL("libXdamage.so.1")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        for f in ("XPending", "XConnectionNumber", "XFlush", "XCloseDisplay"):
            getattr(self.x11, f).argtypes = [ctypes.c_void_p]
        self.x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        self.damage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                                      ctypes.POINTER(ctypes.c_int)]
        self.damage.XDamageCreate.restype = ctypes.c_ulong
        self.damage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        self.display = self.x11.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError("cannot open " + display)
        base, error = ctypes.c_int(), ctypes.c_int()
        if not self.damage.XDamageQueryExtension(self.display, ctypes.byref(base), ctypes.byref(error)):
            raise RuntimeError("the X server has no DAMAGE extension")
        self.notify = base.value
        self.damage.XDamageCreate(self.display, int(window, 16), 0)  # raw rectangles
        self.x11.XFlush(self.display)
        self.reports = []  # (time, x, y, width, height, window width, window height)
        self.stop = False
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _run(self):
        event = ctypes.create_string_buffer(192)
        fd = self.x11.XConnectionNumber(self.display)
        while not self.stop:
            if not self.x11.XPending(self.display):
                select.select([fd], [], [], 0.05)
                continue
            self.x11.XNextEvent(self.display, event)
            raw = event.raw
            # XDamageNotifyEvent on x86-64: type at 0, the server's timestamp at 56, the damaged
            # XRectangle (short x, y; unsigned short width, height) at 64, the window's at 72.
            if int.from_bytes(raw[0:4], "little") == self.notify:
                t = int.from_bytes(raw[56:64], "little")
                x, y = (int.from_bytes(raw[i:i + 2], "little", signed=True) for i in (64, 66))
                w, h, gw, gh = (int.from_bytes(raw[i:i + 2], "little") for i in (68, 70, 76, 78))
                self.reports.append((t, x, y, w, h, gw, gh))

    def close(self):
        self.stop = True
        self.thread.join()
        self.x11.XCloseDisplay(self.display)

    def frames(self):
        """The frames: [first report's time, last report's time, rectangles (x, y, w, h)]."""
        out = []
        for t, x, y, w, h, _, _ in self.reports:
            if not out or t - out[-1][1] >= 3:
                out.append([t, t, []])
            out[-1][1] = t
            out[-1][2].append((x, y, w, h))
        return out


def cover(rects, width, height):
    """The share of a width x height window that the union of the rectangles covers."""
    boxes = []
    for x, y, w, h in rects:
        x0, y0, x1, y1 = max(x, 0), max(y, 0), min(x + w, width), min(y + h, height)
        if x0 < x1 and y0 < y1:
            boxes.append((x0, y0, x1, y1))
    edges = sorted({e for b in boxes for e in (b[1], b[3])})
    area = 0
    for top, bottom in zip(edges, edges[1:]):
        # The rows top..bottom cut no box: the union of the spans of those that hold them.
        length, reach = 0, 0
        for x0, x1 in sorted((b[0], b[2]) for b in boxes if b[1] <= top and b[3] >= bottom):
            if x1 > reach:
                length += x1 - max(x0, reach)
                reach = x1
        area += length * (bottom - top)
    return area / (width * height)


def drag(screen, window, moves, interval_ms):
    """Mouse down on the window's centre, moves of (3, 2) pixels every interval, up; the
    monotonic times (ms) of the first and the last move."""
    _, _, x, y, w, h = window
    steps = []
    for _ in range(moves):
        steps += ["mousemove_relative", "--", "-3", "-2", "sleep", f"{interval_ms / 1000.0:.4f}"]
    screen.xdo("mousemove", "--sync", x + w // 2 + 300, y + h // 2 + 200)
    time.sleep(0.3)
    begin = time.monotonic() * 1000.0
    subprocess.run(["xdotool", "mousedown", "1", *steps, "mouseup", "1"], env=screen.env, check=True)
    end = time.monotonic() * 1000.0 - interval_ms
    return begin, end


def summary(frames, begin, end):
    """Frames per second while the pointer moved, the gaps, and the last frame's lag; the same
    rate over the full frames only. frames: (time, share of the view)."""
    shown = [t for t, _ in frames if begin <= t <= end + 500]
    moving = [t for t in shown if t <= end]
    full = [t for t, share in frames if begin <= t <= end and share >= FULL]
    gaps = [b - a for a, b in zip(moving, moving[1:])]
    if len(moving) < 3:
        return None
    fps = 1000.0 * (len(moving) - 1) / (moving[-1] - moving[0])
    gaps.sort()
    settle = [t for t in shown if t > end]
    lag = (settle[0] if settle else moving[-1]) - end
    full_fps = 1000.0 * (len(full) - 1) / (full[-1] - full[0]) if len(full) >= 2 and full[-1] > full[0] else 0.0
    return {"fps": fps, "frames": len(moving), "gap_median": statistics.median(gaps),
            "gap_p90": gaps[int(0.9 * (len(gaps) - 1))], "gap_max": gaps[-1], "lag": lag,
            "full_frames": len(full), "full_fps": full_fps}


def run_ours(core, bin_dir, picture, home, moves, interval):
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local/share"), XDG_CACHE_HOME=os.path.join(home, ".cache"),
               XDG_RUNTIME_DIR=os.path.join(home, "run"))
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
    screen = Screen(env)
    program = None
    try:
        program = subprocess.Popen(["taskset", "-c", str(core), os.path.join(bin_dir, "Measure"), picture],
                                   env=screen.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        top = wait_window(screen, re.escape(os.path.basename(picture)) + " - ")
        if not top:
            raise RuntimeError("the program showed no window for the picture")
        view = None
        for _ in range(100):
            view = view_window(screen, top)
            if view:
                break
            time.sleep(0.1)
        time.sleep(3.0)  # the deferred set-up, the navigator's copy, the folder tree
        # The zoom box of the ribbon's View panel, where it lies in the main window.
        tx, ty = origin(screen, top)
        screen.xdo("mousemove", "--sync", tx + 914, ty + 40, "click", "--repeat", "3", "--delay", "60", "1")
        screen.xdo("type", "--delay", "30", "100")
        screen.xdo("key", "Return")
        time.sleep(1.5)
        view = view_window(screen, top)
        if not covered(screen, view):
            raise RuntimeError("the zoom box did not take 100 %")
        return measure(screen, view, moves, interval)
    finally:
        stop(program)
        screen.close()


def stop(program):
    """Ends a program that was started, killing it if it does not end in 20 s."""
    if not program:
        return
    program.terminate()
    try:
        program.wait(20)
    except subprocess.TimeoutExpired:
        program.kill()


def run_imagej(core, picture, home, moves, interval):
    if not shutil.which("java") or not os.path.exists("/usr/share/java/ij.jar"):
        return None
    env = dict(os.environ, HOME=home)
    screen = Screen(env)
    program = None
    try:
        macro = f'open("{picture}"); run("View 100%"); setTool("hand");'
        program = subprocess.Popen(["taskset", "-c", str(core), "java", "-Xmx4g", "-jar", "/usr/share/java/ij.jar",
                                    "-eval", macro], env=screen.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        top = wait_window(screen, "^" + re.escape(os.path.basename(picture)))
        if not top:
            raise RuntimeError("ImageJ showed no window for the picture")
        time.sleep(4.0)
        view = view_window(screen, top)
        result = measure(screen, view, moves, interval)
        if result:
            # ImageJ's title tells its zoom ("(100%)" once View 100% has taken).
            out = subprocess.run(["xwininfo", "-id", top], env=screen.env, capture_output=True, text=True).stdout
            m = re.search(r'Window id: 0x[0-9a-f]+ "([^"]*)"', out)
            result["title"] = m.group(1) if m else ""
        return result
    finally:
        stop(program)
        screen.close()


def measure(screen, view, moves, interval):
    frames = Frames(screen.env["DISPLAY"], view[0])
    try:
        begin, end = drag(screen, view, moves, interval)
        time.sleep(1.0)
    finally:
        frames.close()
    width, height = view[4], view[5]
    drawn = [(first, last, rects, cover(rects, width, height)) for first, last, rects in frames.frames()]
    result = summary([(f[0], f[3]) for f in drawn], begin, end)
    if result:
        result["view"] = f"{width}x{height}"
        result["moves_per_second"] = 1000.0 * moves / (end - begin)
        result["frames_per_move"] = result["frames"] / moves
        result["full_frames_per_move"] = result["full_frames"] / moves
        result["pieces"] = pieces(drawn, begin, end)
        result["report_sizes"] = sorted({r[5:] for r in frames.reports})  # the window's size, as each report gives it
    return result


def pieces(drawn, begin, end):
    """The frames under FULL from the first move to 500 ms after the last, one line each.
    drawn: (first report's time, last report's time, rectangles, share of the view)."""
    out = []
    previous = None  # the frame before, and whether it was full
    for first, last, rects, share in drawn:
        if begin <= first <= end + 500 and share < FULL:
            after = f"{first - previous[0][1]} ms after the {'full' if previous[1] else 'partial'} frame before" \
                if previous else "first"
            shown = " ".join(f"{w}x{h}+{x}+{y}" for x, y, w, h in rects[:6]) + (" ..." if len(rects) > 6 else "")
            late = " (after the last move)" if first > end else ""
            out.append(f"{first - begin:7.0f} ms{late}: {100 * share:.1f} %, {after}, {last - first} ms long, "
                       f"{len(rects)} rectangles: {shown}")
        previous = ((first, last), share >= FULL)
    return out


def line(name, r):
    title = f", window \"{r['title']}\"" if r.get("title") else ""
    return (f"{name}: {r['fps']:.1f} fps ({r['frames']} frames, view {r['view']}{title}, "
            f"mouse {r['moves_per_second']:.0f} moves/s), "
            f"gaps median {r['gap_median']:.0f} ms, p90 {r['gap_p90']:.0f} ms, max {r['gap_max']:.0f} ms, "
            f"last frame {r['lag']:.0f} ms after the last move; "
            f"{r['full_frames']} full frames (>= {100 * FULL:.0f} % of the view), {r['full_fps']:.1f} full fps, "
            f"{r['frames_per_move']:.2f} frames per move")


def show(name, r, detail):
    print(line(name, r), flush=True)
    if detail:
        if r["report_sizes"] != [tuple(map(int, r["view"].split("x")))]:
            print(f"    the reports give the window as {r['report_sizes']}, not {r['view']}")
        for p in r["pieces"]:
            print("    " + p)
        print(f"    ({len(r['pieces'])} frames under {100 * FULL:.0f} %)", flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--core", type=int, default=7)
    parser.add_argument("--bin", default=BIN)
    parser.add_argument("--moves", type=int, default=300)
    parser.add_argument("--interval", type=float, default=8.0, help="ms between moves")
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--imagej", action="store_true")
    parser.add_argument("--detail", action="store_true", help="list the frames under 90 %% of the view")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        picture = os.path.join(tmp, "pan7000.jpg")
        write_picture(picture)
        for i in range(args.runs):
            home = os.path.join(tmp, f"home{i}")
            os.makedirs(home)
            show("ours", run_ours(args.core, args.bin, picture, home, args.moves, args.interval), args.detail)
            if args.imagej:
                r = run_imagej(args.core, picture, home, args.moves, args.interval)
                if r:
                    show("ImageJ", r, args.detail)
                else:
                    print("ImageJ: not measured", flush=True)


if __name__ == "__main__":
    main()
