#!/usr/bin/env python3
"""The loot economy of Vantrel as a few design numbers.

Writes the "loots" table of assets/typeData.json from the curve below and leaves every other
table of the document as it is. Run it after changing a number here, then check the pacing
with the economy simulation (tools/economy-sim) and the document with `vantrel-data check`.

    tools/economy-sim/loot_curve.py [path/to/typeData.json]

The curve:
- cps: level 1 earns CPS_1 coins per second; each level earns RATIO_FIRST times the one below
  at the bottom, easing to RATIO_LAST at the top, so a merge always gains income (r / 2 > 1)
  and the gain shrinks as the game goes on.
- price of level 1: BUY1_BASE, times BUY1_GROWTH per purchase. Cheap at the start, it soon
  costs more per coin of income than the shop's levels, so buying level 1 fades out.
- price of a shop level n: its cps times a payback time that grows by PAYBACK_GROWTH per level
  (higher levels take longer to earn their price back), times PRICE_GROWTH[n] per purchase.
- unlocked_by: the shop sells level n once the player has had level n + gap, the gap widening
  from 3 to 5 as the game goes on, so the shop always sells "yesterday's" levels.
- best_drop: a crate holds at most about half the best level reached (never the best itself).
- platforms_given / grass_given: the milestones below grow the board from 4 platforms (1 grass)
  to 20 (13 grass).
"""
import json
import sys
from collections import OrderedDict
from pathlib import Path

LEVELS = 32

CPS_1 = 2.0
RATIO_FIRST = 2.5
RATIO_LAST = 2.2

BUY1_BASE = 100.0
BUY1_GROWTH = 1.08

PAYBACK_2 = 45.0         # seconds for a level-2 loot on grass to earn its first price back
PAYBACK_GROWTH = 1.12    # per level above 2
SHOP_GROWTH_LOW = 1.12   # price factor per purchase of a shop level, at level 2 ...
SHOP_GROWTH_HIGH = 1.20  # ... rising to this at the top


def unlock_gap(level):
    if level <= 10:
        return 3
    if level <= 20:
        return 4
    return 5


def best_drop(level):
    if level <= 3:
        return 1
    return max(1, (level + 1) // 2)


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


def loots():
    rows = OrderedDict()
    cps = CPS_1
    for n in range(1, LEVELS + 1):
        if n > 1:
            t = (n - 2) / (LEVELS - 2)
            cps *= RATIO_FIRST + (RATIO_LAST - RATIO_FIRST) * t
        shown_cps = sig3(cps)
        if n == 1:
            base, growth = BUY1_BASE, BUY1_GROWTH
        else:
            base = sig3(shown_cps * PAYBACK_2 * PAYBACK_GROWTH ** (n - 2))
            t = (n - 2) / (LEVELS - 2)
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


def main():
    path = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parents[2] / "assets" / "typeData.json"
    doc = json.loads(path.read_text(encoding="utf-8"), object_pairs_hook=OrderedDict)
    doc["data"]["loots"] = loots()
    doc["data"].move_to_end("loots", last=False)
    path.write_text(json.dumps(doc, indent=2, ensure_ascii=False) + "\n", encoding="utf-8")
    total_platforms = 4 + sum(p for p, _ in MILESTONES.values())
    total_grass = 1 + sum(g for _, g in MILESTONES.values())
    print(f"wrote {LEVELS} loot levels to {path}: board grows to {total_platforms} platforms, {total_grass} grass")


if __name__ == "__main__":
    main()
