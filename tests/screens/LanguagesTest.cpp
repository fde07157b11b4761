// Every screen and popup in every shipped language, on a phone, a landscape monitor and a tall
// phone: the scene dump shows no English text where the language has its own, and every text's
// lines sit inside its box (nothing cut, nothing running out).

#include <regex>
#include <sstream>

#include "AdScreensFixture.h"
#include "BuildSettings.h"
#include "ads/HouseAdBanner.h"
#include "ads/HouseAdOverlay.h"
#include "app/SceneDump.h"
#include "core/Helpers.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/SystemInfo.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/scene/Resources.h"
#include "flow/GameWiring.h"
#include "gamedata/Localization.h"
#include "screens/away/AwayScreens.h"
#include "screens/away/UIAsleep.h"
#include "screens/away/UIAwayPay.h"
#include "screens/doubler/UIDoubler.h"
#include "screens/notices/NoticeScreens.h"
#include "screens/notices/UIDiscovery.h"
#include "screens/notices/UINoSpace.h"
#include "screens/notices/UIReminder.h"
#include "screens/privacy/PrivacyPanel.h"
#include "screens/privacy/PrivacyPrompt.h"
#include "screens/promo/UICrossPromo.h"
#include "screens/rating/RatingsPanel.h"
#include "screens/shop/UIShop.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

const char* kLanguages[] = {"en", "de", "fr", "es", "it", "pt", "ru", "tr", "ja", "ko", "zh-CN", "zh-TW"};

Value shippedTexts() {
    auto text = FileSystem::readFile(std::string(VANTREL_SOURCE_ASSETS) + "/typeData.json");
    return text ? Value::parse(*text)["data"]["localizations"] : Value();
}

// The English texts a player of `language` must not see: those of every key the language
// translates differently, as patterns (a placeholder matches anything).
std::vector<std::pair<std::string, std::regex>> englishOnlyTexts(const Value& table, const std::string& language) {
    std::vector<std::pair<std::string, std::regex>> out;
    for (auto& [id, row] : table.items()) {
        const Value& t = row["translations"];
        if (!t.contains("en") || !t.contains(language) || t["en"] == t[language]) continue;
        std::string en = t["en"].get<std::string>();
        std::string pattern;
        for (size_t i = 0; i < en.size(); ++i) {
            if (en[i] == '{' && i + 2 < en.size() && en[i + 2] == '}') {
                pattern += ".*";
                i += 2;
            } else if (std::string("\\^$.|?*+()[]{}").find(en[i]) != std::string::npos) {
                pattern += std::string("\\") + en[i];
            } else {
                pattern += en[i];
            }
        }
        out.emplace_back(row["key"].get<std::string>(), std::regex(pattern));
    }
    return out;
}

struct Rect {
    float x, y, w, h;
};
Rect rectOf(const Value& v) {
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
}
bool inside(const Rect& inner, const Rect& outer, float slack) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.x + inner.w <= outer.x + outer.w + slack &&
           inner.y + inner.h <= outer.y + outer.h + slack;
}

}  // namespace

class LanguagesTest : public AdScreensTest {
protected:
    void SetUp() override {
        AdScreensTest::SetUp();
        texts = shippedTexts();
        ASSERT_TRUE(texts.is_object()) << "the shipped game data has a localizations table";
        addTable("localizations", texts);
        UIMain::Register();
        UIDoubler::Register();
        UIShop::Register();
        PrivacyPanel::Register();
        RatingsPanel::Register();
        UICrossPromo::Register();
        loadBoard();
        installNoticeScreens(*hubObject);
        installAwayScreens();
        wireGame();
    }
    void TearDown() override {
        SystemInfo::overrideLanguage(std::nullopt);
        AdScreensTest::TearDown();
    }

