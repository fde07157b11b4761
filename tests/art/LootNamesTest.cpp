// The shipped game data names each loot level after what its picture shows: the English name
// of every level ends in a noun of the family its model is drawn in, and no two levels share
// a name in any language the data carries.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "art/LootLooks.h"
#include "engine/base/Value.h"
#include "engine/platform/FileSystem.h"

using namespace vantrel;
using art::LootFamily;

namespace {

// The last word of a name.
std::string noun(const std::string& name) {
    auto space = name.rfind(' ');
    return space == std::string::npos ? name : name.substr(space + 1);
}

}  // namespace

TEST(LootNames, EveryLevelIsNamedForTheArtFamilyDrawnForIt) {
    const std::map<LootFamily, std::set<std::string>> nouns = {
        {LootFamily::Coin, {"Coin"}},
        {LootFamily::Gem, {"Ruby", "Sapphire", "Emerald", "Amethyst", "Diamond", "Topaz"}},
        {LootFamily::Crystal, {"Crystal"}},
        {LootFamily::Potion, {"Potion"}},
        {LootFamily::Shield, {"Shield"}},
        {LootFamily::Crown, {"Crown"}},
        {LootFamily::Trophy, {"Trophy", "Cup"}},
        {LootFamily::Relic, {"Orb", "Amulet", "Star"}},
    };
    auto text = FileSystem::readFile(std::string(VANTREL_SOURCE_ASSETS) + "/typeData.json");
    ASSERT_TRUE(text);
    const Value data = Value::parse(*text)["data"];
    std::map<std::string, Value> translations;  // "loot.<id>" -> its translations
    for (auto& [key, row] : data["localizations"].items()) translations[row["key"].get<std::string>()] = row["translations"];

    std::map<std::string, std::set<std::string>> seen;  // language -> names so far
    int levels = 0;
    for (auto& [key, row] : data["loots"].items()) {
        const int id = row["id"].get<int>();
        const std::string model = row["model"].get<std::string>();
        ASSERT_EQ(model.rfind("loot/", 0), 0u) << model;
        const art::LootLook look = art::lootLook(std::stoi(model.substr(5)));
        const Value& names = translations["loot." + std::to_string(id)];
        ASSERT_TRUE(names.is_object() && names.contains("en")) << "level " << id << " has no English name";
        const std::string english = names["en"].get<std::string>();
        EXPECT_TRUE(nouns.at(look.family).count(noun(english)))
            << "level " << id << " is called \"" << english << "\" but drawn as family " << static_cast<int>(look.family);
        for (auto& [language, name] : names.items())
            EXPECT_TRUE(seen[language].insert(name.get<std::string>()).second)
                << "level " << id << " shares its " << language << " name \"" << name.get<std::string>() << "\"";
        ++levels;
    }
    EXPECT_EQ(levels, art::kLootLevels);
}
