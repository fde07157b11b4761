// Signed save files: the exact format, every way a load can fail, how a loaded document
// becomes row sets, and writes that fail.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "StoreFixture.h"
#include "store/SaveFile.h"

namespace vantrel::test {
namespace {

class SaveFileTest : public StoreTest {
protected:
    static int totalRows(ZorvaneObject& o) {
        int n = 0;
        for (auto& [name, set] : o.rowSets()) n += set->count();
        return n;
    }
};

TEST_F(SaveFileTest, WritesTheSignedFormatAndReadsItBack) {
    {
        User u("p1");
        auto platform = u.platforms().get(1);
        platform->set("loot", 3);
        auto def = u.defaultRow();
        def->set("session", 2);
        def->set("t", 1.5);
        def->set("f", 0.1f);
        def->set("name", "Zoë");
        EXPECT_EQ(u.rawText(), u.raw().dump());
        ASSERT_TRUE(u.writeToFile());
        EXPECT_FALSE(u.dirty());
    }
    const std::string text = readUser("p1");
    const Value file = Value::parse(text);
    ASSERT_TRUE(file.is_object());
    std::vector<std::string> members;
    for (auto& [k, v] : file.items()) members.push_back(k);
    EXPECT_EQ(members, (std::vector<std::string>{"v", "d", "s"}));
    EXPECT_EQ(text, file.dump());  // compact
    EXPECT_EQ(file["v"], Value(1));
    const std::string d = file["d"].get<std::string>();
    EXPECT_EQ(file["s"].get<std::string>(), Helpers::MD5(d + VANTREL_SAVE_SALT));
    EXPECT_EQ(file["s"].get<std::string>().size(), 32u);
    EXPECT_EQ(Helpers::Base64Decode(d),
              R"({"platforms":{"1":{"id":1,"loot":3}},"currencies":{},"stats":{},"loots":{},"loot_stats":{},)"
              R"("default":{"":{"session":2,"t":1.5,"f":0.1,"name":"Zoë"}}})");

    User back("p1");
    EXPECT_FALSE(back.dirty());
    EXPECT_EQ(back.raw().dump(), Helpers::Base64Decode(d));
    EXPECT_TRUE(back.defaultRow()->raw()["session"].is_number_integer());
    EXPECT_TRUE(back.defaultRow()->raw()["t"].is_number_float());
    EXPECT_EQ(back.platforms().get(1)->get<int>("loot"), 3);
}

TEST_F(SaveFileTest, TextThatIsNotUtf8IsWrittenWithReplacementCharacters) {
    {
        User u("p");
        u.stats().get("bad\xff")->set("c", std::string("x\xc3"));
        ASSERT_TRUE(u.writeToFile());
    }
    User back("p");
    ASSERT_EQ(back.stats().count(), 1);
    EXPECT_EQ(back.stats().first()->get<std::string>("tag"), "bad\xef\xbf\xbd");
    EXPECT_EQ(back.stats().first()->get<std::string>("c"), "x\xef\xbf\xbd");
}

TEST_F(SaveFileTest, EveryLoadFailureGivesAnEmptyRecordAndKeepsTheFile) {
    const std::string goodData = R"({"loots":{"1":{"id":1}}})";
    const std::string goodD = Helpers::Base64Encode(goodData);
    struct Case {
        const char* name;
        std::string text;  // empty: no file at all
        bool logged;
    };
    const Case cases[] = {
        {"no file", "", false},
        {"not JSON", "{\"v\":1,", true},
        {"blank", " ", true},
        {"a number too large", R"({"v":1e99999,"d":"","s":""})", true},
        {"null", "null", false},
        {"a list", "[1,2]", false},
        {"no s", R"({"v":1,"d":")" + goodD + R"("})", false},
        {"no v", R"({"d":")" + goodD + R"(","s":")" + Helpers::MD5(goodD + VANTREL_SAVE_SALT) + R"("})", false},
        {"no d", R"({"v":1,"s":"x"})", false},
        {"wrong signature", R"({"v":1,"d":")" + goodD + R"(","s":")" + Helpers::MD5(goodD) + R"("})", false},
        {"d not text", R"({"v":1,"d":5,"s":"x"})", false},
        {"d not Base64", R"({"v":1,"d":"!!!!","s":")" + Helpers::MD5(std::string("!!!!") + VANTREL_SAVE_SALT) + R"("})", false},
        {"d not JSON", signedFile("{\"loots\":"), false},
        {"d a list", signedFile("[1]"), false},
        // A version this build does not write, however well signed its data.
        {"v 2", R"({"v":2,"d":")" + goodD + R"(","s":")" + Helpers::MD5(goodD + VANTREL_SAVE_SALT) + R"("})", false},
        {"v 1.5", R"({"v":1.5,"d":")" + goodD + R"(","s":")" + Helpers::MD5(goodD + VANTREL_SAVE_SALT) + R"("})", false},
        {"v text", R"({"v":"1","d":")" + goodD + R"(","s":")" + Helpers::MD5(goodD + VANTREL_SAVE_SALT) + R"("})", false},
        // Deep nesting is refused before the document is built or walked.
        {"nested too deep", R"({"v":1,"d":"","s":"","x":)" + std::string(50000, '[') + std::string(50000, ']') + "}", true},
        {"d nested too deep",
         signedFile(R"({"loots":{"1":{"id":1,"x":)" + std::string(50000, '[') + std::string(50000, ']') + "}}}"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dataDir.path() + "/User");
        if (!c.text.empty()) writeUser("bad", c.text);
        LogCapture log;
        {
            User u("bad");
            EXPECT_EQ(totalRows(u), 0);
            EXPECT_EQ(u.rowSets().size(), 6u);
            EXPECT_FALSE(u.dirty());
        }
        EXPECT_EQ(log.count("", LogType::Error), c.logged ? 1 : 0);
        if (!c.text.empty()) {
            EXPECT_EQ(readUser("bad"), c.text);
        }
    }
    // The controls: the same data, signed, loads; also when the wrapper is laid out otherwise.
    writeUser("good", signedFile(goodData));
    EXPECT_EQ(User("good").loots().count(), 1);
    writeUser("good", "{ \"s\": \"" + Helpers::MD5(goodD + VANTREL_SAVE_SALT) + "\",\n \"d\": \"" + goodD + "\", \"v\": 1 }");
    EXPECT_EQ(User("good").loots().count(), 1);

    // The next change and save replace a damaged file.
    writeUser("bad", "garbage");
    User u("bad");
    u.loots().get(4);
    ASSERT_TRUE(u.writeToFile());
    EXPECT_EQ(User("bad").loots().count(), 1);
}

// A file that is there but cannot be read may hold the player's progress: one error, the file
// untouched by every later save, and the game plays on. A plain damaged file (above) is replaced.
TEST_F(SaveFileTest, AnUnreadableFileIsKeptAndNeverWrittenOver) {
    const std::string path = userPath("p");
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
        {"a folder", [&] { std::filesystem::create_directories(path); }},
        {"8 GiB sparse",
         [&] {
             writeUser("p", signedFile("{}"));
             std::filesystem::resize_file(path, std::uintmax_t{8} << 30);
         }},
        {"a link to a device", [&] { std::filesystem::create_symlink("/dev/zero", path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dataDir.path() + "/User");
        std::filesystem::create_directories(dataDir.path() + "/User");
        c.make();
        const auto before = std::filesystem::symlink_status(path).type();
        LogCapture log;
        {
            User u("p");  // returns: a FIFO does not block the open
            EXPECT_EQ(totalRows(u), 0);
            EXPECT_TRUE(u.keepsUnreadableFile());
            u.loots().get(4);
            EXPECT_FALSE(u.writeToFile());
            EXPECT_FALSE(u.writeToFile());
            EXPECT_TRUE(u.dirty());
        }
        EXPECT_EQ(log.count("cannot be read", LogType::Error), 1);
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), before);
        if (before == std::filesystem::file_type::regular) EXPECT_EQ(std::filesystem::file_size(path), std::uintmax_t{8} << 30);
    }
}

TEST_F(SaveFileTest, UnfinishedWritesOfEarlierRunsAreRemovedAtTheNextStart) {
    writeUser("p", signedFile(R"({"loots":{"1":{"id":1}}})"));
    const std::string folder = dataDir.path() + "/User/";
    // A pid no process has (above the kernel's largest), one of this process, one of a live
    // process (the parent), and another record's.
    const std::string live = ".p.json.tmp" + std::to_string(::getppid()) + "_0";
    for (const std::string& name : {std::string(".p.json.tmp99999999_3"), ".p.json.tmp" + std::to_string(::getpid()) + "_7",
                                     live, std::string(".q.json.tmp99999999_0")})
        ASSERT_TRUE(FileSystem::writeFileAtomic(folder + name, "half a fi"));
    User u("p");
    EXPECT_EQ(u.loots().count(), 1);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{live, ".q.json.tmp99999999_0", "p.json"}));
}

