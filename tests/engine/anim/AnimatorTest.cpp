/*
 * Pins down how Animator keeps its parameters: values read back by name, conversion between types,
 * triggers that last until consumed, the revision number, copies made from a prefab, reflection
 * and name comparison. The fixture gives each of its tests a fresh world with one animator; the
 * name test at the end needs no world.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/ComponentType.h"
#include "engine/core/World.h"

using forge::Animator;
using forge::AnimatorParameter;
using forge::AnimatorParameterType;

namespace {

class AnimatorTest : public ::testing::Test {
protected:
    // Members are built in the order written, and the two references below come out of world, so
    // it must stay first.
    forge::World world;
    forge::GameObject& soldier = world.CreateGameObject("Soldier");
    Animator& anim = soldier.AddComponent<Animator>();
};

TEST_F(AnimatorTest, EachKindReadsBackWhatWasSet) {
    anim.SetFloat("Speed", 0.75f);
    anim.SetFloat("X Direction", -0.5f);
    anim.SetInteger("StackCount", 7);
    anim.SetBool("Dead", true);
    anim.SetBool("Tpos", false);
    // 0.75 and -0.5 have exact binary forms, so plain equality is enough here.
    EXPECT_EQ(anim.GetFloat("Speed"), 0.75f);
    EXPECT_EQ(anim.GetFloat("X Direction"), -0.5f);
    EXPECT_EQ(anim.GetInteger("StackCount"), 7);
    EXPECT_TRUE(anim.GetBool("Dead"));
    EXPECT_FALSE(anim.GetBool("Tpos"));

    anim.SetFloat("Speed", 0);
    anim.SetBool("Dead", false);
    anim.SetInteger("StackCount", 123456789);  // exact beyond float precision
    EXPECT_EQ(anim.GetFloat("Speed"), 0.0f);
    EXPECT_FALSE(anim.GetBool("Dead"));
    // Kept as a float, 123456789 would come back as 123456792, the nearest value a float can hold
    // at that size.
    EXPECT_EQ(anim.GetInteger("StackCount"), 123456789);
    EXPECT_EQ(anim.Parameters().size(), 5u);  // setting again does not add
}

TEST_F(AnimatorTest, UnknownNamesReadAsZeroAndASetCreatesThemWithTheSettersType) {
    // These reads come before any set, while the list is empty, so a lookup that added the name it
    // missed would be caught below.
    EXPECT_EQ(anim.GetFloat("Nope"), 0.0f);
    EXPECT_EQ(anim.GetInteger("Nope"), 0);
    EXPECT_FALSE(anim.GetBool("Nope"));
    EXPECT_FALSE(anim.GetTrigger("Nope"));
    EXPECT_FALSE(anim.ConsumeTrigger("Nope"));
    anim.ResetTrigger("Nope");
    EXPECT_TRUE(anim.Parameters().empty());  // reading and resetting create nothing

    struct Case {
        const char* name;
        // A plain function pointer: the lambdas below capture nothing and get the animator and the
        // name as arguments.
        void (*set)(Animator&, const char*);
        AnimatorParameterType type;
    };
    const Case cases[] = {
        {"f", [](Animator& a, const char* n) { a.SetFloat(n, 1.5f); }, AnimatorParameterType::Float},
        {"i", [](Animator& a, const char* n) { a.SetInteger(n, 2); }, AnimatorParameterType::Int},
        {"b", [](Animator& a, const char* n) { a.SetBool(n, true); }, AnimatorParameterType::Bool},
        {"t", [](Animator& a, const char* n) { a.SetTrigger(n); }, AnimatorParameterType::Trigger},
    };
    for (const Case& c : cases) {
        c.set(anim, c.name);
        const AnimatorParameter* p = anim.Find(c.name);
        // Ends the test on a missing parameter, since the next check reads through p.
        ASSERT_NE(p, nullptr) << c.name;
        EXPECT_EQ(p->type, c.type) << c.name;
    }
}

TEST_F(AnimatorTest, ATypeMismatchConvertsAndKeepsTheDeclaredType) {
    // Declared first, so that the setters below meet an existing type instead of creating a
    // parameter of their own.
    anim.SetParameters({{"Speed", AnimatorParameterType::Float}, {"StackCount", AnimatorParameterType::Int},
                       {"Dead", AnimatorParameterType::Bool}});
    anim.SetInteger("Speed", 2);
    // Rounded to 3, where cutting off the fraction would give 2. The 3 then reads as 3.0 through
    // the float getter and as true through the bool getter.
    anim.SetFloat("StackCount", 2.6f);
    // 0.3 counts as true because it is not zero; rounding it to an integer first would lose it. It
    // reads back as 1, not as 0.3.
    anim.SetFloat("Dead", 0.3f);
    EXPECT_EQ(anim.Find("Speed")->type, AnimatorParameterType::Float);
    EXPECT_EQ(anim.GetFloat("Speed"), 2.0f);
    EXPECT_EQ(anim.GetInteger("StackCount"), 3);
    EXPECT_EQ(anim.GetFloat("StackCount"), 3.0f);
    EXPECT_TRUE(anim.GetBool("Dead"));
    EXPECT_EQ(anim.GetFloat("Dead"), 1.0f);
    EXPECT_TRUE(anim.GetBool("StackCount"));
}

TEST_F(AnimatorTest, ATriggerStaysSetAcrossFramesUntilARigConsumesIt) {
    anim.SetTrigger("Ninja");
    // Nothing consumes the trigger during these frames, so one that was cleared at the end of a
    // frame would fail the next check.
    world.StepFrames(3);
    EXPECT_TRUE(anim.GetTrigger("Ninja"));
    EXPECT_TRUE(anim.GetTrigger("Ninja"));  // reading leaves it set
    EXPECT_TRUE(anim.ConsumeTrigger("Ninja"));
    EXPECT_FALSE(anim.ConsumeTrigger("Ninja"));
    EXPECT_FALSE(anim.GetTrigger("Ninja"));

    // Set twice before a rig looks: seen once.
    anim.SetTrigger("jump");
    anim.SetTrigger("jump");
    EXPECT_TRUE(anim.ConsumeTrigger("jump"));
    EXPECT_FALSE(anim.ConsumeTrigger("jump"));

    // A reset before anything consumes the trigger withdraws it.
    anim.SetTrigger("Grounded");
    anim.ResetTrigger("Grounded");
    EXPECT_FALSE(anim.ConsumeTrigger("Grounded"));
}

// Readers skip an Animator whose stamps they saw before, so every change of a value must move
// Revision, and reads and writes of the same value need not.
TEST_F(AnimatorTest, RevisionMovesExactlyWhenAValueChanges) {
    struct Case {
        const char* op;
        std::function<void()> apply;
        bool moves;
    };
    // The cases run in order on one animator, each from the state the last one left, so they
    // cannot be reordered. A new bool set to false counts as a change though a missing name also
    // reads false, and replacing the list with an equal copy counts too.
    const Case cases[] = {
        {"a float added", [&] { anim.SetFloat("Speed", 0.5f); }, true},
        {"the same float", [&] { anim.SetFloat("Speed", 0.5f); }, false},
        {"another float", [&] { anim.SetFloat("Speed", 0.25f); }, true},
        {"a bool added, false", [&] { anim.SetBool("Dead", false); }, true},
        {"the same bool", [&] { anim.SetBool("Dead", false); }, false},
        {"the bool flipped", [&] { anim.SetBool("Dead", true); }, true},
        {"an int set through a float", [&] { anim.SetInteger("Speed", 3); }, true},
        {"a trigger set", [&] { anim.SetTrigger("jump"); }, true},
        {"set again", [&] { anim.SetTrigger("jump"); }, false},
        {"reads", [&] { (void)anim.GetFloat("Speed"), (void)anim.GetTrigger("jump"), (void)anim.GetBool("Dead"); }, false},
        {"consumed", [&] { anim.ConsumeTrigger("jump"); }, true},
        {"consumed when clear", [&] { anim.ConsumeTrigger("jump"); }, false},
        {"reset when clear", [&] { anim.ResetTrigger("jump"); }, false},
        {"the list replaced", [&] { anim.SetParameters(std::vector<AnimatorParameter>(anim.Parameters())); }, true},
    };
    for (const Case& c : cases) {
        // Only whether the number differs is checked, not by how much, so one change may move it
        // several steps.
        const uint32_t before = anim.Revision();
        c.apply();
        EXPECT_EQ(anim.Revision() != before, c.moves) << c.op;
    }
}

TEST_F(AnimatorTest, ConsumingABoolReadsItWithoutClearingIt) {
    anim.SetBool("Dead", true);
    // The value is reported as with a trigger, but a lasting state like this one must not be lost
    // because something read it that way.
    EXPECT_TRUE(anim.ConsumeTrigger("Dead"));
    EXPECT_TRUE(anim.GetBool("Dead"));
}

TEST_F(AnimatorTest, ReflectedDefaultsReachCopiesAndStayIndependent) {
    auto& prefab = world.CreateGameObject("Prefab");
    prefab.SetActive(false);
    auto& a = prefab.AddComponent<Animator>();
    a.speed = 1.5f;
    // The values after the type are the float, the integer and the bool in that order, so the 4
    // and the true need zeros before them.
    a.SetParameters({{"Speed", AnimatorParameterType::Float, 0.25f},
                    {"StackCount", AnimatorParameterType::Int, 0, 4},
                    {"Tpos", AnimatorParameterType::Bool, 0, 0, true}});
    auto& copyObject = world.Instantiate(prefab, forge::Vector3(0), forge::IdentityRotation());
    auto* copy = copyObject.GetComponent<Animator>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->speed, 1.5f);
    EXPECT_EQ(copy->GetFloat("Speed"), 0.25f);
    EXPECT_EQ(copy->GetInteger("StackCount"), 4);
    EXPECT_TRUE(copy->GetBool("Tpos"));
    // The prefab must still read 0.25 after this, which shows that the copy has a list of its own.
    copy->SetFloat("Speed", 1);
    EXPECT_EQ(a.GetFloat("Speed"), 0.25f);
}

// Records the names of float and list fields, and the methods, in the order reflection reports
// them. A field of another kind is not recorded, so the test's field list would not reveal it.
class Collect : public forge::EmptyFieldVisitor {
public:
    std::vector<std::string> fields;
    std::vector<forge::MethodBinding> methods;
    void Float(const char* name, float&) override { fields.push_back(name); }
    void List(const char* name, const forge::ListAccess&) override { fields.push_back(name); }
    void Method(const forge::MethodBinding& b) override { methods.push_back(b); }
};

TEST_F(AnimatorTest, IsKnownToDataAndEventListsCanFireTriggers) {
    const forge::ComponentType* type = forge::ComponentRegistry::Get().Find("Animator");
    ASSERT_NE(type, nullptr);
    Collect c;
    type->reflect(anim, c);
    // Order counts as well as names, so moving, renaming or adding a reflected float or list field
    // fails here.
    EXPECT_EQ(c.fields, (std::vector<std::string>{"speed", "parameters"}));
    // Ends the test on a wrong count, because the lines below index both methods.
    ASSERT_EQ(c.methods.size(), 2u);
    EXPECT_STREQ(c.methods[0].name, "SetTrigger");
    EXPECT_EQ(c.methods[0].argKind, forge::MethodArgKind::String);
    c.methods[0].call(anim, forge::MethodArg{std::string("Play")});
    EXPECT_TRUE(anim.GetTrigger("Play"));
    // The second method is checked by its effect alone: given the same name, it clears the trigger
    // that the first one set.
    c.methods[1].call(anim, forge::MethodArg{std::string("Play")});
    EXPECT_FALSE(anim.GetTrigger("Play"));
}

}  // namespace

namespace {

// Names are compared a word at a time from both ends; every length, and a difference at every
// place of it, must still tell names apart, including names that are prefixes of each other.
TEST(AnimatorNameTest, EveryLengthAndEveryDifferingLetterIsSeen) {
    const std::string full = "Y Direction of the squad";  // longer than the word-wise lengths
    // Runs from 0 to 24 with both ends included, so the empty name and the full one are tried too.
    for (size_t n = 0; n <= full.size(); ++n) {
        const std::string name = full.substr(0, n);
        // The copy is a separate string, so equality has to come from the letters and not from
        // shared storage.
        EXPECT_TRUE(Animator::SameName(name, std::string(name))) << n;
        // At n = 24 a request for 25 letters would be cut to the same 24, and the two names would
        // be equal.
        if (n < full.size()) {
            EXPECT_FALSE(Animator::SameName(name, full.substr(0, n + 1))) << n;
        }
        // n is unsigned: at 0, n - 1 would wrap to a huge count and give the full string, not a
        // shorter one.
        if (n > 0) {
            EXPECT_FALSE(Animator::SameName(name, full.substr(0, n - 1))) << n;
        }
        for (size_t i = 0; i < n; ++i) {
            std::string other = name;
            // Flips one bit and keeps the length: 'Y' (0x59) becomes 'y' (0x79), and a space
            // becomes a zero byte. Names that differ only in case, or that hold a zero byte, must
            // be told apart too.
            other[i] ^= 0x20;
            EXPECT_FALSE(Animator::SameName(name, other)) << n << " differing at " << i;
        }
    }
}

}  // namespace
