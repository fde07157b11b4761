/*
 * Serves the dashboard's pages to anyone and its /api/ queries to callers whose bearer token
 * matches a stored SHA-256 digest. The page files and the refusals are answered on the thread that
 * calls answer(), while accepted /api/ queries wait in a short queue for one worker thread. That
 * worker passes each job through answerNow() and query(), and between jobs it records this
 * instance as alive. _mutex covers the queue, the stop flag and the instance name, and
 * _sourceMutex covers use of the dashboard and its SQL source. Code that needs both takes
 * _sourceMutex first.
 */
#include "admin/AdminSite.h"

#include <sys/stat.h>
#include <unistd.h>

#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <chrono>
#include <cmath>
#include <map>
#include <optional>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "Printable.h"
#include "admin/DashboardFiles.h"

namespace vantrel::server::admin {

namespace {

// Counted in bytes, after the whitespace around the token has been trimmed.
constexpr std::size_t kShortestToken = 16;
// Counts waiting jobs only: run() takes a job off the queue before answering it, so one more can
// be in progress.
constexpr std::size_t kQueuedQueries = 16;
constexpr auto kBeatEvery = std::chrono::seconds(15);

std::string machineName() {
    char name[256] = {};
    // gethostname need not end a name it had to cut short, so the last byte of the zeroed buffer
    // is kept out of its reach as the terminator.
    if (::gethostname(name, sizeof name - 1) != 0 || !name[0]) return "localhost";
    return name;
}
// In seconds, measured between the starts of the first and the last day.
constexpr double kLongestRange = 400 * 86400.0;
constexpr std::string_view kPagePrefix = "/dashboard";
constexpr std::string_view kApiPrefix = "/api/";

std::string digest(std::string_view text) {
    unsigned char out[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), out);
    return std::string(reinterpret_cast<const char*>(out), sizeof out);
}

// For text and JSON answers. The page files set their own list in answerNow() because their
// Cache-Control differs, so a header added here does not reach them.
void commonHeaders(AdminAnswer& a) {
    a.headers.emplace_back("Cache-Control", "no-store");
    a.headers.emplace_back("X-Content-Type-Options", "nosniff");
    a.headers.emplace_back("Referrer-Policy", "no-referrer");
    a.headers.emplace_back("X-Frame-Options", "DENY");
}

AdminAnswer plain(int status, std::string body) {
    AdminAnswer a;
    a.status = status;
    a.body = std::move(body);
    commonHeaders(a);
    return a;
}

AdminAnswer unauthorized() {
    AdminAnswer a = plain(401, "unauthorized\n");
    a.headers.emplace_back("WWW-Authenticate", "Bearer realm=\"vantrel\"");
    return a;
}

AdminAnswer json(int status, const Json& body) {
    AdminAnswer a;
    a.status = status;
    a.contentType = "application/json";
    // Client text may hold bytes that are not UTF-8: replaced, never thrown on.
    a.body = body.dump(-1, ' ', false, Json::error_handler_t::replace);
    commonHeaders(a);
    return a;
}

AdminAnswer badRequest(std::string message) { return json(400, {{"error", std::move(message)}}); }

// Decodes one key or value of a query string: "+" becomes a space and "%41" becomes 4 * 16 + 1 =
// 65, "A". Gives nothing when an escape is cut short or is not hex. The result may hold any byte,
// including zero.
std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            auto hex = [](char h) -> int {
                if (h >= '0' && h <= '9') return h - '0';
                if (h >= 'a' && h <= 'f') return h - 'a' + 10;
                if (h >= 'A' && h <= 'F') return h - 'A' + 10;
                return -1;
            };
            // Both digits must lie inside the text: "%4" has size 2, and 0 + 2 >= 2 refuses it
            // before text[i + 2] is read.
            if (i + 2 >= text.size()) return std::nullopt;
            int hi = hex(text[i + 1]), lo = hex(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// The query string's parameters; nothing when one is not well formed.
std::optional<std::map<std::string, std::string>> parameters(std::string_view query) {
    std::map<std::string, std::string> out;
    while (!query.empty()) {
        auto amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        // Stray separators are harmless: "a=1&&b=2" gives two parameters.
        if (pair.empty()) continue;
        // Split before decoding, so an escaped "=" or "&" stays part of its key or value. Only the
        // first "=" separates: "a=b=c" gives "b=c" for a, and a bare "a" gives an empty value.
        auto eq = pair.find('=');
        auto key = percentDecode(pair.substr(0, eq));
        auto value = percentDecode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
        if (!key || !value) return std::nullopt;
        // A repeated key keeps its last value.
        out[*key] = *value;
    }
    return out;
}

// Looks at decoded keys, so "%74oken=x" counts as "token" too. Such a request is refused even when
// its header holds the right token, since URLs tend to end up in logs and browser histories.
bool carriesCredentials(const std::map<std::string, std::string>& params) {
    for (const char* name : {"token", "access_token", "auth", "authorization", "api_key", "key", "bearer"})
        if (params.count(name)) return true;
    return false;
}

double unixNow() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

// The prefixes are compared with their closing slash, so "/dashboard/app" belongs here and
// "/dashboardx" does not. answerNow() relies on this check: it cuts 11 characters off a page path,
// which would throw on a shorter one.
bool AdminSite::isAdminPath(std::string_view path) {
    if (path.substr(0, kApiPrefix.size()) == kApiPrefix || path == "/api") return true;
    return path == kPagePrefix || path.substr(0, kPagePrefix.size() + 1) == "/dashboard/";
}

std::string AdminSite::readTokenFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(fmt::format("cannot read the admin token file {}", file));
    std::stringstream text;
    text << in.rdbuf();
    std::string token = text.str();
    // Editors and shell commands often leave a newline at the end of the file, which must not
    // become part of the token.
    auto first = token.find_first_not_of(" \t\r\n");
    auto last = token.find_last_not_of(" \t\r\n");
    token = first == std::string::npos ? "" : token.substr(first, last - first + 1);
    if (token.size() < kShortestToken)
        throw std::runtime_error(
            fmt::format("the admin token in {} is shorter than {} characters; use a long random one", file,
                        kShortestToken));
    for (char c : token)
        if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) == 0x7f)
            throw std::runtime_error(fmt::format("the admin token in {} holds spaces or control characters", file));
    struct stat st {};
    // Any permission bit for group or others brings the warning, so mode 0640 does and 0600 does
    // not. It is a warning only: the token is still used, and a failing stat is passed over.
    if (stat(file.c_str(), &st) == 0 && (st.st_mode & (S_IRWXG | S_IRWXO)))
        spdlog::warn("the admin token file {} can be read by other users; chmod 600 it", file);
    return token;
}

