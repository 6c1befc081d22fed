// The mode scenes played through two level ends: each finished level is audited by the game,
// and the audit finds nothing left behind.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "game/core/LevelSystemManager.h"
#include "harness/SceneRun.h"

namespace {

TEST(LevelEndAudit, TheModeScenesLeaveNothingBehindAtLevelEnds) {
    for (const char* scene : {"squad", "runner"}) {
        SCOPED_TRACE(scene);
        auto input = std::make_unique<forge::ScriptedInput>();
        // Play, win, next; play, lose, retry (screen points of the 450 x 800 screen).
        input->Tap(5, {225, 400}).Tap(20, {328, 576}).Tap(40, {225, 136});
        input->Tap(60, {225, 400}).Tap(80, {121, 576}).Tap(190, {225, 272});
        harness::SceneRun run(FORGE_CONTENT_DIR, scene, 1, std::move(input));
        ASSERT_TRUE(run) << run.error();
        run.world().StepFrames(220);
        size_t audits = 0;
        for (const std::string& line : run.world().Logs().Lines())
            if (line.rfind(game::LevelSystemManager::kAuditLine, 0) == 0) {
                ++audits;
                EXPECT_NE(line.find("nothing left behind"), std::string::npos) << line;
            }
        EXPECT_GE(audits, 2u) << "level objects were replaced at least twice";
        EXPECT_TRUE(run.world().Logs().LinesAtLeast(forge::LogLevel::Error).empty());
    }
}

}  // namespace
