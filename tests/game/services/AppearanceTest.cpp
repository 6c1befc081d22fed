// Outfits, palettes and effect tints.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/services/ClothingScript.h"
#include "game/services/EffectColor.h"
#include "game/services/GameColorPalette.h"

namespace {

using forge::Color;
using forge::GameObject;
using game::ClothingScript;

// A character with three outfits; each has its own top, bottom and hair, and all share one body.
class Outfits : public ::testing::Test {
protected:
    void SetUp() override { character = &Build("Soldier"); }

    // Assembled while inactive and switched on last, so the enable step finds all three outfits in
    // place. With `active` false the caller can still set the dressing options before enabling.
    GameObject& Build(const std::string& name, bool active = true) {
        GameObject& root = world.CreateGameObject(name);
        root.SetActive(false);
        GameObject& body = world.CreateGameObject("body", &root.transform());
        auto& clothing = root.AddComponent<ClothingScript>();
        for (int i = 0; i < 3; ++i) {
            auto part = [&](const char* kind) -> GameObject& {
                return world.CreateGameObject(kind + std::to_string(i), &root.transform());
            };
            GameObject& top = part("top");
            GameObject& bottom = part("bottom");
            GameObject& hair = part("hair");
            game::Cloth cloth;
            // The shared body is listed in every outfit's Pieces but in none of Top, Bottom or
            // Hair, so borrowing a part from another outfit never concerns it.
            cloth.Pieces = {&body, &top, &bottom, &hair};
            cloth.Top = {&top};
            cloth.Bottom = {&bottom};
            cloth.Hair = {&hair};
            clothing._Cloths.push_back(cloth);
        }
        root.SetActive(active);
        return root;
    }

    ClothingScript& Clothing(GameObject& g) { return *g.GetComponent<ClothingScript>(); }
    ClothingScript& Clothing() { return Clothing(*character); }

    // The names of the parts switched on.
    std::set<std::string> Worn(GameObject& g) {
        // Reads the children's own switches, not the state inherited from the root, so the answer
        // is the same while the character is inactive.
        std::set<std::string> on;
        for (forge::Transform* child : g.transform().Children())
            if (child->gameObject().activeSelf()) on.insert(child->gameObject().name);
        return on;
    }
    std::set<std::string> Worn() { return Worn(*character); }

