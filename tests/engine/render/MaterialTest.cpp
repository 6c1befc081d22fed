/*
 * Checks who shares a material and who has a copy, and how a material's values reach the draw
 * list. Renderers hold a pointer to a material: sharedMaterial() gives the one in use, while
 * material() first replaces a shared one with a private copy. The later tests call Collect
 * directly on a renderer and read the resulting DrawItems, so no camera or render system is
 * needed.
 */
#include <gtest/gtest.h>

#include "engine/render/TextureLibrary.h"
#include "engine//core/World.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"

using namespace forge;

namespace {

class MaterialSharing : public ::testing::Test {
protected:
    World world;
    MaterialPtr squad = Material::Create(Color(0.2f, 0.4f, 1.0f));
    // Renderers made here point at the same squad material, so a change to it is seen by each
    // until one takes its own copy.
    MeshRenderer& Make(const char* name) {
        auto& r = world.CreateGameObject(name).AddComponent<MeshRenderer>(MeshKind::Capsule);
        r.SetSharedMaterial(squad);
        return r;
    }
};

TEST_F(MaterialSharing, EditingTheSharedMaterialChangesEveryUser) {
    MeshRenderer& a = Make("A");
    MeshRenderer& b = Make("B");
    a.sharedMaterial()->color = Color::Red();
    EXPECT_EQ(b.sharedMaterial()->color, Color::Red());
    EXPECT_EQ(squad->color, Color::Red());
}

TEST_F(MaterialSharing, TheInstanceIsCopiedOnFirstAccessAndKept) {
    MeshRenderer& a = Make("A");
    MeshRenderer& b = Make("B");
    Material& own = a.material();
    EXPECT_TRUE(a.HasInstanceMaterial());
    EXPECT_EQ(own.color, squad->color);  // a copy of what it had
    own.color = Color::Grey();
    EXPECT_EQ(&a.material(), &own);  // the same instance from now on
    // Once the copy exists, sharedMaterial() returns it too, so a write through either accessor
    // stays with this renderer.
    EXPECT_EQ(a.sharedMaterial().get(), &own);
    EXPECT_EQ(b.sharedMaterial()->color, Color(0.2f, 0.4f, 1.0f));
    EXPECT_EQ(squad->color, Color(0.2f, 0.4f, 1.0f));
    // Later edits of the shared material no longer reach the renderer with its own copy.
    squad->color = Color::Green();
    EXPECT_EQ(a.material().color, Color::Grey());
    EXPECT_EQ(b.sharedMaterial()->color, Color::Green());
}

TEST_F(MaterialSharing, AssigningAMaterialUsesItUntilTheNextInstanceAccess) {
    MeshRenderer& a = Make("A");
    // Gives the renderer a private copy first, so that the assignment below has an instance to
    // replace.
    a.material().color = Color::Grey();
    MaterialPtr other = Material::Create(Color::Red());
    a.SetMaterial(other);
    EXPECT_FALSE(a.HasInstanceMaterial());
    EXPECT_EQ(a.sharedMaterial(), other);
    // The next access copies again, this time from the newly assigned material, which therefore
    // stays red.
    a.material().color = Color::Black();
    EXPECT_EQ(other->color, Color::Red());
}

TEST_F(MaterialSharing, CopiesMadeByInstantiateShareTheTemplatesMaterial) {
    MeshRenderer& original = Make("Soldier");
    GameObject& copy = world.Instantiate(original.gameObject());
    auto* copied = copy.GetComponent<MeshRenderer>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->mesh, MeshKind::Capsule);
    // Instantiate copies the pointer and not the material, so spawning many copies adds no
    // materials.
    EXPECT_EQ(copied->sharedMaterial(), squad);
    // The copy splits off at its first material() access, and the original keeps the squad colour.
    copied->material().color = Color::Grey();
    EXPECT_NE(original.sharedMaterial()->color, Color::Grey());
}

TEST(MaterialDefaults, ARendererWithoutAMaterialGetsItsOwnWhiteOne) {
    World world;
    auto& a = world.CreateGameObject("A").AddComponent<MeshRenderer>();
    auto& b = world.CreateGameObject("B").AddComponent<MeshRenderer>();
    ASSERT_NE(a.sharedMaterial(), nullptr);
    EXPECT_EQ(a.sharedMaterial()->color, Color::White());
    // The defaults are separate objects, so tinting one renderer's default material leaves the
    // other white.
    EXPECT_NE(a.sharedMaterial(), b.sharedMaterial());
    EXPECT_EQ(a.sharedMaterial()->shading, Shading::Lambert);
    auto& sprite = world.CreateGameObject("S").AddComponent<SpriteRenderer>();
    EXPECT_EQ(sprite.sharedMaterial()->shading, Shading::Unlit);
}

