#pragma once
// A throwaway PostgreSQL cluster for tests and benchmarks: initdb into a fresh temporary folder,
// the server on a free loopback port with its socket folder inside that folder, trust on
// loopback for the one user it makes. Stopped and removed when the object goes, and stopped at
// once (immediate shutdown) and removed when the process dies, of a signal or a kill -9.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel::pgcluster {

struct ClusterOptions {
    // Off for tests: they never cut the power, and an fsync per commit is slow on a busy machine.
    bool fsync = false;
    std::vector<std::string> settings;  // further "name=value" server settings
};

class PgCluster {
public:
    // Makes and starts the cluster; throws std::runtime_error with the server's log otherwise.
    explicit PgCluster(ClusterOptions options = {});
    ~PgCluster();
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    // A connection URL for database `db` (created by createDatabase or "postgres").
    std::string url(const std::string& db = "postgres") const;
    // Creates a new, empty database and returns its URL.
    std::string createDatabase();

    void stop();   // fast shutdown, waits until it is down
    void start();  // again, on the same port
    bool running() const { return _running; }
    std::uint16_t port() const { return _port; }
    const std::string& folder() const { return _dir; }
    std::string log() const;

    // The cluster of this process, started on first use.
    static PgCluster& shared();

private:
    void run(const std::vector<std::string>& args) const;  // as the cluster's owner, waits; throws on failure

    ClusterOptions _options;
    std::string _bin;
    std::string _dir;
    std::uint16_t _port = 0;
    bool _running = false;
    int _databases = 0;
    pid_t _watchdog = -1;
    int _watchdogPipe = -1;
};

// The folder holding initdb and pg_ctl: from PATH, else the newest /usr/lib/postgresql/*/bin.
std::string postgresBinaries();

}  // namespace vantrel::pgcluster
