#pragma once
// A headless engine with a hub (for delayed callbacks) and a record object whose row sets the
// expression tests read and write, including the baseline set of "relative" tokens.

#include <memory>
#include <string>

#include "core/BootStrap.h"
#include "core/Game.h"
#include "gamedata/TypeSelect.h"
#include "store/Schema.h"
#include "store/ZorvaneObject.h"
#include "support/TestSupport.h"
#include "zml/ZorvaneML.h"
#include "zml/ZorvaneMLLeaf.h"
#include "zml/ZorvaneMLNode.h"

namespace vantrel::test {

class ZmlTest : public EngineTest {
protected:
    static constexpr const char* kRecordClass = "ZmlRecord";

    void SetUp() override {
        EngineTest::SetUp();
        RowSetKeys& sets = Config::ZorvaneSchema()[kRecordClass];
        sets["currencies"] = {"type"};
        sets["loot_stats"] = {"type"};
        sets["loots"] = {"id"};
        sets["zorvane_ml_relative"] = {"id"};
        hub = scene().createObject("Game")->addComponent<Game>();
        who = std::make_unique<ZorvaneObject>(kRecordClass, "player");
    }
    void TearDown() override {
        who.reset();
        EngineTest::TearDown();
    }

    ZorvaneMLPtr make(const std::string& ml) { return ZorvaneML::Make(ml, who.get()); }
    ZorvaneRow& row(const std::string& set, const Value& key) { return *(*(*who)[set])[key]; }
    double cell(const std::string& set, const Value& key, const std::string& column) {
        return row(set, key).get<double>(column);
    }
    void setCell(const std::string& set, const Value& key, const std::string& column, const Value& v) {
        row(set, key).set(column, v);
    }
    static ZorvaneMLLeaf& leaf(const ZorvaneMLPtr& ml, size_t i) {
        return dynamic_cast<ZorvaneMLLeaf&>(*ml->tokens()->at(i));
    }

    // One cell token of the coin balance with the given operator and target (JSON text).
    static std::string coins(const std::string& op, const std::string& target) {
        return R"([{"type":"cell","rowSet":"currencies","rowKey":1,"column":"amount","operator":")" + op +
               R"(","target":)" + target + "}]";
    }

    Game* hub = nullptr;
    std::unique_ptr<ZorvaneObject> who;
};

}  // namespace vantrel::test
