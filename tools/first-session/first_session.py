#!/usr/bin/python3
"""A new player's first session, played by mouse in a real window.

Starts vantrel-server on a free loopback port (its own database) and the game in a window on
a private Xvfb display with a fresh data folder, then plays as a person would with xdotool,
finding everything it presses in the game's scene dump: it follows the tutorial to
"TutorialComplete", keeps buying, merging the highest equal pair, opening crates and closing
popups until the shop's level shows the shop button, closes the window, and starts the game
again two hours later (faketime) to collect the away pay. It writes report.md with the
screenshots of every milestone into the output folder.

  first_session.py --build build/dev [--out DIR] [--until tutorial|shop] [--display :N]

Exit 0 when every milestone came within its budget (tutorial 3 minutes of game time, the
shop's level 10), 1 when one did not, 2 when the run could not be set up, 77 (skipped) when
Xvfb or xdotool is not installed.
"""

import argparse
import glob
import os
import shutil
import signal
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no compiled copies in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from board import Board, amount  # noqa: E402
from player import Milestones, Player, frame_summary  # noqa: E402
from processes import Game, Server  # noqa: E402
from report import write_report  # noqa: E402
import xdisplay  # noqa: E402

SKIP = 77
TUTORIAL_BUDGET = 180.0
SHOP_BUDGET = 600.0
ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


class Run:
    def __init__(self, args):
        self.args = args
        self.out = os.path.abspath(args.out)
        self.data = os.path.join(self.out, "data")
        self.lines = []
        self.sessions = []
        self.failures = []
        self.away = None
        self.games = []  # every game started, ended at the latest when the run ends

    def log(self, line):
        self.lines.append(line)
        if not self.args.quiet:
            print(line, flush=True)

    # -- one window session ----------------------------------------------------------------------

    def open_game(self, display, server, tag, faketime=None):
        game = Game(self.args.build, display, self.data, server.endpoint, self.out, tag, faketime)
        self.games.append(game)
        try:
            window = xdisplay.Window(display, game.pid)
        except RuntimeError:
            game.kill()
            raise
        return game, window

    def close_game(self, game, window, tag):
        window.close()
        code = game.wait(20)
        if code is None:
            self.failures.append("%s: the game did not quit within 20 s of its window's close" % tag)
            game.kill()
        elif code != 0:
            self.failures.append("%s: the game exited with code %d (see game-%s.log)" % (tag, code, tag))
        game.kill()
        return code

    def first_session(self, display, server):
        game, window = self.open_game(display, server, "first")
        ms = Milestones(self.out, window, None, prefix="first-", dump=game.dump)
        player = Player(game, window, ms, self.log)
        ms.clock = player.game_time
        want = "tutorial-complete" if self.args.until == "tutorial" else "shop-button"
        budget = TUTORIAL_BUDGET if self.args.until == "tutorial" else SHOP_BUDGET
        started = time.monotonic()
        board = None
        # Wall time bounds the loop: in a window game time never runs ahead of it.
        while time.monotonic() - started < budget + 60 and game.running():
            if want in ms.seen and self._server_has_completion(server, want):
                break
            fresh = player.look()
            if fresh is None:
                time.sleep(0.05)
                continue
            board = fresh
            if not player.step(board):
                time.sleep(0.1)
        if board is not None:
            ms.mark("end-of-first-session", "the board when the window closes", board)
        if not game.running():
            self.failures.append("first session: the game stopped on its own (see game-first.log)")
        self.close_game(game, window, "first session")
        self.sessions.append({"tag": "first", "milestones": ms.order, "frames": frame_summary(game.frame_figures()),
                              "actions": player.actions, "taps": player.taps,
                              "coins_at_end": board.coins if board else None})
        self._judge(ms, server)

    def _server_has_completion(self, server, want):
        if want != "tutorial-complete":
            return True
        return server.event_count("TutorialComplete") > 0

    def _judge(self, ms, server):
        t = ms.time_of("tutorial-complete")
        if t is None:
            self.failures.append("the tutorial was not completed")
        elif t > TUTORIAL_BUDGET:
            self.failures.append("the tutorial took %.0f s of game time (budget %.0f s)" % (t, TUTORIAL_BUDGET))
        self.server_completions = server.event_count("TutorialComplete")
        if t is not None and self.server_completions == 0:
            self.failures.append("the server never stored TutorialComplete")
        if self.args.until == "shop":
            t = ms.time_of("level-5")
            if t is None or ms.time_of("shop-button") is None:
                self.failures.append("the shop's level was not reached")
            elif t > SHOP_BUDGET:
                self.failures.append("the shop's level took %.0f s of game time (budget %.0f s)" % (t, SHOP_BUDGET))

    # -- two hours later -------------------------------------------------------------------------

    def second_session(self, display, server):
        game, window = self.open_game(display, server, "away", faketime="+%s" % self.args.away)
        ms = Milestones(self.out, window, game.elapsed, prefix="away-", dump=game.dump)
        player = Player(game, window, ms, self.log, clock=game.elapsed, notice=False)
        self.log("-- %s later --" % self.args.away)
        started = time.monotonic()
        shown = gone = None
        earnings = coins_shown = None
        board = None
        while time.monotonic() - started < 90 and game.running():
            fresh = player.look()
            if fresh is None:
                time.sleep(0.05)
                continue
            board = fresh
            popup = board.find("UIAwayPay")
            if popup and shown is None:
                shown = time.monotonic()
                coins_shown = board.coins
                ms.mark("away-pay", "the away-pay popup", board, game.elapsed())
            if popup:
                earnings = self._away_amount(board) or earnings
                if time.monotonic() - shown < 2.0:
                    time.sleep(0.1)  # the amount counts up; a player reads it first
                    continue
            elif shown is not None and not board.find("HouseAd"):
                if gone is None:
                    gone = time.monotonic()
                if time.monotonic() - gone > 2.0:
                    ms.mark("away-collected", "the board after collecting", board, game.elapsed())
                    break
                time.sleep(0.1)  # the coins settle; nothing more to play in this visit
                continue
            if board.find("HouseAd"):
                ms.mark("away-video", "the video that doubles the away pay", board, game.elapsed())
            if not player.step(board):
                time.sleep(0.1)
        coins_after = board.coins if board else None
        self.close_game(game, window, "away session")
        before = self.sessions[0]["coins_at_end"] if self.sessions else None
        self.away = {"earnings": earnings, "coins_before": before, "coins_shown": coins_shown,
                     "coins_after": coins_after, "milestones": ms.order, "frames": frame_summary(game.frame_figures()),
                     "doubled": "away-video" in ms.seen}
        if shown is None:
            self.failures.append("no away pay was offered %s later" % self.args.away)
        elif gone is None:
            self.failures.append("the away-pay popup could not be closed")
        elif before is not None and coins_after is not None and coins_after < before + (earnings or 0) * 0.99:
            self.failures.append("the coins did not rise by the away pay (%.0f before, %.0f paid, %.0f after)"
                                 % (before, earnings or 0, coins_after))

    @staticmethod
    def _away_amount(board):
        for e in board.entries:
            if "/UIAwayPay/" in "/" + e["path"] + "/" and e.get("text"):
                v = amount(e["text"])
                if v and e["name"] not in ("ButtonCollect", "ButtonDouble"):
                    return v
        return None

    # -- the whole run ---------------------------------------------------------------------------

    def run(self):
        x = xdisplay.Xvfb(self.args.display)
        server = None
        try:
            server = Server(self.args.build, ROOT, self.out)
            self.log("vantrel-server on %s, display %s, output in %s" % (server.address, x.name, self.out))
            self.first_session(x.name, server)
            if self.args.until == "shop":
                self.second_session(x.name, server)
        finally:
            for game in self.games:
                game.kill()
            if server:
                server.stop()
            x.stop()
        write_report(self)
        for f in self.failures:
            self.lines.append("FAILED: " + f)
            print("FAILED: " + f, file=sys.stderr, flush=True)
        return 1 if self.failures else 0