    forge::World world;
    GameObject* character = nullptr;
};

// The rows run in order on one character, and each starts from what the row before left on. The
// row where the same outfit hands back its borrowed parts needs the {0, 2} row directly before it,
// so moving rows changes what they test.
TEST_F(Outfits, SetClothWearsOneOutfitAndBorrowsFromTheNextOnRequest) {
    struct Case {
        // `fromNext` sets how much comes from the following outfit: 1 borrows the hair, 2 or more
        // the hair and the bottom, 0 or less nothing. SetCloth(1, 7) therefore wears top1 with
        // bottom2 and hair2.
        int index, fromNext;
        std::set<std::string> worn;
        int current;
        const char* log;  // null for none
    };
    // With three outfits, index 4 becomes 1, 3 becomes 0 and -1 becomes 2; `current` is the index
    // after wrapping.
    std::vector<Case> cases = {
        {0, 0, {"body", "top0", "bottom0", "hair0"}, 0, nullptr},
        {4, 0, {"body", "top1", "bottom1", "hair1"}, 1, nullptr},  // taken round the three
        {2, 2, {"body", "top2", "bottom2", "hair2"}, 2, nullptr},  // the last outfit lends nothing
        {0, 1, {"body", "top0", "bottom0", "hair1"}, 0, "Set Different Clothing 1"},
        {0, 2, {"body", "top0", "bottom1", "hair1"}, 0, "Set Different Clothing 2"},
        {0, 0, {"body", "top0", "bottom0", "hair0"}, 0, nullptr},  // the same outfit hands back what it borrowed
        {1, 7, {"body", "top1", "bottom2", "hair2"}, 1, "Set Different Clothing 7"},
        {3, -1, {"body", "top0", "bottom0", "hair0"}, 0, nullptr},
        {-1, 0, {"body", "top2", "bottom2", "hair2"}, 2, nullptr},  // negative indexes wrap too
        {2, 0, {"body", "top2", "bottom2", "hair2"}, 2, nullptr},   // worn again as it is
        {2, 1, {"body", "top2", "bottom2", "hair2"}, 2, nullptr},
        {1, 0, {"body", "top1", "bottom1", "hair1"}, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "SetCloth(" << c.index << ", " << c.fromNext << ")");
        // Cleared for each row so that the log check sees only the line this call wrote.
        world.Logs().Clear();
        Clothing().SetCloth(c.index, c.fromNext);
        EXPECT_EQ(Worn(), c.worn);
        EXPECT_EQ(Clothing().CurrenIndex, c.current);
        // A borrow is logged with the number as it was passed, 7 included, while a request on the
        // last outfit lends nothing and logs nothing.
        if (c.log)
            EXPECT_EQ(world.Logs().Lines(), std::vector<std::string>{c.log});
        else
            EXPECT_TRUE(world.Logs().Lines().empty());
    }
}

TEST_F(Outfits, WithoutPartsItSaysSoAndChangesNothing) {
    struct Case {
        const char* what;
        std::vector<game::Cloth> cloths;
    };
    game::Cloth empty;
    game::Cloth gone;
    GameObject& doomed = world.CreateGameObject("doomed");
    gone.Pieces = {&doomed};
    // Destroyed and stepped before the clothing uses it, so `gone` lists a piece that no longer
    // exists, which is a different case from an empty list.
    world.Destroy(doomed);
    world.Step();
    for (const Case& c : std::vector<Case>{{"no outfits", {}}, {"outfits without pieces", {empty, empty}},
                                           {"pieces all gone", {gone}}}) {
        SCOPED_TRACE(c.what);
        GameObject& g = world.CreateGameObject("Bare");
        auto& clothing = g.AddComponent<ClothingScript>();
        clothing._Cloths = c.cloths;
        world.Logs().Clear();
        // Index 1 would be in range for the two empty outfits, so CurrenIndex staying 0 shows that
        // the call gives up before recording the new index.
        clothing.SetCloth(1, 2);
        EXPECT_EQ(world.Logs().Lines(), std::vector<std::string>{"No Cloths Avielable"});
        EXPECT_EQ(clothing.CurrenIndex, 0);
    }
}

// The ten parts of the first check are the one shared body plus a top, a bottom and a hair for
// each of the three outfits.
TEST_F(Outfits, DressesOnEnableOnlyWhenAsked) {
    // Not asked: every part keeps the state it had.
    EXPECT_EQ(Worn().size(), 10u);

    // Built inactive because the options are read on enabling; set afterwards, they would come too
    // late for the first dressing.
    GameObject& fixed = Build("Fixed", false);
    Clothing(fixed).SetInitClothIndex = true;
    Clothing(fixed).InitClothIndex = 2;
    fixed.SetActive(true);
    EXPECT_EQ(Worn(fixed), (std::set<std::string>{"body", "top2", "bottom2", "hair2"}));

    // Re-enabling dresses afresh.
    Clothing(fixed).SetCloth(0, 1);
    // Going off and on repeats the enable step, which must replace outfit 0 and its borrowed hair1
    // with the whole of outfit 2.
    fixed.SetActive(false);
    fixed.SetActive(true);
    EXPECT_EQ(Worn(fixed), (std::set<std::string>{"body", "top2", "bottom2", "hair2"}));

    // Forty characters make a missed outfit very unlikely: if the picks are even, the chance is
    // about 3 × (2/3)^40, less than one in a million.
    std::set<int> picked;
    for (int i = 0; i < 40; ++i) {
        GameObject& random = Build("Random" + std::to_string(i), false);
        Clothing(random).SetInitClothIndex = true;
        Clothing(random).RandomCloth = true;
        random.SetActive(true);
        int current = Clothing(random).CurrenIndex;
        picked.insert(current);
        const std::string n = std::to_string(current);
        // A random pick must still be one matching set, with nothing borrowed from a neighbour.
        EXPECT_EQ(Worn(random), (std::set<std::string>{"body", "top" + n, "bottom" + n, "hair" + n}));
    }
    EXPECT_EQ(picked, (std::set<int>{0, 1, 2}));
}

TEST_F(Outfits, InitialIndexUsesTheButtonValue) {
    Clothing().SetClothButton = 1;
    Clothing().SetCloth_InitialIndex();
    EXPECT_EQ(Worn(), (std::set<std::string>{"body", "top1", "bottom1", "hair1"}));
}

// CurrenIndex is already 1 when the hair is switched off by hand, so the call has to apply the
// outfit again. Returning early because the index is unchanged would leave hair1 off and fail
// here.
TEST_F(Outfits, InitialIndexPutsBackPartsSwitchedByHandOnTheOutfitWorn) {
    Clothing().SetClothButton = 1;
    Clothing().SetCloth(1, 0);
    for (forge::Transform* child : character->transform().Children())
        if (child->gameObject().name == "hair1") child->gameObject().SetActive(false);
    Clothing().SetCloth_InitialIndex();
    EXPECT_EQ(Worn(), (std::set<std::string>{"body", "top1", "bottom1", "hair1"}));
}

// The outfits refer to child objects, so a copy's references have to point at its own children. If
// they still led to the original's parts, dressing the copy in outfit 2 would undress the
// original; checking both characters catches that.
TEST_F(Outfits, ACopyDressesItsOwnParts) {
    Clothing().SetCloth(0, 0);
    GameObject& copy = world.Instantiate(*character);
    Clothing(copy).SetCloth(2, 0);
    EXPECT_EQ(Worn(copy), (std::set<std::string>{"body", "top2", "bottom2", "hair2"}));
    EXPECT_EQ(Worn(), (std::set<std::string>{"body", "top0", "bottom0", "hair0"}));
}

// Three shared materials drawn by several objects.
class Palettes : public ::testing::Test {
protected:
    void SetUp() override {
        // The local name hides the member, hence the `this->` in the next line.
        auto& palette = world.CreateGameObject("Palette").AddComponent<game::GameColorPalette>();
        this->palette = &palette;
        for (int i = 0; i < 3; ++i) {
            auto material = forge::Material::Create(Color{0.1f, 0.2f, 0.3f, 1});
            materials.push_back(material);
            palette.Mats.emplace_back("", material);
            // Two blocks share each material, so renderers[i] draws with materials[i / 2]; the
            // first test relies on this pairing.
            for (int k = 0; k < 2; ++k) {
                auto& r = world.CreateGameObject("Block").AddComponent<forge::MeshRenderer>();
                r.SetSharedMaterial(material);
                renderers.push_back(&r);
            }
        }
        // One palette is shorter than the three materials and the other longer, with two and four
        // colours, so both mismatches are covered.
        palette.palettes = {game::Palette{{Color{1, 0, 0, 1}, Color{0, 1, 0, 0.5f}}},
                            game::Palette{{Color{0, 0, 1, 1}, Color{1, 1, 0, 1}, Color{0, 1, 1, 1}, Color{0, 0, 0, 1}}}};
    }

