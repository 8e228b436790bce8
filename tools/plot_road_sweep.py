#!/usr/bin/env python3
"""Draws the road's answer to timing from tools/road_sweep's CSV: the
take-off speed against the press moment (release held at its best) and
against the release moment (press held at its best), one curve per CSV,
with the speed of a perfect jump and where people's touches fall: the
moments of each habit of the simulated players (tools/simulated_person.cpp),
their reaction and 50 ms timing spread, two spreads either side.

Run: python3 tools/plot_road_sweep.py --out docs/road-timing.png \\
         LABEL=before.csv LABEL=after.csv
Needs matplotlib (Debian: python3-matplotlib).
"""
import argparse
import csv
import math
import re

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

GRAVITY = 15.0  # the scene's, tools/make_road_content.py
LEVEL_STEP = 24.0
EXTRA_STEP = 2.0
PERFECT = math.sqrt(2 * GRAVITY * (LEVEL_STEP + EXTRA_STEP))
JITTER = 0.05  # a person's timing spread (one standard deviation)
REACTION = (0.2, 0.3)  # seconds from a cue to the finger
PRESS_CUE = -0.8  # the landing marker turns red this long before the landing
# Release habits: seconds before the landing the arc shows (the key's).
RELEASE_HABITS = [("early", -0.3, "#7ad3ff"), ("taught", -0.15, "#ffd23f"), ("late", -0.03, "#ff8fb8")]


def read(path):
    """Rows of one sweep: {'press': [(moment, speed)], 'release': [...]}."""
    out = {"press": [], "release": []}
    with open(path) as f:
        text = f.read().splitlines()
    # The CSV follows a line about the untouched landing: a press before the
    # runner was dropped never happened, so those rows are left out.
    landing = float(re.match(r"landing at ([0-9.]+) s", text[0]).group(1))
    lines = [line for line in text if line.split(",")[0] in ("sweep", "press", "release")]
    for row in csv.DictReader(lines):
        kind = row["sweep"]
        moment = float(row[kind])
        if kind == "press" and moment < -landing + 0.05:
            continue
        out[kind].append((moment, float(row["takeoff"])))
    return out


def contact(data):
    """When the runner lands on the pushed key, on the sweep's clock (from the
    untouched landing; a pushed key is met later, lower down): the first
    release after the untouched landing that no longer throws, the runner
    having bounced off the held key already."""
    for moment, speed in sorted(data["release"]):
        if moment > 0 and speed < 20:
            return moment
    return 0.0


def bands(ax, kind, data):
    """Where people's touches fall: each habit's moment before the landing
    the arc shows (the pushed key's), with reaction and timing spread."""
    met = contact(data)
    if kind == "press":
        lo, hi = PRESS_CUE + REACTION[0] - 2 * JITTER, PRESS_CUE + REACTION[1] + 2 * JITTER
        ax.axvspan(lo + met, hi + met, color="#ffd23f", alpha=0.3, label="pressed at the red marker")
        return
    for name, lead, color in RELEASE_HABITS:
        ax.axvspan(lead - 2 * JITTER + met, lead + 2 * JITTER + met, color=color, alpha=0.3,
                   label="let go: %s (%d ms before)" % (name, -lead * 1000))
    ax.axvline(met, color="#444444", linewidth=1, label="the runner lands on the held key")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", required=True)
    ap.add_argument("sweeps", nargs="+", help="LABEL=FILE.csv")
    args = ap.parse_args()
    fig, axes = plt.subplots(1, 2, figsize=(11, 4.2), sharey=True)
    styles = [dict(color="#9a9a9a", linestyle="--", linewidth=1.4), dict(color="#e0452b", linewidth=2.2)]
    for i, item in enumerate(args.sweeps):
        label, _, path = item.partition("=")
        data = read(path)
        for ax, kind in zip(axes, ("press", "release")):
            pts = sorted(data[kind])
            ax.plot([t for t, _ in pts], [v for _, v in pts], label=label, **styles[min(i, len(styles) - 1)])
            if i == len(args.sweeps) - 1:
                bands(ax, kind, data)
    for ax, kind in zip(axes, ("press", "release")):
        ax.axhline(PERFECT, color="#2b7be0", linewidth=1, linestyle=":", label="perfect (%.1f m/s)" % PERFECT)
        ax.set_xlabel("%s moment, s from the landing" % kind)
        ax.grid(alpha=0.3)
        ax.set_title("take-off speed against the %s" % kind)
    axes[0].set_ylabel("take-off speed, m/s")
    axes[1].legend(loc="lower left", fontsize=8)
    fig.tight_layout()
    fig.savefig(args.out, dpi=90)


if __name__ == "__main__":
    main()