TEST_F(SaveFileTest, LoadedRowsAreKeyedByTheirCellsNotByTheFile) {
    writeUser("p", signedFile(R"({
        "extra": {"1": {"id": 1}},
        "platforms": {"a": {"id": 4, "loot": 1}, "x": {"id": 2, "loot": 1}, "y": {"id": 2, "loot": 9},
                      "z": 5, "w": {"id": 3}},
        "loots": [1, 2],
        "default": {"": {"session": 2.0}}
    })"));
    User u("p");
    EXPECT_EQ(u.rowSet("extra"), nullptr);
    auto& p = u.platforms();
    EXPECT_EQ(p.count(), 3);
    std::vector<std::string> keys;
    for (auto& [key, row] : p.entries()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"4", "2", "3"}));  // a later "2" replaces the earlier in place
    EXPECT_EQ(p.get(2)->get<int>("loot"), 9);
    EXPECT_EQ(u.loots().count(), 0);
    EXPECT_EQ(u.get<int>("session"), 2);

    // The next write keeps only the schema's row sets, and deleted rows are gone from the file.
    p.get(3)->deleteRow();
    ASSERT_TRUE(u.writeToFile());
    EXPECT_EQ(User("p").raw().dump(),
              R"({"platforms":{"4":{"id":4,"loot":1},"2":{"id":2,"loot":9}},"currencies":{},"stats":{},"loots":{},)"
              R"("loot_stats":{},"default":{"":{"session":2.0}}})");
}