// _dashboard is built on *_source, so _source has to be declared before it in the class, as
// members are initialised in that order. The digest is taken before the body wipes this copy of
// the token.
AdminSite::AdminSite(std::string token, std::unique_ptr<SqlSource> source, std::function<ServedData()> servedData,
                     Dashboard::Clock clock)
    : _tokenDigest(digest(token)), _source(std::move(source)),
      _dashboard(*_source, std::move(servedData), clock ? std::move(clock) : Dashboard::Clock(unixNow)) {
    OPENSSL_cleanse(token.data(), token.size());
    _instanceName = fmt::format("{} pid {}", machineName(), ::getpid());
    _startedAt = unixNow();
    beat();  // before the first request, so the overview always counts this instance
    // Started last, because run() uses the members set above.
    _thread = std::thread([this] { run(); });
}

AdminSite::~AdminSite() { stop(); }

// Jobs still waiting are dropped without their done being called, while one already being answered
// runs to its end before join() returns. Must not be called from a done callback on the worker, as
// a thread cannot join itself. A second call finds nothing left to join.
void AdminSite::stop() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        _jobs.clear();
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
}

// Reads only the digest set at construction, so it takes no lock and can run on the caller's
// thread and the worker at once.
bool AdminSite::authorized(std::string_view authorization) const {
    // "Bearer" is matched without regard to case, as HTTP's schemes are.
    constexpr std::string_view kScheme = "bearer ";
    if (authorization.size() <= kScheme.size()) return false;
    for (std::size_t i = 0; i < kScheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(authorization[i])) != kScheme[i]) return false;
    std::string_view given = authorization.substr(kScheme.size());
    while (!given.empty() && given.front() == ' ') given.remove_prefix(1);
    while (!given.empty() && given.back() == ' ') given.remove_suffix(1);
    std::string d = digest(given);
    // Both digests are 32 bytes whatever the length of the token given, so the lengths match, and
    // CRYPTO_memcmp takes the same time wherever the first difference lies.
    return CRYPTO_memcmp(d.data(), _tokenDigest.data(), d.size()) == 0;
}

