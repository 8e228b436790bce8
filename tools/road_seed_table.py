#!/usr/bin/env python3
"""Plays the road game headless with the autoplay bot once per seed and
prints what a new player reaches: the first perfect jump, the first step
road and level 2, each against its time limit.

The bot plays as a person (0.25 s reaction, 80 ms timing spread drawn from
the seed); the same seed gives the same run, so the table is reproducible.
Run: python3 tools/road_seed_table.py [--zolvey build/zolvey] [--seeds 1-10]
     [--seconds 300] [--jobs 4] [--assets DIR]
"""
import argparse
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile

# Within these game times a player should have reached each goal, and on
# this many of ten seeds.
GOALS = [("first perfect jump", 30, 8), ("first step road", 120, 5), ("level 2", 300, 10)]
SUMMARY = re.compile(r"Autoplay: highest apex ([0-9.]+), level reached (\d+), touches (\d+); "
                     r"first perfect jump ([^,]+), first step road ([^,]+), level 2 (.+)$", re.M)


def seconds(text):
    text = text.strip()
    return None if text == "never" else float(text.rstrip(" s"))


def play(zolvey, seed, length, assets):
    with tempfile.TemporaryDirectory(prefix="zolvey-seed-") as data:
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        run = subprocess.run([zolvey, "--headless", "--autoplay", "--seconds", str(length), "--seed", str(seed),
                              "--data-dir", data] + (["--assets", assets] if assets else []), capture_output=True, text=True, env=env, timeout=600)
    found = SUMMARY.search(run.stdout)
    if run.returncode != 0 or not found:
        raise RuntimeError("seed %d: zolvey exited with %d and no autoplay summary:\n%s" %
                           (seed, run.returncode, run.stderr[-2000:]))
    apex, level, touches = float(found.group(1)), int(found.group(2)), int(found.group(3))
    return {"seed": seed, "apex": apex, "level": level, "touches": touches,
            "times": [seconds(found.group(i)) for i in (4, 5, 6)]}


def seed_range(text):
    first, _, last = text.partition("-")
    return list(range(int(first), int(last or first) + 1))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--zolvey", default="build/zolvey")
    ap.add_argument("--seeds", default="1-10", type=seed_range)
    ap.add_argument("--seconds", default=300, type=int)
    ap.add_argument("--jobs", default=4, type=int)
    ap.add_argument("--assets", help="the content folder (default: the one beside the program)")
    args = ap.parse_args()
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        runs = list(pool.map(lambda s: play(args.zolvey, s, args.seconds, args.assets), args.seeds))
    shown = lambda t: "never" if t is None else "%.1f s" % t
    print("| seed | " + " | ".join(g[0] for g in GOALS) + " | highest apex | level reached | touches |")
    print("|---" * (len(GOALS) + 4) + "|")
    for r in runs:
        print("| %d | %s | %.1f | %d | %d |" % (r["seed"], " | ".join(shown(t) for t in r["times"]), r["apex"],
                                                r["level"], r["touches"]))
    met = True
    for i, (name, limit, wanted) in enumerate(GOALS):
        hits = sum(1 for r in runs if r["times"][i] is not None and r["times"][i] <= limit)
        wanted = round(wanted * len(runs) / 10)
        met &= hits >= wanted
        print("%s within %d s: %d/%d (goal %d)" % (name, limit, hits, len(runs), wanted))
    return 0 if met else 1


if __name__ == "__main__":
    sys.exit(main())
