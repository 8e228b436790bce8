#!/usr/bin/env python3
"""Synthesizes the game's sound clips into assets/sounds as 16-bit mono WAV.

Run: python3 tools/make_sounds.py
"""
import math
import os
import struct
import wave

RATE = 44100
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sounds")


def envelope(t, length, attack=0.005):
    if t < attack:
        return t / attack
    return max(0.0, 1.0 - (t - attack) / (length - attack)) ** 2


def tone(freqs, length, volume=0.5, harmonics=(1.0, 0.3)):
    """A chime: each (start, frequency) note rings from its start time."""
    n = int(RATE * length)
    out = []
    for i in range(n):
        t = i / RATE
        v = 0.0
        for start, f in freqs:
            if t >= start:
                local = t - start
                for k, h in enumerate(harmonics):
                    v += h * math.sin(2 * math.pi * f * (k + 1) * local) * envelope(local, length - start)
        out.append(max(-1.0, min(1.0, v * volume / len(freqs))))
    return out


def sweep(f0, f1, length, volume=0.4):
    n = int(RATE * length)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        f = f0 + (f1 - f0) * (t / length)
        phase += 2 * math.pi * f / RATE
        out.append(math.sin(phase) * envelope(t, length) * volume)
    return out


def save(name, samples):
    os.makedirs(OUT, exist_ok=True)
    with wave.open(os.path.join(OUT, name + ".wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(s * 32767)) for s in samples))


def noise_thump(length, f0, f1, volume=0.6, seed=7):
    """A soft hit: a falling sine under a short burst of noise."""
    import random
    rng = random.Random(seed)
    n = int(RATE * length)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        f = f0 + (f1 - f0) * (t / length)
        phase += 2 * math.pi * f / RATE
        noise = (rng.random() * 2 - 1) * max(0.0, 1 - t / 0.03)
        out.append(max(-1.0, min(1.0, (math.sin(phase) * 0.8 + noise * 0.4) * envelope(t, length) * volume)))
    return out


def level_sounds():
    """The level game's clips: its sound manager's five and the coin flight's two."""
    save("level_complete", tone([(0.0, 523.3), (0.12, 659.3), (0.24, 784.0), (0.36, 1046.5)], 0.9, 0.55))
    save("ground_hit", noise_thump(0.18, 220, 90))                       # a bounce off a capsule or a wall
    save("finish_touch", sweep(400, 1600, 0.45, 0.45))                    # the launch whoosh
    save("bonus_cube", tone([(0.0, 392.0), (0.1, 587.3), (0.2, 784.0)], 0.6, 0.55))
    save("level_coin", tone([(0.0, 1568.0), (0.06, 2093.0)], 0.3, 0.5))
    save("coins_release", tone([(0.0, 1046.5), (0.03, 1318.5), (0.06, 1568.0), (0.09, 2093.0)], 0.5, 0.45))
    save("coins_arrive", tone([(0.0, 2093.0), (0.05, 2637.0), (0.1, 3136.0)], 0.7, 0.4))


def main():
    save("coin", tone([(0.0, 1318.5), (0.07, 1975.5)], 0.35, 0.6))   # two bright notes: a pick-up
    save("jump", sweep(300, 900, 0.25))                                # rising: a take-off
    save("perfect", tone([(0.0, 880), (0.08, 1108.7), (0.16, 1318.5)], 0.5, 0.5))
    save("click", tone([(0.0, 2000)], 0.05, 0.4, harmonics=(1.0,)))
    save("step_road", tone([(0.0, 523.3), (0.1, 784.0), (0.2, 1046.5)], 0.45, 0.5, harmonics=(1.0, 0.5)))  # a step up
    level_sounds()


if __name__ == "__main__":
    main()
