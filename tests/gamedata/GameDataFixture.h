#pragma once
// A fresh engine and fresh game-data state for each test: no tables, no hooks, default
// settings, English unless a test picks another language.

#include <optional>
#include <string>

#include "engine/platform/SystemInfo.h"
#include "engine/scene/Resources.h"
#include "gamedata/Localization.h"
#include "gamedata/Settings.h"
#include "gamedata/SettingsBase.h"
#include "gamedata/TypeDataLoader.h"
#include "gamedata/TypeSelect.h"
#include "support/TestSupport.h"

namespace vantrel::test {

class GameDataTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        resetAll();
        SystemInfo::overrideLanguage("en");
    }
    void TearDown() override {
        resetAll();
        SystemInfo::overrideLanguage(std::nullopt);
        EngineTest::TearDown();
    }
    // Templates stay registered across engine resets (the game registers its own once); these
    // tests register their own.
    static void resetAll() { Resources::clear(); }
    // Registers the tables of a game-data document, as a load does.
    static void load(const std::string& document) { TypeDataLoader::LoadDocument(document); }
    static void language(const std::string& code) {
        SystemInfo::overrideLanguage(code);
        Localization::ResetStatics();
    }
};

}  // namespace vantrel::test
