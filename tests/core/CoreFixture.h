#pragma once
// A headless engine with a hub on the root of the main scene and a clean boot.

#include "core/BootStrap.h"
#include "core/Game.h"
#include "engine/platform/SystemInfo.h"
#include "support/TestSupport.h"

namespace vantrel::test {

class CoreTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SystemInfo::overrideReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    }
    void TearDown() override {
        EngineTest::TearDown();
        SystemInfo::overrideReachability(std::nullopt);
    }
    Game* makeHub() {
        GameObject* root = scene().createObject("Game");
        return root->addComponent<Game>();
    }
};

}  // namespace vantrel::test
