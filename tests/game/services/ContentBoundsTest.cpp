// Counts, sizes and durations in content are bounded when the file loads: one integer must not
// be able to take all the memory (a pool or a row of copies), loop for ever (a spawner) or
// break the tween step (a duration no step can be divided by).
#include <gtest/gtest.h>

#include <string>

#include "engine/data/Content.h"
#include "engine/data/ContentDir.h"
#include "engine/core/World.h"

using datatest::ContentDir;

namespace {

// One row of the table: a content file and the exact error that loading it must give. The label
// becomes part of the test's name, so it has to be unique in the table and hold only letters,
// digits and underscores, as GoogleTest requires.
struct BoundCase {
    std::string label;
    std::string file;     // levels/bad.json
    std::string message;  // after "<folder>/levels/bad.json: "; empty when the file is good
};
// GoogleTest finds this by argument-dependent lookup, so a failing row is shown by its label
// instead of as a dump of the struct's bytes.
void PrintTo(const BoundCase& c, std::ostream* out) { *out << c.label; }

// Puts the pool records, separated by commas, into a file with one component, which is why the
// expected paths start at /components/0/Pools.
std::string Pooler(const std::string& pools) {
    return R"({"components": [{"type": "ObjectPooler", "Pools": [)" + pools + "]}]}";
}
// The fields are pasted in after the type's comma, so they must be at least one complete JSON
// member with no comma at the end.
std::string Tween(const std::string& fields) {
    return R"({"components": [{"type": "TweenAnimation", )" + fields + "}]}";
}

// The expected count limits follow from the budget of 100000 objects. The file's own root takes
// one, leaving 99999 copies of a one-object template. For the template of 50 objects, 99999 / 50
// rounds down to 1999, so 2001 fails and 1990 passes. Pools draw on the same budget: after 60000
// copies in the first pool, the second may have 39999. Changing the budget or the size of a
// template means working these messages out again.
std::vector<BoundCase> Cases() {
    std::string many;
    // One element more than a list may have. The first is added without a comma, since JSON allows
    // none before it. The records are empty, yet the expected error is about the length of the
    // list alone.
    for (int i = 0; i < 100001; ++i) many += i ? ",{}" : "{}";
    return {
        {"SoundSources", R"({"components": [{"type": "AudioSystem", "SrsCount": 2147483647}]})",
         "/components/0/SrsCount: expected an integer from 0 to 64, got 2147483647"},
        {"NegativeSoundSources", R"({"components": [{"type": "AudioSystem", "SrsCount": -1}]})",
         "/components/0/SrsCount: expected an integer from 0 to 64, got -1"},
        {"PoolOfAllTheMemory", Pooler(R"({"tag": "Coin", "Template": "prefabs/one.json", "size": 2147483647})"),
         "/components/0/Pools/0/size: expected a count from 0 to 99999, got 2147483647: 2147483647 copies of 1 "
         "object(s) would pass the budget of 100000 objects for one file with its nested prefabs and the copies its "
         "counts ask for"},
        {"PoolOfABigTemplate", Pooler(R"({"tag": "Squad", "Template": "prefabs/fifty.json", "size": 2001})"),
         "/components/0/Pools/0/size: expected a count from 0 to 1999, got 2001: 2001 copies of 50 object(s) would "
         "pass the budget of 100000 objects for one file with its nested prefabs and the copies its counts ask for"},
        {"PoolsTogether",
         Pooler(R"({"tag": "A", "Template": "prefabs/one.json", "size": 60000},
                   {"tag": "B", "Template": "prefabs/one.json", "size": 60000})"),
         "/components/0/Pools/1/size: expected a count from 0 to 39999, got 60000: 60000 copies of 1 object(s) would "
         "pass the budget of 100000 objects for one file with its nested prefabs and the copies its counts ask for"},
        {"SpawnerThatNeverEnds", R"({"components": [{"type": "DemoSpawner", "Prefab": "prefabs/one.json", "Count": 2147483647}]})",
         "/components/0/Count: expected a count from 0 to 99999, got 2147483647: 2147483647 copies of 1 object(s) "
         "would pass the budget of 100000 objects for one file with its nested prefabs and the copies its counts ask "
         "for"},
        {"EnemySquadOfAllTheMemory", R"({"components": [{"type": "EnemyManager", "InitialNumberOfSoldiers": 2147483647}]})",
         "/components/0/InitialNumberOfSoldiers: expected an integer from 0 to 10000, got 2147483647"},
        {"ChainOfAllTheMemory",
         R"({"components": [{"type": "PlayerScript", "bodyPart": "prefabs/fifty.json", "InitialCount": 2147483647}]})",
         "/components/0/InitialCount: expected a count from 0 to 1999, got 2147483647: 2147483647 copies of 50 "
         "object(s) would pass the budget of 100000 objects for one file with its nested prefabs and the copies its "
         "counts ask for"},
        {"LongList", Pooler(many), "/components/0/Pools: a list of 100001 elements; lists may have at most 100000"},
        {"DenormalDuration", Tween(R"("duration": 1e-45)"),
         "/components/0/duration: expected a number from 0 to 86400, and 0 or at least 0.0001 in size, got 1e-45"},
        {"NegativeDelay", Tween(R"("delay": -1)"), "/components/0/delay: expected a number from 0 to 86400, got -1"},
        {"LoopsBelowForever", Tween(R"("loops": -2)"),
         "/components/0/loops: expected an integer from -1 to 2147483647, got -2"},
        // Values within the bounds load as before.
        {"Fine",
         R"({"components": [{"type": "AudioSystem", "SrsCount": 64},
                            {"type": "ObjectPooler", "Pools": [{"tag": "Squad", "Template": "prefabs/fifty.json", "size": 1990}]},
                            {"type": "TweenAnimation", "duration": 0.001, "delay": 0, "loops": -1}]})",
         ""},
        {"ZeroDuration", Tween(R"("duration": 0)"), ""},
    };
}

class ContentBounds : public ::testing::TestWithParam<BoundCase> {};

// Each row gets its own folder with both templates, whether it uses them or not, so a row differs
// from the others only in its level file.
TEST_P(ContentBounds, AreCheckedWhenTheFileLoads) {
    const BoundCase& c = GetParam();
    ContentDir dir;
    dir.Write("prefabs/one.json", "{}");
    std::string fifty = R"({"children": [)";
    // 49 empty children and the root object make the 50 objects that the messages count.
    for (int i = 0; i < 49; ++i) fifty += i ? ", {}" : "{}";
    dir.Write("prefabs/fifty.json", fifty + "]}");
    dir.Write("levels/bad.json", c.file);
    forge::World world;
    forge::Content content(dir.root);
    std::string error = content.Check("levels/bad.json");
    // The whole text is compared, so a row pins the path to the faulty value and the stated range
    // as well as the refusal. A good file must give an empty string.
    EXPECT_EQ(error, c.message.empty() ? "" : dir.Shown("levels/bad.json") + ": " + c.message);
}

// Cases() is called when the tests are registered, not once for each test, and the lambda names
// each test after its row's label.
INSTANTIATE_TEST_SUITE_P(Table, ContentBounds, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<BoundCase>& info) { return info.param.label; });

}  // namespace
