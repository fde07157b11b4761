#include "PgCluster.h"

#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include <fmt/format.h>

#include "Postgres.h"

namespace vantrel::pgcluster {

namespace fs = std::filesystem;

namespace {

// The postmaster of the cluster, for the signal handler: a dying test takes its cluster along.
std::atomic<pid_t> gPostmaster{0};

void onFatalSignal(int signal) {
    if (pid_t pid = gPostmaster.load(); pid > 0) ::kill(pid, SIGQUIT);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void watchSignals() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (int s : {SIGINT, SIGTERM, SIGABRT, SIGSEGV, SIGBUS, SIGHUP}) ::signal(s, onFatalSignal);
}

std::uint16_t freePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) != 0)
        throw std::runtime_error("no free loopback port");
    ::close(fd);
    return ntohs(a.sin_port);
}

// A kill -9 of the test runs no destructor and no signal handler: a small watchdog process,
// holding the read end of a pipe whose write end only this process holds, sees end-of-file
// when this process is gone for whatever reason, and then stops the cluster at once and
// removes its folder. A byte down the pipe first means the cluster was cleaned up already.
// Between fork and exec the watchdog makes only async-signal-safe calls.
pid_t startWatchdog(const std::string& bin, const std::string& dir, int& writeEnd) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("cannot make the cluster's watchdog pipe");
    // sh -c SCRIPT DIR [runuser -u postgres --] PG_CTL: the folder is $0, the command "$@".
    std::vector<std::string> args{"/bin/sh", "-c",
                                  "\"$@\" -D \"$0/data\" -m immediate -w -t 30 stop >/dev/null 2>&1; rm -rf -- \"$0\"", dir};
    if (::geteuid() == 0) args.insert(args.end(), {"runuser", "-u", "postgres", "--"});
    args.push_back(bin + "/pg_ctl");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        throw std::runtime_error("cannot start the cluster's watchdog");
    }
    if (pid == 0) {
        // Its own process group, so that a signal to the test's group leaves it to clean up,
        // and nothing of the test held open (its output pipes, its sockets) but the pipe.
        ::setpgid(0, 0);
        int keep = ::fcntl(fds[0], F_DUPFD, 10);
        int null = ::open("/dev/null", O_RDWR);
        for (int fd : {0, 1, 2}) ::dup2(null, fd);
        ::dup2(keep, 3);
        ::close_range(4, ~0U, 0);
        char byte;
        ssize_t n;
        while ((n = ::read(3, &byte, 1)) < 0 && errno == EINTR) {
        }
        if (n > 0) ::_exit(0);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[0]);
    writeEnd = fds[1];
    return pid;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

std::string postgresBinaries() {
    if (const char* path = std::getenv("PATH")) {
        std::stringstream dirs(path);
        std::string dir;
        while (std::getline(dirs, dir, ':'))
            if (!dir.empty() && ::access((dir + "/initdb").c_str(), X_OK) == 0 && ::access((dir + "/pg_ctl").c_str(), X_OK) == 0)
                return dir;
    }
    std::vector<fs::path> found;
    std::error_code ec;
    for (auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec))
        if (::access((entry.path() / "bin/initdb").c_str(), X_OK) == 0) found.push_back(entry.path() / "bin");
    if (found.empty()) throw std::runtime_error("PostgreSQL's initdb and pg_ctl are not installed");
    std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
        return std::stoi(a.parent_path().filename()) < std::stoi(b.parent_path().filename());
    });
    return found.back().string();
}

PgCluster::PgCluster(ClusterOptions options) : _options(std::move(options)), _bin(postgresBinaries()) {
    // As root the folder must be one the postgres user can reach, which a private TMPDIR may not be.
    fs::path tmp = ::geteuid() == 0 ? fs::path("/tmp") : fs::temp_directory_path();
    std::string tmpl = (tmp / "vantrel-pg-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary folder");
    _dir = tmpl;
    // initdb and postgres refuse to run as root: then the cluster belongs to the postgres user.
    if (::geteuid() == 0) {
        passwd* pw = ::getpwnam("postgres");
        if (!pw || ::chown(_dir.c_str(), pw->pw_uid, pw->pw_gid) != 0)
            throw std::runtime_error("running as root, and there is no postgres user to own the cluster");
    }
    _watchdog = startWatchdog(_bin, _dir, _watchdogPipe);
    run({_bin + "/initdb", "-D", _dir + "/data", "-U", "vantrel", "--auth=trust", "-E", "UTF8", "--locale=C", "-N"});
    watchSignals();
    start();
}

PgCluster::~PgCluster() {
    try {
        stop();
    } catch (const std::exception&) {
        // Already gone.
    }
    std::error_code ec;
    fs::remove_all(_dir, ec);
    if (_watchdogPipe >= 0) {
        [[maybe_unused]] ssize_t n = ::write(_watchdogPipe, "x", 1);
        ::close(_watchdogPipe);
        ::waitpid(_watchdog, nullptr, 0);
    }
}

void PgCluster::run(const std::vector<std::string>& args) const {
    std::vector<std::string> argv;
    if (::geteuid() == 0) argv = {"runuser", "-u", "postgres", "--"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    std::string out = _dir + "/tool.log";
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Its own process group: a Ctrl-C of the test reaches the test, which stops the cluster.
        ::setpgid(0, 0);
        FILE* log = std::fopen(out.c_str(), "a");
        if (log) {
            ::dup2(fileno(log), STDOUT_FILENO);
            ::dup2(fileno(log), STDERR_FILENO);
        }
        ::execvp(cargv[0], cargv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(fmt::format("{} failed:\n{}\n{}", args.front(), readFile(out), log()));
}

void PgCluster::start() {
    if (_running) return;
    std::vector<std::string> settings{"listen_addresses=127.0.0.1", "unix_socket_directories=" + _dir,
                                      std::string("fsync=") + (_options.fsync ? "on" : "off"), "max_connections=200"};
    settings.insert(settings.end(), _options.settings.begin(), _options.settings.end());
    // A port found free may be taken before the server binds it: then another.
    for (int attempt = 0;; ++attempt) {
        if (_port == 0 || attempt > 0) _port = freePort();
        std::string flags = fmt::format("-p {}", _port);
        for (auto& s : settings) flags += " -c " + s;
        try {
            run({_bin + "/pg_ctl", "-D", _dir + "/data", "-l", _dir + "/server.log", "-w", "-t", "60", "-o", flags, "start"});
            break;
        } catch (const std::runtime_error&) {
            if (attempt >= 2) throw;
        }
    }
    _running = true;
    std::ifstream pidFile(_dir + "/data/postmaster.pid");
    pid_t pid = 0;
    pidFile >> pid;
    gPostmaster = pid;
}

void PgCluster::stop() {
    if (!_running) return;
    run({_bin + "/pg_ctl", "-D", _dir + "/data", "-m", "fast", "-w", "-t", "60", "stop"});
    _running = false;
    gPostmaster = 0;
}

std::string PgCluster::url(const std::string& db) const {
    return fmt::format("postgresql://vantrel@127.0.0.1:{}/{}", _port, db);
}

std::string PgCluster::createDatabase() {
    std::string name = fmt::format("test{}", ++_databases);
    server::PgConnection admin(url());
    admin.exec(("CREATE DATABASE " + name).c_str());  // a name made here, never outside text
    return url(name);
}

std::string PgCluster::log() const { return readFile(_dir + "/server.log"); }

PgCluster& PgCluster::shared() {
    static std::unique_ptr<PgCluster> cluster = std::make_unique<PgCluster>();
    return *cluster;
}

}  // namespace vantrel::pgcluster
