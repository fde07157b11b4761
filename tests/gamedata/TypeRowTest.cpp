/*
 * Checks how a single row turns its JSON cells into typed values, translated text, enumerations,
 * colours, templates and images. The fixture's row() loads one row whose columns cover the good
 * and the bad forms, and the tests read them through the typed getters. Two kinds of failure are
 * kept apart: a present but unconvertible cell quietly gives a zero value, while get on a missing
 * column logs an error and throws.
 */
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "GameDataFixture.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {
// None comes first and so has the value 0, which is also what an unreadable cell gives.
enum class Kind { None, Rewarded, Interstitial };
}
// A specialization has to stand in a namespace that encloses its template, so the unnamed
// namespace is closed before it and opened again after it.
template <>
struct vantrel::EnumMembers<Kind> {
    static constexpr std::pair<std::string_view, Kind> list[] = {
        {"None", Kind::None}, {"Rewarded", Kind::Rewarded}, {"Interstitial", Kind::Interstitial}};
};

namespace {

class TypeRowTest : public GameDataTest {
protected:
    // Each call loads the document anew, so a test gets a row untouched by earlier reads or
    // writes.
    TypeRowPtr row() {
        load(R"({"data":{"t":{"1":{"i":5,"half":2.5,"digits":"7","abc":"abc","yes":"true","nil":null,
                 "list":[1,2],"map":{"a":1},"kind":"Interstitial","kindNumber":1,"kindBad":"Other",
                 "model":"crate","missing_model":"nothing","flat":"bg/1",
                 "tint":"#FF800040","tintRgb":"102,255,0","noColour":"#GG0000"}}}})");
        return TypeSelect::Select("t", 1);
    }
};

TEST_F(TypeRowTest, TypedReadsConvertAndUnconvertibleValuesGiveZeroSilently) {
    auto r = row();
    LogCapture log;
    EXPECT_EQ(r->get<int32_t>("i"), 5);
    EXPECT_EQ(r->get<int32_t>("half"), 2);  // nearest, ties to even
    EXPECT_EQ(r->get<int32_t>("digits"), 7);
    EXPECT_FLOAT_EQ(r->get<float>("digits"), 7.0f);
    EXPECT_EQ(r->get<std::string>("i"), "5");
    EXPECT_TRUE(r->get<bool>("yes"));
    EXPECT_EQ(r->get<std::string>("list"), "[1,2]");
    EXPECT_TRUE(r->get<Value>("map").is_object());
    EXPECT_EQ(r->id(), 1);
    // Unconvertible: the zero value, no message.
    EXPECT_EQ(r->get<int32_t>("abc"), 0);
    // A column holding null counts as present but unconvertible, so it gives zero and does not
    // throw.
    EXPECT_EQ(r->get<double>("nil"), 0.0);
    EXPECT_FALSE(r->get<bool>("abc"));
    EXPECT_EQ(r->get<float>("list"), 0.0f);
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(TypeRowTest, MissingColumnLogsAndThrowsButDefaultsAndRawReadsStayQuiet) {
    auto r = row();
    LogCapture log;
    EXPECT_THROW(r->get<int32_t>("nope"), MissingColumnError);
    EXPECT_THROW(r->get<std::string>("nope"), MissingColumnError);
    // Both throwing reads log as well, whatever the type asked for.
    EXPECT_EQ(log.count("nope is not in type row!", LogType::Error), 2);
    log.clear();
    EXPECT_FALSE(r->has("nope"));
    EXPECT_EQ(r->raw("nope"), nullptr);
    // getOrDefault falls back only for the missing column; the existing "i" still gives its own 5.
    EXPECT_EQ(r->getOrDefault<int32_t>("nope", 42), 42);
    EXPECT_EQ(r->getOrDefault<int32_t>("i", 42), 5);
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(TypeRowTest, TextOfATranslationMapFollowsTheLanguage) {
    // The cases cover the order of choice: the text of the current language, then the English
    // text, and with neither of them the whole map as JSON text.
    struct Case {
        const char* language;
        const char* map;
        const char* expected;
    } cases[] = {
        {"fr", R"({"en":"Shop","fr":"Boutique"})", "Boutique"},
        {"de", R"({"en":"Shop","fr":"Boutique"})", "Shop"},
        {"fr", R"({"es":"Tienda"})", R"({"es":"Tienda"})"},
    };
    for (auto& c : cases) {
        language(c.language);
        TypeSelect::ResetStatics();
        load(std::string(R"({"data":{"t":{"1":{"name":)") + c.map + "}}}}");
        EXPECT_EQ(TypeSelect::Select("t", 1)->get<std::string>("name"), c.expected) << c.language << " " << c.map;
    }
}

TEST_F(TypeRowTest, EnumerationsReadByNameOrNumber) {
    auto r = row();
    EXPECT_EQ(r->getEnum<Kind>("kind"), Kind::Interstitial);
    EXPECT_EQ(r->getEnum<Kind>("kindNumber"), Kind::Rewarded);
    // The plain get works for enumerations too, and the unknown name "Other" gives None.
    EXPECT_EQ(r->get<Kind>("kindBad"), Kind::None);
}

TEST_F(TypeRowTest, ColoursParseTheColumnTextAndBadOnesAreTransparent) {
    auto r = row();
    // The hexadecimal form is red, green, blue, alpha: FF is 255, 80 is 128, 00 is 0 and 40 is 64,
    // each divided by 255.
    EXPECT_EQ(r->getColor("tint"), glm::vec4(1.0f, 128 / 255.0f, 0.0f, 64 / 255.0f));
    // The decimal form with three parts gets full alpha; 102 / 255 is 0.4.
    EXPECT_EQ(r->getColor("tintRgb"), glm::vec4(0.4f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(r->getColor("noColour"), glm::vec4(0.0f));
    EXPECT_EQ(r->getColor("i"), glm::vec4(0.0f));  // "5": too few pieces
}

TEST_F(TypeRowTest, TemplatesComeFromResourcesAndImagesFromTheLoaderHook) {
    Resources::registerTemplate("crate", [](Scene& s, Transform* parent) { return s.createObject("Crate", parent); });
    auto r = row();
    GameObject* made = r->getTemplate("model");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name(), "Crate");
    // A name with no registered template gives null rather than an exception.
    EXPECT_EQ(r->getTemplate("missing_model"), nullptr);

    EXPECT_EQ(r->getImage("flat"), nullptr);  // no loader wired
    std::string asked;
    TypeRow::SetImageLoader([&](const std::string& path) {
        asked = path;
        return std::shared_ptr<Sprite>();
    });
    // The hook returns an empty sprite, so only the path it was asked for matters: the cell's
    // text, unchanged.
    r->getImage("flat");
    EXPECT_EQ(asked, "bg/1");
}

}  // namespace
