#!/usr/bin/python3
"""Times the two programs as whole processes against their floors and writes
the benchmark page (a Markdown table and a plot).

Run by bench/benchmark-page.sh on an X display of its own; every figure is the
median of N runs taken in turns with the other programs of its row, with the
least and the greatest of them beside it.
"""
import argparse
import datetime
import json
import math
import os
import platform
import random
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
from PIL import Image  # noqa: E402

MAIN_TITLE = "Расчёт величины врезания"
BARE_TITLE = "Пустое окно"
VIEWER_TITLE = "Варианты"
VARIANTS_BUTTON = "555,196"  # the centre of «Варианты» in the main window
FIT_CHECK_BOX = "15,16"  # «вписать в окно» in the viewer's strip
PSS_AFTER_MS = 1500
PICTURE = "Варианты.jpg"

GOAL_START = 1.10
GOAL_PSS = 1.20
GOAL_JPEG = 1.30
GOAL_FIT = 1.00

# How the pictures are written, each at quality 90: its words on the page and
# the command from a PPM to the JPEG.
ENCODERS = {
    "cjpeg": ("cjpeg, baseline 4:2:0",
              lambda ppm, jpeg: ["cjpeg", "-quality", "90", "-outfile", jpeg, ppm]),
    "cjpeg-progressive": (
        "cjpeg, progressive 4:2:0, a restart marker every row of MCUs",
        lambda ppm, jpeg: ["cjpeg", "-quality", "90", "-progressive", "-restart", "1",
                           "-outfile", jpeg, ppm]),
    "magick-progressive": (
        "ImageMagick, progressive 4:4:4 (its default sampling at this quality)",
        lambda ppm, jpeg: ["convert", ppm, "-quality", "90", "-interlace", "Plane", jpeg]),
}


# The 24 MP kinds measured on one, two and all the processors this run may
# use: each coding of cjpeg at quality 90, smooth and noisy.
CODINGS = [
    (progressive, sampling, restart)
    for progressive in (False, True)
    for sampling in ("4:2:0", "4:4:4")
    for restart in (False, True)
]


def coding_words(progressive, sampling, restart):
    return (f"{'progressive' if progressive else 'baseline'} {sampling}"
            f"{', restart markers every row of MCUs' if restart else ''}")


def coding_command(progressive, sampling, restart):
    options = ["-quality", "90"]
    if progressive:
        options.append("-progressive")
    options += ["-sample", "2x2" if sampling == "4:2:0" else "1x1"]
    if restart:
        options += ["-restart", "1"]
    return lambda ppm, jpeg: ["cjpeg", *options, "-outfile", jpeg, ppm]


def core_sets():
    """One, two and all the processors this run may use, as taskset lists."""
    usable = sorted(os.sched_getaffinity(0))
    sets = [("1 core", usable[:1])]
    if len(usable) >= 2:
        sets.append(("2 cores", usable[:2]))
    if len(usable) > 2:
        sets.append((f"all {len(usable)} cores", usable))
    return [(label, ",".join(map(str, cores))) for label, cores in sets]


def log(text):
    print(text, file=sys.stderr, flush=True)


# The machine's one-minute load average at the start of every run: the page
# says how busy it was while it was measured.
LOADS = []


def note_load():
    LOADS.append(os.getloadavg()[0])


class Figures:
    """The runs of one measurement."""

    def __init__(self):
        self.values = []

    def add(self, value):
        self.values.append(value)

    @property
    def median(self):
        return statistics.median(self.values)

    @property
    def low(self):
        return min(self.values)

    @property
    def high(self):
        return max(self.values)


