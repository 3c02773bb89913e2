#!/usr/bin/env python3
"""The road's own time: the runner plays its road (update, login, lobby, a
round of game 106, back to the lobby) on a fresh writable folder and again on
the same folder (the second launch), and this prints, for each launch, the
time of the road's steps that hold no designed wait (no splash, no pacing of
the scripted player, no time a card stays shown), taken from the moments the
runner's lines arrive:

  start    the runner's first line, its servers and the hall boot: until
           the launch scene runs
  update   the launch scene runs until the last package is in place
           (downloads on a first launch; checks on a second)
  login    the player has typed the account until the lobby runs
  enter    the player taps the game's icon (or, for a game of several
           sites, the site in their list) until the game's scene runs (the
           game's package downloads on a first launch); the player notices
           the table only at its next step, half a second later, which is
           pacing and not counted
  leave    the round is over until the lobby runs again

For the first launch it also prints each step's floor, the waits the road
is built with one event a tick: the ticks the download service needs for
the packages the step downloads (one for a package's manifest and one for
each five of its files; a package starts after the one before it has
ended), and the frames in which a server connection took an event (each
connection takes one a frame: its connect takes two, each chunk of its
replies one; the runner's --paced-events names them); then the road's time
beyond those floors.

Run from the project's root after a build:
  python3 bench/road.py [build folder, default build]
The runner starts its bundled servers on free ports (--free-ports), so the
road runs beside the tests and other runs.
"""
import os
import re
import subprocess
import sys
import tempfile
import threading
import time

RUN_SECONDS = 120  # a road that takes longer than this has failed
# The download service hands at most this many finished downloads to their
# callbacks per tick of this length: an update of n files takes at least
# n / 5 ticks however fast the network is.
DELIVERIES_PER_TICK = 5
TICK_SECONDS = 0.02
# A server connection takes at most one event a frame, at 60 frames a second.
FRAME_SECONDS = 1.0 / 60

STEPS = [
    ("start", None, "running scene scene_update"),
    ("update", "running scene scene_update", "updated"),
    ("login", "player types the account", "running scene scene_room"),
    ("enter", "player taps the icon of game", "running scene scene_game"),
    ("leave", "and leaves", "running scene scene_room"),
]


def run_road(runner, writable):
    """(seconds since the start, line) of every line of one run. The runner
    ends by itself a second after the player is back in the lobby; one that
    is still running after RUN_SECONDS is stopped and the bench fails."""
    command = ["stdbuf", "-oL", runner, "--free-ports", "--writable", writable, "--no-java", "--paced-events"]
    start = time.monotonic()
    lines = []
    with subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True) as process:
        watchdog = threading.Timer(RUN_SECONDS, process.kill)
        watchdog.start()
        try:
            for line in process.stdout:
                lines.append((time.monotonic() - start, line.rstrip("\n")))
            process.wait()
        finally:
            watchdog.cancel()
    if process.returncode != 0:
        sys.exit("the runner ended with status %d" % process.returncode)
    return lines


def step_spans(lines):
    """(first, last) indexes into lines of each step of STEPS; None for a
    step whose lines are not there."""
    out = {}
    for name, begin, end in STEPS:
        first = 0 if begin is None and lines else None
        last = None
        for i, (_, line) in enumerate(lines):
            if first is None:
                if begin in line:
                    first = i
                continue
            if name == "enter" and "player taps the site" in line:
                first = i  # the icon opened the site list: the entry starts here
                continue
            if end in line:
                last = i
                if name != "update":
                    break
            elif name == "update" and "running scene scene_logon" in line:
                break
        out[name] = None if first is None or last is None else (first, last)
    return out


def step_times(lines):
    """Seconds of each step of STEPS; None for a step whose lines are not there."""
    return {name: None if span is None else lines[span[1]][0] - lines[span[0]][0]
            for name, span in step_spans(lines).items()}


def step_packages(lines):
    """The ids of the packages the runner reports updated within each step
    of STEPS."""
    out = {}
    for name, span in step_spans(lines).items():
        out[name] = []
        if span is None:
            continue
        for _, line in lines[span[0]:span[1] + 1]:
            updated = re.search(r"package (\d+) updated", line)
            if updated:
                out[name].append(updated.group(1))
    return out


def socket_frames(lines):
    """The number of frames in which a server connection took an event,
    within each step of STEPS."""
    out = {}
    for name, span in step_spans(lines).items():
        frames = set()
        if span is not None:
            for _, line in lines[span[0]:span[1] + 1]:
                taken = re.search(r"socket event -?\d+ in frame (\d+)", line)
                if taken:
                    frames.add(taken.group(1))
        out[name] = len(frames)
    return out


def manifest_of(path):
    """(version, file count) of a package manifest; None when there is none."""
    if not os.path.isfile(path):
        return None
    with open(path, encoding="utf-8") as f:
        text = f.read()
    version = re.search(r'<list version="(\d+)"', text)
    return (version.group(1) if version else None, len(re.findall(r"<file ", text)))


def package_ticks(writable, package):
    """Ticks the download service needs at least for one package: its
    manifest, then its files at DELIVERIES_PER_TICK a tick."""
    installed = manifest_of(os.path.join(writable, "games", package, "list.xml"))
    files = installed[1] if installed else 0
    return 1 + -(-files // DELIVERIES_PER_TICK)


def downloaded_files(writable, shipped):
    """Files listed by the installed packages' manifests, without those of a
    package the runner ships (its packaged files, `shipped`) at the version
    installed: those were copied, not downloaded."""
    games = os.path.join(writable, "games")
    count = 0
    for name in sorted(os.listdir(games)) if os.path.isdir(games) else []:
        installed = manifest_of(os.path.join(games, name, "list.xml"))
        if installed is None:
            continue
        if manifest_of(os.path.join(shipped, name, "list.xml")) == installed:
            continue
        count += installed[1]
    return count


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    runner = os.path.join(build, "app", "hall_runner")
    if not os.access(runner, os.X_OK):
        sys.exit("no runner at %s: build first" % runner)
    with tempfile.TemporaryDirectory(prefix="bench_road_") as writable:
        for launch in ("first", "second"):
            lines = run_road(runner, writable)
            times = step_times(lines)
            shown = ["%s %s" % (name, "-" if t is None else "%.3f s" % t) for name, t in times.items()]
            total = sum(t for t in times.values() if t is not None)
            print("%s launch: %s; together %.3f s" % (launch, ", ".join(shown), total))
            if launch == "first":
                files = downloaded_files(writable, os.path.join(build, "app", "resources"))
                bound = files / DELIVERIES_PER_TICK * TICK_SECONDS
                print("  the downloaded packages list %d files: delivered at %d per %.2f s tick, at least %.3f s"
                      % (files, DELIVERIES_PER_TICK, TICK_SECONDS, bound))
                floors = {}
                frames = socket_frames(lines)
                for name, packages in step_packages(lines).items():
                    ticks = sum(package_ticks(writable, package) for package in packages)
                    floors[name] = ticks * TICK_SECONDS + frames[name] * FRAME_SECONDS
                    parts = []
                    if packages:
                        parts.append("package %s in at least %d download ticks" % (", ".join(packages), ticks))
                    if frames[name]:
                        parts.append("%d frames of connection events" % frames[name])
                    if parts:
                        print("  %s: %s; floor %.3f s" % (name, ", ".join(parts), floors[name]))
                beyond = sum(max(0.0, t - floors.get(name, 0.0)) for name, t in times.items() if t is not None)
                print("  beyond those floors: %.3f s" % beyond)


if __name__ == "__main__":
    main()
