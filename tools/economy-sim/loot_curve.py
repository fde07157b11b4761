#!/usr/bin/env python3
"""The loot economy of Vantrel as a few design numbers.

Writes the "loots" table of assets/typeData.json from the curve below and leaves every other
table of the document as it is. Run it after changing a number here, then check the pacing
with the economy simulation (vantrel-economy-sim --check-pacing) and the document with
`vantrel-data check`.

    tools/economy-sim/loot_curve.py [path/to/typeData.json]

The curve:
- cps: level 1 earns CPS_1 coins per second; each level earns RATIO_FIRST times the one below
  at the bottom, moving to RATIO_LAST at the top, so a merge always gains income (r / 2 > 1).
- price of level 1: BUY1_BASE, times BUY1_GROWTH per purchase. Cheap at the start, it soon
  costs more per coin of income than the shop's levels, so buying level 1 fades out.
- price of a shop level n: its cps times a payback time that follows the intended pace of the
  game at the level that unlocks it (minutes_per_level times PAYBACK), times a factor per
  purchase that rises from SHOP_GROWTH_LOW to SHOP_GROWTH_HIGH.
- unlocked_by: the shop sells level n once the player has had level n + gap (gap 3, then 4),
  so it always sells levels the player has left behind; the last levels only after the top.
- best_drop: a crate holds levels well below the best reached: 1 at first, best - 9 late.
- platforms_given / grass_given: the milestones below grow the board from 4 platforms (1 grass)
  to 20 (13 grass).
"""
import json
import sys
from collections import OrderedDict
from pathlib import Path

LEVELS = 32

CPS_1 = 1.0
RATIO_FIRST = 2.2
RATIO_LAST = 2.5

BUY1_BASE = 600
BUY1_GROWTH = 1.15

SHOP_GROWTH_LOW = 1.10   # price factor per purchase of a shop level, at level 2 ...
SHOP_GROWTH_HIGH = 1.14  # ... rising to this at the top


def minutes_per_level(m):
    """The intended pace: minutes an active player spends going from level m to m + 1.

    The shop (level 5) after about 5 minutes, level 12 after about 1.5 hours, then each level
    17 % longer than the one before, some 65 hours of play to the top.
    """
    if m <= 4:
        return 1.0
    if m <= 11:
        return 3.0 * 1.43 ** (m - 5)
    return 30.0 * 1.17 ** (m - 12)


# A level sold from level m on earns its price back in PAYBACK[m] times minutes_per_level(m).
# The factors are calibrated with the economy simulation (calibrate.py) so that the simulated
# player keeps the intended pace.
PAYBACK_DEFAULT = 2.6
PAYBACK = {5: 5.438, 6: 4.864, 7: 4.432, 8: 4.204, 9: 4.063, 10: 3.964, 11: 3.763, 12: 3.399, 13: 3.049, 14: 2.854, 15: 2.631, 17: 2.34, 18: 2.187, 19: 2.19, 20: 2.239, 21: 2.27, 22: 2.285, 23: 2.307, 24: 2.352, 25: 2.403, 26: 2.411, 27: 2.402, 28: 2.41, 29: 2.419, 30: 2.438, 31: 2.472}


def unlock_gap(level):
    return 3 if level <= 12 else 4


def best_drop(level):
    """Crates feed the early game and stay a side dish later: about a fifth of the progress."""
    if level <= 4:
        return 1
    if level <= 8:
        return 2
    if level <= 10:
        return 3
    if level <= 13:
        return 4
    return level - 9


# level -> (platforms given, grass given) when the level is first reached
MILESTONES = {
    2: (1, 0), 3: (0, 1), 4: (1, 0), 5: (1, 1), 6: (1, 0), 7: (0, 1), 8: (1, 0),
    9: (0, 1), 10: (1, 0), 11: (0, 1), 12: (1, 1), 14: (1, 0), 15: (0, 1), 16: (1, 0),
    18: (1, 1), 20: (1, 0), 21: (0, 1), 22: (1, 0), 24: (1, 1), 26: (1, 0), 27: (0, 1),
    28: (1, 0), 30: (1, 1),
}


def sig3(x):
    """x rounded to three significant digits (prices and rates read well that way)."""
    if x == 0:
        return 0.0
    digits = len(str(int(abs(x)))) if abs(x) >= 1 else 0
    scale = 10 ** (digits - 3)
    return round(x / scale) * scale if scale >= 1 else round(x, 3 - digits)


def number(x):
    """An integer when it is one, so the document stays readable."""
    return int(x) if float(x).is_integer() and abs(x) < 2 ** 53 else x


def loots(payback=None):
    payback = PAYBACK if payback is None else payback
    rows = OrderedDict()
    cps = CPS_1
    for n in range(1, LEVELS + 1):
        t = (n - 2) / (LEVELS - 2)
        if n > 1:
            cps *= RATIO_FIRST + (RATIO_LAST - RATIO_FIRST) * t
        shown_cps = sig3(cps)
        if n == 1:
            base, growth = BUY1_BASE, BUY1_GROWTH
        else:
            unlock = n + unlock_gap(n)
            base = sig3(shown_cps * 60 * minutes_per_level(unlock) * payback.get(unlock, PAYBACK_DEFAULT))
            growth = round(SHOP_GROWTH_LOW + (SHOP_GROWTH_HIGH - SHOP_GROWTH_LOW) * t, 3)
        unlocked_by = 0 if n == 1 else min(LEVELS, n + unlock_gap(n))
        given, grass = MILESTONES.get(n, (0, 0))
        rows[str(n)] = OrderedDict([
            ("id", n),
            ("model", f"loot/{n}"),
            ("cps", number(shown_cps)),
            ("base_price", number(base)),
            ("price_increase", growth),
            ("best_drop", best_drop(n)),
            ("unlocked_by", unlocked_by),
            ("platforms_given", given),
            ("grass_given", grass),
        ])
    return rows


def default_path():
    return Path(__file__).resolve().parents[2] / "assets" / "typeData.json"


def write(path, payback=None):
    doc = json.loads(path.read_text(encoding="utf-8"), object_pairs_hook=OrderedDict)
    doc["data"]["loots"] = loots(payback)
    doc["data"].move_to_end("loots", last=False)
    path.write_text(json.dumps(doc, indent=2, ensure_ascii=False) + "\n", encoding="utf-8")


def main():
    path = Path(sys.argv[1]) if len(sys.argv) > 1 else default_path()
    write(path)
    total_platforms = 4 + sum(p for p, _ in MILESTONES.values())
    total_grass = 1 + sum(g for _, g in MILESTONES.values())
    print(f"wrote {LEVELS} loot levels to {path}: board grows to {total_platforms} platforms, {total_grass} grass")


if __name__ == "__main__":
    main()