    // Opens every screen and popup at once (each text is judged in its own box, so they may
    // overlap) and returns the scene dump.
    Value everyScreen() {
        setCoins(123456);
        UIMain* ui = UIMain::Make();
        frames(2);
        ui->tapShowSettings();
        UIShop::Make();
        PrivacyPanel::Make();
        PrivacyPrompt::Make([] {});
        RatingsPanel::Make();
        UIDiscovery::Make(3, [] {});
        UINoSpace::Make();
        UIReminder::Make();
        UIAsleep::Make();
        UIAwayPay::Make(98765);
        HousePromo promo{"skywardbakery", "Skyward Bakery", "https://example.com/", 1, ""};
        HouseAdOverlay::Open(promo, 5, true, [](AdShowResult) {});
        HouseAdBanner::Open(promo);
        seconds(2);
        return dumpScene(scene());
    }

    // Checks every text of `dump`; the number of texts.
    size_t judge(const Value& dump, const std::vector<std::pair<std::string, std::regex>>& english,
                 const std::string& tag) {
        size_t texted = 0;
        for (const Value& o : dump) {
            if (!o["text"].is_string() || o["text"].get<std::string>().empty()) continue;
            ++texted;
            std::string shown = o["text"].get<std::string>();
            std::string where = tag + " " + o["path"].get<std::string>() + " \"" + shown + "\"";
            // The whole text and each of its lines (a popup's title holds a name and a level).
            std::vector<std::string> parts{shown};
            if (shown.find('\n') != std::string::npos) {
                std::stringstream lines(shown);
                for (std::string line; std::getline(lines, line);) parts.push_back(line);
            }
            for (const std::string& part : parts)
                for (auto& [key, pattern] : english)
                    EXPECT_FALSE(std::regex_match(part, pattern)) << where << " is the English text of " << key;
            if (!o.contains("textRect")) continue;
            EXPECT_TRUE(o["fits"].get<bool>()) << where << " is cut";
            EXPECT_TRUE(inside(rectOf(o["textRect"]), rectOf(o["rect"]), 1.5f))
                << where << " runs out of its box: " << o["textRect"].dump() << " in " << o["rect"].dump();
        }
        return texted;
    }

    Value texts;
};

TEST_F(LanguagesTest, NoTextIsLeftInEnglishAndEveryTextFitsItsBox) {
    const glm::ivec2 sizes[] = {{540, 960}, {1920, 1080}, {1440, 3040}};
    for (const char* language : kLanguages) {
        auto english = englishOnlyTexts(texts, language);
        if (std::string(language) != "en") EXPECT_GT(english.size(), 80u) << language << " translates the texts";
        for (glm::ivec2 size : sizes) {
            // A fresh scene in the language: the texts are looked up as the screens are built.
            SystemInfo::overrideLanguage(language);
            Localization::ResetStatics();
            backend().setScreenSize(size);
            std::string tag = std::string(language) + " " + std::to_string(size.x) + "x" + std::to_string(size.y);
            EXPECT_GT(judge(everyScreen(), english, tag), 40u) << tag << ": the screens were built";
            // The running doubler shows its time left instead of its offer.
            me->defaultRow()->set("double_until", Value(Helpers::UnixSystemTime() + 12 * 60 + 30));
            if (GameObject* d = scene().find("UIDoubler")) d->getComponent<UIDoubler>()->dectedState();
            seconds(0.5);
            Value doubling = dumpScene(scene());
            judge(doubling, english, tag + " doubling");
            bool timeShown = false;
            for (const Value& o : doubling)
                timeShown |= o["path"].get<std::string>().ends_with("UIDoubler/StateActive/Ribbon/Text") &&
                             o["text"].is_string() && !o["text"].get<std::string>().empty();
            EXPECT_TRUE(timeShown) << tag << ": the doubler shows its time left";
            me->defaultRow()->set("double_until", Value(0.0));
            // The next language builds its own screens.
            for (const char* popup : {"UIMain", "UIShop", "PrivacyPanel", "PrivacyPrompt", "RatingsPanel",
                                      "UIDiscovery", "UINoSpace", "UIReminder", "UIAsleep", "UIAwayPay", "HouseAd",
                                      "HouseAdBanner"})
                while (GameObject* g = scene().find(popup)) {
                    g->setName("gone");
                    scene().destroy(g);
                }
            frames(1);
        }
    }
}
