/*
 * Builds a small complete game from JSON on disk so that tests can play it with scripted touches
 * and read the result. A test calls Build first: it writes the templates and the scene to a
 * temporary folder, loads them into a fresh world and picks up the runner from the static `init`.
 * StartRun and Lift then stamp a touch for the coming frame and step the world once, so a call
 * also advances the game by a frame. Slot and EmojiShown look into the loaded scene and its pools,
 * so they too need Build to have succeeded.
 */
#pragma once
// A small runner scene written to a folder of its own: a pool manager (with a confetti pool),
// the flow managers, a camera rig, three comment slots, the reactions with three good and three
// bad emoji, speed lines and a runner with a chain of InitialCount parts. Steps are at the
// headless frame time (1/60 s) on a 450 x 800 screen.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/data/SceneLoader.h"
#include "game/core/GameManager.h"
#include "game/core/Progress.h"
#include "game/runner/PlayerScript.h"
#include "game/services/CameraManager.h"
#include "game/services/CommentSystem.h"
#include "game/services/ObjectPooler.h"

namespace runnertest {

class ContentFolder {
public:
    ContentFolder() {
        // mkdtemp replaces the X characters in place, so the pattern must be a writable string; on
        // success it holds the real path. On failure `root` stays empty, which the destructor
        // checks for.
        std::string pattern = (std::filesystem::temp_directory_path() / "tapforge-runner-XXXXXX").string();
        root = mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
    }
    ~ContentFolder() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of a destructor.
        if (!root.empty()) std::filesystem::remove_all(root, ec);
    }
    void Write(const std::string& file, const std::string& text) {
        // Makes subfolders such as emoji/ or scenes/ on demand; an ofstream would not create them
        // itself.
        std::filesystem::create_directories((root / file).parent_path());
        std::ofstream(root / file) << text;
    }
    std::filesystem::path root;
};

// `runnerFields` is pasted after the comma that follows "bodyPart", so it must hold at least one
// JSON member and no trailing comma or braces of its own.
inline std::string RunnerScene(const std::string& runnerFields) {
    return R"({ "objects": [
  { "name": "Pooler", "components": [ { "type": "ObjectPooler", "Pools": [
      { "tag": "Confetti", "Template": "confetti.json", "size": 2, "StartT": "OnCreate" } ] } ] },
  { "name": "Managers", "components": [ { "type": "Progress" }, { "type": "GameManager" } ] },
  { "name": "Rig", "components": [ { "type": "CameraManager" } ] },
  { "name": "Comments", "components": [ { "type": "CommentSystem", "CommentText": [
      { "ref": "Comments/Slot0", "component": "Text" }, { "ref": "Comments/Slot1", "component": "Text" },
      { "ref": "Comments/Slot2", "component": "Text" } ] } ],
    "children": [ { "name": "Slot0", "components": [ { "type": "Text" } ] },
                  { "name": "Slot1", "components": [ { "type": "Text" } ] },
                  { "name": "Slot2", "components": [ { "type": "Text" } ] } ] },
  { "name": "Reactions", "components": [
      { "type": "Emoji", "EmojiesTemplates": [ "emoji/Smile.json", "emoji/heart.json", "emoji/Star.json",
                                               "emoji/angry.json", "emoji/sad.json", "emoji/skull.json" ] },
      { "type": "ReactionsManager", "Com_Emo": { "GoodComments": ["NICE"], "BadComments": ["OOPS"],
          "GoodEmojy": ["smile", "heart", "star"], "BadEmojy": ["angry", "sad", "skull"] } } ] },
  { "name": "SpeedLines", "components": [ { "type": "ParticleSystem", "emissionRate": 0, "playOnAwake": true },
                                          { "type": "SpeedLinesScritp", "Effect": { "ref": "SpeedLines", "component": "ParticleSystem" } } ] },
  { "name": "Level", "children": [
    { "name": "Runner", "tag": "Player", "components": [ { "type": "PlayerScript", "bodyPart": "part.json", )" +
           runnerFields + R"( } ] } ] } ] })";
}

class Runner : public ::testing::Test {
protected:
    // `runnerFields`: the runner's inspector values, as JSON members.
    void Build(const std::string& runnerFields =
                   R"("InitialCount": 4, "MaxXPos": 3, "XBodySpeed": 20, "SpeedUpSpeed": 4, "FinalZPos": 60)") {
        folder.Write("part.json", R"({"name": "Part"})");
        folder.Write("confetti.json", R"({"name": "Confetti"})");
        // File names keep the capitals of EmojiesTemplates ("Smile", "Star"), which matters on a
        // case-sensitive disk, although the reaction lists spell the same names in lower case.
        for (const char* name : {"Smile", "heart", "Star", "angry", "sad", "skull"})
            folder.Write(std::string("emoji/") + name + ".json", std::string(R"({"name": ")") + name + "\"}");
        folder.Write("scenes/runner.json", RunnerScene(runnerFields));
        content = std::make_unique<forge::Content>(folder.root);
        world = std::make_unique<forge::World>();
        // The world takes ownership of the input source; the raw pointer kept here is how the test
        // goes on feeding it touches.
        auto script = std::make_unique<forge::ScriptedInput>();
        input = script.get();
        world->SetInputSource(std::move(script));
        auto loaded = forge::LoadScene(*world, *content, "scenes/runner");
        // A failed ASSERT returns from Build only, so the calling test carries on unless it checks
        // for the failure.
        ASSERT_TRUE(loaded) << loaded.error;
        runner = game::PlayerScript::init.Get();
        ASSERT_NE(runner, nullptr);
    }
    // Touches are stamped with the frame the next Step will run: at frameCount 7 they are queued
    // for frame 8.
    uint64_t NextFrame() const { return world->time().frameCount + 1; }
    // Touches the screen to start the run (the finger stays down until Lift).
    void StartRun(float x = 225) {
        // The default x of 225 is the middle of the 450-wide screen.
        input->Press(NextFrame(), {x, 300});
        world->Step();
    }
    void Lift(float x = 225) {
        input->Release(NextFrame(), {x, 300});
        world->Step();
    }
    const std::string& Slot(int i) {
        return world->Find("Comments")->transform().GetChild(static_cast<size_t>(i)).gameObject().GetComponent<forge::Text>()->text;
    }
    // Active copies of an emoji's pool.
    int EmojiShown(const std::string& name) {
        int n = 0;
        // The pool tag is the name plus a suffix, so "heart" counts the copies of "heart_Emo".
        // Empty entries are skipped before activeSelf is read.
        for (auto& g : game::ObjectPooler::Instance->CopiesOf(name + "_Emo"))
            if (g && g->activeSelf()) ++n;
        return n;
    }

    // Members are destroyed in reverse order: the world goes first, then the content, and the
    // folder is deleted from disk last.
    ContentFolder folder;
    std::unique_ptr<forge::Content> content;
    std::unique_ptr<forge::World> world;
    forge::ScriptedInput* input = nullptr;
    game::PlayerScript* runner = nullptr;
};

}  // namespace runnertest
