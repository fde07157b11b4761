/*
 * Runs a private Xvfb server for window tests and acts on it as an X client. The constructor picks
 * a free display number, forks the server and polls until a connection opens; finding and closing
 * windows use that connection, while mouse input goes through xdotool, pointed at the same display
 * by name. Destroying the object closes the connection and then stops the server, so a game shown
 * on it should have ended by then.
 */
#include "XServer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vantrel::test {

namespace {

Display* dpy(void* d) { return static_cast<Display*>(d); }

// An X server leaves a lock file and a socket named after its number; either one marks the number
// as taken.
bool inUse(int n) {
    namespace fs = std::filesystem;
    return fs::exists("/tmp/.X" + std::to_string(n) + "-lock") || fs::exists("/tmp/.X11-unix/X" + std::to_string(n));
}

std::optional<std::string> which(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // The <= lets an empty last entry count: for "/usr/bin:" the second round starts at 9, the
    // string's length, and looks in the current directory, as PATH's rules say.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return std::nullopt;
}

// The window's _NET_WM_PID, or 0.
long windowPid(Display* d, Window w) {
    // True means look up only: if nobody has created this atom yet, no window can carry the
    // property.
    Atom pidAtom = XInternAtom(d, "_NET_WM_PID", True);
    if (pidAtom == None) return 0;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long pid = 0;
    // Xlib hands out 32-bit property items as longs, also where a long has 64 bits, hence the cast
    // to unsigned long.
    if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data && count == 1)
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return pid;
}

}  // namespace

bool XvfbDisplay::available() { return which("Xvfb").has_value(); }

XvfbDisplay::XvfbDisplay() {
    std::optional<std::string> xvfb = which("Xvfb");
    if (!xvfb) throw std::runtime_error("Xvfb is not installed");
    int n = 90;
    while (inUse(n) && n < 400) ++n;
    _name = ":" + std::to_string(n);
    _pid = ::fork();
    if (_pid < 0) throw std::runtime_error("fork failed");
    if (_pid == 0) {
        std::freopen("/dev/null", "w", stderr);
        ::execl(xvfb->c_str(), "Xvfb", _name.c_str(), "-screen", "0", "1280x1100x24", "-nolisten", "tcp",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // XOpenDisplay gives null until the server accepts connections, so it is retried every 50 ms.
    while (!_display && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        _display = XOpenDisplay(_name.c_str());
    }
    if (!_display) throw std::runtime_error("Xvfb did not start on " + _name);
}

XvfbDisplay::~XvfbDisplay() {
    // Closed while the server still runs, because Xlib by default ends the whole process when it
    // finds a connection broken.
    if (_display) XCloseDisplay(dpy(_display));
    if (_pid > 0) {
        ::kill(_pid, SIGTERM);
        ::waitpid(_pid, nullptr, 0);
    }
}

// Looks only at direct children of the root window, and polls because the game's window appears
// some time after its process starts. A window counts once it is viewable, so that the mouse can
// reach it.
std::optional<unsigned long> XvfbDisplay::windowOf(int pid, double seconds) {
    Display* d = dpy(_display);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        Window root = DefaultRootWindow(d), parent, *children = nullptr;
        unsigned int count = 0;
        std::optional<unsigned long> found;
        if (XQueryTree(d, root, &root, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count && !found; ++i) {
                XWindowAttributes a;
                if (windowPid(d, children[i]) == pid && XGetWindowAttributes(d, children[i], &a) &&
                    a.map_state == IsViewable)
                    found = children[i];
            }
            if (children) XFree(children);
        }
        if (found) return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
}

void XvfbDisplay::closeWindow(unsigned long window) {
    Display* d = dpy(_display);
    XEvent e{};
    // The message a window manager sends for a click on the close button: the program is asked to
    // quit and can save first, unlike with a kill.
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, window, False, NoEventMask, &e);
    // Sending only queues the event; without the flush it could stay in Xlib's buffer while the
    // caller waits for the game to exit.
    XFlush(d);
}

bool XvfbDisplay::xdotool(const std::string& arguments) {
    // The prefix sets DISPLAY for this one command only. The shell splits the arguments, so one
    // string can chain a mousemove and a click.
    std::string command = "DISPLAY=" + _name + " xdotool " + arguments + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

}  // namespace vantrel::test
