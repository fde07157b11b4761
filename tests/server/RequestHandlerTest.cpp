/*
 * Hands request frames straight to the handler, with no socket or database, and checks the Outcome
 * that comes back. An Outcome can hold an answer to send at once, a record to store, and a pair of
 * answers to choose from once storing has succeeded or failed. Refused frames get an answer and no
 * record, sessions get both, and events and joins that ask for a reply wait for the store. Game
 * data comes from a file in a temporary directory, which some tests rewrite between calls to check
 * reloading.
 */
#include <gtest/gtest.h>

#include "GameDataSource.h"
#include "RequestHandler.h"
#include "ServerTestSupport.h"
#include "support/TestSupport.h"

namespace vantrel::test {
namespace {

using server::Outcome;
using server::RequestHandler;

class RequestHandlerTest : public ::testing::Test {
protected:
    // Runs after the members are built, so the data source is constructed on a path where no file
    // exists yet and has to read it later.
    RequestHandlerTest() { writeFile(dataFile, gameDocument("v1").dump()); }

    Json answerOf(const Outcome& o) {
        EXPECT_TRUE(o.answer.has_value());
        // A missing answer fails the test but yields a null value, so the empty optional is not
        // read.
        return o.answer ? Json::parse(o.answer->str()) : Json();
    }

