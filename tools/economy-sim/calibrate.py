#!/usr/bin/env python3
"""Calibrates the shop's payback factors (PAYBACK in loot_curve.py) against the simulation.

Each round writes the loots table, lets the simulated active player play it, and scales the
factor of every level that unlocks a shop level by how far the time spent on that level is
from minutes_per_level. At the end the factors are written back into loot_curve.py, so the
curve stays reproducible from that file alone.

    tools/economy-sim/calibrate.py BUILD/tools/economy-sim/vantrel-economy-sim [typeData.json] [--rounds N]
"""
import argparse
import math
import re
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import loot_curve as lc  # noqa: E402

# Factors stay within a band and are smoothed between neighbours, so that prices stay coherent
# from level to level instead of chasing the noise of single runs.
FACTOR_MIN, FACTOR_MAX = 0.5, 10.0


def simulate(sim, path, runs):
    out = subprocess.run([sim, str(path), "--csv", "--runs", str(runs), "--max-days", "40"],
                         capture_output=True, text=True, check=True).stdout
    times = {}
    for line in out.splitlines()[1:]:
        level, play, _ = line.split(",")
        times[int(level)] = float(play)
    return times


def unlock_levels():
    return sorted({n + lc.unlock_gap(n) for n in range(2, lc.LEVELS + 1) if n + lc.unlock_gap(n) < lc.LEVELS})


def smooth(payback):
    keys = sorted(payback)
    logs = [math.log(payback[m]) for m in keys]
    out = {}
    for i, m in enumerate(keys):
        lo, hi = logs[max(0, i - 1)], logs[min(len(keys) - 1, i + 1)]
        f = math.exp((lo + 2 * logs[i] + hi) / 4)
        out[m] = round(min(FACTOR_MAX, max(FACTOR_MIN, f)), 3)
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("sim")
    ap.add_argument("path", nargs="?", default=str(lc.default_path()))
    ap.add_argument("--rounds", type=int, default=10)
    ap.add_argument("--runs", type=int, default=3)
    args = ap.parse_args()
    path = Path(args.path)

    payback = dict(lc.PAYBACK)
    for rnd in range(args.rounds):
        lc.write(path, payback)
        t = simulate(args.sim, path, args.runs)
        errors = []
        for m in unlock_levels():
            target = lc.minutes_per_level(m) * 60
            if t.get(m, -1) < 0:
                break
            actual = t[m + 1] - t[m] if t.get(m + 1, -1) >= 0 else 10 * target
            ratio = target / max(actual, 1.0)
            errors.append(abs(ratio - 1))
            payback[m] = payback.get(m, lc.PAYBACK_DEFAULT) * min(1.5, max(0.67, ratio ** 0.5))
        payback = smooth(payback)
        top = t.get(lc.LEVELS, -1)
        print(f"round {rnd + 1}: level 5 {t[5] / 60:.1f} min, level 12 {t[12] / 3600:.2f} h, "
              f"top {top / 3600:.1f} h, mean pace error {100 * sum(errors) / max(1, len(errors)):.0f} %")
    lc.write(path, payback)

    source = Path(lc.__file__)
    text = source.read_text(encoding="utf-8")
    literal = "PAYBACK = {" + ", ".join(f"{m}: {f}" for m, f in sorted(payback.items())) + "}"
    text = re.sub(r"^PAYBACK = \{.*?\}$", lambda _: literal, text, count=1, flags=re.M | re.S)
    source.write_text(text, encoding="utf-8")
    print(f"wrote the factors to {source}")


if __name__ == "__main__":
    main()
