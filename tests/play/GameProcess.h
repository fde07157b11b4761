#pragma once
// The game executable as a child process, its output kept in a log file.

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace vantrel::test {

class GameProcess {
public:
    // Starts the game with `args`, with `env` added to the environment.
    GameProcess(const std::vector<std::string>& args, const std::string& logFile,
                const std::map<std::string, std::string>& env = {});
    ~GameProcess();  // kills the game if it still runs

    pid_t pid() const { return _pid; }
    bool running();
    // Waits up to `seconds` for the exit; the exit code, or -1 when it was killed by a signal
    // or had to be killed because it ran too long.
    int wait(double seconds);
    std::string log() const;

private:
    pid_t _pid = -1;
    int _status = -1;
    std::string _logFile;
};

}  // namespace vantrel::test
