"""The two programs of a run: the reference server on a loopback port with its own database,
and the game in a window with its own data folder, its scene dump refreshed while it runs."""

import json
import os
import re
import sqlite3
import subprocess
import time


class Server:
    def __init__(self, build, root, workdir):
        os.makedirs(workdir, exist_ok=True)
        self.db = os.path.join(workdir, "server.db")
        self.log_path = os.path.join(workdir, "server.log")
        exe = os.path.join(build, "server", "vantrel-server")
        args = [exe, "--listen", "127.0.0.1:0", "--game-data", os.path.join(root, "assets", "typeData.json"),
                "--db", self.db]
        audio = os.path.join(build, "assets", "audio")
        if os.path.isdir(audio):
            args += ["--audio-dir", audio]
        self._log = open(self.log_path, "w")
        self.proc = subprocess.Popen(args, stdout=self._log, stderr=subprocess.STDOUT)
        self.address = None
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline and self.proc.poll() is None:
            with open(self.log_path) as f:
                m = re.search(r"listening on ([0-9.]+:[0-9]+)", f.read())
            if m:
                self.address = m.group(1)
                break
            time.sleep(0.05)
        if not self.address:
            self.stop()
            raise RuntimeError("vantrel-server did not start (see %s)" % self.log_path)

    @property
    def endpoint(self):
        return "ws://%s/prod/" % self.address

    def event_count(self, name):
        """How many events called `name` the server has stored."""
        try:
            con = sqlite3.connect("file:%s?mode=ro" % self.db, uri=True, timeout=2)
            try:
                return con.execute("SELECT COUNT(*) FROM events WHERE name = ?", (name,)).fetchone()[0]
            finally:
                con.close()
        except sqlite3.Error:
            return 0

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self._log.close()


class Game:
    """The game in a window. `faketime` (e.g. "+2h") starts it with the clock moved by that much."""

    DUMP_EVERY = 0.25

    def __init__(self, build, display, data_dir, endpoint, workdir, tag, faketime=None, size="540x960"):
        self.data_dir = data_dir
        self.dump = os.path.join(workdir, "scene-%s.json" % tag)
        self.frame_stats = os.path.join(workdir, "frames-%s.json" % tag)
        self.log_path = os.path.join(workdir, "game-%s.log" % tag)
        for f in (self.dump, self.frame_stats):
            if os.path.exists(f):
                os.remove(f)
        args = [os.path.join(build, "src", "app", "vantrel"), "--data-dir", data_dir, "--endpoint", endpoint,
                "--size", size, "--dump-scene", self.dump, "--at", "0.5", "--dump-every", str(self.DUMP_EVERY),
                "--frame-stats", self.frame_stats]
        if faketime:
            args = ["faketime", "-f", faketime] + args
        # A window's system libraries keep small allocations at quit that a sanitized build reports.
        env = dict(os.environ, DISPLAY=display, ASAN_OPTIONS="detect_leaks=0")
        self._log = open(self.log_path, "w")
        self.started = time.monotonic()
        self.proc = subprocess.Popen(args, stdout=self._log, stderr=subprocess.STDOUT, env=env)

    @property
    def pid(self):
        return self.proc.pid

    def running(self):
        return self.proc.poll() is None

    def elapsed(self):
        return time.monotonic() - self.started

    def dump_age(self):
        """Seconds since the dump was last written, or None while there is none."""
        try:
            return time.time() - os.path.getmtime(self.dump)
        except OSError:
            return None

    def analytics(self):
        """The analytics journal's events as (name, fields)."""
        out = []
        try:
            with open(os.path.join(self.data_dir, "analytics.jsonl")) as f:
                for line in f:
                    try:
                        e = json.loads(line)
                        out.append((e.get("event"), e.get("fields", {})))
                    except ValueError:
                        pass  # a line the game is still writing
        except OSError:
            pass
        return out

    def wait(self, seconds):
        try:
            return self.proc.wait(seconds)
        except subprocess.TimeoutExpired:
            return None

    def kill(self):
        if self.running():
            self.proc.kill()
            self.proc.wait()
        if not self._log.closed:
            self._log.close()

    def frame_figures(self):
        try:
            with open(self.frame_stats) as f:
                return json.load(f)
        except (OSError, ValueError):
            return None