// done may run before this returns, on the calling thread, or later on the worker. Once stop() has
// begun, a query that would have been queued is dropped and its done is not called.
void AdminSite::answer(AdminRequest request, Done done) {
    std::string_view target = request.target;
    std::string_view path = target.substr(0, target.find('?'));
    if (path.substr(0, kApiPrefix.size()) != kApiPrefix) return done(answerNow(request));
    // Refusals need no query: answered at once.
    if (!authorized(request.authorization)) return done(unauthorized());
    auto q = target.find('?');
    auto params = parameters(q == std::string_view::npos ? std::string_view() : target.substr(q + 1));
    // answerNow() refuses all of these before it reaches query(), so they cost no place in the
    // queue.
    if (!params || carriesCredentials(*params) || (request.method != "GET" && request.method != "HEAD"))
        return done(answerNow(request));
    {
        std::unique_lock lock(_mutex);
        if (_stopping) return;
        if (_jobs.size() >= kQueuedQueries) {
            // Released first so that done does not run under _mutex, where a callback that came
            // back into this object could block on it.
            lock.unlock();
            AdminAnswer busy = json(503, {{"error", "the dashboard is busy; try again"}});
            busy.headers.emplace_back("Retry-After", "2");
            return done(std::move(busy));
        }
        // target and path point into request.target and must not be used after this move.
        _jobs.push_back(Job{std::move(request), std::move(done)});
    }
    _wake.notify_one();
}

// Replaces the "pid" name from construction with host and port. The inner block ends before
// beat(), which takes _mutex itself.
void AdminSite::setPort(std::uint16_t port) {
    {
        std::lock_guard lock(_mutex);
        _instanceName = fmt::format("{}:{}", machineName(), port);
    }
    beat();
}

// Runs on the worker and also on whichever thread constructs the site or calls setPort(). A
// failure is logged and not passed on, so the next beat tries again.
void AdminSite::beat() {
    std::lock_guard sourceLock(_sourceMutex);
    std::string name, former;
    {
        std::lock_guard lock(_mutex);
        name = _instanceName;
        former = _beatName;
    }
    try {
        // The former name is handed over only when it changed, for example "box pid 4321" once the
        // name is "box:8787". _beatName moves on only after success, so a failed beat leaves the
        // old name to be passed again next time.
        _dashboard.beat(name, former == name ? std::string() : former, _startedAt);
        _beatName = name;
    } catch (const std::exception& e) {
        spdlog::warn("dashboard: cannot record this instance as alive: {}", e.what());
    }
}

void AdminSite::run() {
    auto nextBeat = std::chrono::steady_clock::now() + kBeatEvery;
    for (;;) {
        std::optional<Job> job;
        {
            std::unique_lock lock(_mutex);
            // Wakes for a stop, for a job, or when the next beat is due, in which case job stays
            // empty.
            _wake.wait_until(lock, nextBeat, [&] { return _stopping || !_jobs.empty(); });
            if (_stopping) return;
            if (!_jobs.empty()) {
                job = std::move(_jobs.front());
                _jobs.pop_front();
            }
        }
        // Checked on every round, so a steady stream of queries cannot hold off the beat; a job
        // already taken waits until it is done.
        if (std::chrono::steady_clock::now() >= nextBeat) {
            beat();
            // Counted from the end of the beat, so a slow one is not followed by a burst to catch
            // up.
            nextBeat = std::chrono::steady_clock::now() + kBeatEvery;
        }
        // No lock is held here, so new requests can be queued while the query and its callback
        // run.
        if (job) job->done(answerNow(job->request));
    }
}

