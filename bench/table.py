#!/usr/bin/python3
"""Every figure that has an anchor, beside its anchor, in one run (build the bench preset first).

Each program runs pinned to one core (--core, 6 unless told), one after the other, so that ours
and the anchor see the same load. The count and its OpenCV pipeline run in interleaved pairs of
fresh processes (the mean of each process's first six counts); ImageJ, where installed, counts
the same picture in batch mode six times in one JVM, and its figure is the mean of the 2nd to 6th.
The growth table counts 1k to 80k particles on 2k, 4k and 8k square pictures in interleaved
pairs of fresh processes (--growth-pairs, 3 unless told), and gives the medians. The drag-pan
runs the program itself and ImageJ on an X server of their own (bench/view/drag.py). The kept
rows are the figures already at their anchors (the kernels against OpenCV, the resident memory
of an open picture, the start-up against ImageJ's). With --before DIR (the bench programs of an
earlier build, copied aside), every section runs for that build and then for this one, so that
both sets of figures come from one run on one load.
Usage: bench/table.py [--core N] [--pairs N] [--skip-growth] [--growth-pairs N] [--only count,open,...]
       [--bin DIR] [--before DIR]
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BIN = os.path.join(ROOT, "build", "bench", "bin")
XVFB = ["xvfb-run", "-a", "-s", "-screen 0 1920x1080x24"]


def run_json(core, program, args, env=None, xvfb=False):
    command = ["taskset", "-c", str(core), os.path.join(BIN, program), "--benchmark_format=json"] + args
    if xvfb:
        command = XVFB + command
    e = dict(os.environ)
    e.update(env or {})
    out = subprocess.run(command, check=True, capture_output=True, text=True, env=e).stdout
    return json.loads(out[out.index("{"):])["benchmarks"]


def count_row(core, name, grid):
    w, h, gx, gy = grid
    return run_json(core, "ZelAutoCountBench", [f"--benchmark_filter=^{name}/w:{w}/h:{h}/gx:{gx}/gy:{gy}/"])[0]


def row_figures(row):
    """The wall ms, the particles and the CPU ms of one count row."""
    return row["real_time"], int(row.get("particles", 0)), row.get("cpu_ms", float("nan"))


def count_runs(core, name, grid):
    return row_figures(count_row(core, name, grid))


def imagej_count(core, grid, picture):
    """The mean ms of ImageJ's 2nd to 6th Analyze Particles of the grid's picture, or None."""
    if not shutil.which("imagej"):
        return None
    w, h, gx, gy = grid
    subprocess.run([os.path.join(BIN, "ZelAutoCountBench"), "--write-picture", str(w), str(h), str(gx), str(gy),
                    picture], check=True, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    macro = picture + ".ijm"
    with open(macro, "w") as f:
        f.write(f'''
open("{picture}");
setThreshold(0, 127);
run("Set Measurements...", "area centroid perimeter redirect=None decimal=3");
for (i = 0; i < 6; i++) {{
    t = getTime();
    run("Analyze Particles...", "size=10-Infinity clear");
    print("count " + (getTime() - t) + " " + nResults);
}}
''')
    jar = "/usr/share/java/ij.jar"
    # Its batch mode still builds its menus, which needs a display: an X server of its own.
    command = XVFB + ["taskset", "-c", str(core), "java", "-Xmx4g", "-jar", jar, "-batch", macro]
    out = subprocess.run(command, capture_output=True, text=True, timeout=600)
    times = [float(line.split()[1]) for line in (out.stdout + out.stderr).splitlines() if line.startswith("count ")]
    found = [int(line.split()[2]) for line in (out.stdout + out.stderr).splitlines() if line.startswith("count ")]
    if len(times) < 6:
        print("ImageJ failed:", out.stdout[-400:], out.stderr[-400:], file=sys.stderr)
        return None
    return statistics.mean(times[1:6]), times, found[-1]


def by_name(rows, value="real_time", whole=True):
    """Each benchmark's repetitions: its name (whole, or only up to its arguments) to its values."""
    by = {}
    for r in rows:
        if r.get("run_type") == "iteration":
            name = r["run_name"].replace("/real_time", "") if whole else r["run_name"].split("/")[0]
            by.setdefault(name, []).append(r[value])
    return by


def median(values):
    return statistics.median(values) if values else float("nan")


