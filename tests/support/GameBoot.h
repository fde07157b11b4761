#pragma once
// The pieces of a game booted by hand on a bare engine, shared by the gameplay and screen
// fixtures and the gameplay benchmark: the game data tables,
// the main camera and the hub with its player record. Header-only, and below the gameplay
// layer, so every test folder and benchmark can use it whatever it links.

#include <memory>
#include <string>

#include "art/Art.h"
#include "core/BootStrap.h"
#include "core/Game.h"
#include "engine/base/ResetRegistry.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "gamedata/Settings.h"
#include "gamedata/TypeSelect.h"
#include "gamedata/TypeTable.h"
#include "store/Schema.h"
#include "store/User.h"
#include "store/Zorvane.h"

namespace vantrel::test {

// What a boot leaves in class-wide state, as a fresh process has it, for code that starts
// engines itself rather than through test::EngineTest (the benchmarks): every registered reset.
inline void resetGameStatics() { ResetRegistry::resetAll(); }

inline void addTable(const std::string& name, const Value& rows) {
    TypeSelect::Singleton().registerTable(name, TypeTable::Create(name, rows));
}

// A player record with no defaults, the art, and the loot and platform tables.
inline void registerGameData(const Value& loots, const Value& platforms) {
    Config::ZorvaneSchema()["User"]["default"] = {};
    registerArt();
    addTable("loots", loots);
    addTable("platforms", platforms);
}

// Platform type 1 ordinary (pays nothing), type 2 grass (pays).
inline Value ordinaryAndGrassPlatforms() {
    return Value::parse(R"({"1": {"id": 1, "model": "platform_ordinary", "cps_multiplier": 0},
                            "2": {"id": 2, "model": "platform_grass", "cps_multiplier": 1}})");
}

// The orthographic main camera, ten units in front of the board.
inline Camera* addMainCamera(Scene& scene) {
    GameObject* go = scene.createObject("Main Camera");
    go->setTag("MainCamera");
    auto* camera = go->addComponent<Camera>();
    camera->orthographic = true;
    go->transform().setPosition({0, 0, -10});
    return camera;
}

// The hub: an object "Game" with the Game component, and the player record `key` loaded into
// `me` and made the current player.
inline Game* addHub(Scene& scene, std::shared_ptr<User>& me, const std::string& key = "player") {
    auto* hub = scene.createObject("Game")->addComponent<Game>();
    me = Zorvane::Get<User>(key);
    Game::SetMe(me.get());
    return hub;
}

}  // namespace vantrel::test