    TempDir dir;
    // The order of these members matters: the path needs the directory, the source needs the path,
    // and the handler needs the source.
    std::filesystem::path dataFile = std::filesystem::path(dir.path()) / "data.json";
    server::GameDataSource data{dataFile};
    RequestHandler handler{data};
};

struct Refusal {
    std::string frame;
    std::string code;
    Json callback;  // null when the answer must carry none
};

TEST_F(RequestHandlerTest, RefusesBadFramesWithAnErrorAnswerAndNoRecord) {
    // The cases go from text that is no JSON, including invalid UTF-8, through wrong shapes and
    // routes to missing or wrongly typed fields. A usable callback, whole number or text, is
    // returned even with a refusal so that the sender can match it. An object or 1.5 is itself the
    // error and is not repeated, and the frame nested 50000 deep gets none back either.
    const std::vector<Refusal> cases = {
        {"not json at all", "not_json", nullptr},
        {"", "not_json", nullptr},
        {R"({"route":"event","_name":"Half")", "not_json", nullptr},
        {"{\"route\":\"event\",\"_name\":\"\xff\xfe\"}", "not_json", nullptr},
        {"[1,2,3]", "not_object", nullptr},
        {"42", "not_object", nullptr},
        {R"("session")", "not_object", nullptr},
        {"{}", "no_route", nullptr},
        {R"({"route":5,"_callback":1})", "no_route", 1},
        {R"({"route":"launchMissiles","_callback":"7"})", "unknown_route", "7"},
        {R"({"route":"event","_name":"X","_callback":{"id":1}})", "bad_callback", nullptr},
        {R"({"route":"event","_name":"X","_callback":1.5})", "bad_callback", nullptr},
        {R"({"route":"event"})", "bad_request", nullptr},
        {R"({"route":"event","_name":""})", "bad_request", nullptr},
        {R"({"route":"error","stackTrace":"x","_callback":3})", "bad_request", 3},
        {R"({"route":"bucketTestJoin","userId":"u","bucket":"12","bucket_test":3,"_callback":2})", "bad_request", 2},
        {R"({"route":"bucketTestJoin","bucket":12,"bucket_test":3,"_callback":2})", "bad_request", 2},
        {R"({"route":"event","_name":"Deep","x":)" + std::string(50000, '[') + std::string(50000, ']') + R"(,"_callback":1})",
         "too_deep", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        Outcome o = handler.handle(c.frame);
        // A refused frame must leave nothing to store and no answer waiting on a store.
        EXPECT_FALSE(o.record.has_value());
        EXPECT_FALSE(o.answerWhenStored.has_value());
        EXPECT_FALSE(o.problem.empty());
        Json a = answerOf(o);
        EXPECT_EQ(a["error"], c.code);
        EXPECT_TRUE(a["message"].is_string());
        // The key has to be absent, not present with a null value.
        if (c.callback.is_null()) EXPECT_FALSE(a.contains("_callback"));
        else EXPECT_EQ(a["_callback"], c.callback);
    }
}

TEST_F(RequestHandlerTest, UnknownRouteNameIsCutAndEscapedInTheMessage) {
    // The name has 300 bytes and the message must stay under 150, so only its start can appear.
    // The line break at index 5 lies in that start.
    std::string route(300, 'r');
    route[5] = '\n';
    // The cut falls inside a two-byte character: the answer must still be valid JSON.
    route.replace(62, 2, "\xc3\xa9");
    Outcome o = handler.handle(Json{{"route", route}, {"_callback", 1}}.dump());
    Json a = answerOf(o);
    EXPECT_EQ(a["error"], "unknown_route");
    auto message = a["message"].get<std::string>();
    EXPECT_LT(message.size(), 150u);
    // Checked on the parsed message, where JSON escapes are already undone. The handler must
    // therefore escape the line break itself.
    EXPECT_EQ(message.find('\n'), std::string::npos);
}

TEST_F(RequestHandlerTest, SessionMatchesOnlyTheServedStamp) {
    Json doc = gameDocument("v1");
    struct Case {
        Json request;
        bool match;
    };
    // Apart from the exact stamp, everything counts as no match: an old stamp, an empty one, none
    // at all, and an array that merely contains the right text. The first case also uses callback
    // 0, which must not be taken for a missing one.
    const std::vector<Case> cases = {
        {{{"route", "session"}, {"v", 1}, {"s", 0}, {"b", 7}, {"game", "vantrel"}, {"time", "v1"}, {"_callback", 0}}, true},
        {{{"route", "session"}, {"time", "v0"}, {"_callback", 1}}, false},
        {{{"route", "session"}, {"time", ""}, {"_callback", "2"}}, false},
        {{{"route", "session"}, {"_callback", 3}}, false},
        {{{"route", "session"}, {"time", Json::array({"v1"})}, {"_callback", 4}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request.dump());
        Outcome o = handler.handle(c.request.dump());
        Json a = answerOf(o);
        EXPECT_EQ(a["_callback"], c.request["_callback"]);
        if (c.match) {
            // Compares the whole object, so a match may carry nothing besides these two keys.
            EXPECT_EQ(a, (Json{{"match", true}, {"_callback", c.request["_callback"]}}));
        } else {
            EXPECT_FALSE(a.contains("match"));
            EXPECT_EQ(a["data"], doc);
        }
        // A session is recorded whether or not it matched, with the frame kept as it was sent.
        ASSERT_TRUE(o.record.has_value());
        auto& rec = std::get<server::SessionRecord>(*o.record);
        EXPECT_EQ(rec.matched, c.match);
        EXPECT_EQ(rec.body, c.request.dump());
    }
    // The outcome is kept in a variable because the reference below points into it.
    auto firstOutcome = handler.handle(cases[0].request.dump());
    auto& first = std::get<server::SessionRecord>(*firstOutcome.record);
    EXPECT_EQ(first.game, "vantrel");
    EXPECT_EQ(first.v, 1);
    EXPECT_EQ(first.b, 7);
    EXPECT_EQ(first.dataTime, "v1");
}

TEST_F(RequestHandlerTest, AStampThatIsNotTextMatchesTheTextTheGameSendsForIt) {
    // The game sends the text form of the document's "time": plain digits for a whole number
    // (also one written 1798108000.0), "True"/"False" for booleans.
    const std::vector<std::pair<Json, std::string>> cases = {
        {Json(1798108000), "1798108000"}, {Json(1798108000.0), "1798108000"}, {Json(1.5), "1.5"},
        {Json(true), "True"},             {Json(false), "False"},             {Json(-7), "-7"},
    };
    for (const auto& [stamp, sent] : cases) {
        SCOPED_TRACE(stamp.dump());
        Json doc = gameDocument("x");
        doc["time"] = stamp;
        // Each round replaces the file under the same handler, so the new stamp has to be picked
        // up by the next request.
        writeFile(dataFile, doc.dump());
        Outcome o = handler.handle(Json{{"route", "session"}, {"time", sent}, {"_callback", 0}}.dump());
        EXPECT_EQ(answerOf(o), (Json{{"match", true}, {"_callback", 0}}));
    }
}

TEST_F(RequestHandlerTest, GameDataIsReadAgainWhenTheFileChangesAndABrokenChangeKeepsTheLastGoodCopy) {
    // Sends one session request with the given stamp and returns the parsed answer: a match, or
    // the document under "data".
    auto ask = [&](const std::string& time) {
        return answerOf(handler.handle(Json{{"route", "session"}, {"time", time}, {"_callback", 0}}.dump()));
    };
    EXPECT_EQ(ask("v1")["match"], true);

    // The indentation makes the file longer as well as newer. The answer is compared by value, so
    // the layout does not matter.
    writeFile(dataFile, gameDocument("v2").dump(2));
    EXPECT_EQ(ask("v1")["data"], gameDocument("v2"));
    EXPECT_EQ(ask("v2")["match"], true);

    // Each of these is unusable in its own way: cut off, not an object, without data, or with data
    // that is no object. After each one v2 must still match, so a stamp of v3 from a rejected file
    // is not taken over.
    for (std::string broken : {"{\"data\": {\"settings\":", "[1,2]", "{\"time\":\"v3\"}", "{\"data\":5,\"time\":\"v3\"}"}) {
        SCOPED_TRACE(broken);
        writeFile(dataFile, broken);
        EXPECT_EQ(ask("v2")["match"], true);
    }

    // A document without a stamp is always sent in full: no stamp can claim to be current.
    Json unstamped = gameDocument("x");
    unstamped.erase("time");
    writeFile(dataFile, unstamped.dump());
    // An empty stamp must not be taken as equal to a missing one.
    EXPECT_EQ(ask("")["data"], unstamped);

    std::filesystem::remove(dataFile);
    // With the file gone, the last good copy stays in use. That is now the document without a
    // stamp, so v2 no longer matches and gets it in full.
    EXPECT_EQ(ask("v2")["data"], unstamped);
}

TEST_F(RequestHandlerTest, WithoutGameDataSessionIsAnsweredWithAnError) {
    // An empty path stands for a server set up without game data.
    server::GameDataSource none{""};
    RequestHandler bare{none};
    Outcome o = bare.handle(R"({"route":"session","time":"v1","_callback":9})");
    Json a = answerOf(o);
    EXPECT_EQ(a["error"], "no_game_data");
    EXPECT_EQ(a["_callback"], 9);
    // The session is still recorded although it could only be answered with an error.
    EXPECT_TRUE(o.record.has_value());
}

TEST_F(RequestHandlerTest, EventKeepsItsEnvelopeAndTheWholeFrame) {
    // Written as raw text, not built and dumped, so that the stored body can be compared character
    // by character, field order included.
    std::string frame =
        R"({"type":3,"_name":"LootUnlocked","_userId":"u-1","_appTime":1.5,"_localTime":1700000000.25,)"
        R"("_seq":4,"_game":"vantrel","_session":2,"route":"event"})";
    Outcome o = handler.handle(frame);
    EXPECT_FALSE(o.answer.has_value());  // no answer is wanted
    ASSERT_TRUE(o.record.has_value());
    auto& e = std::get<server::EventRecord>(*o.record);
    EXPECT_EQ(e.name, "LootUnlocked");
    EXPECT_EQ(e.userId, "u-1");
    EXPECT_EQ(e.appTime, 1.5);
    EXPECT_EQ(e.localTime, 1700000000.25);
    EXPECT_EQ(e.seq, 4);
    EXPECT_EQ(e.game, "vantrel");
    EXPECT_EQ(e.session, 2);
    EXPECT_EQ(e.body, frame);
    // The frame has no such field, so the handler must set the time of receipt itself.
    EXPECT_GT(e.receivedAt, 1.6e9);

    // Envelope fields of the wrong type are kept as no value; the frame is still kept whole.
    Outcome odd = handler.handle(R"({"route":"event","_name":"X","_seq":"4","_session":1e30,"_userId":7,"_callback":5})");
    auto& x = std::get<server::EventRecord>(*odd.record);
    // The sequence is text, the session number is far beyond any 64-bit integer, and the user id
    // is a number. None of them is converted or clamped.
    EXPECT_FALSE(x.seq || x.session || x.userId);
    // The answer promises the event is kept, so it waits for the commit.
    EXPECT_FALSE(odd.answer.has_value());
    // Both answers are prepared in advance, and the caller sends the one that fits how storing
    // went.
    ASSERT_TRUE(odd.answerWhenStored && odd.answerWhenLost);
    EXPECT_EQ(Json::parse(odd.answerWhenStored->str()), (Json{{"accepted", true}, {"_callback", 5}}));
    EXPECT_EQ(Json::parse(odd.answerWhenLost->str()),
              (Json{{"accepted", false}, {"error", "storage_unavailable"}, {"_callback", 5}}));
}

TEST_F(RequestHandlerTest, ErrorReportIsKeptWithItsFields) {
    Json report = {{"condition", "NullReference"}, {"stackTrace", "at Foo()"}, {"type", "Exception"},
                   {"_version", 1},  {"_subVersion", 0},        {"_build", 7},
                   {"_userId", "u"}, {"_session", 3},           {"route", "error"}};
    Outcome o = handler.handle(report.dump());
    // The report carries no callback, so there is nobody to answer; it is only recorded.
    EXPECT_FALSE(o.answer.has_value());
    auto& r = std::get<server::ErrorRecord>(*o.record);
    EXPECT_EQ(r.condition, "NullReference");
    EXPECT_EQ(r.stackTrace, "at Foo()");
    EXPECT_EQ(r.type, "Exception");
    EXPECT_EQ(r.build, 7);
    EXPECT_EQ(r.session, 3);
    EXPECT_EQ(r.body, report.dump());
}

TEST_F(RequestHandlerTest, JoinIsConfirmedOnlyOnceStored) {
    Json join = {{"userId", "u-9"}, {"appTime", 3.5}, {"localTime", 1.7e9}, {"game", "vantrel"}, {"session", 4},
                 {"ago", 12.0},     {"bucket", 12},   {"bucket_test", 3},   {"route", "bucketTestJoin"},
                 {"_callback", 6}};
    Outcome o = handler.handle(join.dump());
    // A join must not be confirmed on receipt, because storing it could still fail.
    EXPECT_FALSE(o.answer.has_value());
    ASSERT_TRUE(o.answerWhenStored && o.answerWhenLost);
    EXPECT_EQ(Json::parse(o.answerWhenStored->str()), (Json{{"joined", true}, {"_callback", 6}}));
    // The failure answer says plainly that the join did not take place, so the sender is not left
    // to infer it from silence.
    EXPECT_EQ(Json::parse(o.answerWhenLost->str())["joined"], false);
    auto& r = std::get<server::JoinRecord>(*o.record);
    EXPECT_EQ(r.userId, "u-9");
    EXPECT_EQ(r.bucket, 12);
    EXPECT_EQ(r.bucketTest, 3);
    EXPECT_EQ(r.ago, 12.0);
    EXPECT_EQ(r.session, 4);
}

}  // namespace
}  // namespace vantrel::test
