// Water on the real levels is deeper than a soldier: a squad that walks into it sinks below the
// surface, and from there its rim must still find the water, so that the rim falls in soldier by
// soldier and the lone commander drowns. A squad that walked the bed instead could never end
// the level.
#include "SquadFixture.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/SavedValues.h"
#include "game/squad/MoneyMultiplayerManager.h"

using namespace squadtest;

namespace {

class SquadLevel : public SquadScene {
protected:
    void SetUp() override {}
    // Plays `level` (1 is the first) of the squad scene from its main menu.
    void Play(int level) {
        world = std::make_unique<forge::World>();
        auto store = forge::KeyValueStore::OpenInMemory();
        store->SetInt("Level", level - 1);
        world->GetSystem<forge::SavedValues>().Use(std::move(store));
        auto script = std::make_unique<forge::ScriptedInput>();
        input = script.get();
        world->SetInputSource(std::move(script));
        stickDown = false;
        auto loaded = forge::LoadScene(*world, content, "scenes/squad.json");
        ASSERT_TRUE(loaded) << loaded.error;
        world->Step();
        input->Tap(Next(), kTapToPlay);
        world->Step();
        world->Step();
    }
};

}  // namespace

TEST_F(SquadLevel, ASquadThatWalksIntoTheWaterDrownsThere) {
    struct Case {
        int level;
        float side;  // stick x: off the road to the left or the right
        int squad;
    };
    // Sixty soldiers take longer to fall in than the commander takes to sink; three hundred,
    // the most a squad holds, take the commander far out.
    for (const Case c : {Case{1, -1, 60}, Case{2, -1, 60}, Case{2, 1, 300}, Case{3, -1, 300}, Case{3, 1, 60}}) {
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.side < 0 ? " left, " : " right, ") +
                     std::to_string(c.squad) + " soldiers");
        Play(c.level);
        Squad().MakeSoldiers(c.squad - 1);
        world->StepSeconds(0.6f);
        ASSERT_EQ(Squad().NumberOfSoldiers, c.squad);
        // Off the side of the road, then on along the bed.
        WalkUntil(c.side, 0.3f, 12, [&] { return Gm().isLost; });
        Release();
        EXPECT_LT(CommanderAt().position().y, -0.5f) << "the commander went under";
        EXPECT_TRUE(Gm().isLost) << "the squad still has " << Squad().NumberOfSoldiers << " soldiers";
        EXPECT_EQ(Squad().NumberOfSoldiers, 1) << "every soldier but the commander fell in";
    }
}

// After the finish line the squad runs on over plates that float on a lake: the water between
// them takes the squad's rim, so the bigger the squad it brings over the line the further the
// commander gets. However big the squad, the lake takes it soldier by soldier until the lone
// commander drowns, and the level is won with ten times the last plate as its money.
TEST_F(SquadLevel, TheFinishLakeTakesTheSquadAndPaysForTheFurthestPlate) {
    for (const int level : {2, 3}) {
        int plates[3] = {};
        const int squads[3] = {2, 30, 150};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE("level " + std::to_string(level) + ", " + std::to_string(squads[i]) + " soldiers");
            Play(level);
            Squad().MakeSoldiers(squads[i] - 1);
            world->StepSeconds(0.6f);
            forge::GameObject* finish = Level("Finish");
            ASSERT_TRUE(finish);
            Teleport({0, CommanderAt().position().y, finish->transform().position().z - 3});
            ASSERT_TRUE(WalkUntil(0, 1, 3, [&] { return Commander().IsFinal(); }));
            Release();
            StepUntil(40, [&] { return Gm().isWin || Gm().isLost; });
            EXPECT_TRUE(Gm().isWin) << "the commander is at z " << CommanderAt().position().z << ", y "
                                    << CommanderAt().position().y << " with " << Squad().NumberOfSoldiers;
            plates[i] = finish->GetComponent<game::MoneyMultiplayerManager>()->Max();
            EXPECT_GE(plates[i], 1);
            EXPECT_EQ(game::Progress::LevelMoney, 10 * plates[i]) << "ten times the last plate touched";
        }
        EXPECT_LT(plates[0], plates[1]);
        EXPECT_LT(plates[1], plates[2]);
    }
}