def section_count(core, pairs, tmp):
    grid = (4096, 3072, 73, 69)
    ours, cv, ratios, ours_cpu, cv_cpu, cpu_ratios, going, recounts = [], [], [], [], [], [], [], []
    particles = 0
    for _ in range(pairs):
        row = count_row(core, "Count", grid)
        a, particles, a_cpu = row_figures(row)
        going.append(row.get("delete_ms", float("nan")))
        b, _, b_cpu = count_runs(core, "CvPipeline", grid)
        recounts.append(count_row(core, "Recount", grid)["real_time"])
        ours.append(a), cv.append(b), ratios.append(a / b)
        ours_cpu.append(a_cpu), cv_cpu.append(b_cpu), cpu_ratios.append(a_cpu / b_cpu)
    print(f"| automatic count 4096x3072, {particles} particles, mean of a fresh process's first 6 counts "
          f"| {median(ours):.1f} ms | OpenCV pipeline {median(cv):.1f} ms | {median(ratios):.2f} "
          f"(pairs {min(ratios):.2f}-{max(ratios):.2f}) | <= 1.0 |")
    print(f"| same, CPU time of the process's threads per count | {median(ours_cpu):.1f} ms "
          f"| {median(cv_cpu):.1f} ms | {median(cpu_ratios):.2f} "
          f"(pairs {min(cpu_ratios):.2f}-{max(cpu_ratios):.2f}) | |")
    print(f"| same, the particles going (a recount or closing the picture waits for it) | {median(going):.1f} ms "
          f"| | | keep |")
    print(f"| same, a recount (2nd to 7th count of one count, the last particles going in each) "
          f"| {median(recounts):.1f} ms | | | keep |")
    ij = imagej_count(core, grid, os.path.join(tmp, "count.png"))
    if ij:
        mean, times, found = ij
        print(f"| same | {median(ours):.1f} ms | ImageJ, warm JVM (2nd-6th): {mean:.1f} ms "
              f"(first {times[0]:.0f} ms, {found} found) | {median(ours) / mean:.2f} | <= 0.5 |")
    else:
        print("| same | | ImageJ: not measured (not installed or failed) | | <= 0.5 |")


def section_open(core, reps):
    rows = run_json(core, "ZelPictureBench", ["--benchmark_filter=FirstOpen7000Jpeg|CvImread7000|Djpeg7000|Open7000JpegAgain",
                                              f"--benchmark_repetitions={reps}",
                                              "--benchmark_enable_random_interleaving=true"])
    by = by_name(rows, whole=False)
    ours = median(by.get("FirstOpen7000Jpeg", []))
    djpeg = median(by.get("Djpeg7000", []))
    cv = median(by.get("CvImread7000", []))
    again = median(by.get("Open7000JpegAgain", []))
    print(f"| first open 7000x7000 JPEG, fresh process | {ours:.1f} ms | djpeg whole process {djpeg:.1f} ms "
          f"| {ours / djpeg:.2f} | <= 1.3 |")
    print(f"| same | | cv2.imread, fresh interpreter {cv:.1f} ms | {ours / cv:.2f} | |")
    print(f"| second open, same process | {again:.1f} ms | djpeg {djpeg:.1f} ms | {again / djpeg:.2f} | keep 1.03 |")


def section_median(core, reps):
    rows = run_json(core, "ZelImagingBench", ["--benchmark_filter=^(Cv)?Median/.*/n:3/",
                                              f"--benchmark_repetitions={reps}",
                                              "--benchmark_enable_random_interleaving=true"])
    by = by_name(rows)
    for size in ("w:4096/h:3072", "w:7000/h:7000"):
        ours = by.get(f"Median/{size}/n:3", [])
        cv = by.get(f"CvMedian/{size}/n:3", [])
        ratios = [a / b for a, b in zip(ours, cv)]
        print(f"| median 3, {size.replace('w:', '').replace('/h:', 'x')} | {median(ours):.1f} ms "
              f"| medianBlur {median(cv):.1f} ms | {median(ours) / median(cv):.2f} "
              f"(reps {min(ratios):.2f}-{max(ratios):.2f}) | <= 1.0 |")


