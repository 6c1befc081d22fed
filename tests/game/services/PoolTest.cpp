#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>

#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "game/services/ObjectPooler.h"
#include "tests/support/TempContentDir.h"

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// Counts heap allocations while a test asks for it, to show that a hand-out makes none.
namespace {
std::atomic<bool> countAllocations{false};
std::atomic<long> allocations{0};
}  // namespace
void* operator new(std::size_t n) {
    if (countAllocations) ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (countAllocations) ++allocations;
    return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace pooltest {
// A pooled copy that, like the reaction icons, appends pools of its own when it is made: each
// append may move the pool list while the pool manager is still filling one of its pools.
class PoolAppendingCopy : public forge::Component {
public:
    static inline int appendsPerCopy = 0;
    void Awake() override {
        for (int i = 0; i < appendsPerCopy; ++i) {
            game::Pool extra;
            extra.tag = "extra" + std::to_string(game::ObjectPooler::Instance->Pools.size());
            game::ObjectPooler::Instance->Pools.push_back(extra);
        }
    }
};
FORGE_COMPONENT(PoolAppendingCopy);
}  // namespace pooltest

using game::Expansion;
using game::ObjectPooler;
using game::Pool;

namespace {

class Pools : public ::testing::Test {
protected:
    void SetUp() override {
        folder.Write("bill.json", R"({"name": "Bill", "children": [{"name": "Face"}]})");
        folder.Write("appender.json", R"({"name": "Appender", "components": [{"type": "PoolAppendingCopy"}]})");
        content = std::make_unique<forge::Content>(folder.Path());
    }
    void TearDown() override { content.reset(); }
    Pool MakePool(std::string tag, int size, Expansion expansion = Expansion::None,
                  game::StartingTime when = game::StartingTime::OnCreate, const std::string& file = "bill.json") {
        Pool p;
        p.tag = std::move(tag);
        auto t = content->LoadTemplate(file);
        EXPECT_TRUE(t) << t.error;
        p.Template = forge::PrefabRef(t.value);
        p.size = size;
        p.expansion = expansion;
        p.StartT = when;
        return p;
    }
    ObjectPooler& MakePooler(std::vector<Pool> pools) {
        forge::GameObject& g = world.CreateGameObject("Pooler");
        g.SetActive(false);
        auto& pooler = g.AddComponent<ObjectPooler>();
        pooler.Pools = std::move(pools);
        g.SetActive(true);
        return pooler;
    }

    forge::World world;
    forge::test::TempContentDir folder{"tapforge-pool"};
    std::unique_ptr<forge::Content> content;
};

TEST_F(Pools, WithoutExpansionTheOldestCopyIsReusedAndMoved) {
    ObjectPooler& pooler = MakePooler({MakePool("Money", 3)});
    std::vector<forge::GameObject*> got;
    for (int i = 0; i < 4; ++i) got.push_back(pooler.Instantiat("Money", {float(i), 0, 0}));
    EXPECT_EQ(got[3], got[0]);
    EXPECT_EQ(got[0]->transform().position(), forge::Vector3(3, 0, 0));
    EXPECT_EQ(pooler.CopiesOf("Money").size(), 3u);
    EXPECT_EQ(got[1]->name, "Bill1");
}

// Requests that change tag from one to the next, with the short forms and the full one mixed,
// each take the next copy of their own tag's queue.
TEST_F(Pools, RequestsThatAlternateTagsTakeFromTheirOwnQueues) {
    ObjectPooler& pooler = MakePooler({MakePool("Money", 2), MakePool("Splash", 3)});
    const auto money = pooler.CopiesOf("Money"), splash = pooler.CopiesOf("Splash");
    const struct {
        const char* tag;
        bool full;
        forge::GameObject* expected;
    } requests[] = {{"Money", true, money[0].Get()},   {"Splash", false, splash[0].Get()},
                    {"Splash", true, splash[1].Get()}, {"Money", false, money[1].Get()},
                    {"Nope", true, nullptr},           {"Money", true, money[0].Get()},
                    {"Splash", false, splash[2].Get()}};
    for (const auto& r : requests) {
        forge::GameObject* got = r.full ? pooler.Instantiat(r.tag, {0, 0, 0}, forge::IdentityRotation(), nullptr)
                                        : pooler.Instantiat(r.tag, {0, 0, 0});
        EXPECT_EQ(got, r.expected) << r.tag;
    }
}

TEST_F(Pools, AnExpandingPoolGrowsWhenItsNextCopyIsBusy) {
    ObjectPooler& pooler = MakePooler({MakePool("Soldier", 3, Expansion::Expand)});
    std::vector<forge::GameObject*> got;
    for (int i = 0; i < 4; ++i) got.push_back(pooler.Instantiat("Soldier", {float(i), 0, 0}));
    EXPECT_NE(got[3], got[0]);
    EXPECT_EQ(got[3]->name, "Bill0") << "a grown copy is made with index 0";
    EXPECT_EQ(got[0]->transform().position(), forge::Vector3(0, 0, 0)) << "the first copy is not disturbed";
    // Every copy stays in the queue exactly once, the busy one included.
    auto copies = pooler.CopiesOf("Soldier");
    EXPECT_EQ(copies.size(), 4u);
    // Released copies are reused before the pool grows again.
    for (auto* g : got) g->SetActive(false);
    forge::GameObject* next = pooler.Instantiat("Soldier", {9, 0, 0});
    EXPECT_EQ(pooler.CopiesOf("Soldier").size(), 4u);
    EXPECT_TRUE(next == got[1]);
}

TEST_F(Pools, AutoHoldersAndCopyNames) {
    Pool p = MakePool("Money", 30);
    p.parentType = game::ParentType::Auto;
    ObjectPooler& pooler = MakePooler({p});
    forge::GameObject* holder = world.Find("Money Holder [30]");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->transform().position(), forge::Vector3(0));
    EXPECT_EQ(holder->transform().childCount(), 30u);
    EXPECT_EQ(holder->transform().GetChild(0).gameObject().name, "Bill0");
    EXPECT_EQ(holder->transform().GetChild(29).gameObject().name, "Bill29");
    EXPECT_FALSE(holder->transform().GetChild(5).gameObject().activeSelf());
    EXPECT_EQ(pooler.Pools[0].Parent.Get(), &holder->transform());
}

TEST_F(Pools, CopiesWithoutAParentLiveUnderThePoolManager) {
    ObjectPooler& pooler = MakePooler({MakePool("Bullet", 2)});
    EXPECT_EQ(pooler.transform().childCount(), 2u);
    forge::GameObject& parent = world.CreateGameObject("Squad");
    parent.transform().SetPosition({5, 0, 5});
    // Tag and parent only: at the world origin, not at the parent's place.
    forge::GameObject* g = pooler.Instantiat("Bullet", &parent.transform());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->transform().parent(), &parent.transform());
    EXPECT_EQ(g->transform().position(), forge::Vector3(0));
    EXPECT_EQ(g->transform().localPosition(), forge::Vector3(-5, 0, -5));
    // Tag and position: under the pool manager again.
    forge::GameObject* h = pooler.Instantiat("Bullet", {1, 2, 3}, forge::FromEuler({0, 90, 0}));
    EXPECT_EQ(h->transform().parent(), &pooler.transform());
    EXPECT_LT(forge::Angle(h->transform().rotation(), forge::FromEuler({0, 90, 0})), 0.01f);
}