// Called by answer() for what needs no queue and by run() for the queued jobs. It repeats the
// token and query string checks, so it does not depend on the caller having made them.
AdminAnswer AdminSite::answerNow(const AdminRequest& request) {
    std::string_view target = request.target;
    auto q = target.find('?');
    std::string_view path = target.substr(0, q);
    std::string_view queryString = q == std::string_view::npos ? std::string_view() : target.substr(q + 1);
    bool head = request.method == "HEAD";

    if (path.substr(0, kApiPrefix.size()) != kApiPrefix && path != "/api") {
        // The page: files only, no data, so no token is needed to load it.
        if (request.method != "GET" && !head) {
            AdminAnswer a = plain(405, "only GET and HEAD\n");
            a.headers.emplace_back("Allow", "GET, HEAD");
            return a;
        }
        // The slash matters to the browser: relative links in the page resolve under /dashboard/
        // only when the address ends with it.
        if (path == kPagePrefix) {
            AdminAnswer a = plain(301, "");
            a.headers.emplace_back("Location", "/dashboard/");
            return a;
        }
        std::string_view name = path.substr(kPagePrefix.size() + 1);
        if (name.empty()) name = "index.html";
        const EmbeddedFile* file = dashboardFile(name);
        if (!file) return plain(404, "not found\n");
        AdminAnswer a;
        a.contentType = std::string(file->contentType);
        a.body = std::string(file->bytes);
        a.sendBody = !head;
        // Unlike the no-store of the data answers, this lets a browser keep the file but makes it
        // ask again before using it.
        a.headers.emplace_back("Cache-Control", "no-cache");
        a.headers.emplace_back("X-Content-Type-Options", "nosniff");
        a.headers.emplace_back("Referrer-Policy", "no-referrer");
        a.headers.emplace_back("X-Frame-Options", "DENY");
        // Scripts load only from this origin and inline ones do not run, so the page's code has to
        // stay in files of its own. Inline styles and data: images are allowed.
        a.headers.emplace_back("Content-Security-Policy",
                               "default-src 'none'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
                               "img-src 'self' data:; connect-src 'self'; base-uri 'none'; form-action 'self'; "
                               "frame-ancestors 'none'");
        return a;
    }

    if (!authorized(request.authorization)) return unauthorized();
    auto params = parameters(queryString);
    if (!params) return badRequest("the query string is not well formed");
    if (carriesCredentials(*params)) {
        // Logs the path alone, which keeps the credential itself out of the log.
        spdlog::warn("dashboard: a request for {} carried a credential in its query string; refused", printable(path, 64));
        return unauthorized();
    }
    if (request.method != "GET" && !head) {
        AdminAnswer a = json(405, {{"error", "only GET"}});
        a.headers.emplace_back("Allow", "GET, HEAD");
        return a;
    }
    // The time logged includes any wait for _sourceMutex in query(), but not the time spent in the
    // queue.
    auto started = std::chrono::steady_clock::now();
    AdminAnswer a = query(request, path, queryString);
    a.sendBody = !head;
    if (path != "/api/") {
        auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        spdlog::info("dashboard: {} {} -> {} ({:.0f} ms)", head ? "HEAD" : "GET", printable(path, 64), a.status, ms);
    }
    return a;
}

AdminAnswer AdminSite::query(const AdminRequest&, std::string_view path, std::string_view queryString) {
    // Held for the whole query, so a beat() from setPort() on another thread waits rather than
    // using the source at the same time.
    std::lock_guard sourceLock(_sourceMutex);
    // Dereferenced unchecked: answerNow() has already parsed this same string and refused it if
    // malformed.
    auto params = *parameters(queryString);
    std::string_view section = path.substr(kApiPrefix.size());

    // Turns from and to into a range of seconds that includes the whole last day. Without
    // parameters it covers seven days, from six days before today up to the end of today. With
    // only to given, from keeps its default, so a to of ten days ago is refused as earlier than
    // from.
    auto range = [&]() -> std::optional<TimeRange> {
        // Rounds down to midnight UTC: 1000000 / 86400 is 11.57, so the day starts at 11 * 86400 =
        // 950400.
        double today = std::floor(unixNow() / 86400) * 86400;
        std::optional<double> from = today - 6 * 86400, to = today;
        if (params.count("from")) from = Dashboard::parseDay(params["from"]);
        if (params.count("to")) to = Dashboard::parseDay(params["to"]);
        if (!from || !to || *to < *from || *to - *from > kLongestRange) return std::nullopt;
        // to is the start of the last day, so one day is added; equal from and to give a range of
        // 86400 seconds.
        return TimeRange{*from, *to + 86400};
    };
    try {
        if (section == "overview") return json(200, _dashboard.overview());
        if (section == "funnel" || section == "buckets" || section == "errors" || section == "ads") {
            auto r = range();
            if (!r) return badRequest("from and to are days (YYYY-MM-DD), from not after to, at most 400 days apart");
            if (section == "funnel") return json(200, _dashboard.funnel(*r));
            if (section == "buckets") return json(200, _dashboard.buckets(*r));
            if (section == "errors") return json(200, _dashboard.errors(*r));
            return json(200, _dashboard.ads(*r));
        }
        if (section == "player") {
            auto id = params.find("id");
            if (id == params.end() || id->second.empty() || id->second.size() > 200)
                return badRequest("id is the player's id (1 to 200 bytes)");
            return json(200, _dashboard.player(id->second));
        }
    } catch (const std::exception& e) {
        // The exception's text goes to the log only; the client gets a fixed message that reveals
        // nothing of the query.
        spdlog::error("dashboard: {} failed: {}", printable(path, 64), e.what());
        return json(500, {{"error", "the query failed; see the server's log"}});
    }
    return json(404, {{"error", "no such section"}});
}

}  // namespace vantrel::server::admin
