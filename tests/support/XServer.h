#pragma once
// A private X display for window tests: Xvfb started on a free display number, and the two
// things a window manager would do for a player that the tests need (find the game's window,
// close it as its title bar's close button does).

#include <optional>
#include <string>

namespace vantrel::test {

class XvfbDisplay {
public:
    // Whether Xvfb is installed.
    static bool available();
    // Starts Xvfb on a display it finds free and connects to it; throws std::runtime_error
    // when it does not come up.
    XvfbDisplay();
    ~XvfbDisplay();

    const std::string& name() const { return _name; }  // ":93"

    // The id of the top-level window of process `pid` titled "Vantrel", waiting up to
    // `seconds` for it to be mapped.
    std::optional<unsigned long> windowOf(int pid, double seconds);
    // Asks the window to close (WM_DELETE_WINDOW), as a window manager does for its close button.
    void closeWindow(unsigned long window);
    // Runs xdotool on this display; true when it succeeded.
    bool xdotool(const std::string& arguments);

private:
    std::string _name;
    int _pid = -1;
    void* _display = nullptr;  // Display*
};

}  // namespace vantrel::test
