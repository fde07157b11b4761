#pragma once
// The real vantrel-server as a child process on an ephemeral loopback port.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel::test {

class ServerProcess {
public:
    // Starts the server with `--listen 127.0.0.1:0` and the given arguments, its log going to
    // `logFile`, and waits for its "listening on" line; throws std::runtime_error otherwise.
    ServerProcess(const std::vector<std::string>& args, const std::string& logFile);
    ~ServerProcess();  // kills the server if it still runs

    std::uint16_t port() const { return _port; }
    pid_t pid() const { return _pid; }
    // Sends SIGTERM and waits for the exit; returns the exit status (-1 if killed by a signal).
    int terminate();
    // The server's log so far.
    std::string log() const;

private:
    pid_t _pid = -1;
    int _stdout = -1;  // kept open so the server never writes to a closed pipe
    std::uint16_t _port = 0;
    std::string _logFile;
};

}  // namespace vantrel::test