def section_view(core, reps):
    rows = run_json(core, "ZelViewBench", ["--benchmark_filter=^BM_(Bare|Quad)?(Pan|Zoom)/", f"--benchmark_repetitions={reps}"],
                    env={"QT_QPA_PLATFORM": "xcb"}, xvfb=True)
    by, cpu = {}, {}
    for r in rows:
        if r.get("run_type") == "iteration":
            key = r["run_name"].split("/")[0]
            by.setdefault(key, []).append(r["items_per_second"] if "items_per_second" in r
                                          else 1000.0 / r["real_time"])
            cpu.setdefault(key, []).append(r.get("cpu_ms_per_frame", float("nan")))
    for kind in ("Pan", "Zoom"):
        ours, bare = median(by.get(f"BM_{kind}", [])), median(by.get(f"BM_Bare{kind}", []))
        quad = median(by.get(f"BM_Quad{kind}", []))
        mine = median(cpu.get(f'BM_{kind}', []))
        print(f"| view {kind.lower()}, 7000x7000, 1280x800, Xvfb + llvmpipe | {ours:.1f} fps "
              f"(cpu {mine:.1f} ms/frame) | bare picture {bare:.1f} fps "
              f"(cpu {median(cpu.get(f'BM_Bare{kind}', [])):.1f} ms/frame) | {ours / bare:.2f} | >= 0.95 |")
        quadCpu = median(cpu.get(f'BM_Quad{kind}', []))
        print(f"| same | | plain QOpenGLWindow, one textured quad{' with mipmaps' if kind == 'Zoom' else ''}: "
              f"{quad:.1f} fps (cpu {quadCpu:.1f} ms/frame) | {ours / quad:.2f} (cpu {mine / quadCpu:.2f}) | >= 0.95 |")


def section_drag(core, reps):
    """A drag-pan in the real program and in ImageJ, timed from outside (bench/view/drag.py)."""
    import importlib.util
    spec = importlib.util.spec_from_file_location("drag", os.path.join(ROOT, "bench", "view", "drag.py"))
    drag = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(drag)
    with tempfile.TemporaryDirectory() as tmp:
        picture = os.path.join(tmp, "pan7000.jpg")
        drag.write_picture(picture)
        ours, theirs = [], []
        for i in range(reps):
            home = os.path.join(tmp, f"home{i}")
            os.makedirs(home)
            ours.append(drag.run_ours(core, BIN, picture, home, 300, 8.0))
            ij = drag.run_imagej(core, picture, home, 300, 8.0) if shutil.which("java") else None
            if ij:
                theirs.append(ij)
    # A frame is a change of at least 90 % of the view: ImageJ also redraws its zoom indicator
    # (a 65 x 65 box in a corner) on its own a few ms after some frames, which the plain count
    # of damage groups takes for frames of their own. Both counts are printed.
    a = median([r["full_fps"] for r in ours])
    a_all = median([r["fps"] for r in ours])
    per_move = median([r["frames_per_move"] for r in ours])
    gaps = f"gaps median {median([r['gap_median'] for r in ours]):.0f}, p90 {median([r['gap_p90'] for r in ours]):.0f} ms"
    if theirs:
        b = median([r["full_fps"] for r in theirs])
        b_all = median([r["fps"] for r in theirs])
        their_per_move = median([r["full_frames_per_move"] for r in theirs])
        their_gaps = (f"gaps median {median([r['gap_median'] for r in theirs]):.0f}, "
                      f"p90 {median([r['gap_p90'] for r in theirs]):.0f} ms, view {theirs[0]['view']}")
        print(f"| drag-pan in the program, 7000x7000 at 100 %, Xvfb + openbox, mouse "
              f"{median([r['moves_per_second'] for r in ours]):.0f} moves/s | {a:.1f} full fps ({a_all:.1f} with every "
              f"damage; {per_move:.2f} frames a move, {gaps}, view {ours[0]['view']}) | ImageJ {b:.1f} full fps "
              f"({b_all:.1f} with every damage; {their_per_move:.2f} full frames a move, {their_gaps}) "
              f"| {a / b:.2f} ({a_all / b_all:.2f}) | >= 1.0 |")
    else:
        print(f"| drag-pan in the program, 7000x7000 at 100 %, Xvfb + openbox | {a:.1f} full fps ({gaps}) "
              f"| ImageJ: not measured | | >= 1.0 |")


