#!/usr/bin/env python3
"""Launch to first frame, measured in interleaved rounds.

Runs each program `zolvey --timings --frames 1` once per round, in turns
(every other round in reverse order, so that neither always goes first
while the machine's load drifts), and prints each phase's median with its
quartiles, and the load average seen. Needs a display (DISPLAY, e.g. Xvfb).

    tools/launch_rounds.py [--rounds N] NAME=ZOLVEY[:VAR=VALUE,...] ...

A program is looked up with its content folder beside it, as an installed
one is; VAR=VALUE pairs are set in its environment only.
"""

import argparse
import os
import re
import statistics
import subprocess
import sys

LINE = re.compile(r"Timings: (.*); launch to first frame (\d+) ms")
PHASE = re.compile(r"([^,]+?) (\d+) ms")


def parse_variant(text):
    name, sep, rest = text.partition("=")
    if not sep or not rest:
        raise argparse.ArgumentTypeError(f"'{text}' is not NAME=PROGRAM[:VAR=VALUE,...]")
    program, _, assignments = rest.partition(":")
    env = dict(os.environ)
    for pair in filter(None, assignments.split(",")):
        var, sep, value = pair.partition("=")
        if not sep:
            raise argparse.ArgumentTypeError(f"'{pair}' in '{text}' is not VAR=VALUE")
        env[var] = value
    return name, program, env


def one_launch(program, env):
    try:
        run = subprocess.run([program, "--timings", "--frames", "1"], env=env, capture_output=True, text=True)
    except OSError as e:
        raise RuntimeError(f"cannot run {program}: {e.strerror}") from None
    match = LINE.search(run.stdout)
    if not match:
        tail = (run.stdout + run.stderr)[-400:]
        raise RuntimeError(f"{program} printed no timings (exit {run.returncode}): {tail}")
    phases = {name.strip(): int(ms) for name, ms in PHASE.findall(match.group(1))}
    phases["total"] = int(match.group(2))
    return phases


def summary(values):
    v = sorted(values)
    return f"{statistics.median(v):5.0f} ({v[len(v) // 4]:3d}-{v[(3 * len(v)) // 4]:3d})"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--rounds", type=int, default=12)
    parser.add_argument("variants", nargs="+", type=parse_variant)
    args = parser.parse_args()
    results = {name: [] for name, _, _ in args.variants}
    loads = []
    try:
        for r in range(args.rounds):
            loads.append(os.getloadavg()[0])
            order = args.variants if r % 2 == 0 else list(reversed(args.variants))
            for name, program, env in order:
                results[name].append(one_launch(program, env))
    except RuntimeError as e:
        print(f"launch_rounds: {e}", file=sys.stderr)
        return 1
    print(f"{args.rounds} rounds; load average (1 min) median {statistics.median(loads):.1f}, "
          f"{min(loads):.1f}-{max(loads):.1f}, on {os.cpu_count()} cores")
    print("median (quartiles), ms".ljust(24) + "".join(name.rjust(20) for name, _, _ in args.variants))
    for phase in results[args.variants[0][0]][0]:
        row = phase.ljust(24)
        for name, _, _ in args.variants:
            row += summary([p.get(phase, 0) for p in results[name]]).rjust(20)
        print(row)
    return 0


if __name__ == "__main__":
    sys.exit(main())
