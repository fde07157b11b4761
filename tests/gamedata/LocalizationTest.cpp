/*
 * Checks how a text is chosen and filled in: device language to language code, then key to
 * translation, then placeholders, durations and short amounts. Tests load a small table of their
 * own and pick a language. The language and the text table are worked out once and kept, so a test
 * that changes language goes through the fixture's language(), which also drops the kept state.
 */
#include <map>

#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "GameDataFixture.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Each row serves a case: "shop" appears twice, "sleep" has no German, "odd" has neither German
// nor English, and "braces" mixes an escaped brace, an index without an argument, a name and an
// unclosed brace.
const char* kTexts = R"({"data":{"localizations":{
    "1":{"key":"shop","translations":{"en":"Shop","de":"Laden"}},
    "2":{"key":"sleep","translations":{"en":"Sleeping"}},
    "3":{"key":"coins","translations":{"en":"{0} coins in {1,3}s","de":"{0} Münzen"}},
    "4":{"key":"odd","translations":{"fr":"Bizarre"}},
    "5":{"key":"braces","translations":{"en":"{{0}} {2} {x} {0"}},
    "6":{"key":"shop","translations":{"en":"Store","de":"Geschäft"}}}}})";

using LocalizationTest = GameDataTest;

TEST_F(LocalizationTest, DeviceLanguagesMapToTheirCodesAndOthersToEnglish) {
    // Some codes differ from the device's own, as "he" becomes "iw". Unknown and empty ones give
    // English, "zh" without a region gives "zh-CN", and "PT-br" shows that letter case is ignored
    // and this region dropped.
    std::pair<const char*, const char*> cases[] = {
        {"de", "de"}, {"en", "en"}, {"xx", "en"}, {"", "en"}, {"he", "iw"}, {"be", "by"}, {"id", "in"},
        {"zh", "zh-CN"}, {"zh_TW", "zh-TW"}, {"nb", "no"}, {"sr", "sh"}, {"PT-br", "pt"}};
    for (auto [device, code] : cases) EXPECT_EQ(Localization::LanguageCodeFor(device), code) << device;

    language("de");
    EXPECT_EQ(Localization::Language(), "de");
    // Overrides the device language without resetting the kept one, unlike language("fr"), so
    // German stays.
    SystemInfo::overrideLanguage("fr");  // worked out once per process
    EXPECT_EQ(Localization::Language(), "de");
}

TEST_F(LocalizationTest, LookupsFallBackToEnglishThenToTheKey) {
    load(kTexts);
    language("de");
    LogCapture log;
    EXPECT_EQ(Localization::Get("shop"), "Geschäft");  // the later row of a key wins
    EXPECT_EQ(Localization::Get("sleep"), "Sleeping");
    EXPECT_EQ(Localization::Get("odd"), "odd");
    // Arguments are ignored when the key itself is what comes back.
    EXPECT_EQ(Localization::Get("missing", {5}), "missing");
    // Falling back is normal and leaves nothing in the log.
    EXPECT_TRUE(log.entries().empty());

    // Built once: later loads do not change it.
    TypeSelect::ResetStatics();
    load(R"({"data":{}})");
    EXPECT_EQ(Localization::Get("sleep"), "Sleeping");
}

TEST_F(LocalizationTest, WithoutTheTableEveryKeyShowsItself) {
    // A valid document with another table but no localizations. The shipped texts do not have this
    // key either, so the key comes back.
    load(R"({"data":{"loots":{}}})");
    EXPECT_EQ(Localization::Get("shop"), "shop");
}

TEST_F(LocalizationTest, PlaceholdersTakeTheArgumentsTextForms) {
    load(kTexts);
    EXPECT_EQ(Localization::Get("coins", {5, 2.5}), "5 coins in 2.5s");
    // {1,3} pads its argument on the left to three characters: 10 becomes " 10", which gives two
    // spaces in a row. The 2.5 above is already three wide.
    EXPECT_EQ(Localization::Get("coins", {"many", 10}), "many coins in  10s");
    // Doubled braces become single literal ones. An index beyond the arguments, a name and an
    // unclosed brace stay as written and do not throw.
    EXPECT_EQ(Localization::Get("braces", {1}), "{0} {2} {x} {0");
    language("de");
    EXPECT_EQ(Localization::Get("coins", {5}), "5 Münzen");
}

TEST_F(LocalizationTest, TheComponentTranslatesItsTextOnceWhenCreated) {
    load(kTexts);
    std::map<GameObject*, std::string> texts;
    // Stands in for the real text widgets: the reader gives no value for an object without text,
    // and the writer stores into the same map. Both hold the map by reference, so it must exist
    // while components are being created.
    Localization::SetTextAccess({[&](GameObject& o) -> std::optional<std::string> {
                                     auto it = texts.find(&o);
                                     if (it == texts.end()) return std::nullopt;
                                     return it->second;
                                 },
                                 [&](GameObject& o, const std::string& t) { texts[&o] = t; }});
    GameObject* byContent = scene().createUIObject("Title");
    GameObject* byKey = scene().createUIObject("Label");
    GameObject* bare = scene().createUIObject("Bare");
    texts[byContent] = "sleep";
    texts[byKey] = "placeholder";
    // Without a translationKey the object's present text is the key, here "sleep".
    byContent->addComponent<Localization>();
    // A given key wins over the text "placeholder". It is set before the component wakes, because
    // translation happens at creation.
    byKey->addComponentWith<Localization>([](Localization& l) { l.translationKey = "shop"; });
    bare->addComponent<Localization>();
    EXPECT_EQ(texts[byContent], "Sleeping");
    EXPECT_EQ(texts[byKey], "Store");
    // Asked with contains, because texts[bare] would create the very entry that must not exist.
    EXPECT_FALSE(texts.contains(bare));
}

}  // namespace

