#pragma once
// A headless engine with a clean record store: built-in schema plus the `default` row set,
// no open objects, no game data, a temporary data folder.

#include <string>

#include "BuildSettings.h"
#include "core/BootStrap.h"
#include "core/Game.h"
#include "core/Helpers.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileSystem.h"
#include "gamedata/TypeSelect.h"
#include "gamedata/TypeTable.h"
#include "store/Schema.h"
#include "store/User.h"
#include "store/Zorvane.h"
#include "support/TestSupport.h"

namespace vantrel::test {

class StoreTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Config::ZorvaneSchema()["User"]["default"] = {};
    }

    // A hub on the main scene, so the registry has a game clock to autosave on.
    Game* makeHub() { return scene().createObject("Game")->addComponent<Game>(); }

    // Registers a game-data table from its JSON form.
    static void addTable(const std::string& name, const Value& rows) {
        TypeSelect::Singleton().registerTable(name, TypeTable::Create(name, rows));
    }

    std::string userPath(const std::string& id) const { return dataDir.path() + "/User/" + id + ".json"; }
    std::string readUser(const std::string& id) const { return FileSystem::readFile(userPath(id)).value_or(""); }
    void writeUser(const std::string& id, const std::string& text) const {
        FileSystem::makeDirectories(dataDir.path() + "/User");
        ASSERT_TRUE(FileSystem::writeFileAtomic(userPath(id), text));
    }
    // A correctly signed file around any data text.
    // Written out here rather than with the store's own writer, so the tests pin the format.
    static std::string signedFile(const std::string& dataJson) {
        std::string d = Helpers::Base64Encode(dataJson);
        return R"({"v":1,"d":")" + d + R"(","s":")" + Helpers::MD5(d + VANTREL_SAVE_SALT) + R"("})";
    }
};

}  // namespace vantrel::test