TEST(MaterialTags, OverrideTagsAreSetReplacedAndRemoved) {
    Material m;
    // The second argument is what comes back when the tag isn't set.
    EXPECT_EQ(m.GetTag("RenderType", "none"), "none");
    m.SetOverrideTag("RenderType", "Transparent");
    m.SetOverrideTag("RenderType", "Opaque");
    EXPECT_EQ(m.GetTag("RenderType"), "Opaque");
    // Setting a tag that is already there replaces its value, so there is still one entry.
    EXPECT_EQ(m.tags.size(), 1u);
    m.SetOverrideTag("RenderType", "");
    EXPECT_EQ(m.GetTag("RenderType"), "");
}

TEST(MaterialDraws, ColourTintAndTextureReachTheDrawItem) {
    World world;
    auto& r = world.CreateGameObject("A").AddComponent<MeshRenderer>(MeshKind::Cube, Color(1, 0.5f, 1, 1));
    r.sharedMaterial()->color = Color(0.5f, 1, 1, 1);
    r.sharedMaterial()->mainTexture = TextureLibrary::Builtin("stripes");
    r.sharedMaterial()->mainTextureOffset = {0.25f, 1};
    DrawList list;
    r.Collect(ViewInfo{}, list);
    ASSERT_EQ(list.opaque.size(), 1u);
    // The renderer's colour and the material's are multiplied channel by channel: (1, 0.5, 1, 1)
    // by (0.5, 1, 1, 1) gives (0.5, 0.5, 1, 1). These values are exact in binary, so plain
    // equality works.
    EXPECT_EQ(list.opaque[0].color, Color(0.5f, 0.5f, 1, 1));
    ASSERT_NE(list.opaque[0].texture, nullptr);
    EXPECT_EQ(list.opaque[0].textureOffset, Vector2(0.25f, 1));

    // See-through colours are blended, after the opaque pass.
    r.color.a = 0.5f;
    // Collect adds to the list, and the opaque item from the first call would otherwise still be
    // there.
    list.Clear();
    r.Collect(ViewInfo{}, list);
    EXPECT_TRUE(list.opaque.empty());
    EXPECT_EQ(list.transparent.size(), 1u);
}

TEST(SkinnedMeshRenderer, OneMaterialColoursEveryPartAndHiddenBonesAreSkipped) {
    World world;
    GameObject& body = world.CreateGameObject("Body");
    GameObject& head = world.CreateGameObject("Head", &body.transform());
    head.transform().SetLocalPosition({0, 1.5f, 0});
    auto& skin = body.AddComponent<SkinnedMeshRenderer>();
    // Each part names the bone it follows, a mesh kind and, last, its size. The parts have no
    // renderer of their own, and one material serves the whole skin.
    skin.parts.push_back({Ref<Transform>(&body.transform()), MeshKind::Capsule, {0, 0, 0}, {1, 1, 1}});
    skin.parts.push_back({Ref<Transform>(&head.transform()), MeshKind::Sphere, {0, 0, 0}, {0.5f, 0.5f, 0.5f}});
    skin.material().color = Color::Red();
    DrawList list;
    skin.Collect(ViewInfo{}, list);
    ASSERT_EQ(list.opaque.size(), 2u);
    for (const DrawItem& d : list.opaque) EXPECT_EQ(d.color, Color::Red());
    EXPECT_EQ(list.opaque[1].mesh, MeshKind::Sphere);
    // The part is placed by its bone, and the head bone sits 1.5 above the body.
    EXPECT_NEAR(list.opaque[1].model[3].y, 1.5f, 1e-5f);
    Bounds b = skin.bounds();
    // The half-size sphere reaches 0.25 above the head bone: 1.5 + 0.25 = 1.75. The capsule is two
    // units tall about the body's origin, which puts the bottom at -1.
    EXPECT_NEAR(b.max().y, 1.75f, 1e-4f);
    EXPECT_NEAR(b.min().y, -1.0f, 1e-4f);

    // Switching off a bone's object drops its part from the draw, and the body's capsule remains.
    head.SetActive(false);
    list.Clear();
    skin.Collect(ViewInfo{}, list);
    EXPECT_EQ(list.opaque.size(), 1u);
}

}  // namespace