TEST_F(LocalizationTest, AmountsAndDurationsTakeTheLanguagesMarksAndUnits) {
    // Gaps on purpose: Japanese has no decimal mark and German no separator, so both take the
    // English one, while Japanese sets an empty separator that must be kept as it is.
    load(R"({"data":{"localizations":{
        "1":{"key":"number.decimal_mark","translations":{"en":".","de":","}},
        "2":{"key":"time.days","translations":{"en":"{0}D","de":"{0} T","ja":"{0}日"}},
        "3":{"key":"time.hours","translations":{"en":"{0}H","de":"{0} Std","ja":"{0}時間"}},
        "4":{"key":"time.minutes","translations":{"en":"{0}M","de":"{0} Min","ja":"{0}分"}},
        "5":{"key":"time.seconds","translations":{"en":"{0}S","de":"{0} Sek","ja":"{0}秒"}},
        "6":{"key":"time.separator","translations":{"en":" ","ja":""}}}}})");
    struct Case {
        const char* language;
        int seconds;
        const char* duration;
    };
    // At most two units are shown, largest first, and units of zero are skipped. 90061 s is 1 day,
    // 1 hour, 1 minute and 1 second and gives "1D 1H"; 86460 s has no full hour and gives "1 T 1
    // Min". Zero still shows "0S".
    for (Case c : {Case{"en", 3661, "1H 1M"}, Case{"en", 90061, "1D 1H"}, Case{"en", 0, "0S"}, Case{"de", 3661, "1 Std 1 Min"},
                   Case{"de", 86460, "1 T 1 Min"}, Case{"ja", 3665, "1時間1分"}, Case{"ja", 59, "59秒"}}) {
        language(c.language);
        EXPECT_EQ(Localization::Duration(c.seconds, 2), c.duration) << c.language << " " << c.seconds;
        // Asked again (a countdown asks every frame): the same text.
        EXPECT_EQ(Localization::Duration(c.seconds, 2), c.duration);
    }
    language("de");
    // 1234 / 1000 = 1.234, cut to two decimals.
    EXPECT_EQ(Localization::Amount(1234), "1,23K");
    // With true the last decimal stays even when it is 0.
    EXPECT_EQ(Localization::Amount(1200, true), "1,20K");
    EXPECT_EQ(Localization::Amount(999), "999");
    language("ja");
    EXPECT_EQ(Localization::Amount(1234), "1.23K") << "no mark of its own: the English one";
}

TEST_F(LocalizationTest, GameDataWithoutATextFallsBackToTheShippedOne) {
    // Served data may leave the table out, or carry an older one without newer keys.
    load(R"({"data":{"localizations":{"1":{"key":"main.buy","translations":{"en":"Get","de":"Holen"}}}}})");
    language("de");
    EXPECT_EQ(Localization::Get("main.buy"), "Holen") << "the loaded table comes first";
    EXPECT_EQ(Localization::Get("shop.locked"), "Gesperrt");
    EXPECT_EQ(Localization::Get("common.level", {7}), "Stufe 7");
    // The unit names come from the shipped texts too, since the loaded table holds just main.buy.
    EXPECT_EQ(Localization::Duration(3661, 2), "1 Std 1 Min");
    EXPECT_EQ(Localization::Get("no.such.key"), "no.such.key");
}

// Uses no fixture, so it has to put the process environment back itself.
TEST(LocalizationLanguages, KnownCodesAndTheSystemsRegion) {
    for (const char* code : {"en", "de", "ja", "zh-TW", "zh-CN", "pt-BR", "ko", "tr", "DE"})
        EXPECT_TRUE(Localization::IsKnownLanguage(code)) << code;
    for (const char* code : {"", "xx", "english", "e"}) EXPECT_FALSE(Localization::IsKnownLanguage(code)) << code;

    // Chinese keeps the region that tells its two scripts apart.
    const char* saved = std::getenv("LANGUAGE");
    // Copied at once, because setenv may invalidate the pointer that getenv returned. Afterwards
    // saved just tells whether the variable was set at all.
    std::string keep = saved ? saved : "";
    // An override would hide the environment, so it is dropped first.
    SystemInfo::overrideLanguage(std::nullopt);
    // A list in order of preference: the first entry counts, its encoding is cut off and the
    // underscore becomes a dash, which gives "zh-TW".
    setenv("LANGUAGE", "zh_TW.UTF-8:en", 1);
    EXPECT_EQ(SystemInfo::systemLanguageCode(), "zh-TW");
    EXPECT_EQ(Localization::LanguageCodeFor(SystemInfo::systemLanguageCode()), "zh-TW");
    EXPECT_EQ(SystemInfo::systemLanguage(), "Chinese");
    setenv("LANGUAGE", "de", 1);
    EXPECT_EQ(SystemInfo::systemLanguageCode(), "de");
    if (saved) setenv("LANGUAGE", keep.c_str(), 1);
    else unsetenv("LANGUAGE");
}
