#pragma once
// Helpers of the PostgreSQL tests: a fresh database in this process's throwaway cluster, counts
// read from it, and the server's command line run to its end.

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "PgCluster.h"
#include "Postgres.h"

namespace vantrel::test {

inline pgcluster::PgCluster& cluster() { return pgcluster::PgCluster::shared(); }

inline std::int64_t countRows(const std::string& url, const char* sql, std::initializer_list<server::PgConnection::Param> params = {}) {
    server::PgConnection db(url);
    return db.query(sql, params).integer(0, 0);
}

struct CommandResult {
    int status = -1;
    std::string output;  // stdout and stderr together
};

// Runs `args` (no shell) and waits for it.
inline CommandResult runCommand(const std::vector<std::string>& args) {
    int out[2];
    if (::pipe(out) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(out[1], STDERR_FILENO);
        ::close(out[0]);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    CommandResult r;
    std::array<char, 4096> buf;
    ssize_t n;
    while ((n = ::read(out[0], buf.data(), buf.size())) > 0) r.output.append(buf.data(), static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The shipped game data with another stamp: a document that passes the game's check.
inline nlohmann::ordered_json shippedGameData(const std::string& stamp) {
    std::FILE* f = std::fopen(VANTREL_SOURCE_DIR "/assets/typeData.json", "rb");
    std::string text;
    std::array<char, 65536> buf;
    std::size_t n;
    while (f && (n = std::fread(buf.data(), 1, buf.size(), f)) > 0) text.append(buf.data(), n);
    if (f) std::fclose(f);
    auto doc = nlohmann::ordered_json::parse(text);
    doc["time"] = stamp;
    return doc;
}

}  // namespace vantrel::test
