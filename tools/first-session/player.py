"""The robot player: looks at the latest scene dump, does one thing a person would do with the
mouse, waits for the screen to show the result, and notes each milestone it passes."""

import json
import shutil
import time

from board import Board, centre

# Each action waits for a dump written at least this long after it, so the robot never acts
# on a picture of the screen from before its last move.
SETTLE = 0.35


class Milestones:
    """Named moments of the session with their game time, coins and screenshot."""

    def __init__(self, outdir, window, clock, prefix="", dump=None):
        self.outdir, self.window, self.clock, self.prefix, self.dump = outdir, window, clock, prefix, dump
        self.seen = {}  # key -> dict
        self.order = []

    def mark(self, key, title, board=None, game_time=None, shot=True):
        if key in self.seen:
            return False
        t = game_time if game_time is not None else self.clock()
        entry = {"key": key, "title": title, "time": t, "coins": board.coins if board else None, "shot": None}
        if shot and self.window:
            name = "%s%02d-%s" % (self.prefix, len(self.order) + 1, key)
            if self.window.screenshot("%s/%s.png" % (self.outdir, name)):
                entry["shot"] = name + ".png"
            if board and self.dump:
                # What the robot saw beside what the player sees.
                shutil.copyfile(self.dump, "%s/%s.json" % (self.outdir, name))
        self.seen[key] = entry
        self.order.append(entry)
        return True

    def time_of(self, key):
        e = self.seen.get(key)
        return e["time"] if e else None


