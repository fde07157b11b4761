"""The live-ops dashboard in a real browser: a server with a dashboard token, seeded by real
headless games (new players playing a minute each from --input scripts, two of them in a zone
that asks for the terms, one of whom never accepts), opened in headless Chromium at a desktop
and a phone-sized viewport. Waits for the charts to draw, takes screenshots, and checks that
the funnel figures on the page are the API's.

With --postgres the server stores in a throwaway PostgreSQL cluster instead of a SQLite file.

Exit 0 when it passes, 1 when it fails, 77 (skipped) without Chromium, its driver or Selenium.
"""

import argparse
import glob
import json
import os
import pwd
import re
import secrets
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Layout-proof points of the board: inside platforms 1 to 4 whether the board holds four
# platforms or more (a new platform moves the rows up), the buy button, and the terms prompt's
# Accept button, which covers the buy button's place while it is shown.
PLATFORMS = {1: (202.8, 312), 2: (337.2, 312), 3: (202.8, 445), 4: (337.2, 445)}
BUY = (270, 785)
PAIRS = [(2, 1), (3, 4), (1, 3), (2, 4), (1, 4), (2, 3), (4, 3), (3, 1), (4, 2), (1, 2)]


def script(seconds, buy=True, shift=0):
    """A minute of play: buy, tap the platforms for coins and crates, drag loot onto loot."""
    events = []

    def click(t, x, y):
        events.extend([{"at": t, "kind": "down", "x": x, "y": y}, {"at": t + 0.08, "kind": "up", "x": x, "y": y}])

    def drag(t, a, b):
        (x0, y0), (x1, y1) = a, b
        events.append({"at": t, "kind": "down", "x": x0, "y": y0})
        for i in range(1, 9):
            events.append({"at": t + 0.04 * i, "kind": "move", "x": x0 + (x1 - x0) * i / 8, "y": y0 + (y1 - y0) * i / 8})
        events.append({"at": t + 0.4, "kind": "up", "x": x1, "y": y1})

    t, k = 3.0, shift
    while t < seconds - 2:
        if buy:
            for _ in range(2):
                click(t, *BUY)
                t += 0.35
        for p in (1, 2, 3, 4):
            for _ in range(2):
                click(t, *PLATFORMS[p])
                t += 0.18
        for _ in range(2):
            a, b = PAIRS[k % len(PAIRS)]
            k += 1
            drag(t, PLATFORMS[a], PLATFORMS[b])
            t += 0.7
    return events


