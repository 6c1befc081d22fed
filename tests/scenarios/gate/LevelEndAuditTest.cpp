// The mode scenes' levels, each played a while and then won and replaced: the game audits every
// finished level object, and the audit finds nothing left behind.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "game/core/GameManager.h"
#include "game/core/LevelSystemManager.h"
#include "harness/Monkey.h"
#include "harness/SceneRun.h"

namespace {

TEST(LevelEndAudit, EveryLevelOfTheModeScenesLeavesNothingBehind) {
    for (const char* scene : {"squad", "stack", "runner"}) {
        SCOPED_TRACE(scene);
        // A monkey plays meanwhile, so the levels are in motion when they end.
        harness::SceneRun run(FORGE_CONTENT_DIR, scene, 7, std::make_unique<harness::Monkey>(7, forge::Vector2(450, 800)));
        ASSERT_TRUE(run) << run.error();
        forge::World& world = run.world();
        world.StepFrames(2);
        ASSERT_TRUE(game::GameManager::inst.Get());
        for (int level = 0; level < 4; ++level) {
            game::GameManager::inst->StartGame();
            world.StepFrames(240);
            game::GameManager::inst->Win();
            world.StepFrames(10);
            game::GameManager::inst->NextLevel();
            world.StepFrames(10);
        }
        size_t audits = 0;
        for (const std::string& line : world.Logs().Lines())
            if (line.rfind(game::LevelSystemManager::kAuditLine, 0) == 0) {
                ++audits;
                EXPECT_NE(line.find("nothing left behind"), std::string::npos) << line;
            }
        EXPECT_GE(audits, 4u) << "each level object replaced is audited";
        EXPECT_TRUE(world.Logs().LinesAtLeast(forge::LogLevel::Error).empty());
    }
}

}  // namespace