class Bench:
    def __init__(self, args):
        self.args = args
        self.build = os.path.abspath(args.build)
        self.timer = os.path.join(self.build, "bench", "map_timer")
        self.tmp = tempfile.mkdtemp(prefix="tavrel-bench-")
        runtime = os.path.join(self.tmp, "runtime")
        os.mkdir(runtime, 0o700)
        self.env = dict(os.environ)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.env.update(
            {
                "LC_ALL": "ru_RU.UTF-8",
                "LANG": "ru_RU.UTF-8",
                "XDG_RUNTIME_DIR": runtime,
                "TMPDIR": self.tmp,
            }
        )
        self.log = open(os.path.join(self.tmp, "programs.log"), "w+")

    def close(self):
        self.log.close()
        shutil.rmtree(self.tmp, ignore_errors=True)

    # --- running -----------------------------------------------------------

    def map_timer(self, options, program, cwd, cores=None):
        pinned = ["taskset", "-c", cores] if cores else []
        command = [*pinned, self.timer, "--timeout", "60", *options, "--", program]
        done = subprocess.run(
            command,
            cwd=cwd,
            env=self.env,
            stdout=subprocess.PIPE,
            stderr=self.log,
            text=True,
            timeout=120,
        )
        if done.returncode != 0:
            self.log.seek(0)
            tail = self.log.read()[-2000:]
            raise RuntimeError(f"{' '.join(command)} failed in {cwd}:\n{tail}")
        return {
            key: float(value)
            for key, value in (item.split("=") for item in done.stdout.split())
        }

    def djpeg(self, path, cores=None):
        pinned = ["taskset", "-c", cores] if cores else []
        start = time.perf_counter()
        subprocess.run([*pinned, "djpeg", "-outfile", os.devnull, path], check=True,
                       env=self.env)
        return time.perf_counter() - start

    def work_folder(self, name, picture=None):
        folder = os.path.join(self.tmp, name)
        shutil.copytree(os.path.join(self.build, "work"), folder)
        if picture:
            os.remove(os.path.join(folder, PICTURE))
            os.link(picture, os.path.join(folder, PICTURE))
        return folder

    # --- pictures ------------------------------------------------------------

    def make_picture(self, name, megapixels, smooth, encoder="cjpeg", command=None):
        """A 3:2 JPEG at quality 90: smooth and photo-like (a few octaves of
        soft colour clouds, little to decode) or noise (the most). Written by
        one of ENCODERS."""
        width = int(round(math.sqrt(megapixels * 1e6 * 1.5) / 8) * 8)
        height = int(round(width / 1.5 / 8) * 8)
        rng = random.Random(megapixels * 10 + smooth)
        if smooth:
            # Weighted mean of the octaves, one blend at a time.
            picture, total = None, 0.0
            for cells, weight in ((6, 1.0), (24, 0.5), (96, 0.25), (384, 0.12)):
                rows = max(2, cells * 2 // 3)
                grid = Image.frombytes("RGB", (cells, rows), rng.randbytes(cells * rows * 3))
                layer = grid.resize((width, height), Image.BICUBIC)
                total += weight
                picture = layer if picture is None else Image.blend(picture, layer, weight / total)
        else:
            picture = Image.frombytes("RGB", (width, height), rng.randbytes(width * height * 3))
        ppm = os.path.join(self.tmp, name + ".ppm")
        picture.save(ppm)
        del picture
        jpeg = os.path.join(self.tmp, name + ".jpg")
        subprocess.run((command or ENCODERS[encoder][1])(ppm, jpeg), check=True)
        os.remove(ppm)
        return jpeg, width, height, os.path.getsize(jpeg)

    # --- the measurements ----------------------------------------------------

    def start_up(self, runs):
        folder = self.work_folder("start")
        programs = [
            ("bare", os.path.join(self.build, "bench", "bare_window"), BARE_TITLE),
            ("tavrel2", os.path.join(self.build, "bin", "tavrel2"), MAIN_TITLE),
            ("tavrel", os.path.join(self.build, "bin", "tavrel"), MAIN_TITLE),
        ]
        maps = {name: Figures() for name, _, _ in programs}
        memory = {
            kind: {name: Figures() for name, _, _ in programs} for kind in ("pss", "rss", "uss")
        }
        for name, program, title in programs:  # fonts, libraries and caches warm
            self.map_timer(["--title", title], program, folder)
        for run in range(runs):
            log(f"start-up and memory: run {run + 1} of {runs}")
            note_load()
            turn = programs[run % 3 :] + programs[: run % 3]
            for name, program, title in turn:
                got = self.map_timer(
                    ["--title", title, "--pss-after", str(PSS_AFTER_MS)], program, folder
                )
                maps[name].add(got["map"])
                for kind, figures in memory.items():
                    figures[name].add(got[kind + "_kb"])
        return maps, memory

    def picture_open(self, runs, pictures):
        program = os.path.join(self.build, "bin", "tavrel2")
        folders = {}
        results = {}
        for picture in pictures:
            folders[picture["name"]] = self.work_folder("open-" + picture["name"], picture["path"])
            results[picture["name"]] = {
                kind: Figures()
                for kind in ("djpeg", "viewer", "viewer_drawn", "fit", "fit_drawn")
            }
        click = ["--title", MAIN_TITLE, "--click", VARIANTS_BUTTON, "--window", VIEWER_TITLE]
        fit = click + ["--fit", FIT_CHECK_BOX]
        for picture in pictures:  # warm: the file in the page cache
            self.djpeg(picture["path"])
            self.map_timer(click, program, folders[picture["name"]])
        for run in range(runs):
            log(f"picture opening: run {run + 1} of {runs}")
            note_load()
            for picture in pictures:
                folder = folders[picture["name"]]
                figures = results[picture["name"]]

                def viewer():
                    got = self.map_timer(click, program, folder)
                    figures["viewer"].add(got["open_map"])
                    figures["viewer_drawn"].add(got["open_drawn"])

                def fitted():
                    got = self.map_timer(fit, program, folder)
                    figures["fit"].add(got["open_map"])
                    figures["fit_drawn"].add(got["open_drawn"])

                def djpeg():
                    figures["djpeg"].add(self.djpeg(picture["path"]))

                turn = [djpeg, viewer, fitted]
                for step in turn[run % 3 :] + turn[: run % 3]:
                    step()
        return results

    def on_cores(self, runs, kinds):
        """Each 24 MP kind opened in the viewer against djpeg, both held to one,
        two and all the processors this run may use."""
        program = os.path.join(self.build, "bin", "tavrel2")
        click = ["--title", MAIN_TITLE, "--click", VARIANTS_BUTTON, "--window", VIEWER_TITLE]
        sets = core_sets()
        results = {}
        for kind in kinds:
            kind["folder"] = self.work_folder("cores-" + kind["name"], kind["path"])
            for label, _ in sets:
                results[kind["name"], label] = {"djpeg": Figures(), "viewer": Figures()}
            self.djpeg(kind["path"])
            self.map_timer(click, program, kind["folder"])
        for run in range(runs):
            log(f"on one, two and all cores: run {run + 1} of {runs}")
            note_load()
            for kind in kinds:
                for label, cores in sets:
                    figures = results[kind["name"], label]

                    def viewer():
                        got = self.map_timer(click, program, kind["folder"], cores)
                        figures["viewer"].add(got["open_map"])

                    def djpeg():
                        figures["djpeg"].add(self.djpeg(kind["path"], cores))

                    turn = [djpeg, viewer]
                    for step in turn[run % 2 :] + turn[: run % 2]:
                        step()
        return sets, results

    def calculation(self, runs):
        done = subprocess.run(
            [
                os.path.join(self.build, "bench", "bench_calc"),
                "--benchmark_filter=^(FullRunWithProtocol|FloorFopenFwriteFclose)$",
                f"--benchmark_repetitions={runs}",
                "--benchmark_enable_random_interleaving=true",
                "--benchmark_min_time=0.05",
                "--benchmark_format=json",
            ],
            env=self.env,
            stdout=subprocess.PIPE,
            stderr=self.log,
            text=True,
            check=True,
            timeout=600,
        )
        results = {"FullRunWithProtocol": Figures(), "FloorFopenFwriteFclose": Figures()}
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
        for entry in json.loads(done.stdout)["benchmarks"]:
            if entry.get("run_type") == "iteration" and entry["name"] in results:
                results[entry["name"]].add(entry["real_time"] * scale[entry["time_unit"]])
        return results


# --- the page ----------------------------------------------------------------


def ms(figures):
    return f"{figures.median * 1e3:.1f} ms ({figures.low * 1e3:.1f}–{figures.high * 1e3:.1f})"


def us(figures):
    return f"{figures.median * 1e6:.1f} µs ({figures.low * 1e6:.1f}–{figures.high * 1e6:.1f})"


def mb(figures):
    return f"{figures.median / 1024:.1f} MB ({figures.low / 1024:.1f}–{figures.high / 1024:.1f})"


def verdict(ratio, goal, strict=False):
    met = ratio < goal if strict else ratio <= goal
    sign = "<" if strict else "≤"
    return f"{sign} {goal:.2f}×", "yes" if met else "**no**"


def row(what, program, figures, floor_name, floor, show, goal=None, strict=False):
    ratio = figures.median / floor.median
    if goal is None:
        target, met = "—", "—"
    else:
        target, met = verdict(ratio, goal, strict)
    return (
        f"| {what} | {program} | {show(figures)} | {floor_name} | {show(floor)} "
        f"| **{ratio:.2f}×** | {target} | {met} |"
    )


def machine():
    cpu = platform.processor() or platform.machine()
    try:
        with open("/proc/cpuinfo") as info:
            for line in info:
                if line.startswith("model name"):
                    cpu = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass

    def package(name):
        done = subprocess.run(
            ["dpkg-query", "-W", "-f=${Version}", name],
            stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL,
            text=True,
        )
        return done.stdout.strip() or "?"

    return cpu, os.cpu_count(), platform.release(), package("libqt6widgets6"), package(
        "libjpeg62-turbo"
    )


def write_plot(path, pictures, results):
    smooth = [p for p in pictures if p["smooth"] and p["encoder"] == "cjpeg"]
    xs = [p["megapixels"] for p in smooth]
    figure, axes = plt.subplots(figsize=(7.5, 4.8), dpi=110)
    lines = [
        ("viewer", "viewer: click to window mapped", "tab:red", "o", "-"),
        ("viewer_drawn", "viewer: click to picture drawn", "tab:red", "", ":"),
        ("fit", "viewer in fit mode: click to window mapped", "tab:blue", "s", "-"),
        ("fit_drawn", "viewer in fit mode: click to picture drawn", "tab:blue", "", ":"),
        ("djpeg", "djpeg, whole process, to /dev/null", "black", "^", "--"),
    ]
    for kind, label, colour, marker, style in lines:
        figures = [results[p["name"]][kind] for p in smooth]
        medians = [f.median * 1e3 for f in figures]
        low = [m - f.low * 1e3 for m, f in zip(medians, figures)]
        high = [f.high * 1e3 - m for m, f in zip(medians, figures)]
        axes.errorbar(
            xs,
            medians,
            yerr=[low, high],
            label=label,
            color=colour,
            marker=marker or None,
            linestyle=style,
            capsize=3,
            linewidth=1.4,
        )
    axes.set_xscale("log")
    axes.set_yscale("log")
    axes.set_xticks(xs)
    axes.set_xticklabels([f"{x:g}" for x in xs])
    axes.set_xlabel("picture size, megapixels (smooth, photo-like JPEG, quality 90)")
    axes.set_ylabel("time, ms (median; bars: least to greatest)")
    axes.set_title("Opening «Варианты.jpg» in tavrel2 against djpeg")
    axes.grid(True, which="both", alpha=0.3)
    axes.legend(fontsize=8)
    figure.tight_layout()
    figure.savefig(path)
    plt.close(figure)


def cores_section(kinds, sets, results, processors):
    """The table of the 24 MP kinds on one, two and all cores."""
    lines = [
        "## A 24 MP photo on one, two and all cores",
        "",
        "Click on «Варианты» to the viewer mapped against `djpeg -outfile /dev/null` of the "
        "same file, the program and djpeg each held to the same processors with `taskset`; "
        f"\"all\" is every processor this run was given: {processors}. Goal: "
        f"≤ {GOAL_JPEG:.2f}× on each.",
        "",
        "| picture | file | cores | djpeg | viewer: mapped | viewer / djpeg | met |",
        "|---|---|---|---|---|---|---|",
    ]
    for kind in kinds:
        for label, _ in sets:
            f = results[kind["name"], label]
            ratio = f["viewer"].median / f["djpeg"].median
            lines.append(
                f"| 24 MP {'smooth' if kind['smooth'] else 'noisy'}, {kind['coding']} "
                f"| {kind['bytes'] / 1e6:.1f} MB | {label} | {ms(f['djpeg'])} "
                f"| {ms(f['viewer'])} | **{ratio:.2f}×** "
                f"| {'yes' if ratio <= GOAL_JPEG else '**no**'} |"
            )
    return lines


def make_core_kinds(bench):
    kinds = []
    for smooth in (True, False):
        for coding in CODINGS:
            name = (f"{'smooth' if smooth else 'noisy'}-24-"
                    f"{'p' if coding[0] else 'b'}{coding[1].replace(':', '')}"
                    f"{'-r' if coding[2] else ''}")
            log(f"making the {name} picture")
            path, width, height, size = bench.make_picture(
                name, 24, smooth, command=coding_command(*coding))
            kinds.append(dict(name=name, smooth=smooth, coding=coding_words(*coding),
                              path=path, bytes=size))
    return kinds


def source_version():
    """The commit measured, taken before this run rewrites its own page."""
    return subprocess.run(
        ["git", "describe", "--always", "--dirty"],
        stdout=subprocess.PIPE,
        stderr=subprocess.DEVNULL,
        text=True,
    ).stdout.strip() or "?"


def write_page(args, commit, pictures, maps, memory, opens, calc, on_cores, seconds):
    cpu, cores, kernel, qt, jpeg = machine()
    bare = maps["bare"]
    pss = memory["pss"]
    by_name = {p["name"]: p for p in pictures}
    smooth24, noisy24 = opens["smooth-24"], opens["noisy-24"]
    lines = [
        "# Benchmarks",
        "",
        "Whole processes, timed on an X server of their own (Xvfb, "
        f"{args.screen}) under ru_RU.UTF-8. Each figure is the median of {args.runs} runs "
        "taken in turns with the others of its row, the least and the greatest in brackets. "
        f"Measured {datetime.datetime.now(datetime.timezone.utc):%Y-%m-%d %H:%M} UTC on "
        f"`{commit}`; {cpu}, {cores} cores, Linux {kernel}, Qt {qt}, libjpeg-turbo {jpeg}; "
        f"the run took {seconds / 60:.1f} minutes; the one-minute load average at the "
        f"start of the runs was {statistics.median(LOADS):.1f} (median; "
        f"{min(LOADS):.1f}–{max(LOADS):.1f}). The run was given processors "
        f"{', '.join(map(str, sorted(os.sched_getaffinity(0))))} (`taskset`), the X server "
        "and every program on them too.{}".format(f" {args.note}" if args.note else ""),
        "",
        "Made by `bench/benchmark-page.sh` (`RUNS=N` for another number of runs), "
        "which builds the `bench` preset and rewrites this page and its plot.",
        "",
        "## Against the floors",
        "",
        "| what | program | measured | floor | floor measured | ratio | goal | met |",
        "|---|---|---|---|---|---|---|---|",
        row("start-up: exec to the main window mapped", "tavrel2", maps["tavrel2"],
            "bare window", bare, ms, GOAL_START),
        row("start-up: exec to the main window mapped", "tavrel", maps["tavrel"],
            "bare window", bare, ms, GOAL_START),
        row(f"idle memory: PSS {PSS_AFTER_MS / 1000:g} s after the window maps", "tavrel2",
            pss["tavrel2"], "bare window", pss["bare"], mb, GOAL_PSS),
        row(f"idle memory: PSS {PSS_AFTER_MS / 1000:g} s after the window maps", "tavrel",
            pss["tavrel"], "bare window", pss["bare"], mb, GOAL_PSS),
        row(f"24 MP smooth JPEG ({by_name['smooth-24']['bytes'] / 1e6:.1f} MB): "
            "click on «Варианты» to the viewer mapped", "tavrel2", smooth24["viewer"],
            "djpeg", smooth24["djpeg"], ms, GOAL_JPEG),
        row(f"24 MP noisy JPEG ({by_name['noisy-24']['bytes'] / 1e6:.1f} MB): "
            "click on «Варианты» to the viewer mapped", "tavrel2", noisy24["viewer"],
            "djpeg", noisy24["djpeg"], ms, GOAL_JPEG),
        *[
            row(f"24 MP smooth progressive JPEG by {ENCODERS[p['encoder']][0].split(',')[0]} "
                f"({p['bytes'] / 1e6:.1f} MB): click on «Варианты» to the viewer mapped",
                "tavrel2", opens[p["name"]]["viewer"], "djpeg", opens[p["name"]]["djpeg"], ms,
                GOAL_JPEG)
            for p in pictures if p["encoder"] != "cjpeg"
        ],
        row("24 MP smooth JPEG, the viewer in fit mode", "tavrel2", smooth24["fit"],
            "djpeg", smooth24["djpeg"], ms, GOAL_FIT, strict=True),
        row("24 MP noisy JPEG, the viewer in fit mode", "tavrel2", noisy24["fit"],
            "djpeg", noisy24["djpeg"], ms),
        row("the calculation run with its protocol file", "bench_calc",
            calc["FullRunWithProtocol"], "fopen/fwrite/fclose of the same bytes",
            calc["FloorFopenFwriteFclose"], us),
        "",
        "## Idle memory, three ways",
        "",
        "PSS shares each library page among the processes that map it, so it falls while "
        "other Qt programs run on the machine; RSS counts every resident page and USS only "
        "the process's own.",
        "",
        "| program | PSS | RSS | USS | PSS / floor | RSS / floor | USS / floor |",
        "|---|---|---|---|---|---|---|",
        *[
            f"| {label} | {mb(memory['pss'][name])} | {mb(memory['rss'][name])} "
            f"| {mb(memory['uss'][name])} | "
            + " | ".join(
                f"{memory[kind][name].median / memory[kind]['bare'].median:.2f}×"
                for kind in ("pss", "rss", "uss")
            )
            + " |"
            for name, label in (("tavrel2", "tavrel2"), ("tavrel", "tavrel"),
                                ("bare", "bare window (the floor)"))
        ],
        "",
        "## Opening a picture, by size",
        "",
        "The time from the click on «Варианты» to the viewer's MapNotify (the goals' "
        "figure) and to the first drawing into the viewer window (X DAMAGE), against "
        "`djpeg -outfile /dev/null` decoding the same file as a whole process.",
        "",
        "| picture | pixels | file | djpeg | viewer: mapped | viewer: drawn "
        "| fit mode: mapped | fit mode: drawn | viewer / djpeg | fit / djpeg |",
        "|---|---|---|---|---|---|---|---|---|---|",
    ]
    for p in pictures:
        f = opens[p["name"]]
        coding = "" if p["encoder"] == "cjpeg" else f", {ENCODERS[p['encoder']][0]}"
        lines.append(
            f"| {p['megapixels']:g} MP {'smooth' if p['smooth'] else 'noisy'}{coding} "
            f"| {p['width']}×{p['height']} | {p['bytes'] / 1e6:.1f} MB | {ms(f['djpeg'])} "
            f"| {ms(f['viewer'])} | {ms(f['viewer_drawn'])} | {ms(f['fit'])} "
            f"| {ms(f['fit_drawn'])} | {f['viewer'].median / f['djpeg'].median:.2f}× "
            f"| {f['fit'].median / f['djpeg'].median:.2f}× |"
        )
    lines += [
        "",
        f"![Picture-open time against megapixels]({os.path.basename(args.plot)})",
        "",
        *cores_section(*on_cores),
        "",
        "## How it is measured",
        "",
        "- `bench/map_timer` selects SubstructureNotify on the root window, forks and execs "
        "the program and reports the time of the MapNotify of the top-level window with the "
        "given title; then it reads `Pss:` from `/proc/PID/smaps_rollup` "
        f"{PSS_AFTER_MS} ms later, or clicks (XTEST) and times the next window, and kills "
        "the program. The floor, `bench/bare_window`, is a Qt Widgets window with 20 label "
        "+ field rows and the programs' fonts.",
        "- Picture opening: tavrel2 in a working folder whose «Варианты.jpg» is the test "
        "file; once its main window is drawn and has been idle 0.3 s, a click on "
        "«Варианты»; the first opening of the viewer in that process. Fit mode: the viewer "
        "opened once, «вписать в окно» checked, the viewer closed, and the next opening "
        "timed.",
        "- Smooth pictures are soft colour clouds (a few octaves of bicubically enlarged "
        "random grids), noisy ones uniform random pixels; written by `cjpeg -quality 90` "
        "(baseline, 4:2:0) unless the row names another coding: `cjpeg -quality 90 "
        "-progressive -restart 1` (4:2:0) or ImageMagick's `convert -quality 90 -interlace "
        "Plane` (4:4:4). The files are in the page cache for every program.",
        "- The calculation run: `bench_calc`'s `FullRunWithProtocol` against "
        "`FloorFopenFwriteFclose`, repetitions interleaved, per run.",
        "",
    ]
    with open(args.page, "w") as page:
        page.write("\n".join(lines))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", required=True, help="the bench preset's build folder")
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--page", required=True)
    parser.add_argument("--plot", required=True)
    parser.add_argument("--screen", default="?")
    parser.add_argument("--note", default="", help="a sentence more for the page's head")
    parser.add_argument("--cores-only", action="store_true",
                        help="measure only the 24 MP kinds on one, two and all cores and "
                        "print their table")
    args = parser.parse_args()
    # Stopped from outside, the temporary files and programs still go.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    started = time.monotonic()
    commit = source_version()
    bench = Bench(args)
    try:
        processors = ", ".join(map(str, sorted(os.sched_getaffinity(0))))
        if args.cores_only:
            kinds = make_core_kinds(bench)
            sets, results = bench.on_cores(args.runs, kinds)
            print("\n".join(cores_section(kinds, sets, results, processors)))
            return
        pictures = []
        for megapixels, smooth, encoder in (
            (1, True, "cjpeg"), (6, True, "cjpeg"), (24, True, "cjpeg"), (50, True, "cjpeg"),
            (24, False, "cjpeg"), (24, True, "cjpeg-progressive"),
            (24, True, "magick-progressive"),
        ):
            name = f"{'smooth' if smooth else 'noisy'}-{megapixels}"
            if encoder != "cjpeg":
                name += "-" + encoder
            log(f"making the {name} picture")
            path, width, height, size = bench.make_picture(name, megapixels, smooth, encoder)
            pictures.append(
                dict(name=name, megapixels=megapixels, smooth=smooth, encoder=encoder,
                     path=path, width=width, height=height, bytes=size)
            )
        kinds = make_core_kinds(bench)
        maps, memory = bench.start_up(args.runs)
        opens = bench.picture_open(args.runs, pictures)
        sets, results = bench.on_cores(args.runs, kinds)
        log("the calculation run")
        calc = bench.calculation(args.runs)
        # Kept in the log too, whatever becomes of the page.
        log("\n".join(cores_section(kinds, sets, results, processors)))
        write_plot(args.plot, pictures, opens)
        write_page(args, commit, pictures, maps, memory, opens, calc,
                   (kinds, sets, results, processors), time.monotonic() - started)
        log(f"wrote {args.page} and {args.plot}")
    finally:
        bench.close()


if __name__ == "__main__":
    main()
