#include <gtest/gtest.h>

#include "engine/core/World.h"

namespace {

struct Shape : forge::Component {};
struct Box : Shape {};
struct Ball : Shape {};
struct Label : forge::Component {};
// Not a component: found by a cast across the hierarchy.
struct Tagged {
    virtual ~Tagged() = default;
};
struct TaggedBox : Box, Tagged {};

// Answers are kept per pair of classes; asking in a different order, or for a base after a
// derived class, must not change what is found.
TEST(GetComponent, FindsTheFirstComponentOfTheClassOrOfOneDerivedFromIt) {
    forge::World w;
    forge::GameObject& g = w.CreateGameObject("g");
    Label& label = g.AddComponent<Label>();
    Box& box = g.AddComponent<Box>();
    Ball& ball = g.AddComponent<Ball>();
    TaggedBox& tagged = g.AddComponent<TaggedBox>();
    forge::GameObject& plain = w.CreateGameObject("plain");

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(g.GetComponent<Ball>(), &ball);
        EXPECT_EQ(g.GetComponent<Shape>(), &box);
        EXPECT_EQ(g.GetComponent<Box>(), &box);
        EXPECT_EQ(g.GetComponent<Label>(), &label);
        EXPECT_EQ(g.GetComponent<TaggedBox>(), &tagged);
        EXPECT_EQ(g.GetComponent<forge::Transform>(), &g.transform());
        EXPECT_EQ(g.GetComponent<forge::Component>(), &g.transform());
        EXPECT_EQ(g.GetComponent<Tagged>(), static_cast<Tagged*>(&tagged));
        EXPECT_EQ(plain.GetComponent<Shape>(), nullptr);
        EXPECT_EQ(plain.GetComponent<Label>(), nullptr);
        EXPECT_EQ(g.GetComponents<Shape>(), (std::vector<Shape*>{&box, &ball, &tagged}));
        EXPECT_EQ(g.GetComponents<Box>(), (std::vector<Box*>{&box, &tagged}));
        EXPECT_EQ(g.GetComponents<forge::Component>().size(), 5u);
    }
}

}  // namespace
