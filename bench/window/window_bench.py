#!/usr/bin/env python3
"""The window benchmark: what the game costs in a real window, next to a plain
SDL program that only clears and presents, and how long it takes to show its
first frames.

On an X server of its own (Xvfb, on the x11 video driver), interleaved run by
run (game, loop, loop --software, game on the software renderer, and again):
  - the game: the harness's automatic player plays a live game for --frames
    frames, in a real window paced to 60 frames a second as the game paces it;
  - the minimal SDL loop on SDL's default renderer, and with --software;
  - the game with SDL's software renderer forced by SDL's own environment
    variables (SDL_RENDER_DRIVER=software, SDL_FRAMEBUFFER_ACCELERATION=0).
For each: processor time over wall time while playing (from the first frame of
play to the last, as the program itself reports them) and over the whole run
(exec to exit), the X server's processor time over the run's wall time, peak
memory (maximum resident set, as /usr/bin/time reports it), frames a second, and whether the frames went
through OpenGL (Mesa's driver mapped into the process). Then the start-up:
milliseconds from exec to the first frame and to the first frame of play,
headless and in the window, and in the window to the first change on screen.

Every figure is the minimum over the runs (the median follows in brackets);
ratios divide the minima. The figures are for reading, not for judging: no
threshold, no failure on a figure.
"""

import argparse
import mmap
import os
import select
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time

SCREEN = (800, 600)
# SDL centres the 640x480 window on the 800x600 screen (no window manager moves it).
WATCH_POINTS = [(400, 300), (100, 80), (700, 520)]
SOFTWARE_ENV = {"SDL_RENDER_DRIVER": "software", "SDL_FRAMEBUFFER_ACCELERATION": "0"}
XVFB_START_WAIT_SECONDS = 60
GL_LIBRARIES = ("libGLX_mesa", "swrast_dri", "libgallium", "llvmpipe", "libGL.so")


class Xvfb:
    """An X server on a free display; its screen is a file this program maps."""

    def __init__(self, folder):
        read_end, write_end = os.pipe()
        # A white root window: the game's window shows as a change of colour.
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
             f"{SCREEN[0]}x{SCREEN[1]}x24", "-nolisten", "tcp", "-wr", "-fbdir", folder],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        waited_too_long = False
        # Xvfb writes the number and the newline apart: read up to the newline. A loaded
        # machine may take many seconds to start it: wait up to a minute.
        while b"\n" not in number:
            ready, _, _ = select.select([read_end], [], [], XVFB_START_WAIT_SECONDS)
            if not ready:
                waited_too_long = True
                break
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        if b"\n" not in number:
            self.close()
            raise RuntimeError("Xvfb did not start: " + (
                "it named no display within a minute" if waited_too_long
                else "it ended before it named a display"))
        self.display = ":" + number.decode().strip()
        with open(os.path.join(folder, "Xvfb_screen0"), "rb") as screen:
            self.screen = mmap.mmap(screen.fileno(), 0, access=mmap.ACCESS_READ)
        # The screen file is an XWD image: a big-endian header, the colours, the pixels.
        header = struct.unpack(">25I", self.screen[:100])
        header_size, bytes_per_line, colours = header[0], header[12], header[19]
        self.pixels_at = header_size + 12 * colours
        self.bytes_per_line = bytes_per_line

    def pixel(self, x, y):
        at = self.pixels_at + y * self.bytes_per_line + 4 * x
        return struct.unpack("<I", self.screen[at:at + 4])[0] & 0xFFFFFF

    def cpu_seconds(self):
        return process_cpu_seconds(self.process.pid)

    def close(self):
        if getattr(self, "screen", None) is not None:
            self.screen.close()
            self.screen = None
        self.process.terminate()
        self.process.wait()


def process_cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    # utime and stime, fields 14 and 15 of the line.
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class ScreenWatch(threading.Thread):
    """The monotonic time at which the screen first changes under the window."""

    def __init__(self, server):
        super().__init__(daemon=True)
        self.server = server
        # The window of the run before may take a moment to leave the screen.
        white = [0xFFFFFF] * len(WATCH_POINTS)
        deadline = time.monotonic() + 2
        while self._points() != white and time.monotonic() < deadline:
            time.sleep(0.01)
        self.before = self._points()
        self.changed_ns = None
        self.stop = threading.Event()

    def _points(self):
        return [self.server.pixel(x, y) for x, y in WATCH_POINTS]

    def run(self):
        while not self.stop.is_set():
            now = time.monotonic_ns()
            if self._points() != self.before:
                self.changed_ns = now
                return
            time.sleep(0.0005)


