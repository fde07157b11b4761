/*
 * Starts the game with fork and exec, its output going to a log file, then polls it until it exits
 * or has to be killed. The pid doubles as the state: positive while a child is still to be reaped,
 * -1 after that, so no later call signals a pid that is already gone.
 */
#include "GameProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace vantrel::test {

GameProcess::GameProcess(const std::vector<std::string>& args, const std::string& logFile,
                         const std::map<std::string, std::string>& env)
    : _logFile(logFile) {
    std::vector<std::string> argv{VANTREL_GAME_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    // These pointers lead into the strings of argv, so argv must not change before execv has used
    // them.
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    _pid = ::fork();
    if (_pid < 0) throw std::runtime_error("fork failed");
    if (_pid == 0) {
        // Set after the fork, so the variables reach the game and leave the test's own environment
        // alone.
        for (const auto& [key, value] : env) ::setenv(key.c_str(), value.c_str(), 1);
        int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log >= 0) {
            ::dup2(log, STDOUT_FILENO);
            ::dup2(log, STDERR_FILENO);
        }
        ::execv(cargv[0], cargv.data());
        ::_exit(127);
    }
}

GameProcess::~GameProcess() {
    if (_pid > 0) {
        ::kill(_pid, SIGKILL);
        ::waitpid(_pid, nullptr, 0);
    }
}

bool GameProcess::running() {
    if (_pid <= 0) return false;
    int status = 0;
    // With WNOHANG, 0 means still running; a finished child is reaped by this very call, so its
    // status must be kept now.
    if (::waitpid(_pid, &status, WNOHANG) == 0) return true;
    _status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    _pid = -1;
    return false;
}

int GameProcess::wait(double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Asks once more, since the loop also ends at the deadline.
    if (running()) {
        ::kill(_pid, SIGKILL);
        ::waitpid(_pid, nullptr, 0);
        _pid = -1;
        return -1;
    }
    return _status;
}

std::string GameProcess::log() const {
    std::ifstream in(_logFile);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace vantrel::test
