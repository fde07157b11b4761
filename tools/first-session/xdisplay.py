"""The X side of the robot: a private Xvfb display, the game's window on it, the mouse as
xdotool moves it, a window manager's close button, and pictures of the window."""

import ctypes
import ctypes.util
import os
import select
import shutil
import subprocess
import sys
import time


def tools_missing():
    """The programs a windowed run needs that are not installed."""
    return [t for t in ("Xvfb", "xdotool") if shutil.which(t) is None]


class Xvfb:
    """Xvfb on `display` (":72"), or on a free display that Xvfb picks itself."""

    def __init__(self, display=None, size="1600x1200x24"):
        self.proc = None
        if display:
            n = display.lstrip(":")
            if os.path.exists("/tmp/.X11-unix/X" + n) or os.path.exists("/tmp/.X%s-lock" % n):
                self.name = display  # a display that is already up (the caller's own) is used as it is
                return
            self._start(["Xvfb", display, "-screen", "0", size, "-nolisten", "tcp"], display)
            return
        # Xvfb takes the first free display and writes its number to the pipe: two runs starting
        # at the same moment (two test suites on one machine) can never pick the same one.
        read_end, write_end = os.pipe()
        try:
            self._start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", size, "-nolisten", "tcp"], None,
                        pass_fds=(write_end,))
        finally:
            os.close(write_end)
        number = b""
        deadline = time.monotonic() + 20
        try:
            while not number.endswith(b"\n") and time.monotonic() < deadline:
                ready, _, _ = select.select([read_end], [], [], 0.2)
                if not ready:
                    continue
                chunk = os.read(read_end, 16)
                if not chunk:  # Xvfb exited without a display
                    break
                number += chunk
        finally:
            os.close(read_end)
        if not number.strip() or self.proc.poll() is not None:
            raise RuntimeError("no X display could be started")
        self.name = ":" + number.decode().strip()

    def _start(self, command, name, pass_fds=()):
        proc = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=pass_fds)
        self.proc = proc
        if name is None:
            return
        n = name.lstrip(":")
        for _ in range(100):
            if os.path.exists("/tmp/.X11-unix/X" + n) or proc.poll() is not None:
                break
            time.sleep(0.05)
        if proc.poll() is not None:
            raise RuntimeError("no X display could be started on " + name)
        self.name = name

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(5)


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("client", _ClientMessage), ("pad", ctypes.c_long * 24)]


def close_window(display, window):
    """Asks `window` to close (WM_DELETE_WINDOW), as a window manager's close button does."""
    x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(_XEvent)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    dpy = x11.XOpenDisplay(display.encode())
    if not dpy:
        return False
    try:
        ev = _XEvent()
        ev.client.type = 33  # ClientMessage
        ev.client.window = window
        ev.client.message_type = x11.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
        ev.client.format = 32
        ev.client.data[0] = x11.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
        ev.client.data[1] = 0  # CurrentTime
        ok = x11.XSendEvent(dpy, window, 0, 0, ctypes.byref(ev)) != 0
        x11.XFlush(dpy)
        return ok
    finally:
        x11.XCloseDisplay(dpy)


class Window:
    """The game's window and a mouse that plays on it: coordinates are window pixels from the
    top left, as the scene dump gives them."""

    def __init__(self, display, pid, timeout=30.0):
        self.display = display
        self.env = dict(os.environ, DISPLAY=display)
        self.id = None
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline and self.id is None:
            out = self._xdo(["search", "--onlyvisible", "--pid", str(pid), "--name", "^Vantrel$"], check=False)
            ids = out.split()
            if ids:
                self.id = int(ids[-1])
            else:
                time.sleep(0.1)
        if self.id is None:
            raise RuntimeError("the game's window did not appear within %.0f s" % timeout)

    def _xdo(self, args, check=True):
        r = subprocess.run(["xdotool"] + args, env=self.env, capture_output=True, text=True, timeout=10)
        if check and r.returncode != 0:
            raise RuntimeError("xdotool %s: %s" % (" ".join(args), r.stderr.strip()))
        return r.stdout

    def move(self, p):
        self._xdo(["mousemove", "--window", str(self.id), str(round(p[0])), str(round(p[1]))])

    def click(self, p, hold=0.12):
        """A press held for a few frames, as a finger taps (the play field reads held presses)."""
        self.move(p)
        self._xdo(["mousedown", "1"])
        time.sleep(hold)
        self._xdo(["mouseup", "1"])

    def press(self, p):
        self.move(p)
        self._xdo(["mousedown", "1"])

    def release(self):
        self._xdo(["mouseup", "1"])

    def glide(self, a, b, seconds=0.35, steps=10):
        """Moves the held mouse from a to b through intermediate points, as a finger slides."""
        for i in range(1, steps + 1):
            t = i / steps
            self.move((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))
            time.sleep(seconds / steps)

    def drag(self, a, b, seconds=0.35):
        self.press(a)
        time.sleep(0.06)
        self.glide(a, b, seconds)
        time.sleep(0.06)
        self.release()

    def screenshot(self, path):
        """A PNG of the window; False when there is no tool for it (ImageMagick's import) or it
        does not answer in time. A missing picture leaves a gap in the report, never fails the run."""
        if shutil.which("import") is None:
            return False
        # One thread: on a busy machine ImageMagick's worker threads made a grab take over 20 s.
        env = dict(self.env, MAGICK_THREAD_LIMIT="1")
        try:
            r = subprocess.run(["import", "-window", str(self.id), path], env=env, capture_output=True, timeout=20)
        except subprocess.TimeoutExpired:
            print("screenshot %s: import did not answer within 20 s" % path, file=sys.stderr)
            return False
        return r.returncode == 0

    def close(self):
        return close_window(self.display, self.id)