class Run:
    """One run of a program: its marks, its accounting and its wall time."""

    def __init__(self, command, env, cwd, server=None, watch_screen=False, timeout=600):
        self.marks = {}
        self.uses_gl = None
        self.renderer = None
        watch = ScreenWatch(server) if watch_screen else None
        if watch:
            watch.start()
        server_cpu = server.cpu_seconds() if server else 0.0
        # The peak memory is /usr/bin/time's report: a process started straight
        # from here counts this program's own memory, held before its exec, in its peak.
        memory_file = tempfile.NamedTemporaryFile(prefix="tilefall-peak-", delete=False)
        memory_file.close()
        self.start_ns = time.monotonic_ns()
        process = subprocess.Popen(["/usr/bin/time", "-o", memory_file.name, "-f", "%M", *command],
                                   env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.errors = []
        reader = threading.Thread(target=self._read, args=(process,), daemon=True)
        reader.start()
        timer = threading.Timer(timeout, process.kill)
        timer.start()
        _, status, usage = os.wait4(process.pid, 0)
        self.end_ns = time.monotonic_ns()
        timer.cancel()
        process.returncode = os.waitstatus_to_exitcode(status)
        reader.join()
        if watch:
            watch.stop.set()
            watch.join()
            self.screen_changed_ns = watch.changed_ns
        self.exit_code = process.returncode
        self.server_cpu = (server.cpu_seconds() - server_cpu) if server else 0.0
        # The times of /usr/bin/time and of the program it waited for.
        self.cpu = usage.ru_utime + usage.ru_stime
        with open(memory_file.name) as report:
            lines = report.read().split()
        os.unlink(memory_file.name)
        self.peak_kib = int(lines[-1]) if lines and lines[-1].isdigit() else 0
        if self.exit_code != 0:
            raise RuntimeError(f"{' '.join(command)} exited with {self.exit_code}:\n"
                               + "".join(self.errors[-10:]))

    def _read(self, process):
        for raw in process.stderr:
            line = raw.decode(errors="replace")
            words = line.split()
            if len(words) == 5 and words[0] == "bench-mark":
                self.marks[words[1]] = (int(words[2]), int(words[3]), int(words[4]))
                if words[1] == "end":
                    self.uses_gl = maps_gl(program_pid(process.pid))
            elif len(words) == 2 and words[0] == "bench-renderer":
                self.renderer = words[1]
            else:
                self.errors.append(line)

    def wall(self):
        return (self.end_ns - self.start_ns) / 1e9

    def ms_to(self, mark):
        return (self.marks[mark][1] - self.start_ns) / 1e6

    def steady(self, first):
        """Processor share, frames a second and processor milliseconds a frame
        from the mark `first` to the end."""
        frames0, mono0, cpu0 = self.marks[first]
        frames1, mono1, cpu1 = self.marks["end"]
        seconds = (mono1 - mono0) / 1e9
        cpu = (cpu1 - cpu0) / 1e9
        frames = frames1 - frames0
        return cpu / seconds, frames / seconds, cpu * 1000 / frames


def program_pid(time_pid):
    """The program /usr/bin/time started."""
    try:
        with open(f"/proc/{time_pid}/task/{time_pid}/children") as children:
            return int(children.read().split()[0])
    except (OSError, IndexError, ValueError):
        return None


def maps_gl(pid):
    if pid is None:
        return None
    try:
        with open(f"/proc/{pid}/maps") as maps:
            text = maps.read()
    except OSError:
        return None
    return any(name in text for name in GL_LIBRARIES)


def fresh_run_folder(folder, assets):
    """The game's run folder with no save file and no replays, so that runs repeat."""
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(os.path.join(folder, "data", "replay"))
    os.symlink(assets, os.path.join(folder, "data", "data0"))


def summary(values, scale=1.0, digits=1):
    low = min(values) * scale
    middle = statistics.median(values) * scale
    return f"{low:.{digits}f} [{middle:.{digits}f}]"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default="build", help="the release build folder")
    parser.add_argument("--runs", type=int, default=5, help="runs of each program (default 5)")
    parser.add_argument("--frames", type=int, default=1200,
                        help="frames of each window run (default 1200: 20 s)")
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    harness = os.path.join(build, "run", "GameHarness")
    loop = os.path.join(build, "bench", "minimal_sdl_loop")
    assets = os.path.join(build, "run", "data", "data0")
    for path in (harness, loop, assets):
        if not os.path.exists(path):
            sys.exit(f"missing {path}: build {args.build} first")
    if shutil.which("Xvfb") is None or not os.access("/usr/bin/time", os.X_OK):
        sys.exit("no Xvfb or no /usr/bin/time: run scripts/setup.sh")

    work = tempfile.mkdtemp(prefix="tilefall-window-bench-")
    server = None
    try:
        os.makedirs(os.path.join(work, "screen"))
        runtime = os.path.join(work, "runtime")
        os.makedirs(runtime, mode=0o700)
        run_folder = os.path.join(work, "run")
        server = Xvfb(os.path.join(work, "screen"))

        base = dict(os.environ, TILEFALL_BENCH_MARKS="1", XDG_RUNTIME_DIR=runtime,
                    SDL_AUDIODRIVER="dummy")
        for name in ("SDL_RENDER_DRIVER", "SDL_FRAMEBUFFER_ACCELERATION", "SDL_VIDEODRIVER"):
            base.pop(name, None)
        window = dict(base, SDL_VIDEODRIVER="x11", DISPLAY=server.display)
        headless = dict(base, SDL_VIDEODRIVER="dummy")
        timeout = args.frames / 60 * 4 + 120

        def game(env, *options, watch_screen=False):
            fresh_run_folder(run_folder, assets)
            return Run([harness, *options], env, run_folder, server, watch_screen=watch_screen,
                       timeout=timeout)

        print(f"Window benchmark: {args.runs} runs of each, interleaved; Xvfb "
              f"{SCREEN[0]}x{SCREEN[1]}x24 on {server.display}; {os.cpu_count()} cores, "
              f"load average {os.getloadavg()[0]:.2f} at the start", flush=True)

        # --- Play in a window -------------------------------------------------
        play = ["--play", "--autoplay", "1000", "--frames", str(args.frames)]
        configs = [
            ("game (the kit's own renderer)", lambda: game(window, *play), "first-play-frame"),
            ("minimal loop, SDL's default renderer",
             lambda: Run([loop, "--frames", str(args.frames)], window, work, server,
                         timeout=timeout), "first-frame"),
            ("minimal loop --software",
             lambda: Run([loop, "--frames", str(args.frames), "--software"], window, work,
                         server, timeout=timeout), "first-frame"),
            ("game, software renderer forced",
             lambda: game(dict(window, **SOFTWARE_ENV), *play), "first-play-frame"),
        ]
        results = {label: [] for label, _, _ in configs}
        for number in range(args.runs):
            for label, start, _ in configs:
                results[label].append(start())
            print(f"  play runs {number + 1}/{args.runs} done", file=sys.stderr, flush=True)

        print(f"\nPlay in a window, {args.frames} frames a run; min [median] of {args.runs} runs")
        print(f"{'':38} {'CPU % playing':>15} {'CPU ms/frame':>13} {'CPU % whole':>13} "
              f"{'X server %':>11} {'peak MB':>13} {'frames/s':>13} OpenGL")
        table = {}
        for label, _, first in configs:
            runs = results[label]
            playing, fps, per_frame = zip(*(run.steady(first) for run in runs))
            whole = [run.cpu / run.wall() for run in runs]
            server_share = [run.server_cpu / run.wall() for run in runs]
            peak = [run.peak_kib / 1024 for run in runs]
            gl = {run.uses_gl for run in runs}
            table[label] = (min(playing), min(peak))
            print(f"{label:38} {summary(playing, 100):>15} {summary(per_frame, 1, 2):>13} "
                  f"{summary(whole, 100):>13} {summary(server_share, 100):>11} "
                  f"{summary(peak):>13} {summary(fps):>13} "
                  f"{'/'.join('yes' if g else 'no' if g is not None else '?' for g in gl)}")

        print("\nRatios (minimum over minimum): CPU while playing, peak memory")
        pairs = [
            ("game / minimal loop on SDL's default renderer",
             "game (the kit's own renderer)", "minimal loop, SDL's default renderer"),
            ("game / minimal loop --software",
             "game (the kit's own renderer)", "minimal loop --software"),
            ("game on the software renderer / minimal loop --software",
             "game, software renderer forced", "minimal loop --software"),
        ]
        for text, a, b in pairs:
            (cpu_a, peak_a), (cpu_b, peak_b) = table[a], table[b]
            cpu_ratio = f"{cpu_a / cpu_b:.1f}" if cpu_b > 0 else "n/a"
            print(f"  {text:58} CPU x{cpu_ratio}, memory x{peak_a / peak_b:.2f}")

        # --- Start-up ---------------------------------------------------------
        starts = {"headless": [], "headless --play": [], "window": [], "window --play": [],
                  "software": []}
        for _ in range(args.runs):
            starts["headless"].append(game(headless, "--frames", "1"))
            starts["headless --play"].append(game(headless, "--play", "--frames", "1"))
            starts["window"].append(game(window, "--frames", "1", watch_screen=True))
            starts["window --play"].append(game(window, "--play", "--frames", "1"))
            starts["software"].append(game(dict(window, **SOFTWARE_ENV), "--frames", "1",
                                           watch_screen=True))

        def ms(kind, mark):
            return summary([run.ms_to(mark) for run in starts[kind]])

        def window_shows(kind):
            shown = [(run.screen_changed_ns - run.start_ns) / 1e6 for run in starts[kind]
                     if run.screen_changed_ns is not None]
            return summary(shown) if len(shown) == len(starts[kind]) else "not seen"

        print(f"\nStart-up, ms from exec; min [median] of {args.runs} runs")
        print(f"{'':34} {'window shows':>15} {'first frame':>15} {'first play frame':>17}")
        print(f"{'headless':34} {'':>15} {ms('headless', 'first-frame'):>15} "
              f"{ms('headless --play', 'first-play-frame'):>17}")
        print(f"{'window':34} {window_shows('window'):>15} {ms('window', 'first-frame'):>15} "
              f"{ms('window --play', 'first-play-frame'):>17}")
        print(f"{'window, software renderer forced':34} {window_shows('software'):>15} "
              f"{ms('software', 'first-frame'):>15}")
        print(f"(load average {os.getloadavg()[0]:.2f} at the end)")
        print("(window shows: the first change on the X screen under the window; first frame:"
              " the title's\nfirst frame shown; first play frame: with --play, the first frame"
              " of the play screen)")
    finally:
        if server is not None:
            server.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