    std::vector<Color> Colors() {
        std::vector<Color> out;
        for (auto& m : materials) out.push_back(m->color);
        return out;
    }

    forge::World world;
    game::GameColorPalette* palette = nullptr;
    std::vector<forge::MaterialPtr> materials;
    std::vector<forge::MeshRenderer*> renderers;
};

TEST_F(Palettes, ColoursTheSharedMaterialsInOrderAndWhiteWhereThePaletteIsShort) {
    palette->SetPalette(0);
    EXPECT_EQ(Colors(), (std::vector<Color>{{1, 0, 0, 1}, {0, 1, 0, 0.5f}, Color::White()}));
    // Every object drawn with a material shows the new colour.
    for (size_t i = 0; i < renderers.size(); ++i) EXPECT_EQ(renderers[i]->sharedMaterial()->color, Colors()[i / 2]);

    palette->SetPalette(1);  // more colours than materials: the extra ones are unused
    EXPECT_EQ(Colors(), (std::vector<Color>{{0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}}));
}

TEST_F(Palettes, AnIndexOutsideThePalettesChangesNothing) {
    // Starting from palette 1 gives every material a colour that neither palette 0 nor the setup
    // would give it, so a wrong fallback shows up. Index 2 is the first one past the end.
    palette->SetPalette(1);
    for (int index : {-1, 2, 100}) {
        SCOPED_TRACE(index);
        palette->SetPalette(index);
        EXPECT_EQ(Colors(), (std::vector<Color>{{0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}}));
    }
}

TEST_F(Palettes, AnObjectWithItsOwnMaterialKeepsItsColour) {
    forge::MeshRenderer& own = *renderers[0];
    own.material().color = Color{0.5f, 0.5f, 0.5f, 1};  // its own instance from now on
    palette->SetPalette(0);
    EXPECT_EQ(own.material().color, (Color{0.5f, 0.5f, 0.5f, 1}));
    // This block shares the first material with `own` before the split and still turns red, so
    // only the object with its own instance left the palette.
    EXPECT_EQ(renderers[1]->sharedMaterial()->color, (Color{1, 0, 0, 1}));
}

TEST(EffectTint, EveryEffectStartsItsParticlesInTheColour) {
    forge::World world;
    auto& a = world.CreateGameObject("Sparks").AddComponent<forge::ParticleSystem>();
    auto& b = world.CreateGameObject("Confetti").AddComponent<forge::ParticleSystem>();
    // SetColor must also override this mode; left at RandomHue, new particles would not come out
    // gold.
    b.colorMode = forge::ParticleColorMode::RandomHue;
    GameObject& gone = world.CreateGameObject("Gone");
    auto& c = gone.AddComponent<forge::ParticleSystem>();
    auto& tint = world.CreateGameObject("Tint").AddComponent<game::EffectColor>();
    tint.effects = {&a, &b, &c};
    // `tint.effects` still lists this system when SetColor runs, so the call has to pass over an
    // entry whose object is gone.
    world.Destroy(gone);
    world.Step();

    const Color gold{1, 0.8f, 0.1f, 1};
    tint.SetColor(gold);
    for (forge::ParticleSystem* p : {&a, &b}) {
        // Drops particles born during the step above, before the tint, so the check covers just
        // the five emitted now.
        p->Clear();
        p->Emit(5);
        ASSERT_EQ(p->particleCount(), 5);
        for (const forge::Particle& particle : p->Particles()) EXPECT_EQ(particle.color, gold);
    }
}

}  // namespace
