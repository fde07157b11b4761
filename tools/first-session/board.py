"""What the robot sees: one scene dump (the game's --dump-scene file) read as a player reads
the screen: platforms, loot and its levels, crates, the buy button and its price, coins,
popups with their buttons, and the tutorial's pointer, ghost and blocker."""

import json
import re

MAGNITUDES = ["", "K", "M", "B", "T", "Q", "AA", "BB", "CC", "DD", "EE", "FF", "GG"]

# Popups and the buttons that close or collect each (the first one shown), in the order the
# robot deals with them. The away pay offers only its video while one is ready.
POPUP_BUTTONS = [
    ("PrivacyPrompt", ("AcceptButton",)),
    ("UIAwayPay", ("ButtonCollect", "ButtonDouble")),
    ("UIDiscovery", ("ButtonContinue",)),
    ("UIReminder", ("ButtonClose",)),
    ("UIShop", ("CloseButton",)),
]


def amount(text):
    """A shown amount ("2.00K", "+4.86/s", "1,250") as a number; None when it is none."""
    if not text:
        return None
    m = re.search(r"([0-9][0-9,]*(?:\.[0-9]+)?)\s*([A-Z]*)", text)
    if not m or m.group(2) not in MAGNITUDES:
        return None
    return float(m.group(1).replace(",", "")) * 1000 ** MAGNITUDES.index(m.group(2))


def centre(rect):
    return (rect[0] + rect[2] / 2.0, rect[1] + rect[3] / 2.0)


class Loot:
    def __init__(self, level, rect, crate):
        self.level, self.rect, self.crate = level, rect, crate
        self.platform = None  # id of the platform it stands on

    @property
    def centre(self):
        return centre(self.rect)


class Board:
    """One dump. Every rectangle is [x, y, w, h] in window pixels from the top left."""

    def __init__(self, entries):
        self.entries = entries
        self.by_name = {}
        for e in entries:
            self.by_name.setdefault(e["name"], e)
        self.platforms = {}  # id -> rect
        self.loot = []
        for e in entries:
            path, rect = e["path"], e.get("rect")
            if not rect:
                continue
            m = re.fullmatch(r"Platform (\d+)", path)
            if m:
                self.platforms[int(m.group(1))] = rect
                continue
            m = re.fullmatch(r"Loot (\d+)/(Crate/)?model", path)
            if m and rect[2] > 1 and rect[3] > 1:
                self.loot.append(Loot(int(m.group(1)), rect, bool(m.group(2))))
        for item in self.loot:
            item.platform = self._platform_under(item.centre)

    @staticmethod
    def read(path):
        with open(path) as f:
            return Board(json.load(f))

    def _platform_under(self, point):
        best, best_d = None, None
        for pid, rect in self.platforms.items():
            c = centre(rect)
            # Loot stands on the upper part of its tile.
            d = (c[0] - point[0]) ** 2 + (c[1] - rect[3] * 0.25 - point[1]) ** 2
            if best_d is None or d < best_d:
                best, best_d = pid, d
        if best is not None and best_d > (self.platforms[best][2] * 0.6) ** 2:
            return None  # in the air: flying to a platform or being merged
        return best

    # -- the interface -------------------------------------------------------------------------

    def find(self, name, under=None):
        """The first shown entry named `name` (below a path part `under` when given)."""
        for e in self.entries:
            rect = e.get("rect")
            if e["name"] != name or not rect or rect[2] < 2 or rect[3] < 2 or e.get("alpha", 1.0) <= 0.05:
                continue
            if under and ("/" + under + "/") not in ("/" + e["path"] + "/"):
                continue
            return e
        return None

    def text_of(self, name):
        e = self.by_name.get(name)
        return e.get("text") if e else None

    @property
    def coins(self):
        return amount(self.text_of("coinsText"))

    @property
    def price(self):
        return amount(self.text_of("nextPrice"))

    @property
    def buy_button(self):
        return self.find("coinContainer")

    @property
    def shop_button_shown(self):
        e = self.find("button", under="shopButton")
        return e is not None and e.get("alpha", 1.0) >= 0.99

    def popup(self):
        """(popup name, its button entry or None while it has none to press) of the first open
        popup the robot knows, else None."""
        for popup, buttons in POPUP_BUTTONS:
            if self.find(popup):
                for button in buttons:
                    b = self.find(button, under=popup)
                    if b:
                        return popup, b
                return popup, None
        if self.find("UIAsleep"):
            return "UIAsleep", self.find("UIAsleep")
        return None

    # -- the tutorial --------------------------------------------------------------------------

    @property
    def pointer(self):
        return self.find("Pointer")

    @property
    def pointer_target(self):
        p = self.pointer
        return p.get("target") if p else None

    @property
    def ghost(self):
        return self.find("Ghost1")

    @property
    def blocker(self):
        return self.find("TutorialBlocker")

    # -- the board -----------------------------------------------------------------------------

    def loot_on(self, platform_id):
        for item in self.loot:
            if item.platform == platform_id:
                return item
        return None

    def free_platforms(self):
        taken = {item.platform for item in self.loot}
        return [pid for pid in sorted(self.platforms) if pid not in taken]

    def crates(self):
        return [item for item in self.loot if item.crate and item.platform is not None]

    def levels(self):
        return sorted({item.level for item in self.loot if not item.crate})

    def best_pair(self, top_level=None):
        """The two loot of the highest level that has two on the board (not in crates)."""
        by_level = {}
        for item in self.loot:
            if item.crate or item.platform is None or (top_level and item.level >= top_level):
                continue
            by_level.setdefault(item.level, []).append(item)
        for level in sorted(by_level, reverse=True):
            if len(by_level[level]) >= 2:
                pair = sorted(by_level[level], key=lambda i: i.platform)
                return pair[1], pair[0]  # the later platform onto the earlier one
        return None
