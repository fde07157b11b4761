/*
 * Runs the server binary as a child and hands tests its port, log and exit status. The constructor
 * forks, sends stderr to the log file and reads stdout through a pipe until the line with the port
 * arrives; terminate() or the destructor then ends and reaps the child.
 */
#include "ServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vantrel::test {

ServerProcess::ServerProcess(const std::vector<std::string>& args, const std::string& logFile) : _logFile(logFile) {
    std::vector<std::string> argv{VANTREL_SERVER_EXE, "--listen", "127.0.0.1:0"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    // These pointers lead into the strings of argv, which must not change before execv.
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);

    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
    _pid = ::fork();
    if (_pid < 0) throw std::runtime_error("fork failed");
    if (_pid == 0) {
        int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out[1], STDOUT_FILENO);
        if (log >= 0) ::dup2(log, STDERR_FILENO);
        ::close(out[0]);
        ::execv(cargv[0], cargv.data());
        ::_exit(127);
    }
    ::close(out[1]);

    // Read stdout until the "listening on HOST:PORT" line, for at most ten seconds.
    std::string text;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char buf[256];
        ssize_t n = ::read(out[0], buf, sizeof buf);
        // The parent has closed its write end, so a child that dies early gives end of file here
        // instead of ten seconds of waiting.
        if (n <= 0) break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    _stdout = out[0];
    const std::string prefix = "listening on ";
    auto at = text.find(prefix);
    auto colon = text.rfind(':');
    if (at == std::string::npos || colon == std::string::npos || colon < at) {
        // A constructor that throws gets no destructor call, so the child and the pipe are dealt
        // with here.
        terminate();
        ::close(_stdout);
        throw std::runtime_error("server did not start: " + text + log());
    }
    _port = static_cast<std::uint16_t>(std::stoi(text.substr(colon + 1)));
}

ServerProcess::~ServerProcess() {
    if (_pid > 0) {
        ::kill(_pid, SIGKILL);
        ::waitpid(_pid, nullptr, 0);
    }
    if (_stdout >= 0) ::close(_stdout);
}

int ServerProcess::terminate() {
    if (_pid <= 0) return -1;
    ::kill(_pid, SIGTERM);
    int status = 0;
    ::waitpid(_pid, &status, 0);
    // Marks the child as reaped, so the destructor does not signal a process id that may since
    // belong to another process.
    _pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ServerProcess::log() const {
    std::ifstream in(_logFile);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace vantrel::test