TEST_F(Pools, MissingTagsAndStartUpPools) {
    struct LateAsker : forge::Component {
        forge::GameObject* got = reinterpret_cast<forge::GameObject*>(1);
        void Start() override { got = ObjectPooler::Instance->Instantiat("Splash", {0, 0, 0}); }
    };
    ObjectPooler& pooler = MakePooler({MakePool("Explosion", 1, Expansion::None, game::StartingTime::OnFirstFrame),
                                       MakePool("Splash", 1, Expansion::None, game::StartingTime::OnFirstFrame)});
    auto& asker = world.CreateGameObject("asker").AddComponent<LateAsker>();
    EXPECT_FALSE(pooler.HasPool("Explosion"));
    world.Step();
    // The start-up routine filled the first pool on this frame; the second waits a frame.
    EXPECT_TRUE(pooler.HasPool("Explosion"));
    EXPECT_EQ(asker.got, nullptr);
    EXPECT_EQ(world.Logs().Count("Pool With tage Splash doen't exist"), 1u);
    world.Step();
    EXPECT_TRUE(pooler.HasPool("Splash"));

    EXPECT_EQ(pooler.Instantiat("Nope", {0, 0, 0}, forge::IdentityRotation(), nullptr), nullptr);
    EXPECT_EQ(pooler.Instantiat("Nope", &pooler.transform()), nullptr);
    EXPECT_EQ(world.Logs().Count("Pool With tage Nope doen't exist"), 2u) << "once per request";
    EXPECT_EQ(pooler.InstantiatUI("Nope", {0, 0, 0}), nullptr);
    EXPECT_EQ(world.Logs().Count("Pool With tage Nope doen't exist"), 2u) << "the screen form is silent";
}

