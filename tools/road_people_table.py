#!/usr/bin/env python3
"""Plays the road game headless with simulated new players, one habit of
timing each (tools/simulated_person.h), once per seed, and prints what they
reach within the time limit: the seeds on which each habit reaches a step
road, its first perfect jump, first step road and level 2, its record and
the touches that pushed nothing.

Each person reacts 0.2-0.3 s late (drawn from the seed) and times every
touch with a 50 ms spread; the same seed gives the same run. With --jitter
the frames are as uneven as a window's (about 59 fps, with hitches).
Goal: each habit reaches a step road on at least 7 of 10 seeds.
Run: python3 tools/road_people_table.py [--tool build/tools/road_people]
     [--seeds 1-10] [--seconds 120] [--jobs 4] [--jitter] [--assets DIR]
"""
import argparse
import concurrent.futures
import os
import re
import statistics
import subprocess
import sys

HABITS = ["taught", "late", "early", "fall"]
LINE = re.compile(r"first perfect ([-0-9.]+), first step road ([-0-9.]+), level 2 ([-0-9.]+), record (\d+), "
                  r"presses (\d+), without a push (\d+), finishes (\d+)")


def play(tool, assets, habit, seed, seconds, jitter):
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    run = subprocess.run([tool, "--assets", assets, "--habit", habit, "--seed", str(seed), "--seconds", str(seconds),
                          "--jitter", "1" if jitter else "0"], capture_output=True, text=True, env=env, timeout=900)
    found = LINE.search(run.stdout)
    if run.returncode != 0 or not found:
        raise RuntimeError("%s seed %d: exit %d\n%s" % (habit, seed, run.returncode, run.stderr[-2000:]))
    times = [float(found.group(i)) for i in (1, 2, 3)]
    return {"habit": habit, "seed": seed, "times": [None if t < 0 else t for t in times],
            "record": int(found.group(4)), "presses": int(found.group(5)), "silent": int(found.group(6)),
            "finishes": int(found.group(7))}


def seed_range(text):
    first, _, last = text.partition("-")
    return list(range(int(first), int(last or first) + 1))


def median(values):
    values = [v for v in values if v is not None]
    return "%.1f s" % statistics.median(values) if values else "never"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--tool", default="build/tools/road_people")
    ap.add_argument("--assets", default="assets")
    ap.add_argument("--seeds", default="1-10", type=seed_range)
    ap.add_argument("--seconds", default=120, type=float)
    ap.add_argument("--jobs", default=4, type=int)
    ap.add_argument("--jitter", action="store_true")
    ap.add_argument("--habits", default=",".join(HABITS))
    args = ap.parse_args()
    habits = args.habits.split(",")
    jobs = [(h, s) for h in habits for s in args.seeds]
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        runs = list(pool.map(lambda j: play(args.tool, args.assets, j[0], j[1], args.seconds, args.jitter), jobs))
    limit = args.seconds
    print("| habit | step road within %d s | first perfect | first step road | level 2 | record | "
          "presses without effect | finishes |" % limit)
    print("|---|---|---|---|---|---|---|---|")
    met = True
    for h in habits:
        mine = [r for r in runs if r["habit"] == h]
        reached = sum(1 for r in mine if r["times"][1] is not None and r["times"][1] <= limit)
        level2 = sum(1 for r in mine if r["times"][2] is not None)
        presses = sum(r["presses"] for r in mine)
        silent = sum(r["silent"] for r in mine)
        records = [r["record"] for r in mine]
        print("| %s | %d/%d | median %s (%d/%d) | median %s | %d/%d | %d-%d m, median %d | %d of %d (%.0f %%) | %d |" % (
            h, reached, len(mine), median([r["times"][0] for r in mine]),
            sum(1 for r in mine if r["times"][0] is not None), len(mine), median([r["times"][1] for r in mine]),
            level2, len(mine), min(records), max(records), statistics.median(records), silent, presses,
            100.0 * silent / max(1, presses), sum(r["finishes"] for r in mine)))
        met &= reached >= round(0.7 * len(mine))
    return 0 if met else 1


if __name__ == "__main__":
    sys.exit(main())