class Player:
    def __init__(self, game, window, milestones, log, clock=None, notice=True):
        """`clock` gives game time (default: from the analytics journal); `notice` False leaves
        the first session's milestones unnoticed (a later session's own are marked by its loop)."""
        self.game, self.window, self.ms, self.log = game, window, milestones, log
        self.clock, self.notice = clock, notice
        self.last_action = 0.0
        self.unsettled_since = None
        self.ad_since = None
        self.taps = 0
        self.actions = 0
        self.first_look = None
        self._pointer_rect = self._pointer_rect_before = None
        self._hand_target, self._hand_since = None, 0.0
        self._platforms_before = None

    # -- seeing ----------------------------------------------------------------------------------

    def look(self):
        """The newest dump written after the last action had time to show, else None."""
        age = self.game.dump_age()
        if age is None or time.time() - age < self.last_action + SETTLE:
            return None
        try:
            return Board.read(self.game.dump)
        except (OSError, ValueError):
            return None  # replaced while being read: the next one will do

    def game_time(self):
        """Game time now, from the analytics journal's latest event (its game time and clock time)."""
        if self.clock:
            return self.clock()
        events = self.game.analytics()
        for name, fields in reversed(events):
            if "_appTime" in fields and "_localTime" in fields:
                return fields["_appTime"] + (time.time() - fields["_localTime"])
        return self.game.elapsed()

    # -- doing -----------------------------------------------------------------------------------

    def _acted(self, what):
        self.last_action = time.time()
        self.actions += 1
        self.log("%7.1fs  %s" % (self.game_time(), what))

    def click(self, entry_or_point, what):
        p = centre(entry_or_point["rect"]) if isinstance(entry_or_point, dict) else entry_or_point
        self.window.click(p)
        self._acted(what)

    def drag(self, a, b, what):
        self.window.drag(a, b)
        self._acted(what)

    def settled(self, board):
        """Whether every loot stands on a platform of its own (nothing flying or merging)."""
        places = [i.platform for i in board.loot]
        ok = None not in places and len(places) == len(set(places))
        if ok:
            self.unsettled_since = None
            return True
        now = time.time()
        if self.unsettled_since is None:
            self.unsettled_since = now
        return now - self.unsettled_since > 3.0  # something odd stands still: play on anyway

    def step(self, board):
        """One move on what `board` shows; False when there was nothing to do."""
        if self.notice:
            self._note(board)
        if board.find("HouseAd"):
            return self._ad(board)
        self.ad_since = None
        popup = board.popup()
        if popup:
            if popup[1] is None:
                return False  # still showing its rewards: wait for its button
            self.click(popup[1], "%s: %s" % (popup[0], popup[1]["name"]))
            return True
        handled = self._tutorial(board)
        if handled is not None:
            return handled
        if self.first_look is None:
            self.first_look = time.time()
        if self.notice and time.time() - self.first_look < 1.5:
            return False  # a first start opens with the tutorial's hand: give it a moment
        return self._free_play(board)

    def _tutorial(self, board):
        """Follows the tutorial's hand or ghost; None when the tutorial shows neither."""
        target = board.pointer_target
        if target and not self._hand_arrived(board):
            return False  # a person looks where the hand goes before following it
        if target and board.blocker or target == "coinContainer":
            button = board.find(target, under="TutorialBlocker") or board.find(target)
            if button:
                self.click(button, "tutorial: press %s" % target)
                return True
        ghost = board.ghost
        if ghost and ghost.get("from") and ghost.get("to"):
            if self._drag_between(board, ghost["from"], ghost["to"], "tutorial: drag"):
                return True
        if target and target.startswith("Platform "):
            return self._tap_platform(board, int(target.split()[1]), "tutorial: tap")
        return None

    def _free_play(self, board):
        """Crates first, then the highest equal pair, then a purchase, else a tap for coins."""
        if not self.settled(board):
            return False
        crates = board.crates()
        if crates:
            self.click(crates[0].centre, "open the crate on platform %d" % crates[0].platform)
            return True
        pair = board.best_pair()
        if pair:
            self.drag(pair[0].centre, self._drop_point(board, pair[1].platform),
                      "merge two level %d (platform %d onto %d)" % (pair[0].level, pair[0].platform, pair[1].platform))
            return True
        if board.free_platforms() and board.coins is not None and board.price is not None \
                and board.coins >= board.price and board.buy_button:
            self.click(board.buy_button, "buy for %.0f (coins %.0f)" % (board.price, board.coins))
            return True
        if not board.free_platforms() and board.loot:
            if board.coins is not None and board.price is not None and board.coins >= board.price * 3:
                return self._trash_lowest(board)
        return self._tap_for_coins(board)

    def _hand_arrived(self, board):
        """Whether the tutorial's hand has stopped at its target (or had 3 s to get there)."""
        target = board.pointer_target
        if target != self._hand_target:
            self._hand_target, self._hand_since = target, time.time()
        still = self._pointer_rect is not None and self._pointer_rect == self._pointer_rect_before
        return still or time.time() - self._hand_since > 3.0

    def _drop_point(self, board, platform_id):
        rect = board.platforms[platform_id]
        return (rect[0] + rect[2] / 2.0, rect[1] + rect[3] * 0.45)

    def _drag_between(self, board, from_name, to_name, what):
        try:
            a, b = int(from_name.split()[1]), int(to_name.split()[1])
        except (IndexError, ValueError):
            return False
        item = board.loot_on(a)
        if not item or b not in board.platforms:
            return False
        self.drag(item.centre, self._drop_point(board, b), "%s %s to %s" % (what, from_name, to_name))
        return True

    def _tap_platform(self, board, pid, what):
        rect = board.platforms.get(pid)
        if not rect:
            return False
        item = board.loot_on(pid)
        p = item.centre if item else centre(rect)
        self.click(p, "%s Platform %d" % (what, pid))
        return True

    def _tap_for_coins(self, board):
        best = max((i for i in board.loot if not i.crate and i.platform), key=lambda i: i.level, default=None)
        if not best or time.time() - self.last_action < 0.3:
            return False
        self.taps += 1
        self.window.click(best.centre)
        self.last_action = time.time() - SETTLE + 0.1  # taps need no new picture of the screen
        return True

    def _trash_lowest(self, board):
        """Drags the lowest loot into the trash can that slides in while a loot is dragged."""
        low = min((i for i in board.loot if not i.crate), key=lambda i: i.level, default=None)
        if not low:
            return False
        a = low.centre
        lifted = (a[0], a[1] + 80)
        self.window.press(a)
        self.window.glide(a, lifted)
        time.sleep(1.0)  # the can slides in
        can = None
        try:
            seen = Board.read(self.game.dump)
            can = seen.find("Can") or seen.find("TrashIcon")
        except (OSError, ValueError):
            pass
        goal = centre(can["rect"]) if can else a
        self.window.glide(lifted, goal)
        time.sleep(0.1)
        self.window.release()
        self._acted("trash a level %d (the board is full)" % low.level if can else "no trash can seen")
        return True

    def _ad(self, board):
        now = time.time()
        if self.ad_since is None:
            self.ad_since = now
        close = board.find("Close", under="HouseAd")
        if close:
            self.click(close, "close the ad")
            return True
        if now - self.ad_since > 40:
            skip = board.find("Skip", under="HouseAd")
            if skip:
                self.click(skip, "skip the ad")
                return True
        return False

    # -- noticing --------------------------------------------------------------------------------

    def _note(self, board):
        ms = self.ms
        target = board.pointer_target
        # The hand glides to its target: its picture is taken once it stands still.
        rect = board.pointer["rect"] if board.pointer else None
        still = rect is not None and rect == self._pointer_rect
        self._pointer_rect_before, self._pointer_rect = self._pointer_rect, rect
        if board.find("PrivacyPrompt"):
            ms.mark("privacy-prompt", "the privacy prompt before the first start", board)
        if target == "coinContainer" and still:
            ms.mark("hand-on-buy", "the pointing hand on the buy button", board)
        if board.ghost:
            ms.mark("ghost-drag", "the ghost drags platform 2 onto platform 1", board)
        if board.crates() and not board.popup():
            ms.mark("first-crate", "a crate on the board", board)
        if target == "Platform 1" and still:
            ms.mark("hand-on-platform-1", "the pointing hand on platform 1 (ten taps)", board)
        if board.find("UIReminder"):
            ms.mark("reminder", "the reminder popup", board)
        if board.find("UIDiscovery"):
            lv = max(board.levels() or [0])
            ms.mark("discovery-%d" % lv, "the discovery popup of level %d" % lv, board)
        # Once the popups are closed and the platforms have moved into their new places.
        arranged = _same_places(board.platforms, self._platforms_before)
        self._platforms_before = board.platforms
        if board.shop_button_shown and not board.popup() and arranged:
            ms.mark("shop-button", "the shop button shows", board)
        for name, fields in self.game.analytics():
            if name == "LootUnlocked" and "type" in fields:
                lv = int(fields["type"])
                ms.mark("level-%d" % lv, "first loot of level %d" % lv, board, fields.get("_appTime"), shot=False)
            elif name == "TutorialComplete":
                ms.mark("tutorial-complete", "TutorialComplete logged", board, fields.get("_appTime"))


def _same_places(now, before, tolerance=4.0):
    """Whether the platforms stand where they stood (a tap's shake moves them by a few pixels)."""
    if before is None or now.keys() != before.keys():
        return False
    return all(abs(a - b) <= tolerance for pid in now for a, b in zip(now[pid][:2], before[pid][:2]))


def frame_summary(stats):
    """Frames per second at the median and the 99th percentile frame interval."""
    if not stats:
        return None
    p50, p99 = stats.get("interval_p50"), stats.get("interval_p99")
    return {"frames": stats.get("frames"), "fps_p50": 1.0 / p50 if p50 else None,
            "fps_p99": 1.0 / p99 if p99 else None, "interval_p50_ms": p50 * 1000 if p50 else None,
            "interval_p99_ms": p99 * 1000 if p99 else None, "renderer": stats.get("renderer"),
            "work_p50_ms": stats["work_p50"] * 1000 if "work_p50" in stats else None,
            "work_p99_ms": stats["work_p99"] * 1000 if "work_p99" in stats else None,
            "worst_ms": stats["interval_max_after_first_second"] * 1000
            if "interval_max_after_first_second" in stats else None,
            "worst_at": stats.get("interval_max_at"),
            "raw": json.dumps(stats)}