def section_stall(core, reps):
    rows = run_json(core, "ZelOpenBench", ["--benchmark_filter=OpenStall|SaveStall", f"--benchmark_repetitions={reps}"],
                    env={"QT_QPA_PLATFORM": "xcb"}, xvfb=True)
    by = by_name(rows, "stall_ms", whole=False)
    for name, values in by.items():
        what = "open" if "Open" in name else "save"
        print(f"| longest GUI stall, {what} of a 7000x7000 JPEG | {min(values):.0f}-{max(values):.0f} ms "
              f"({len(values)} runs) | - | - | <= 100 ms every run |")


def section_keep(core, reps):
    """The kernels that are at their anchors already: each of ours beside OpenCV's on one picture."""
    rows = run_json(core, "ZelImagingBench", ["--benchmark_filter=^(Cv)?(Gaussian|Median|Monotone8|Grey)/",
                                              f"--benchmark_repetitions={reps}",
                                              "--benchmark_enable_random_interleaving=true"])
    by = by_name(rows)
    pairs = [("Gaussian", "CvGaussian", (3, 5, 7)), ("Median", "CvMedian", (5, 7)), ("Monotone8", "CvGrey", (None,))]
    for ours_name, cv_name, sizes in pairs:
        for n in sizes:
            ratios, shown = [], []
            for size in ("w:4096/h:3072", "w:7000/h:7000"):
                suffix = f"/{size}" + (f"/n:{n}" if n else "")
                ours, cv = median(by.get(ours_name + suffix, [])), median(by.get(cv_name + suffix, []))
                ratios.append(ours / cv)
                shown.append(f"{ours:.1f}/{cv:.1f}")
            what = {"Gaussian": f"Gaussian {n}", "Median": f"median {n}", "Monotone8": "grey"}[ours_name]
            anchor = {"Gaussian": "GaussianBlur", "Median": "medianBlur", "Monotone8": "cvtColor"}[ours_name]
            print(f"| {what}, 4096x3072 and 7000x7000 | {shown[0]} and {shown[1]} ms (ours/OpenCV) | {anchor} "
                  f"| {ratios[0]:.2f}, {ratios[1]:.2f} | keep |")
    rows = run_json(core, "ZelOpenBench", ["--benchmark_filter=OpenStall"], env={"QT_QPA_PLATFORM": "xcb"}, xvfb=True)
    picture = 7000 * 7000 * 4 / 2 ** 20
    for r in rows:
        if r.get("run_type") == "iteration":
            print(f"| resident memory, a 7000x7000 picture open and shown | {r['rss_shown_mib']:.0f} MiB "
                  f"(peak {r['hwm_mib']:.0f}) | the picture {picture:.0f} MiB | {r['rss_shown_mib'] / picture:.2f} "
                  f"(peak {r['hwm_mib'] / picture:.2f}) | keep |")
            break