TEST_F(SaveFileTest, AFailedWriteLogsKeepsTheObjectDirtyAndSucceedsLater) {
    User u("p");
    u.loots().get(1);
    // A file where the User folder should be: the folder cannot be made.
    ASSERT_TRUE(FileSystem::writeFileAtomic(dataDir.path() + "/User", "in the way"));
    LogCapture log;
    EXPECT_FALSE(u.writeToFile());
    EXPECT_TRUE(u.dirty());
    EXPECT_EQ(log.count("Cannot write record User", LogType::Error), 1);
    EXPECT_EQ(log.entries().size(), 1u);

    FileSystem::removeFile(dataDir.path() + "/User");
    EXPECT_TRUE(u.writeToFile());
    EXPECT_FALSE(u.dirty());
    EXPECT_EQ(User("p").loots().count(), 1);
}

TEST_F(SaveFileTest, TheFileOnDiskAndTheSameTextInMemoryOpenTheSameRecord) {
    // The fuzz target hands the text in; the game reads the file: both go through one decode.
    const std::string text = signedFile(R"({"loots":{"1":{"id":1,"type":2}},"default":{"":{"session":3}}})");
    writeUser("disk", text);
    User fromDisk("disk");
    User fromText("disk", ZorvaneObject::SavedText{text});
    EXPECT_EQ(fromDisk.raw(), fromText.raw());
    EXPECT_EQ(fromDisk.loots().count(), 1);
    EXPECT_FALSE(fromText.dirty());
    // A damaged text gives the same fresh record as a damaged file, with the same one error.
    writeUser("bad", "{\"v\":1,");
    LogCapture log;
    User badDisk("bad");
    User badText("bad", ZorvaneObject::SavedText{std::string("{\"v\":1,")});
    EXPECT_EQ(badDisk.raw(), badText.raw());
    EXPECT_EQ(log.count("Save file User/bad.json: ", LogType::Error), 2);
}

TEST_F(SaveFileTest, IdsThatCouldLeaveTheFolderNeverTouchAFile) {
    for (const char* id : {"", "../x", "a/b", "a\\b", "..", ".", "tab\there", "nul\x01", "del\x7f"})
        EXPECT_FALSE(ZorvaneObject::IsSafeId(id)) << id;
    EXPECT_FALSE(ZorvaneObject::IsSafeId(std::string(65, 'a')));
    // Dots inside a name cannot leave the folder.
    for (const char* id : {"a", "0f3c-uuid", "x.y", "Player_1", "a..b", "...", "..x", "x.."})
        EXPECT_TRUE(ZorvaneObject::IsSafeId(id)) << id;
    EXPECT_TRUE(ZorvaneObject::IsSafeId(std::string(64, 'a')));

    // A signed file one folder up is not read through "../", and nothing is written there;
    // the refusal is said once, not at every save.
    FileSystem::writeFileAtomic(dataDir.path() + "/outside.json", signedFile(R"({"loots":{"1":{"id":1}}})"));
    LogCapture log;
    User u("../outside");
    EXPECT_EQ(u.loots().count(), 0);
    u.loots().get(2);
    for (int save = 0; save < 3; ++save) EXPECT_FALSE(u.writeToFile());
    EXPECT_TRUE(u.dirty());
    EXPECT_EQ(log.count("", LogType::Error), 1);
    EXPECT_EQ(User("../outside").loots().count(), 0);
    EXPECT_EQ(log.count("", LogType::Error), 1);
    EXPECT_FALSE(std::filesystem::exists(dataDir.path() + "/User"));

    // An id with dots inside is saved and read back in its own folder.
    User dotted("a..b");
    dotted.loots().get(3);
    ASSERT_TRUE(dotted.writeToFile());
    EXPECT_TRUE(std::filesystem::exists(dataDir.path() + "/User/a..b.json"));
    EXPECT_EQ(User("a..b").loots().count(), 1);
}

}  // namespace
}  // namespace vantrel::test