class PgCluster:
    """A throwaway PostgreSQL cluster on a free loopback port, trust for its one user; as root it
    belongs to the postgres user (initdb refuses root)."""

    def __init__(self):
        bins = sorted(glob.glob("/usr/lib/postgresql/*/bin"))
        if not bins:
            raise RuntimeError("no PostgreSQL binaries in /usr/lib/postgresql")
        self.bin = bins[-1]
        self.dir = tempfile.mkdtemp(prefix="vantrel-pg-", dir="/tmp")
        self.prefix = []
        if os.geteuid() == 0:
            pw = pwd.getpwnam("postgres")
            os.chown(self.dir, pw.pw_uid, pw.pw_gid)
            self.prefix = ["runuser", "-u", "postgres", "--"]
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            self.port = s.getsockname()[1]
        self._run("initdb", "-D", self.dir + "/data", "-U", "vantrel", "--auth=trust", "-E", "UTF8", "--locale=C", "-N")
        self._run("pg_ctl", "-D", self.dir + "/data", "-l", self.dir + "/server.log", "-w", "-o",
                  "-p %d -k %s -c listen_addresses=127.0.0.1 -c fsync=off" % (self.port, self.dir), "start")
        self.url = "postgresql://vantrel@127.0.0.1:%d/postgres" % self.port

    def _run(self, tool, *args):
        subprocess.run(self.prefix + [os.path.join(self.bin, tool), *args], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def stop(self):
        try:
            self._run("pg_ctl", "-D", self.dir + "/data", "-m", "fast", "-w", "stop")
        finally:
            shutil.rmtree(self.dir, ignore_errors=True)


class Server:
    def __init__(self, build, work, token_file, db=None):
        self.log_path = os.path.join(work, "server.log")
        self._log = open(self.log_path, "w")
        exe = os.path.join(build, "server", "vantrel-server")
        self.proc = subprocess.Popen(
            [exe, "--listen", "127.0.0.1:0", "--game-data", os.path.join(ROOT, "assets", "typeData.json"),
             "--db", db or os.path.join(work, "server.db"), "--admin-token-file", token_file],
            stdout=subprocess.PIPE, stderr=self._log, text=True)
        self.address = None
        self.dashboard = None
        for line in self.proc.stdout:  # "listening on", then "dashboard on"
            m = re.match(r"listening on (\S+)", line)
            if m:
                self.address = m.group(1)
            m = re.match(r"dashboard on (\S+)", line)
            if m:
                self.dashboard = m.group(1)
                break
        if not self.address or not self.dashboard:
            self.stop()
            raise RuntimeError("vantrel-server did not start (see %s)" % self.log_path)

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(20)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self._log.close()


def api(server, token, section, **params):
    query = "?" + "&".join("%s=%s" % kv for kv in params.items()) if params else ""
    req = urllib.request.Request("http://%s/api/%s%s" % (server.address, section, query),
                                 headers={"Authorization": "Bearer " + token})
    with urllib.request.urlopen(req, timeout=30) as res:
        return json.load(res)


def wait_for(what, check, limit):
    """Waits for `check()` to give a true value (a safety bound, not a pace)."""
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        value = check()
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError("timed out waiting for " + what)


def play(build, work, server, name, zone, events, seconds=60):
    data = os.path.join(work, "player-" + name)
    os.makedirs(data, exist_ok=True)
    # Every player on a device of their own: the game takes its id from the preferences before
    # it asks the machine (which would give all of them this machine's one id).
    with open(os.path.join(data, "prefs.json"), "w") as f:
        json.dump({"userId": secrets.token_hex(16)}, f)
    with open(os.path.join(data, "input.json"), "w") as f:
        json.dump(events, f)
    args = [os.path.join(build, "src", "app", "vantrel"), "--headless", "--data-dir", data,
            "--endpoint", "ws://%s/prod/" % server.address, "--time-zone", zone, "--ads", "none",
            "--input", os.path.join(data, "input.json"), "--seconds", str(seconds)]
    with open(os.path.join(data, "game.log"), "w") as log:
        code = subprocess.call(args, stdout=log, stderr=subprocess.STDOUT, timeout=300)
    if code != 0:
        raise AssertionError("player %s: the game exited with %d (see %s/game.log)" % (name, code, data))
    with open(os.path.join(data, "analytics.jsonl")) as f:
        first = json.loads(f.readline())
    return first["fields"]["_userId"]


def browser(chromium, driver_path, profile):
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service

    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    for flag in ("--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--hide-scrollbars", "--user-data-dir=" + profile, "--window-size=1280,800"):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium's sandbox refuses to run as root
    return webdriver.Chrome(service=Service(driver_path), options=options)


def set_viewport(driver, width, height, mobile):
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": width, "height": height, "deviceScaleFactor": 2 if mobile else 1, "mobile": mobile})


def wait_for_page(driver, limit=60):
    """Every section loaded and every chart on the page drawn (or shown as empty)."""
    def ready():
        return driver.execute_script(
            "const charts = [...document.querySelectorAll('[data-chart]')];"
            "return document.body.dataset.loaded === 'yes' && charts.length > 0 &&"
            " charts.every(c => c.dataset.drawn === 'yes' || c.dataset.drawn === 'empty');")
    wait_for("the dashboard's sections and charts", ready, limit)


def screenshot(driver, path, full=False):
    if full:
        import base64
        metrics = driver.execute_cdp_cmd("Page.getLayoutMetrics", {})
        size = metrics["cssContentSize"]
        shot = driver.execute_cdp_cmd("Page.captureScreenshot", {"captureBeyondViewport": True, "clip": {
            "x": 0, "y": 0, "width": size["width"], "height": size["height"], "scale": 1}})
        with open(path, "wb") as f:
            f.write(base64.b64decode(shot["data"]))
    else:
        driver.save_screenshot(path)
    print("screenshot:", path)


def funnel_on_page(driver):
    """The funnel table as shown: step label -> (players text, in-first-session text)."""
    return driver.execute_script(
        "return [...document.querySelectorAll('#funnel-table tbody tr')].map(tr =>"
        " [...tr.children].map(td => td.firstChild ? td.firstChild.textContent.trim() : td.textContent.trim()));")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--chromium", default=os.environ.get("VANTREL_CHROMIUM") or shutil.which("chromium") or "/usr/bin/chromium")
    parser.add_argument("--chromedriver", default=os.environ.get("VANTREL_CHROMEDRIVER") or shutil.which("chromedriver") or "/usr/bin/chromedriver")
    parser.add_argument("--postgres", action="store_true",
                        help="store in a throwaway PostgreSQL cluster instead of a SQLite file")
    args = parser.parse_args()
    try:
        import selenium  # noqa: F401
    except ImportError:
        print("skipped: python3-selenium is not installed")
        return 77
    for tool in (args.chromium, args.chromedriver):
        if not os.access(tool, os.X_OK):
            print("skipped: %s not found" % tool)
            return 77

    os.makedirs(args.out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="dashboard-", dir=args.out)
    token = secrets.token_urlsafe(32)
    token_file = os.path.join(work, "admin-token")
    fd = os.open(token_file, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
    os.write(fd, token.encode())
    os.close(fd)

    cluster = PgCluster() if args.postgres else None
    try:
        server = Server(args.build, work, token_file, cluster.url if cluster else None)
    except BaseException:
        if cluster:
            cluster.stop()
        raise
    driver = None
    try:
        players = [("a", "America/New_York", script(60, shift=0)),
                   ("b", "America/New_York", script(60, shift=3)),
                   ("c", "America/New_York", script(60, shift=6)),
                   ("d", "UTC", script(60, shift=1)),             # the first buy click accepts the terms
                   ("e", "UTC", script(60, buy=False, shift=2))]  # taps the board, never accepts
        ids = {name: play(args.build, work, server, name, zone, events) for name, zone, events in players}

        # Everything the games sent is stored once every Session and SessionEnd is counted.
        funnel = wait_for("the games' events on the server",
                          lambda: (lambda f: f if f["newPlayers"] == len(players) else None)(api(server, token, "funnel")), 60)
        steps = {s["key"]: s for s in funnel["steps"]}
        assert steps["terms_shown"]["players"] == 2, steps["terms_shown"]
        assert steps["terms_accepted"]["players"] == 1, steps["terms_accepted"]

        profile = os.path.join(work, "chromium-profile")
        os.makedirs(profile)
        driver = browser(args.chromium, args.chromedriver, profile)
        set_viewport(driver, 1280, 800, False)
        driver.get(server.dashboard + "#token=" + token)
        wait_for_page(driver)
        assert "token" not in driver.current_url, "the token stayed in the address"
        screenshot(driver, os.path.join(args.out, "dashboard-1280x800.png"))
        screenshot(driver, os.path.join(args.out, "dashboard-1280-full.png"), full=True)

        # The funnel on the page is the API's, step by step.
        rows = funnel_on_page(driver)
        by_label = {r[0]: r for r in rows}
        for s in funnel["steps"]:
            shown = by_label.get(s["label"])
            assert shown, "step %s missing on the page" % s["label"]
            want = "–" if s["players"] is None else "{:,}".format(s["players"])
            assert shown[2] == want, "step %s: page shows %s, API %s" % (s["label"], shown[2], want)
        missing = driver.find_element("id", "funnel-missing")
        assert missing.is_displayed() and "tutorial" in missing.text.lower(), "the missing events are not named"

        # A player's own page, from the UID the privacy panel shows.
        driver.find_element("id", "uid").send_keys(ids["a"])
        driver.execute_script("document.getElementById('lookup').requestSubmit()")
        wait_for("the player's chart", lambda: driver.execute_script(
            "const c = document.getElementById('chart-player'); return c && c.dataset.drawn === 'yes';"), 30)
        driver.execute_script("document.getElementById('player').scrollIntoView({behavior: 'instant', block: 'start'})")
        screenshot(driver, os.path.join(args.out, "dashboard-player-1280x800.png"))

        set_viewport(driver, 390, 844, True)
        driver.get(server.dashboard)  # the token is kept in the tab's session storage
        wait_for_page(driver)
        width = driver.execute_script("return document.documentElement.scrollWidth")
        if width > 390:
            wide = driver.execute_script(
                "return [...document.querySelectorAll('body *')].filter(e => e.getBoundingClientRect().right > 391)"
                ".slice(0, 8).map(e => e.tagName + '#' + e.id + '.' + e.className + ' ' + Math.round(e.getBoundingClientRect().right));")
            raise AssertionError("the page is %d px wide on a 390 px phone: %s" % (width, wide))
        screenshot(driver, os.path.join(args.out, "dashboard-390x844.png"))
        screenshot(driver, os.path.join(args.out, "dashboard-390-full.png"), full=True)
        print("funnel:", json.dumps({k: v["players"] for k, v in steps.items()}))
        print("passed")
        return 0
    except AssertionError as e:
        print("FAILED:", e)
        return 1
    finally:
        if driver:
            driver.quit()
        server.stop()
        if cluster:
            cluster.stop()
        if os.path.exists(server.log_path):
            with open(server.log_path) as f:
                if token in f.read():
                    print("FAILED: the token reached the server's log")
                    return 1


if __name__ == "__main__":
    sys.exit(main())