def clear_previous_run(out):
    """A fresh player and a fresh server every run: what an earlier run left in `out` goes."""
    if os.path.isdir(os.path.join(out, "data")):
        shutil.rmtree(os.path.join(out, "data"))
    for pattern in ("*.png", "*.json", "*.log", "server.db*", "report.md"):
        for f in glob.glob(os.path.join(out, pattern)):
            os.remove(f)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(ROOT, "build", "dev"), help="build folder (default build/dev)")
    ap.add_argument("--out", help="output folder (default: a new temporary one)")
    ap.add_argument("--until", choices=["tutorial", "shop"], default="shop",
                    help="tutorial: stop at TutorialComplete (CI); shop: the whole session (default)")
    ap.add_argument("--display", help="X display to use or start (default: a free one that Xvfb picks)")
    ap.add_argument("--away", default="2h", help="time away before the second start (faketime offset, default 2h)")
    ap.add_argument("--quiet", action="store_true", help="print only the outcome")
    args = ap.parse_args()

    missing = xdisplay.tools_missing() + ([] if args.until == "tutorial" or shutil.which("faketime") else ["faketime"])
    if missing:
        print("first-session: %s not installed; skipped" % ", ".join(missing))
        return SKIP
    for exe in ("src/app/vantrel", "server/vantrel-server"):
        if not os.access(os.path.join(args.build, exe), os.X_OK):
            print("first-session: %s/%s is missing (build first)" % (args.build, exe), file=sys.stderr)
            return 2
    args.build = os.path.abspath(args.build)
    if not args.out:
        args.out = tempfile.mkdtemp(prefix="vantrel-first-session-")
    clear_previous_run(args.out)
    os.makedirs(args.out, exist_ok=True)
    # A stop from outside (ctest's time-out, ^C) still ends the game, the server and Xvfb.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    try:
        code = Run(args).run()
    except RuntimeError as e:
        print("first-session: %s" % e, file=sys.stderr)
        return 2
    print("first-session: %s; report %s/report.md" % ("passed" if code == 0 else "FAILED", os.path.abspath(args.out)))
    return code


if __name__ == "__main__":
    sys.exit(main())
