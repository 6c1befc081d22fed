/*
 * Plays a runner scene frame by frame with scripted touches and checks the runner, its chain of
 * parts and the money, camera and win state around it. Each test calls Build, steps once so that
 * the chain exists, then calls StartRun. Raw holds the chain from the runner outwards, 1.2 units
 * apart, and PosHisto gives the parts their sideways places. Growth appends to Raw; removal takes
 * a part out at once and, when it is to be hidden, moves it to Trash later, where the next growth
 * finds it.
 */
#include <gtest/gtest.h>

#include "RunnerFixture.h"
#include "engine/render/ParticleSystem.h"

using game::CameraManager;
using game::GameManager;
using game::Progress;

namespace runnertest {
namespace {

// Length of one world step in seconds; time and distance tolerances below are given in frames.
constexpr float kFrame = 1.0f / 60.0f;

TEST_F(Runner, FirstFrameBuildsTheChainAheadAndWaitsForTheFirstTouch) {
    Build();
    world->Step();
    ASSERT_EQ(runner->Raw.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        forge::Vector3 p = runner->Raw[i]->position();
        EXPECT_FLOAT_EQ(p.x, 0);
        EXPECT_NEAR(p.z, 1.2f * static_cast<float>(i), 1e-5f);
        EXPECT_EQ(runner->Raw[i]->parent(), runner->transform().parent()) << "parts live beside the runner";
    }
    EXPECT_EQ(CameraManager::cm->camControl.CameraTarget.Get(), &runner->transform());
    // Each part lowers the distance by 0.3: four parts give 1 - 1.2 = -0.2, the twelve of the next
    // test -2.6.
    EXPECT_FLOAT_EQ(CameraManager::cm->camControl.CameraDistance, 1 - 0.3f * 4);
    EXPECT_EQ(world->Find("SpeedLines")->GetComponent<forge::ParticleSystem>()->emissionRate, 0);

    world->StepFrames(30);
    EXPECT_EQ(runner->transform().position().z, 0) << "nothing moves before the first touch";
    EXPECT_FALSE(GameManager::inst->isPlaying);

    StartRun();
    EXPECT_TRUE(runner->startPlaying());
    EXPECT_TRUE(GameManager::inst->isPlaying);
    world->StepFrames(60);
    // One second at the forward speed 5 (the frame of the touch only starts the run).
    EXPECT_NEAR(runner->transform().position().z, 5.0f, 1e-3f);
    EXPECT_NEAR(runner->Raw[3]->position().z, 5.0f + 3 * 1.2f, 0.4f) << "the chain keeps up ahead";
}

TEST_F(Runner, MultiplyingByThreeGrowsEightPartsATenthApartThenCheers) {
    Build();
    world->Step();
    StartRun();
    // Adds 4 * (3 - 1) = 8 parts: one within the call, the other seven a tenth of a second apart.
    // The size is therefore 12 after seven tenths, and the eighth sample shows that growth has
    // ended.
    runner->MultipleBy(3);
    EXPECT_EQ(Slot(2), "X3");
    EXPECT_EQ(world->Find("SpeedLines")->GetComponent<forge::ParticleSystem>()->emissionRate, 150);
    EXPECT_EQ(runner->Raw.size(), 5u) << "the first part comes at once";
    std::vector<size_t> sizes;
    for (int tenth = 1; tenth <= 8; ++tenth) {
        world->StepSeconds(0.1f);
        sizes.push_back(runner->Raw.size());
    }
    EXPECT_EQ(sizes, (std::vector<size_t>{6, 7, 8, 9, 10, 11, 12, 12}));
    EXPECT_FLOAT_EQ(CameraManager::cm->camControl.CameraDistance, 1 - 0.3f * 12);
    // The cheer: one good emoji (the first of the list), two units above the last part.
    world->Step();
    ASSERT_EQ(EmojiShown("smile"), 1);
    forge::GameObject* smile = game::ObjectPooler::Instance->CopiesOf("smile_Emo").back().Get();
    // CopiesOf lists hidden copies too, so the loop looks for the one on show.
    for (auto& g : game::ObjectPooler::Instance->CopiesOf("smile_Emo"))
        if (g->activeSelf()) smile = g.Get();
    EXPECT_NEAR(smile->transform().position().y, runner->Raw.back()->position().y + 2, 0.3f);
    EXPECT_NEAR(smile->transform().position().z, runner->Raw.back()->position().z, 0.5f);
    // The boost has taken the extra speed to SpeedUpSpeed and keeps it.
    world->StepSeconds(2.1f);
    EXPECT_NEAR(runner->speedUpValue(), 4, 1e-3f);
    EXPECT_EQ(world->Find("SpeedLines")->GetComponent<forge::ParticleSystem>()->emissionRate, 150)
        << "the runner never hides the lines again";
}

TEST_F(Runner, MultiplyingByOneOrZeroOrAnEmptyChainChangesNothing) {
    struct Case {
        int initial;
        int count;
    };
    for (Case c : {Case{4, 1}, Case{4, 0}, Case{4, -3}, Case{0, 5}}) {
        Build("\"InitialCount\": " + std::to_string(c.initial) + R"(, "MaxXPos": 3, "XBodySpeed": 20, "SpeedUpSpeed": 4)");
        world->Step();
        StartRun();
        // Counted after StartRun, so routines already running are not mistaken for ones started by
        // the multiplication.
        const size_t routines = runner->RunningRoutineCount();
        runner->MultipleBy(c.count);
        EXPECT_EQ(runner->RunningRoutineCount(), routines) << c.initial << " x " << c.count;
        world->StepSeconds(1);
        EXPECT_EQ(runner->Raw.size(), static_cast<size_t>(c.initial));
        EXPECT_EQ(runner->speedUpValue(), 0) << "no boost";
        EXPECT_EQ(Slot(2), "");
    }
}

TEST_F(Runner, TwoMultiplicationsAtOnceAddUp) {
    Build();
    world->Step();
    StartRun();
    runner->MultipleBy(2);  // +4, from its snapshot of 4
    runner->MultipleBy(3);  // +8, from its snapshot of 5 (the first grew one at once): +10
    // The second growth needs nine tenths for its ten parts, so two seconds outlast both. Each
    // call multiplies the size it finds, which gives 18 parts and not 4 * 2 * 3 = 24.
    world->StepSeconds(2);
    EXPECT_EQ(runner->Raw.size(), 4u + 4u + 10u);
}

TEST_F(Runner, TheFinishBanksTenPerPartAndWinsOnceAfterEightTenths) {
    Build(R"("InitialCount": 7, "MaxXPos": 3, "XBodySpeed": 20, "FinalZPos": 12)");
    world->Step();
    StartRun();
    Progress::AddLevelMoney(5);
    runner->FinishScenario();
    // 5 already earned plus 7 parts at 10 each.
    EXPECT_EQ(Progress::LevelMoney, 75);
    runner->FinishScenario();
    EXPECT_EQ(Progress::LevelMoney, 75) << "a second finish does nothing";
    // The wait that follows gives up after two seconds, so a win that never comes fails the check
    // instead of hanging the test.
    const double finishedAt = world->time().time;
    while (!GameManager::inst->isWin && world->time().time < finishedAt + 2) world->Step();
    EXPECT_NEAR(world->time().time - finishedAt, 0.8, 1.5 * kFrame);
    // Handed-out copies go to the back of the pool's queue.
    forge::GameObject* confetti = game::ObjectPooler::Instance->CopiesOf("Confetti").back().Get();
    ASSERT_TRUE(confetti->activeSelf()) << "confetti taken from the pool at the runner";
    EXPECT_NEAR(confetti->transform().position().z, runner->transform().position().z, 0.5f);
    EXPECT_EQ(Progress::LevelMoney, 75);

    // After the finish: the fast run stops at FinalZPos and steering only brings it home.
    input->Drag(NextFrame(), NextFrame() + 20, {225, 300}, {450, 300});
    world->StepSeconds(3);
    // The runner stops on the first frame at or past 12, so it may overshoot by a frame's travel;
    // at 20 units a second that is a third of a unit.
    EXPECT_NEAR(runner->transform().position().z, 12, 20 * kFrame + 1e-3f);
    EXPECT_GE(runner->transform().position().z, 12);
    EXPECT_EQ(runner->xPos(), 0);
}

TEST_F(Runner, DragSteeringMovesTheWantedPlaceBySensitivityTimesScreenWidths) {
    struct Case {
        float sensitivity, maxX, fromX, toX, wanted;
    };
    // The screen is 450 wide, so wanted is sensitivity * (toX - fromX) / 450, held within maxX on
    // both sides. 2 * 225 / 450 gives 1.0, while 10 * 450 / 450 gives 10 and is cut to 3.
    for (Case c : {Case{0.1f, 3, 0, 450, 0.1f}, Case{0.1f, 3, 450, 0, -0.1f}, Case{2, 3, 100, 325, 1.0f},
                   Case{0.1f, 0.05f, 0, 450, 0.05f}, Case{10, 3, 0, 450, 3}, Case{10, 3, 450, 0, -3}}) {
        Build("\"XmovementSensitivity\": " + std::to_string(c.sensitivity) + ", \"MaxXPos\": " + std::to_string(c.maxX) +
              R"(, "InitialCount": 2, "XBodySpeed": 20)");
        world->Step();
        StartRun(c.fromX);
        // Held and moved in ten steps, then held still.
        for (int i = 1; i <= 10; ++i)
            input->Move(NextFrame() + static_cast<uint64_t>(i) - 1, {c.fromX + (c.toX - c.fromX) * static_cast<float>(i) / 10, 300});
        // Ten frames take the moves and two more hold still: a resting finger must add nothing.
        world->StepFrames(12);
        EXPECT_NEAR(runner->xPos(), c.wanted, 1e-4f) << c.sensitivity << " " << c.fromX << "->" << c.toX;
    }
}

TEST_F(Runner, SidewaysTheRunnerFollowsAtItsOwnLimitedSpeed) {
    Build(R"("XmovementSensitivity": 10, "MaxXPos": 3, "InitialCount": 2, "XBodySpeed": 20)");
    world->Step();
    StartRun(0);
    input->Move(NextFrame(), {45, 300});  // a tenth of the width at once: wanted x = 1
    world->Step();
    // The wanted place jumps to 10 * 45 / 450 = 1 in one frame; only the runner's own x is limited
    // in speed.
    EXPECT_NEAR(runner->xPos(), 1, 1e-5f);
    // Starts at 1 because the step that took the move already carried the runner sideways.
    int frames = 1;
    while (runner->transform().position().x < 1 - 1e-5f && frames < 200) {
        world->Step();
        ++frames;
    }
    EXPECT_EQ(frames, 30) << "2 units a second: half a second for one unit";
    // Lifting the finger stops steering where the runner is.
    Lift(45);
    world->StepFrames(10);
    EXPECT_NEAR(runner->transform().position().x, 1, 1e-5f);
}

TEST_F(Runner, TheChainHoldsOlderSidewaysPlacesFurtherAlong) {
    Build(R"("XmovementSensitivity": 10, "MaxXPos": 3, "InitialCount": 30, "XBodySpeed": 1000)");
    world->Step();
    StartRun(0);
    input->Move(NextFrame(), {90, 300});  // wanted x = 2
    // The runner needs 60 frames to reach x = 2 at 2 units a second. Stopping after 40 leaves it
    // in mid-swerve, so the history still holds different places for near and far parts.
    world->StepFrames(40);
    // Part i stands on history entry i, the history newest first.
    for (size_t i = 0; i < runner->Raw.size(); ++i) {
        forge::Vector3 p = runner->Raw[i]->position();
        // A part beyond the end of the history uses the oldest entry.
        EXPECT_FLOAT_EQ(p.x, runner->PosHisto[std::min(i, runner->PosHisto.size() - 1)]) << i;
        EXPECT_NEAR(p.z, runner->transform().position().z + 1.2f * static_cast<float>(i), 1e-3f);
    }
    EXPECT_GT(runner->Raw[0]->position().x, runner->Raw[29]->position().x) << "the far end lags behind the swerve";
    // Each part faces away from the one before it.
    forge::Vector3 along = runner->Raw[6]->position() - runner->Raw[5]->position();
    // A dot product above 0.99 means within about 8 degrees.
    EXPECT_GT(glm::dot(runner->Raw[6]->forward(), glm::normalize(along)), 0.99f);
}

TEST_F(Runner, TheHistoryAdvancesEveryOtherStepAndStaysCapped) {
    Build(R"("MaxPositionHistory": 10, "MaxXPos": 3, "InitialCount": 1, "XBodySpeed": 20)");
    world->Step();
    EXPECT_EQ(runner->PosHisto.size(), 1u);
    StartRun();
    Lift();
    // Not dragging: one step a frame, an entry every second frame.
    world->StepFrames(10);
    EXPECT_EQ(runner->PosHisto.size(), 1u + 5u);
    // Dragging: two steps a frame, an entry every frame.
    input->Press(NextFrame(), {225, 300});
    world->Step();
    // Read after the frame of the press, so the change from one step a frame to two does not blur
    // the count.
    const size_t before = runner->PosHisto.size();
    world->StepFrames(3);
    EXPECT_EQ(runner->PosHisto.size(), before + 3);
    world->StepFrames(100);
    // The cap is 10, but one entry more is accepted.
    EXPECT_LE(runner->PosHisto.size(), 11u);
    EXPECT_GE(runner->PosHisto.size(), 10u);
}

TEST_F(Runner, RemovedPartsAreHiddenAfterTheirDelayAndReusedFirst) {
    Build();
    world->Step();
    StartRun();
    forge::GameObject& second = runner->Raw[1]->gameObject();
    runner->RemoveBody(second, 0.5f);
    EXPECT_EQ(runner->Raw.size(), 3u);
    EXPECT_TRUE(second.activeSelf()) << "it stays on show for its delay";
    // Called during the delay, when the removed part is still visible; reusing it now would pull
    // it out of sight of its old place.
    runner->Grow(false);
    EXPECT_NE(&runner->Raw.back()->gameObject(), &second) << "not yet put aside: a new part is made";
    world->StepSeconds(0.55f);
    EXPECT_FALSE(second.activeSelf());
    ASSERT_EQ(runner->Trash.size(), 1u);
    runner->Grow(false);
    EXPECT_EQ(&runner->Raw.back()->gameObject(), &second);
    EXPECT_TRUE(second.activeSelf());
    EXPECT_TRUE(runner->Trash.empty());
    // 4 parts less one, then two grown, makes five, so the last has index 4 and stands 4.8 ahead.
    EXPECT_NEAR(second.transform().position().z, runner->transform().position().z + 1.2f * 4, 1e-4f)
        << "placed straight at its place in the chain";

    // A part that is not in the chain, and indexes out of range, change nothing.
    forge::GameObject& stranger = world->CreateGameObject("stranger");
    runner->RemoveBody(stranger, 0);
    runner->RemoveBody(99, 0, true);
    runner->RemoveBody(-1, 0, true);
    EXPECT_EQ(runner->Raw.size(), 5u);
    // By index without hiding: out of the chain, left standing where it was.
    forge::GameObject& first = runner->Raw[0]->gameObject();
    // With false the part leaves Raw but is neither switched off nor put in Trash, so later growth
    // cannot reuse it.
    runner->RemoveBody(0, 0, false);
    world->StepSeconds(0.5f);
    EXPECT_TRUE(first.activeSelf());
    EXPECT_TRUE(runner->Trash.empty());
}

}  // namespace
}  // namespace runnertest

namespace runnertest {
namespace {

TEST_F(Runner, ALostLevelStopsTheRunWhereItIs) {
    Build();
    world->Step();
    StartRun();
    world->StepSeconds(0.5f);
    GameManager::inst->Lose();
    const forge::Vector3 at = runner->transform().position();
    world->StepSeconds(1);
    // Compared exactly: not even a frame of drift is allowed after the loss.
    EXPECT_EQ(runner->transform().position(), at);
    runner->FinishScenario();
    // Longer than the 0.8 seconds between finish and win, so a delayed win would have shown by
    // now.
    world->StepSeconds(1);
    EXPECT_FALSE(GameManager::inst->isWin) << "no win after a loss";
}

}  // namespace
}  // namespace runnertest
