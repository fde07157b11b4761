/*
 * Follows the game's type data from its sources into the tables: the embedded copy is imported
 * into a cache file, the cache is parsed into tables, a server reply may replace the cache, and a
 * test bucket may lay its overrides on top. The tests steer this by writing the cache, changing
 * the stored app version or supplying the server check and bucket provider. They then compare the
 * cache text, the table values, the log and the callback results. Most begin with LoadFromFile(),
 * which puts the embedded copy in place as the known starting point.
 */
#include <gtest/gtest.h>

#include "core/Config.h"
#include "core/Helpers.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/PlayerPrefs.h"
#include "BuildSettings.h"
#include "GameDataFixture.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Bucket 3 overrides a loots row by id and a setting by name, and also names a table that does not
// exist and gives a number where rows belong. Bucket 4 has no overrides at all.
const char* kEmbedded = R"({"time":"100","data":{
    "loots":{"1":{"price_increase":1.1},"2":{"price_increase":1.1}},
    "settings":{"1":{"name":"ComboMin","value":4}},
    "bucket_test_buckets":{"3":{"bucket_test":1,"type_overrides":{
        "loots":{"2":{"price_increase":1.5}},
        "settings":{"ComboMin":{"value":6}},
        "ghosts":{"1":{"x":1}},
        "platforms":5}},
      "4":{"bucket_test":1}}}})";

// Differs from the embedded copy in its stamp and its price, and has no settings table, so a test
// can tell which of the two was loaded.
const char* kServer = R"({"time":"200","data":{"loots":{"1":{"price_increase":2.0}}}})";

// A document the game can play on, as the server would send it: the shipped data, newer.
Value playableDocument() {
    // Reads the real asset from the source tree, since the small embedded sample lacks tables that
    // served data must have. An unreadable file gives an empty object, which shows up as a refusal
    // in the tests.
    auto text = FileSystem::readFile(std::string(VANTREL_SOURCE_ASSETS) + "/typeData.json");
    Value doc = Value::parse(text.value_or("{}"));
    doc["time"] = "200";
    return doc;
}

// Starts each test with the small sample registered as the embedded type data, plus short ways to
// read and write the cache and look up a price.
class TypeDataLoaderTest : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        // Must come after the base SetUp, which clears the registered resources and would remove
        // this text.
        Resources::registerText("typeData", kEmbedded);
    }
    std::string cache() { return FileSystem::readFile(TypeDataLoader::JsonFilePath()).value_or("<none>"); }
    void writeCache(const std::string& text) { ASSERT_TRUE(FileSystem::writeFileAtomic(TypeDataLoader::JsonFilePath(), text)); }
    // Uses the selected row directly, so the row must exist in the loaded tables.
    double increase(int id) { return TypeSelect::Select("loots", id)->get<double>("price_increase"); }
};

TEST_F(TypeDataLoaderTest, FirstStartImportsTheEmbeddedCopyAndReportsTheTables) {
    LogCapture log;
    int loaded = 0;
    TypeDataLoader::OnTypeDataLoaded().add([&] { ++loaded; });
    TypeDataLoader::LoadFromFile();
    EXPECT_EQ(log.count("Loading Type Data"), 1);
    // No version is stored yet on a first start, and that counts as an update.
    EXPECT_EQ(log.count("Application was updated"), 1);
    EXPECT_EQ(log.count("Importing Embedded Type Data"), 1);
    // The status gives the number of rows in each table: two loots, one setting, two buckets.
    EXPECT_EQ(log.count(R"(Type Data Status: {"loots":2,"settings":1,"bucket_test_buckets":2})"), 1);
    EXPECT_EQ(cache(), kEmbedded);
    EXPECT_EQ(PlayerPrefs::getString("TypeLastRunVersion"), Helpers::VersionString());
    EXPECT_TRUE(TypeDataLoader::TypeDataLoaded());
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(TypeDataLoader::Time(), "100");
}

