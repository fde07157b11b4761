/*
 * Parses one frame, finds its route and lets that route's handler build an Outcome: an answer to
 * send now, a record to store, or answers that wait for the store. handle() wraps dispatch() and
 * counts the frame under the route that dispatch() reports back. A refused frame gets an error
 * answer and a problem text but no record. The "_callback" value is read before the route, because
 * the answers that follow have to echo it, refusals included.
 */
#include "RequestHandler.h"

#include <chrono>
#include <cstdint>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "Printable.h"
#include "engine/base/JsonDepth.h"

namespace vantrel::server {

using Json = nlohmann::ordered_json;

namespace {

// Seconds since the Unix epoch, with a fraction; it follows the system clock and so can step back
// when that is set.
double unixNow() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Typed reads of optional request fields: a missing field or one of another JSON type reads
// as no value.
std::optional<std::string> text(const Json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::optional<std::int64_t> integer(const Json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end()) return std::nullopt;
    // The parser keeps non-negative integers as unsigned, so they are tested first. One above
    // 9223372036854775807 has no int64 form and reads as no value; so does 5.0, which is a
    // floating-point number to the parser.
    if (it->is_number_unsigned()) {
        auto u = it->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (it->is_number_integer()) return it->get<std::int64_t>();
    return std::nullopt;
}

std::optional<double> number(const Json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

// Closes an object that head has opened: {"match":true with callback 7 becomes
// {"match":true,"_callback":7}, and without a callback only the brace is added. An empty head
// gives just the tail to put after a value written elsewhere.
std::string withCallback(std::string head, const std::string& callbackJson) {
    if (!callbackJson.empty()) {
        head += ",\"_callback\":";
        head += callbackJson;
    }
    head += '}';
    return head;
}

Outcome refused(std::string_view code, std::string message, const std::string& callbackJson) {
    Outcome out;
    // Built before message is moved from in the next step. It is set even without a callback,
    // unlike the answers to stored events, errors and joins.
    out.answer = RequestHandler::errorAnswer(code, message, callbackJson);
    out.problem = std::move(message);
    return out;
}

// Holds only references and a view into what dispatch() and its caller own, so it is valid just
// for the call; handlers copy what they put into a record.
struct Request {
    const Json& json;
    std::string_view frame;
    const std::string& callbackJson;  // "" when no answer is wanted
    double receivedAt;
};

Outcome handleSession(const Request& r, GameDataSource& gameData) {
    SessionRecord rec;
    rec.receivedAt = r.receivedAt;
    rec.game = text(r.json, "game");
    rec.v = integer(r.json, "v");
    rec.s = integer(r.json, "s");
    rec.b = integer(r.json, "b");
    // Any scalar is taken, not only a string, and stampText() makes it comparable. An object or
    // array leaves no value, which matches no stamp, so the client is sent the data.
    if (auto it = r.json.find("time"); it != r.json.end() && !it->is_structured())
        rec.dataTime = GameDataSource::stampText(*it);
    rec.body = std::string(r.frame);

    Outcome out;
    // Fetched once, so that the stamp compared and the text sent belong to the same document.
    auto doc = gameData.current();
    if (!doc) {
        out.answer = RequestHandler::errorAnswer("no_game_data", "the server has no game data to serve", r.callbackJson);
    } else if (!doc->stamp.empty() && rec.dataTime == doc->stamp) {
        // Data with an empty stamp does not get here: it is sent in full at each check.
        rec.matched = true;
        out.answer = Answer::text(withCallback("{\"match\":true", r.callbackJson));
    } else {
        // Head, document and tail, which together read {"data":...,"_callback":7} for callback 7.
        out.answer = Answer{"{\"data\":", doc->text, withCallback("", r.callbackJson)};
    }
    // The check is stored in all three cases, also when there was no data to serve.
    out.record = std::move(rec);
    return out;
}

Outcome handleJoin(const Request& r) {
    JoinRecord rec;
    auto userId = text(r.json, "userId");
    auto bucket = integer(r.json, "bucket");
    auto bucketTest = integer(r.json, "bucket_test");
    // Tests presence, not value: bucket 0 and an empty userId are accepted.
    if (!userId || !bucket || !bucketTest)
        return refused("bad_request", "bucketTestJoin needs \"userId\" (string), \"bucket\" and \"bucket_test\" (integers)",
                       r.callbackJson);
    rec.receivedAt = r.receivedAt;
    rec.userId = *userId;
    rec.bucket = *bucket;
    rec.bucketTest = *bucketTest;
    rec.game = text(r.json, "game");
    rec.session = integer(r.json, "session");
    rec.ago = number(r.json, "ago");
    rec.appTime = number(r.json, "appTime");
    rec.localTime = number(r.json, "localTime");
    rec.body = std::string(r.frame);

    Outcome out;
    out.record = std::move(rec);
    // The game stops reporting a join once it is confirmed, so it is confirmed only when kept.
    if (!r.callbackJson.empty()) {
        out.answerWhenStored = Answer::text(withCallback("{\"joined\":true", r.callbackJson));
        out.answerWhenLost = Answer::text(
            withCallback("{\"joined\":false,\"error\":\"storage_unavailable\"", r.callbackJson));
    }
    return out;
}

// "accepted" promises the record is kept: it goes out once its batch is committed, like a join.
Outcome accepted(Record rec, const std::string& callbackJson) {
    Outcome out;
    out.record = std::move(rec);
    if (!callbackJson.empty()) {
        out.answerWhenStored = Answer::text(withCallback("{\"accepted\":true", callbackJson));
        out.answerWhenLost =
            Answer::text(withCallback("{\"accepted\":false,\"error\":\"storage_unavailable\"", callbackJson));
    }
    return out;
}

Outcome handleEvent(const Request& r) {
    auto name = text(r.json, "_name");
    // An empty name is refused like a missing one, whereas handleError() accepts an empty
    // condition.
    if (!name || name->empty()) return refused("bad_request", "event needs a \"_name\" (string)", r.callbackJson);
    EventRecord rec;
    rec.receivedAt = r.receivedAt;
    rec.name = *name;
    rec.userId = text(r.json, "_userId");
    rec.appTime = number(r.json, "_appTime");
    rec.localTime = number(r.json, "_localTime");
    rec.seq = integer(r.json, "_seq");
    rec.game = text(r.json, "_game");
    rec.session = integer(r.json, "_session");
    rec.body = std::string(r.frame);
    return accepted(std::move(rec), r.callbackJson);
}

Outcome handleError(const Request& r) {
    auto condition = text(r.json, "condition");
    if (!condition) return refused("bad_request", "error report needs a \"condition\" (string)", r.callbackJson);
    ErrorRecord rec;
    rec.receivedAt = r.receivedAt;
    rec.condition = *condition;
    rec.stackTrace = text(r.json, "stackTrace");
    rec.type = text(r.json, "type");
    // Events and errors carry these shared keys with a leading underscore, joins without one, so
    // key strings cannot be copied between the handlers.
    rec.userId = text(r.json, "_userId");
    rec.game = text(r.json, "_game");
    rec.session = integer(r.json, "_session");
    rec.version = integer(r.json, "_version");
    rec.subVersion = integer(r.json, "_subVersion");
    rec.build = integer(r.json, "_build");
    rec.appTime = number(r.json, "_appTime");
    rec.localTime = number(r.json, "_localTime");
    rec.body = std::string(r.frame);
    return accepted(std::move(rec), r.callbackJson);
}

}  // namespace

// Both texts pass through the JSON writer, which adds the quotes and escapes what is inside;
// withCallback() supplies the closing brace.
Answer RequestHandler::errorAnswer(std::string_view code, std::string_view message, const std::string& callbackJson) {
    // Messages may quote a cut piece of client text: invalid UTF-8 is replaced, never thrown on.
    auto quoted = [](std::string_view t) { return Json(std::string(t)).dump(-1, ' ', false, Json::error_handler_t::replace); };
    return Answer::text(withCallback(fmt::format("{{\"error\":{},\"message\":{}", quoted(code), quoted(message)), callbackJson));
}

// Each counter is read on its own, so under load the array is not a snapshot of one moment.
std::array<std::uint64_t, RequestHandler::kRoutes.size()> RequestHandler::framesByRoute() const {
    std::array<std::uint64_t, kRoutes.size()> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = _frames[i].load(std::memory_order_relaxed);
    return out;
}

Outcome RequestHandler::handle(std::string_view frame) const {
    // Starts at "other", which stands for frames refused before a known route is found. A frame
    // that its route's handler refuses still counts under that route.
    std::size_t route = kRoutes.size() - 1;
    Outcome out = dispatch(frame, route);
    _frames[route].fetch_add(1, std::memory_order_relaxed);
    return out;
}

Outcome RequestHandler::dispatch(std::string_view frame, std::size_t& routeIndex) const {
    static const std::string kNoCallback;
    auto parsed = json::parseOutside<Json>(frame);
    if (!parsed) {
        // A failed parse does not tell why, so the depth is measured only now, to choose between
        // the two messages.
        if (!json::depthWithin(frame)) return refused("too_deep", "frame is " + json::tooDeepMessage(), kNoCallback);
        return refused("not_json", "frame is not JSON", kNoCallback);
    }
    const Json& json = *parsed;
    if (!json.is_object()) return refused("not_object", "frame is not a JSON object", kNoCallback);

    std::string callbackJson;
    if (auto it = json.find("_callback"); it != json.end()) {
        if (!it->is_number_integer() && !it->is_string())
            return refused("bad_callback", "\"_callback\" must be an integer or a string", kNoCallback);
        // Written back as JSON: 7 stays 7 and a string keeps its quotes. Even an empty string
        // gives two quote characters, so callbackJson is empty only when the frame had no
        // callback.
        callbackJson = it->dump();
    }

    auto route = json.find("route");
    if (route == json.end()) return refused("no_route", "frame has no \"route\"", callbackJson);
    if (!route->is_string()) return refused("no_route", "\"route\" is not a string", callbackJson);
    const auto& name = route->get_ref<const std::string&>();

    Request r{json, frame, callbackJson, unixNow()};
    // The last entry is left out, as "other" is a counter and not a route. A new route needs its
    // name in kRoutes and a branch below; without the name its frames count as "other".
    for (std::size_t i = 0; i + 1 < kRoutes.size(); ++i)
        if (name == kRoutes[i]) routeIndex = i;
    if (name == "event") return handleEvent(r);
    if (name == "session") return handleSession(r, _gameData);
    if (name == "error") return handleError(r);
    if (name == "bucketTestJoin") return handleJoin(r);
    // The name is client text that goes into both the answer and the problem, so it is escaped and
    // cut: of 300 plain letters, 64 remain, followed by "...(300 bytes)".
    return refused("unknown_route", fmt::format("unknown route \"{}\"", printable(name, 64)), callbackJson);
}

}  // namespace vantrel::server
