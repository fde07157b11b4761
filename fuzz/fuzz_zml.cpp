// The expression parser under arbitrary text, followed by everything the game asks of an
// expression: every evaluation, cost and reward, merge, the JSON form and change reporting,
// over a fresh record object and a small game-data table. Nothing may crash or throw.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include <spdlog/spdlog.h>

#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "gamedata/TypeSelect.h"
#include "store/Schema.h"
#include "store/ZorvaneObject.h"
#include "zml/ZorvaneML.h"

using namespace vantrel;

namespace {

constexpr const char* kClass = "FuzzRecord";

void setUpOnce() {
    Debug::setConsoleLevel(LogType::Exception);
    spdlog::set_level(spdlog::level::off);
    auto dir = std::filesystem::temp_directory_path() / "vantrel-fuzz-zml";
    std::filesystem::create_directories(dir);
    Application::setPersistentDataPath(dir.string());
    RowSetKeys& sets = Config::ZorvaneSchema()[kClass];
    sets["currencies"] = {"type"};
    sets["loot_stats"] = {"type"};
    sets["loots"] = {"id"};
    sets["zorvane_ml_relative"] = {"id"};
    TypeSelect::Singleton().registerTable(
        "crates", TypeTable::Create("crates", Value::parse(R"({"1":{"id":1,"weight":2,"tier":1},"2":{"id":2,"weight":1,"tier":2}})")));
}

void exercise(ZorvaneML& ml, ZorvaneML& other) {
    (void)ml.canAfford();
    (void)ml.progress();
    (void)ml.target();
    (void)ml.relativeOffset();
    (void)ml.progressPercent();
    (void)ml.progressPercentHuman();
    (void)ml.wouldBeResolvedBy(other);
    ml.activateEvents(0);
    ml.pay();
    ml.charge();
    (void)ml.canAfford();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = (setUpOnce(), true);
    (void)once;

    const std::string text(reinterpret_cast<const char*>(data), size);
    ZorvaneObject who(kClass, "fuzz");
    (*who["loots"])[Value(1)]->set("total", 2);

    ZorvaneMLPtr ml = ZorvaneML::Make(text, &who);
    ZorvaneMLPtr again = ZorvaneML::Make(ml->asArray().dump(), &who);
    exercise(*ml, *again);
    ml->merge(again);
    ml->merge(ml);
    exercise(*ml, *again);
    (void)ZorvaneML::Make(ml->asArray(), &who)->canAfford();
    ml->dispose();
    again->dispose();
    return 0;
}