TEST_F(TypeDataLoaderTest, LaterStartsReadTheCacheUntilTheAppVersionChanges) {
    // Stores the version and fills the cache, so the next load has no reason to import and takes
    // what writeCache puts there.
    TypeDataLoader::LoadFromFile();
    writeCache(kServer);

    LogCapture log;
    TypeDataLoader::LoadFromFile();  // same version: the cache as it is
    EXPECT_EQ(log.count("Importing Embedded Type Data"), 0);
    EXPECT_EQ(log.count("Application was updated"), 0);
    EXPECT_EQ(increase(1), 2.0);
    // A load replaces the whole set of tables; settings from the earlier load do not linger.
    EXPECT_FALSE(TypeSelect::Exists("settings"));
    EXPECT_EQ(TypeDataLoader::Time(), "200");

    PlayerPrefs::setString("TypeLastRunVersion", "1.0.6");  // as left by the previous version
    TypeDataLoader::LoadFromFile();
    EXPECT_EQ(log.count("Application was updated"), 1);
    EXPECT_EQ(cache(), kEmbedded);  // newer server data is replaced too
    EXPECT_EQ(increase(1), 1.1);

    FileSystem::removeFile(TypeDataLoader::JsonFilePath());
    TypeDataLoader::LoadFromFile();  // a lost cache is imported again
    EXPECT_EQ(cache(), kEmbedded);
}

TEST_F(TypeDataLoaderTest, DamagedDocumentsLeaveNoTablesAndNeverThrow) {
    TypeDataLoader::LoadFromFile();
    // 100,000 levels, enough to overflow the stack of a parser or destructor that recurses once
    // per level.
    std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Covers empty text, broken syntax, a wrong type at the top or under "data", a missing "data",
    // a cut-off document, a byte that is not valid UTF-8, and extreme depth.
    const std::string documents[] = {"", "not json {", "[1,2]", R"({"time":"300"})", R"({"data":[1]})",
                                     R"({"data":{"a":{})", "{\"data\":{\"t\":{\"1\":{\"x\":\"\xff\"}}}}",
                                     R"({"data":{"t":{"1":{"deep":)" + deep + "}}}}"};
    for (auto& doc : documents) {
        writeCache(doc);
        LogCapture log;
        int loaded = 0;
        // The handle is needed to remove the listener at the end of each round; it refers to this
        // round's counter, which is gone in the next.
        auto handle = TypeDataLoader::OnTypeDataLoaded().add([&] { ++loaded; });
        EXPECT_NO_THROW(TypeDataLoader::LoadFromFile());
        // Reported as a plain log entry, not as an error.
        EXPECT_EQ(log.count("Error parsing type data", LogType::Log), 1) << doc.substr(0, 40);
        EXPECT_EQ(log.count("Type Data Status: {}"), 1);
        // The tables of the good load before the loop are gone as well, yet listeners are still
        // told once that loading has finished.
        EXPECT_TRUE(TypeSelect::Singleton().tableList().empty());
        EXPECT_EQ(loaded, 1);
        TypeDataLoader::OnTypeDataLoaded().remove(handle);
    }
    // The stamp of the last document that had one is what the server check sends.
    EXPECT_EQ(TypeDataLoader::Time(), "300");
    EXPECT_EQ(TypeDataLoader::RequestParameters()["time"], "300");
}

TEST_F(TypeDataLoaderTest, ATableValueThatIsNoObjectGivesAnEmptyTable) {
    LogCapture log;
    TypeDataLoader::LoadDocument(R"({"data":{"loots":5,"platforms":{"1":{}}}})");
    ASSERT_TRUE(TypeSelect::Exists("loots"));
    // The table exists with no rows, so code that selects it gets an empty table, and the tables
    // beside it load as usual.
    EXPECT_EQ(TypeSelect::Select("loots")->count(), 0);
    EXPECT_EQ(log.count(R"(Type Data Status: {"loots":0,"platforms":1})"), 1);
}

