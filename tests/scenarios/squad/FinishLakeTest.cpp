// The first level's finish: the plates lie on a lake, and the squad's rim falls in as it runs
// on, so how far it gets, and so the reward, grows with the squad it brings over the line.
#include "SquadFixture.h"
#include "game/squad/MoneyMultiplayerManager.h"

using namespace squadtest;
using game::Progress;

namespace {

class FirstLevelFinish : public SquadScene {
protected:
    FirstLevelFinish() { scene = "scenes/squad.json"; }

    struct Run {
        int plate = 0;
        bool won = false, lost = false;
    };
    // Brings a squad of `size` to just before the finish line, lets it run on, and reports the
    // last plate it touched once the level ended.
    Run RunTheFinishWith(int size) {
        Squad().MakeSoldiers(size - 1);
        world->StepSeconds(0.6f);
        Teleport({0, CommanderAt().position().y, 67});
        auto* plates = Level("Finish")->GetComponent<game::MoneyMultiplayerManager>();
        WalkUntil(0, 1, 3, [&] { return Commander().IsFinal(); });
        Release();
        StepUntil(30, [&] { return Gm().isWin || Gm().isLost; });
        Run r;
        r.plate = plates->Max();
        r.won = Gm().isWin;
        r.lost = Gm().isLost;
        EXPECT_EQ(Progress::LevelMoney, 10 * r.plate) << "ten times the last plate touched";
        return r;
    }
};

}  // namespace

TEST_F(FirstLevelFinish, ABiggerSquadReachesAHigherPlate) {
    const Run small = RunTheFinishWith(8);
    Start();
    const Run big = RunTheFinishWith(60);
    for (const Run& r : {small, big}) {
        EXPECT_TRUE(r.won) << "the squad is used up in the lake after the line";
        EXPECT_FALSE(r.lost);
        EXPECT_GE(r.plate, 1);
    }
    EXPECT_LT(small.plate, big.plate) << small.plate << " against " << big.plate;
    EXPECT_LT(big.plate, 10) << "a squad of sixty does not carry the commander over the whole lake";
}