TEST_F(Pools, PoolsAppendedFromCodeBeforeTheFirstFrameAreFilled) {
    struct Appender : forge::Component {
        Pool pool;
        void Awake() override { ObjectPooler::Instance->Pools.push_back(pool); }
    };
    MakePooler({});
    auto& a = world.CreateGameObject("emoji").AddComponent<Appender>();
    (void)a;
    // Appended in Awake above; set the record now that the component exists.
    ObjectPooler::Instance->Pools.back() = MakePool("smile_Emo", 2, Expansion::None, game::StartingTime::OnFirstFrame);
    world.StepFrames(2);
    EXPECT_TRUE(ObjectPooler::Instance->HasPool("smile_Emo"));
}

// Every copy of the pool being filled appends pools, so the list is moved under the fill (the
// sanitizer build reads freed memory here if the pool manager holds on to a pool's address),
// on the start-up fill, the first-frame fill and an expanding pool's extra copy alike.
TEST_F(Pools, CopiesThatAppendPoolsWhileTheyAreMadeLeaveThePoolWhole) {
    pooltest::PoolAppendingCopy::appendsPerCopy = 4;
    ObjectPooler& pooler =
        MakePooler({MakePool("Fans", 3, Expansion::Expand, game::StartingTime::OnCreate, "appender.json"),
                    MakePool("Late", 2, Expansion::None, game::StartingTime::OnFirstFrame, "appender.json")});
    EXPECT_EQ(pooler.CopiesOf("Fans").size(), 3u);
    EXPECT_EQ(pooler.Pools.size(), 2u + 3u * 4u);
    EXPECT_EQ(pooler.Pools[0].tag, "Fans");
    EXPECT_EQ(pooler.Pools[0].PoolIndex, 0);
    for (auto& copy : pooler.CopiesOf("Fans")) EXPECT_EQ(copy->transform().parent(), &pooler.transform());

    world.Step();
    EXPECT_EQ(pooler.CopiesOf("Late").size(), 2u);
    EXPECT_EQ(pooler.Pools.size(), 2u + 5u * 4u);

    // All three copies are out, so the expanding pool makes a fourth, which appends too.
    for (int i = 0; i < 3; ++i) pooler.Instantiat("Fans", {0, 0, 0});
    forge::GameObject* fourth = pooler.Instantiat("Fans", {1, 0, 0});
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(pooler.CopiesOf("Fans").size(), 4u);
    EXPECT_EQ(pooler.Pools.size(), 2u + 6u * 4u);
    EXPECT_TRUE(fourth->activeSelf());
    pooltest::PoolAppendingCopy::appendsPerCopy = 0;
}

TEST_F(Pools, DestroyedCopiesAndRepeatedTags) {
    ObjectPooler& pooler = MakePooler({MakePool("Money", 2), MakePool("Money", 5)});
    EXPECT_EQ(pooler.CopiesOf("Money").size(), 2u) << "the first pool with a tag is the one used";
    EXPECT_EQ(world.Logs().LinesAtLeast(forge::LogLevel::Error).size(), 1u);

    auto copies = pooler.CopiesOf("Money");
    world.Destroy(*copies[0].Get());
    world.Step();
    forge::GameObject* g = pooler.Instantiat("Money", {1, 0, 0});
    EXPECT_EQ(g, copies[1].Get()) << "a destroyed copy is skipped";
    world.Destroy(*copies[1].Get());
    world.Step();
    forge::GameObject* h = pooler.Instantiat("Money", {2, 0, 0});
    ASSERT_NE(h, nullptr) << "an emptied pool makes a new copy rather than fail";
    EXPECT_EQ(h->name, "Bill0");
}

TEST_F(Pools, AHandOutAllocatesNothing) {
    ObjectPooler& pooler = MakePooler({MakePool("Bullet", 8)});
    forge::GameObject& parent = world.CreateGameObject("p");
    // One round to warm up first-use state (the parent's list of children grows once).
    for (int i = 0; i < 8; ++i) pooler.Instantiat("Bullet", {0, 0, 0}, forge::IdentityRotation(), &parent.transform());
    allocations = 0;
    countAllocations = true;
    for (int i = 0; i < 100; ++i) pooler.Instantiat("Bullet", {float(i), 0, 0}, forge::IdentityRotation(), &parent.transform());
    countAllocations = false;
    EXPECT_EQ(allocations.load(), 0);
}

}  // namespace
