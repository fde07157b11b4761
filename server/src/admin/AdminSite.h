#pragma once
// The studio's live-ops dashboard on the server's own port: the page under /dashboard/ (built
// into the server, no other host involved) and the JSON it reads under /api/. Every /api
// request needs "Authorization: Bearer <token>", compared in constant time; anything else gets
// a bare 401. A token in the query string is refused even when it is right, since addresses
// end up in logs and browser histories. Queries run on a thread and connection of their own,
// one at a time, never on the I/O threads or the writer's connection.
//
// Free of the network library: WsServer.cpp hands a request over and writes the answer.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "admin/Dashboard.h"

namespace vantrel::server::admin {

struct AdminRequest {
    std::string method;
    std::string target;         // path and query as received
    std::string authorization;  // the header's value, "" when absent
};

struct AdminAnswer {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    bool sendBody = true;  // false for HEAD
};

class AdminSite {
public:
    using Done = std::function<void(AdminAnswer)>;

    // Paths that belong to the dashboard (without it they answer 404).
    static bool isAdminPath(std::string_view path);
    // The token kept in `file` (surrounding white space dropped). Throws std::runtime_error,
    // naming the file but never its content, when it is missing, unreadable or too short.
    static std::string readTokenFile(const std::string& file);

    AdminSite(std::string token, std::unique_ptr<SqlSource> source, std::function<ServedData()> servedData,
              Dashboard::Clock clock = {});
    ~AdminSite();
    AdminSite(const AdminSite&) = delete;
    AdminSite& operator=(const AdminSite&) = delete;

    // Answers a request: pages and refusals at once on the calling thread, queries later on
    // the dashboard's thread. `done` runs exactly once, unless the site is stopped first.
    void answer(AdminRequest request, Done done);
    // The same on the calling thread (tests and tools).
    AdminAnswer answerNow(const AdminRequest& request);
    // Ends the thread; queued requests are dropped without an answer.
    void stop();
    // The port this instance serves on: the overview names the instance by the machine's name
    // and that port (until it is known, by the process id). The site records the instance as
    // alive at once and every few seconds.
    void setPort(std::uint16_t port);

    // Whether `authorization` carries this site's token (constant time in its content).
    bool authorized(std::string_view authorization) const;

private:
    struct Job {
        AdminRequest request;
        Done done;
    };
    AdminAnswer query(const AdminRequest& request, std::string_view path, std::string_view queryString);
    void run();

    void beat();

    std::string _tokenDigest;  // SHA-256 of the token, so comparing never depends on its length
    std::unique_ptr<SqlSource> _source;
    Dashboard _dashboard;

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _jobs;
    bool _stopping = false;
    std::string _instanceName;
    std::string _beatName;  // the name of the last beat (under _sourceMutex)
    double _startedAt = 0;
    std::mutex _sourceMutex;  // one user of the connection at a time: the thread or answerNow
    std::thread _thread;
};

}  // namespace vantrel::server::admin