def first_window(core, command, match, env=None, display=None):
    """Seconds from starting command until a window matching match (xdotool search words) shows."""
    e = dict(os.environ, DISPLAY=display)
    e.update(env or {})
    started = time.monotonic()
    child = subprocess.Popen(["taskset", "-c", str(core)] + command, env=e, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    try:
        subprocess.run(["xdotool", "search", "--sync", "--onlyvisible"] + match, env=e, check=True,
                       capture_output=True, timeout=120)
        return time.monotonic() - started
    finally:
        child.terminate()
        child.wait(timeout=30)


def section_startup(core, reps, tmp):
    """Ours and ImageJ from the start until the main window shows, in turns on one X server with a
    window manager; ours with the settings its earlier start left, as a user starts it."""
    if not shutil.which("imagej") or not shutil.which("xdotool") or not shutil.which("openbox"):
        print("| start-up until the main window shows | | ImageJ: not measured (not installed) | | keep |")
        return
    display = ":%d" % (90 + core)
    server = subprocess.Popen(["Xvfb", display, "-screen", "0", "1920x1080x24"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    manager = subprocess.Popen(["openbox"], env=dict(os.environ, DISPLAY=display), stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    home = os.path.join(tmp, "startup-home")
    os.makedirs(home, exist_ok=True)
    env = {"HOME": home, "XDG_CONFIG_HOME": home + "/.config", "XDG_DATA_HOME": home + "/.local/share",
           "XDG_CACHE_HOME": home + "/.cache", "QT_QPA_PLATFORM": "xcb"}
    ours_command = [os.path.join(BIN, "Measure")]
    ij_command = ["java", "-jar", "/usr/share/java/ij.jar"]
    try:
        first_window(core, ours_command, ["--class", "Measure"], env, display)  # writes its settings
        ours, ij = [], []
        for _ in range(reps):
            ours.append(first_window(core, ours_command, ["--class", "Measure"], env, display))
            ij.append(first_window(core, ij_command, ["--name", "^ImageJ$"], None, display))
    finally:
        manager.terminate()
        server.terminate()
    print(f"| start-up until the main window shows (Xvfb + openbox) | {1000 * median(ours):.0f} ms "
          f"| ImageJ {1000 * median(ij):.0f} ms | {median(ours) / median(ij):.2f} | keep |")


def section_growth(core, pairs):
    """Each grid's figures are the medians of `pairs` interleaved pairs of fresh processes."""
    print()
    print(f"| picture | particles | ours ms | ours us/particle | ours ms/MPix | ours CPU ms | OpenCV ms "
          f"| OpenCV us/particle | OpenCV CPU ms | ratio (wall, median of {pairs} pairs) | ratio (CPU) |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    for side in (2048, 4096, 8192):
        for g in (32, 71, 141, 283):
            grid = (side, side, g, g)
            ours, cv, ratios, cpu_ratios = [], [], [], []
            n = m = 0
            for _ in range(pairs):
                a, n, a_cpu = count_runs(core, "Count", grid)
                b, m, b_cpu = count_runs(core, "CvPipeline", grid)
                ours.append((a, a_cpu)), cv.append((b, b_cpu))
                ratios.append(a / b), cpu_ratios.append(a_cpu / b_cpu)
            a, a_cpu = median([x[0] for x in ours]), median([x[1] for x in ours])
            b, b_cpu = median([x[0] for x in cv]), median([x[1] for x in cv])
            mpix = side * side / 1e6
            print(f"| {side}x{side} | {n} (cv {m}) | {a:.1f} | {1000 * a / max(1, n):.1f} | {a / mpix:.2f} "
                  f"| {a_cpu:.1f} | {b:.1f} | {1000 * b / max(1, m):.1f} | {b_cpu:.1f} | {median(ratios):.2f} "
                  f"({min(ratios):.2f}-{max(ratios):.2f}) | {median(cpu_ratios):.2f} |", flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--core", type=int, default=6)
    parser.add_argument("--pairs", type=int, default=7)
    parser.add_argument("--skip-growth", action="store_true")
    parser.add_argument("--growth-pairs", type=int, default=3, help="interleaved pairs for each grid of the growth table")
    parser.add_argument("--only", help="the sections to run, by name, comma-separated (all unless told)")
    parser.add_argument("--bin", default=BIN, help="the folder of the bench programs (a copy of an earlier build)")
    parser.add_argument("--before", help="the bench programs of an earlier build: each section runs for it first")
    args = parser.parse_args()
    builds = [("before", args.before), ("after", args.bin)] if args.before else [(None, args.bin)]

    def each_build(section, *rest):
        global BIN
        for label, folder in builds:
            BIN = folder
            if label:
                print(f"| **{label}** ({folder}) | | | | |", flush=True)
            section(*rest)
            sys.stdout.flush()

    print("| measure | ours | anchor | ratio | goal |")
    print("|---|---|---|---|---|", flush=True)
    # Each section in the table's order, with what it is run with.
    sections = [
        ("count", lambda tmp: section_count(args.core, args.pairs, tmp)),
        ("open", lambda tmp: section_open(args.core, 7)),
        ("median", lambda tmp: section_median(args.core, 7)),
        ("view", lambda tmp: section_view(args.core, 3)),
        ("drag", lambda tmp: section_drag(args.core, 3)),
        ("stall", lambda tmp: section_stall(args.core, 5)),
        ("keep", lambda tmp: section_keep(args.core, 5)),
        ("startup", lambda tmp: section_startup(args.core, 5, tmp)),
        ("growth", lambda tmp: section_growth(args.core, args.growth_pairs)),
    ]
    only = set(args.only.split(",")) if args.only else {name for name, _ in sections}
    if args.skip_growth:
        only.discard("growth")
    with tempfile.TemporaryDirectory() as tmp:
        for name, section in sections:
            if name in only:
                each_build(section, tmp)

if __name__ == "__main__":
    main()
