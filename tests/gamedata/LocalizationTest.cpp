/*
 * Loads a small table of translations and checks how keys become text: the choice of language, the
 * fallback to English and then to the key, and the filling of placeholders. The language and the
 * lookup table are both worked out once and kept, so a test that wants another language goes
 * through the fixture's language(), which also resets them. The last test lets the component
 * translate the texts of scene objects through accessors that a map stands behind.
 */
#include <map>

#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "GameDataFixture.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// The rows cover the edge cases: "shop" occurs twice, "sleep" has no German, "odd" has neither
// German nor English, and "braces" mixes escaped, unmatched and unclosed placeholders.
const char* kTexts = R"({"data":{"localizations":{
    "1":{"key":"shop","translations":{"en":"Shop","de":"Laden"}},
    "2":{"key":"sleep","translations":{"en":"Sleeping"}},
    "3":{"key":"coins","translations":{"en":"{0} coins in {1,3}s","de":"{0} Münzen"}},
    "4":{"key":"odd","translations":{"fr":"Bizarre"}},
    "5":{"key":"braces","translations":{"en":"{{0}} {2} {x} {0"}},
    "6":{"key":"shop","translations":{"en":"Store","de":"Geschäft"}}}}})";

using LocalizationTest = GameDataTest;

TEST_F(LocalizationTest, DeviceLanguagesMapToTheirCodesAndOthersToEnglish) {
    std::pair<const char*, const char*> cases[] = {
        {"de", "de"}, {"en", "en"}, {"xx", "en"}, {"", "en"}, {"he", "iw"}, {"be", "by"}, {"id", "in"},
        {"zh", "zh-CN"}, {"zh_TW", "zh-TW"}, {"nb", "no"}, {"sr", "sh"}, {"PT-br", "pt"}};
    // Regions and case are handled per language: "PT-br" becomes plain "pt", while "zh_TW" keeps
    // its region as "zh-TW". Unknown and empty codes give "en".
    for (auto [device, code] : cases) EXPECT_EQ(Localization::LanguageCodeFor(device), code) << device;

    language("de");
    EXPECT_EQ(Localization::Language(), "de");
    SystemInfo::overrideLanguage("fr");  // worked out once per process
    EXPECT_EQ(Localization::Language(), "de");
}

TEST_F(LocalizationTest, LookupsFallBackToEnglishThenToTheKey) {
    load(kTexts);
    language("de");
    LogCapture log;
    EXPECT_EQ(Localization::Get("shop"), "Geschäft");  // the later row of a key wins
    EXPECT_EQ(Localization::Get("sleep"), "Sleeping");
    // "odd" has just a French text, which is not used for a German player, so the key itself is
    // shown. Such misses log nothing.
    EXPECT_EQ(Localization::Get("odd"), "odd");
    EXPECT_EQ(Localization::Get("missing", {5}), "missing");
    EXPECT_TRUE(log.entries().empty());

    // Built once: later loads do not change it.
    TypeSelect::ResetStatics();
    // Even with the type tables reset and an empty document loaded, the lookup answers from what
    // the first Get built.
    load(R"({"data":{}})");
    EXPECT_EQ(Localization::Get("sleep"), "Sleeping");
}

TEST_F(LocalizationTest, WithoutTheTableEveryKeyShowsItself) {
    load(R"({"data":{"loots":{}}})");
    EXPECT_EQ(Localization::Get("shop"), "shop");
}

TEST_F(LocalizationTest, PlaceholdersTakeTheArgumentsTextForms) {
    load(kTexts);
    EXPECT_EQ(Localization::Get("coins", {5, 2.5}), "5 coins in 2.5s");
    // {1,3} right-aligns to a width of three: 10 becomes " 10", hence the two spaces, while 2.5
    // above already fills it.
    EXPECT_EQ(Localization::Get("coins", {"many", 10}), "many coins in  10s");
    // Doubled braces collapse to "{0}" and are not filled in. {2} has no argument, {x} is no index
    // and "{0" is not closed, so these stay as written.
    EXPECT_EQ(Localization::Get("braces", {1}), "{0} {2} {x} {0");
    language("de");
    EXPECT_EQ(Localization::Get("coins", {5}), "5 Münzen");
}

TEST_F(LocalizationTest, TheComponentTranslatesItsTextOnceWhenCreated) {
    load(kTexts);
    std::map<GameObject*, std::string> texts;
    // An object without an entry yields nullopt, which tells the component there is no text to
    // translate; "bare" must therefore get no entry.
    Localization::SetTextAccess({[&](GameObject& o) -> std::optional<std::string> {
                                     auto it = texts.find(&o);
                                     if (it == texts.end()) return std::nullopt;
                                     return it->second;
                                 },
                                 [&](GameObject& o, const std::string& t) { texts[&o] = t; }});
    GameObject* byContent = scene().createUIObject("Title");
    GameObject* byKey = scene().createUIObject("Label");
    GameObject* bare = scene().createUIObject("Bare");
    // The texts go in before the components, because translation happens while a component is
    // being added.
    texts[byContent] = "sleep";
    texts[byKey] = "placeholder";
    byContent->addComponent<Localization>();
    // The key is set before the component translates and wins over the object's content,
    // "placeholder".
    byKey->addComponentWith<Localization>([](Localization& l) { l.translationKey = "shop"; });
    bare->addComponent<Localization>();
    EXPECT_EQ(texts[byContent], "Sleeping");
    EXPECT_EQ(texts[byKey], "Store");
    EXPECT_FALSE(texts.contains(bare));
}

}  // namespace
