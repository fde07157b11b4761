/*
 * Runs a private Xvfb server as a child process and finds, closes or drives windows on it. The
 * constructor forks, reads the display number the child reports through a pipe, and opens the Xlib
 * connection that windowOf and closeWindow share. xdotool reaches the same server by its display
 * name through a shell instead. The destructor closes the connection before stopping the server.
 */
#include "support/XServer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vantrel::test {

namespace {

Display* dpy(void* d) { return static_cast<Display*>(d); }

// Walks PATH in order and returns the first executable match. An empty element means the current
// folder: "/usr/bin::/opt" is tried as "/usr/bin", "." and "/opt". The loop condition admits start
// == size so that a trailing colon also yields its empty element.
std::optional<std::string> which(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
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
    // With True the atom is looked up but not created; None means no client has named it yet, so
    // no window can carry the property.
    Atom pidAtom = XInternAtom(d, "_NET_WM_PID", True);
    if (pidAtom == None) return 0;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long pid = 0;
    // Success is also returned when the property is absent, hence the checks on data and count.
    // Xlib delivers 32-bit items as unsigned long, whatever the size of long, which is why the
    // cast is not to a 32-bit type.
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
    // Xvfb picks a free display itself and writes its number to the pipe: no race with other
    // tests starting their own servers at the same time.
    int numberPipe[2];
    if (::pipe(numberPipe) != 0) throw std::runtime_error("pipe failed");
    _pid = ::fork();
    if (_pid < 0) throw std::runtime_error("fork failed");
    // The child must not return into the test runner: if exec fails it leaves through _exit, which
    // skips the exit handlers and buffered output copied from the parent.
    if (_pid == 0) {
        ::close(numberPipe[0]);
        std::freopen("/dev/null", "w", stderr);
        // The write end stays open across exec, so its number is all Xvfb needs to report back.
        std::string fd = std::to_string(numberPipe[1]);
        ::execl(xvfb->c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1100x24", "-nolisten", "tcp",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(numberPipe[1]);
    // The number may arrive in pieces, so reading goes on until a newline. Each poll waits at most
    // 100 ms to keep the ten-second deadline checked. As the parent has closed its own write end,
    // read returns 0 once the child is gone, ending the wait early.
    std::string number;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{numberPipe[0], POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char buf[32];
        ssize_t n = ::read(numberPipe[0], buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, static_cast<size_t>(n));
    }
    ::close(numberPipe[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
    if (number.empty()) throw std::runtime_error("Xvfb did not start");
    _name = ":" + number;
    _display = XOpenDisplay(_name.c_str());
    if (!_display) throw std::runtime_error("cannot open the display " + _name);
}

XvfbDisplay::~XvfbDisplay() {
    if (_display) XCloseDisplay(dpy(_display));
    // Waiting after the signal reaps the child, so no zombie process is left behind.
    if (_pid > 0) {
        ::kill(_pid, SIGTERM);
        ::waitpid(_pid, nullptr, 0);
    }
}

// Polls every 50 ms, since a starting process maps its window late. A match is a direct child of
// the root that carries the pid and is viewable; the first one found wins. With `seconds` at 0 the
// deadline has already passed and nothing is searched.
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
            // Only the list is freed; `found` holds a window id, not a pointer into it.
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
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    // Format 32 makes the receiver read the data as longs, matching the `l` array filled below.
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // An empty event mask sends the event to the client that created the window. No reply is
    // awaited, so the flush is what pushes the request out.
    XSendEvent(d, window, False, NoEventMask, &e);
    XFlush(d);
}

// The shell parses `arguments`, so quoting is up to the caller.
bool XvfbDisplay::xdotool(const std::string& arguments) {
    std::string command = "DISPLAY=" + _name + " xdotool " + arguments + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

}  // namespace vantrel::test
