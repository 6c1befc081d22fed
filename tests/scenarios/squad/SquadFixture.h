#pragma once
// The squad scene played headless: the real content, taps on the screens and the joystick held
// in a direction over frames, as a player's thumb would.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/data/SceneLoader.h"
#include "game/core/GameManager.h"
#include "game/core/Progress.h"
#include "game/squad/EnemyManager.h"
#include "game/squad/PlayerController.h"
#include "game/squad/PlayerManager.h"
#include "game/services/ObjectPooler.h"
#include "game/squad/SoldierController.h"

namespace squadtest {

// Screen points at the default 450 x 800 screen.
constexpr forge::Vector2 kTapToPlay{225, 400};
constexpr forge::Vector2 kStick{225, 200};  // inside the joystick's area, the lower 62%
constexpr float kStickRange = 100;          // pixels of full deflection

class SquadScene : public ::testing::Test {
protected:
    forge::Content content{FORGE_CONTENT_DIR};
    std::unique_ptr<forge::World> world;
    forge::ScriptedInput* input = nullptr;
    bool stickDown = false;

    void SetUp() override { Start(); }

    void Start() {
        world = std::make_unique<forge::World>();
        auto script = std::make_unique<forge::ScriptedInput>();
        input = script.get();
        world->SetInputSource(std::move(script));
        auto loaded = forge::LoadScene(*world, content, "scenes/squad_test.json");
        ASSERT_TRUE(loaded) << loaded.error;
        world->Step();
        input->Tap(Next(), kTapToPlay);
        world->Step();
        world->Step();
    }
    uint64_t Next() const { return world->time().frameCount + 1; }

    // Holds the stick at (x, y) of full deflection for `seconds`, then keeps holding it.
    void Hold(float x, float y) {
        if (!stickDown) {
            input->Press(Next(), kStick);
            world->Step();
            stickDown = true;
        }
        input->Move(Next(), {kStick.x + x * kStickRange, kStick.y + y * kStickRange});
    }
    void Walk(float x, float y, float seconds) {
        Hold(x, y);
        world->StepSeconds(seconds);
    }
    void Release() {
        if (!stickDown) return;
        input->Release(Next(), kStick);
        world->Step();
        stickDown = false;
    }
    // Walks until `done` holds or `seconds` pass; true when it held.
    template <class Pred>
    bool WalkUntil(float x, float y, float seconds, Pred done) {
        Hold(x, y);
        const int frames = static_cast<int>(seconds * 60);
        for (int i = 0; i < frames; ++i) {
            world->Step();
            if (done()) return true;
        }
        return false;
    }
    void StepUntil(float seconds, const std::function<bool()>& done) {
        const int frames = static_cast<int>(seconds * 60);
        for (int i = 0; i < frames && !done(); ++i) world->Step();
    }

    game::PlayerManager& Squad() { return *game::PlayerManager::init; }
    game::PlayerController& Commander() { return *game::PlayerController::init; }
    game::GameManager& Gm() { return *game::GameManager::inst; }
    forge::Transform& CommanderAt() { return Commander().transform(); }
    forge::GameObject* Level(const std::string& path) {
        for (auto* g : world->FindGameObjectsWithTag("Level"))
            if (!g->IsDestroyQueued())
                if (forge::Transform* t = g->transform().Find(path)) return &t->gameObject();
        return nullptr;
    }
    game::EnemyManager* Enemy(const std::string& name) {
        forge::GameObject* g = Level(name);
        return g ? g->GetComponent<game::EnemyManager>() : nullptr;
    }
    // Active copies of a pool tag right now.
    static int ActiveCopies(const char* tag);
    // Moves the commander (and so the squad) to a place on the road.
    void Teleport(forge::Vector3 p) {
        CommanderAt().SetPosition(p);
        world->Step();
    }
};

inline int SquadScene::ActiveCopies(const char* tag) {
    int n = 0;
    for (const auto& copy : game::ObjectPooler::Instance->CopiesOf(tag))
        if (copy && copy->activeSelf()) ++n;
    return n;
}

inline game::SoldierController& SoldierAt(const game::SoldierList& list, size_t i) {
    return *list.at(i)->GetComponent<game::SoldierController>();
}

}  // namespace squadtest