TEST_F(TypeDataLoaderTest, ServerCheckRoads) {
    TypeDataLoader::LoadFromFile();
    std::vector<bool> results;
    auto record = [&](bool updated) { results.push_back(updated); };

    TypeDataLoader::UpdateFromServer(record);  // nothing wired: not connected
    // A check that returns false did not take the request and will not reply, so UpdateFromServer
    // reports false itself.
    TypeDataLoader::SetServerCheck([](const Value&, TypeDataLoader::ReplyHandler) { return false; });
    TypeDataLoader::UpdateFromServer(record);
    EXPECT_EQ(results, (std::vector<bool>{false, false}));

    Value sent;
    TypeDataLoader::ReplyHandler reply;
    // Returns true to say a reply will come, and keeps the handler so that the test can answer
    // when it likes.
    TypeDataLoader::SetServerCheck([&](const Value& request, TypeDataLoader::ReplyHandler onReply) {
        sent = request;
        reply = std::move(onReply);
        return true;
    });
    LogCapture log;
    results.clear();

    TypeDataLoader::UpdateFromServer(record);
    // The request carries the stamp of the data in use, "100" from the embedded copy, for the
    // server to compare.
    Value expected = Value::parse(R"({"v":1,"s":0,"b":7,"game":"","time":"100"})");
    expected["game"] = std::string(Config::GameShortId());
    EXPECT_EQ(sent, expected);
    reply(Value::parse(R"({"match":true})"));
    EXPECT_EQ(log.count("Cached Type Data is Valid"), 1);
    EXPECT_EQ(cache(), kEmbedded);

    const Value served = playableDocument();
    TypeDataLoader::UpdateFromServer(record);
    // The cache receives the served document in serialized form, so it is compared with dump().
    reply(Value{{"match", false}, {"data", served}});
    EXPECT_EQ(log.count("Type data has been updated"), 1);
    EXPECT_EQ(cache(), served.dump());

    TypeDataLoader::UpdateFromServer(record);
    // Reported as not updated, but without an error entry; the single error counted below belongs
    // to the next reply.
    reply(Value::parse(R"({"data":"not a document"})"));  // nothing written, not updated
    EXPECT_EQ(cache(), served.dump());

    TypeDataLoader::UpdateFromServer(record);
    reply(Value::parse(R"({"other":1})"));  // neither: no callback
    // Four replies but three results: the match gives false, the new data true, the text in place
    // of a document false, and the last reply gives none.
    EXPECT_EQ(results, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(cache(), served.dump());
    EXPECT_EQ(log.count("", LogType::Error), 1);  // the reply with neither
}

TEST_F(TypeDataLoaderTest, ServedDataTheGameCannotPlayOnIsRefusedWithItsFirstProblem) {
    TypeDataLoader::LoadFromFile();
    TypeDataLoader::ReplyHandler reply;
    TypeDataLoader::SetServerCheck([&](const Value&, TypeDataLoader::ReplyHandler onReply) {
        reply = std::move(onReply);
        return true;
    });
    // damage breaks one thing in a fresh playable document, and problem is the text expected after
    // the refusal's fixed opening words.
    struct Case {
        const char* name;
        std::function<void(Value&)> damage;
        const char* problem;
    };
    const Case cases[] = {
        {"loots is a number", [](Value& d) { d["data"]["loots"] = 5; },
         R"(table "loots": the table is the number 5, not a map of rows)"},
        {"a table is missing", [](Value& d) { d["data"].erase("platforms"); },
         R"(table "platforms": missing; the game reads this table)"},
        {"a column of the wrong kind", [](Value& d) { d["data"]["loots"]["2"]["cps"] = "fast"; },
         R"(table "loots", row "2", column "cps": expected a number, found the text "fast")"},
        {"a column is missing", [](Value& d) { d["data"]["loots"]["3"].erase("base_price"); },
         R"(table "loots", row "3", column "base_price": missing)"},
        {"no data member", [](Value& d) { d.erase("data"); }, R"(expected a JSON object whose member "data")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so that damage from one does not reach the next.
        Value doc = playableDocument();
        c.damage(doc);
        LogCapture log;
        std::vector<bool> results;
        TypeDataLoader::UpdateFromServer([&](bool updated) { results.push_back(updated); });
        // There is no "match" member here; a reply with just "data" is still examined as new data.
        reply(Value{{"data", doc}});
        EXPECT_EQ(results, std::vector<bool>{false});
        EXPECT_EQ(cache(), kEmbedded);  // the data in use stays
        EXPECT_EQ(log.count("", LogType::Error), 1);
        // Together with the count above: a single error is logged, and it names the place by
        // table, row and column as far as these apply.
        EXPECT_EQ(log.count(std::string("Refused the game data from the server: ") + c.problem, LogType::Error), 1);
    }
}

TEST_F(TypeDataLoaderTest, ServedDataWithoutTheTablesTheGameDoesWithoutIsTakenAndLoads) {
    TypeDataLoader::LoadFromFile();
    TypeDataLoader::ReplyHandler reply;
    TypeDataLoader::SetServerCheck([&](const Value&, TypeDataLoader::ReplyHandler onReply) {
        reply = std::move(onReply);
        return true;
    });
    // Two tables missing alone, then all seven optional ones at once, which shows that they do not
    // stand in for each other.
    const std::vector<std::vector<std::string>> cases = {
        {"cross_promos"},
        {"localizations"},
        {"settings", "backgrounds", "ad_placements", "bucket_tests", "bucket_test_buckets", "cross_promos",
         "localizations"},
    };
    for (const auto& missing : cases) {
        SCOPED_TRACE(missing.front() + " and " + std::to_string(missing.size() - 1) + " more");
        Value doc = playableDocument();
        for (const auto& table : missing) doc["data"].erase(table);
        LogCapture log;
        std::vector<bool> results;
        TypeDataLoader::UpdateFromServer([&](bool updated) { results.push_back(updated); });
        reply(Value{{"data", doc}});
        EXPECT_EQ(results, std::vector<bool>{true});
        EXPECT_EQ(cache(), doc.dump());
        EXPECT_EQ(log.count("", LogType::Error), 0);
        // Reads the accepted document back from the cache. The missing tables must stay missing
        // and not be filled in from the embedded copy.
        TypeDataLoader::LoadFromFile();
        EXPECT_TRUE(TypeSelect::Exists("loots"));
        for (const auto& table : missing) EXPECT_FALSE(TypeSelect::Exists(table)) << table;
    }
}

TEST_F(TypeDataLoaderTest, TheJoinedBucketsMaskLastsUntilTheNextLoad) {
    SettingsBase::Initialize();
    std::optional<int32_t> bucket;
    // Returns the local variable's present value, so assigning bucket below changes what the next
    // ApplyMasks() sees.
    TypeDataLoader::SetBucketProvider([&] { return bucket; });
    TypeDataLoader::LoadFromFile();

    // Four ways to have nothing to apply: no bucket, zero, an id that is not in the table, and
    // bucket 4, which has no overrides.
    for (auto none : {std::optional<int32_t>(), std::optional<int32_t>(0), std::optional<int32_t>(9),
                      std::optional<int32_t>(4)}) {
        bucket = none;
        EXPECT_NO_THROW(TypeDataLoader::ApplyMasks());
        EXPECT_EQ(increase(2), 1.1);
    }

    bucket = 3;
    // Row 2 goes from 1.1 to 1.5 and ComboMin from 4 to 6, while row 1 keeps its value. The
    // unknown table and the number in place of rows do not stop the overrides that are valid.
    TypeDataLoader::ApplyMasks();
    EXPECT_EQ(increase(2), 1.5);
    EXPECT_EQ(increase(1), 1.1);
    EXPECT_EQ(Settings::ComboMin, 6);

    // The mask changes the loaded tables and not the cache file, so reading the file again brings
    // back 1.1 and 4. A bucket's values therefore need ApplyMasks() after each load.
    TypeDataLoader::LoadFromFile();
    EXPECT_EQ(increase(2), 1.1);
    EXPECT_EQ(Settings::ComboMin, 4);
}

}  // namespace
