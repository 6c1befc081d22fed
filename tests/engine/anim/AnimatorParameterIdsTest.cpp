#include <gtest/gtest.h>

#include <functional>

#include "engine/anim/AnimatorParameterIds.h"
#include "engine/core/World.h"

using forge::Animator;
using forge::AnimatorParameterIds;
using forge::AnimatorParameterType;

namespace {

// Every way the list can change under resolved ids: each must leave the ids reading exactly
// what a search by name reads.
TEST(AnimatorParameterIds, ReadTheSameAsNamesWhateverChangesTheList) {
    forge::World world;
    Animator& a = world.CreateGameObject("A").AddComponent<Animator>();
    Animator& other = world.CreateGameObject("B").AddComponent<Animator>();
    other.SetFloat("Speed", 0.9f);
    other.SetBool("Dead", true);

    struct Case {
        const char* change;
        std::function<void()> apply;
        const Animator* read;  // the animator handed to the ids after the change
    };
    const Case cases[] = {
        {"empty list", [] {}, &a},
        {"a setter adds a name", [&] { a.SetFloat("Speed", 0.5f); }, &a},
        {"a setter adds another", [&] { a.SetBool("Dead", true); }, &a},
        {"a value changes in place", [&] { a.SetFloat("Speed", 0.25f); }, &a},
        {"same length, reordered in place",
         [&] { a.SetParameters({{"Dead", AnimatorParameterType::Bool, 0, 0, true}, {"Speed", AnimatorParameterType::Float, 0.75f}}); },
         &a},
        {"same length, a name renamed in place",
         [&] { a.SetParameters({{"Dead", AnimatorParameterType::Bool, 0, 0, false}, {"Run", AnimatorParameterType::Float, 0.1f}}); },
         &a},
        {"the list shrinks", [&] { a.SetParameters({{"Speed", AnimatorParameterType::Float, 0.3f}}); }, &a},
        {"the list is emptied", [&] { a.SetParameters({}); }, &a},
        {"another animator", [] {}, &other},
        {"back to the first", [&] { a.SetBool("Dead", true); }, &a},
    };

    AnimatorParameterIds<3> ids{{"Speed", "Dead", "Missing"}};
    for (const Case& c : cases) {
        c.apply();
        const auto& id = ids.For(*c.read);
        EXPECT_EQ(c.read->FloatAt(id[0]), c.read->GetFloat("Speed")) << c.change;
        EXPECT_EQ(c.read->BoolAt(id[1]), c.read->GetBool("Dead")) << c.change;
        EXPECT_EQ(id[2], -1) << c.change;
        for (int i = 0; i < 2; ++i) {
            if (id[i] >= 0) {
                EXPECT_EQ(c.read->Parameters()[id[i]].name, i == 0 ? "Speed" : "Dead") << c.change;
            }
        }
    }
}

// Pooled and slab-allocated components come back at addresses freed before: an Animator made
// where a destroyed one lay, with its names in another order, must not be read with the old
// positions.
TEST(AnimatorParameterIds, AnAnimatorMadeWhereADestroyedOneLayIsLookedUpAfresh) {
    forge::World world;
    AnimatorParameterIds<2> ids{{"Speed", "Dead"}};
    for (int round = 0; round < 8; ++round) {
        forge::GameObject& g = world.CreateGameObject("A");
        Animator& a = g.AddComponent<Animator>();
        if (round % 2 == 0) {
            a.SetFloat("Speed", 0.5f);
            a.SetBool("Dead", false);
        } else {
            a.SetBool("Dead", true);
            a.SetFloat("Speed", 0.0f);
        }
        const auto& id = ids.For(a);
        EXPECT_EQ(a.FloatAt(id[0]), round % 2 == 0 ? 0.5f : 0.0f) << round;
        EXPECT_EQ(a.BoolAt(id[1]), round % 2 == 1) << round;
        world.Destroy(g);
        world.Step();
    }
}

TEST(AnimatorParameterIds, ATriggerReadByPositionIsConsumedOnce) {
    forge::World world;
    Animator& a = world.CreateGameObject("A").AddComponent<Animator>();
    AnimatorParameterIds<2> ids{{"jump", "Dead"}};
    EXPECT_FALSE(a.ConsumeTriggerAt(ids.For(a)[0]));
    a.SetTrigger("jump");
    a.SetBool("Dead", true);
    EXPECT_TRUE(a.ConsumeTriggerAt(ids.For(a)[0]));
    EXPECT_FALSE(a.ConsumeTriggerAt(ids.For(a)[0]));
    EXPECT_FALSE(a.GetTrigger("jump"));
    // A bool consumed like a trigger is read and left alone.
    EXPECT_TRUE(a.ConsumeTriggerAt(ids.For(a)[1]));
    EXPECT_TRUE(a.GetBool("Dead"));
}

}  // namespace
