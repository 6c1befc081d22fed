#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/CharacterRig.h"
#include "engine/render/DrawBatcher.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"

using namespace forge;

namespace {

DrawItem MeshItem(MeshKind mesh, Vector3 at, Color color = Color::White(), const Texture* texture = nullptr) {
    DrawItem i;
    i.kind = DrawItem::Kind::Mesh;
    i.mesh = mesh;
    i.model = glm::translate(Matrix4(1.0f), at);
    i.color = color;
    i.texture = texture;
    return i;
}

DrawItem Triangles(uint32_t first, uint32_t count, const Texture* texture = nullptr) {
    DrawItem i;
    i.kind = DrawItem::Kind::Triangles;
    i.lit = false;
    i.firstVertex = first;
    i.vertexCount = count;
    i.texture = texture;
    return i;
}

// Which batches a list becomes: pass, kind and count of each, in drawing order.
std::vector<std::tuple<DrawBatch::Pass, DrawItem::Kind, uint32_t>> Shape(const DrawBatcher& b) {
    std::vector<std::tuple<DrawBatch::Pass, DrawItem::Kind, uint32_t>> out;
    for (const DrawBatch& d : b.Batches()) out.emplace_back(d.pass, d.kind, d.count);
    return out;
}

using P = DrawBatch::Pass;
using K = DrawItem::Kind;

TEST(DrawBatcher, OpaqueMeshesGroupByMeshAndMaterialStateWhateverTheirColourOrOrder) {
    Texture stripes("stripes", 2, 2), dots("dots", 2, 2);
    DrawList list;
    list.opaque = {MeshItem(MeshKind::Cube, {0, 0, 1}, Color::Red()),
                   MeshItem(MeshKind::Sphere, {1, 0, 1}),
                   MeshItem(MeshKind::Cube, {2, 0, 1}, Color::Green()),
                   MeshItem(MeshKind::Cube, {3, 0, 1}, Color::White(), &stripes),
                   MeshItem(MeshKind::Cube, {4, 0, 1}, Color::White(), &dots),
                   MeshItem(MeshKind::Sphere, {5, 0, 1}),
                   MeshItem(MeshKind::Cube, {6, 0, 1}, Color::White(), &stripes)};
    DrawItem unlit = MeshItem(MeshKind::Cube, {7, 0, 1});
    unlit.lit = false;
    DrawItem shifted = MeshItem(MeshKind::Cube, {8, 0, 1});
    shifted.textureOffset = {0.5f, 0};
    list.opaque.push_back(unlit);
    list.opaque.push_back(shifted);

    DrawBatcher b;
    b.Build(list);
    // Plain cubes (2), shifted, stripes (2), dots, unlit and spheres (2): six states.
    ASSERT_EQ(b.Batches().size(), 6u);
    uint32_t instances = 0;
    for (const DrawBatch& d : b.Batches()) {
        EXPECT_EQ(d.pass, P::Opaque);
        EXPECT_EQ(d.first, instances) << "a batch's instances follow the one before";
        instances += d.count;
        // Every instance of a batch came from an item of exactly the batch's state.
        for (uint32_t k = d.first; k < d.first + d.count; ++k) {
            const MeshInstance& m = b.Instances()[k];
            const DrawItem* from = nullptr;
            for (const DrawItem& item : list.opaque)
                if (item.model == m.model) from = &item;
            ASSERT_NE(from, nullptr);
            EXPECT_EQ(from->mesh, d.mesh);
            EXPECT_EQ(from->texture, d.texture);
            EXPECT_EQ(from->lit, d.lit);
            EXPECT_EQ(from->textureOffset, d.textureOffset);
            EXPECT_EQ(from->color, m.color) << "the colour travels with its instance";
        }
    }
    EXPECT_EQ(instances, list.opaque.size());
    // Equal states keep their items' order: red before green.
    auto plain = std::find_if(b.Batches().begin(), b.Batches().end(), [](const DrawBatch& d) {
        return d.mesh == MeshKind::Cube && d.lit && !d.texture && d.textureOffset == Vector2(0, 0);
    });
    ASSERT_NE(plain, b.Batches().end());
    ASSERT_EQ(plain->count, 2u);
    EXPECT_EQ(b.Instances()[plain->first].color, Color::Red());
    EXPECT_EQ(b.Instances()[plain->first + 1].color, Color::Green());
    EXPECT_EQ(b.Stats().drawCalls, 7u);  // and the sky
    EXPECT_EQ(b.Stats().batches, 6u);
    EXPECT_EQ(b.Stats().meshes, 9u);
}

TEST(DrawBatcher, BlendedThingsKeepTheirFarToNearOrderAndMergeOnlyWithNeighbours) {
    Texture smoke("smoke", 2, 2);
    DrawList list;
    list.vertices.resize(60);
    list.shadows = {Triangles(0, 6), Triangles(6, 6), Triangles(12, 6), Triangles(24, 6)};  // the last one is not next in the buffer
    list.transparent = {MeshItem(MeshKind::Cube, {0, 0, 9}), MeshItem(MeshKind::Cube, {0, 0, 8}),
                        MeshItem(MeshKind::Sphere, {0, 0, 7}), MeshItem(MeshKind::Cube, {0, 0, 6}),
                        Triangles(30, 6, &smoke), Triangles(36, 12, &smoke), Triangles(48, 6)};
    DrawBatcher b;
    b.Build(list);
    using Row = std::tuple<P, K, uint32_t>;
    std::vector<Row> expected = {
        {P::Shadows, K::Triangles, 18}, {P::Shadows, K::Triangles, 6},
        {P::Transparent, K::Mesh, 2},   {P::Transparent, K::Mesh, 1},
        {P::Transparent, K::Mesh, 1},   {P::Transparent, K::Triangles, 18},
        {P::Transparent, K::Triangles, 6}};
    EXPECT_EQ(Shape(b), expected);
    // The near cube is drawn after the sphere, not pulled into the far cubes' batch.
    EXPECT_EQ(b.Instances()[b.Batches()[4].first].model[3].z, 6.0f);
}

TEST(DrawBatcher, InstancesCarryTheNormalMatrixOfTheirModel) {
    DrawList list;
    DrawItem stretched = MeshItem(MeshKind::Cube, {1, 2, 3});
    stretched.model = stretched.model * glm::mat4_cast(AngleAxis(30, Vec3::up)) * glm::scale(Matrix4(1.0f), {2, 1, 0.5f});
    list.opaque = {stretched};
    DrawBatcher b;
    b.Build(list);
    ASSERT_EQ(b.Instances().size(), 1u);
    const MeshInstance& m = b.Instances()[0];
    // A normal turned by the normal matrix stays at right angles to a surface turned by the model.
    Vector3 tangent = glm::mat3(m.model) * Vector3(1, 0, 1);
    Vector3 normal = m.normal * glm::normalize(Vector3(1, 0, -1));
    EXPECT_NEAR(glm::dot(tangent, normal), 0.0f, 1e-4f);
    // The cube's triangles and the sky's one.
    EXPECT_EQ(b.Stats().triangles, Mesh::Primitive(MeshKind::Cube).TriangleCount() + 1);
}

TEST(DrawBatcher, AnEmptyListIsTheSkyAlone) {
    DrawBatcher b;
    b.Build(DrawList{});
    EXPECT_TRUE(b.Batches().empty());
    EXPECT_EQ(b.Stats().drawCalls, 1u);
}

// A squad battle's worst case on screen: 300 soldiers of two teams, each a rig of six parts
// with a hat, a weapon in the hand and a ground shadow, drawn through a camera above them.
TEST(DrawBatcher, ThreeHundredArmedSoldiersTakeAFewTensOfDrawCalls) {
    World world;
    GameObject& cam = world.CreateGameObject("Camera");
    cam.transform().SetPosition({0, 25, -30});
    cam.transform().LookAt({0, 0, 10});
    Camera& camera = cam.AddComponent<Camera>();
    MaterialPtr gun = Material::Create(Color(0.15f, 0.15f, 0.18f, 1));
    for (int i = 0; i < 300; ++i) {
        Color team = i % 2 ? Color(0.24f, 0.52f, 0.9f, 1) : Color(0.9f, 0.3f, 0.25f, 1);
        CharacterRig& rig = CharacterRig::Create(world, "Soldier", team, nullptr, true);
        rig.transform().SetPosition({static_cast<float>(i % 20) - 10, 0, static_cast<float>(i / 20) * 1.2f});
        GameObject& weapon = world.CreateGameObject("Weapon", rig.weaponSlot.Get());
        weapon.transform().SetLocalScale({0.06f, 0.08f, 0.45f});
        weapon.AddComponent<MeshRenderer>(MeshKind::Cube).SetSharedMaterial(gun);
    }
    world.Step();
    DrawList list;
    world.GetSystem<RenderSystem>().BuildDrawList(camera, list);
    DrawBatcher b;
    b.Build(list);
    // Six parts, a hat and a weapon each, plus the shadows.
    EXPECT_EQ(b.Stats().meshes, 300u * 8u);
    EXPECT_LE(b.Stats().drawCalls, 50u);
    EXPECT_GE(b.Stats().drawCalls, 4u);  // capsules, spheres, hats and weapons cannot share a call
    std::printf("300 soldiers with weapons: %u draw calls, %u mesh batches, %u meshes, %llu triangles\n",
                b.Stats().drawCalls, b.Stats().batches, b.Stats().meshes,
                static_cast<unsigned long long>(b.Stats().triangles));
}


// The normal matrix skips the inverse for models without shear; it must still be the inverse
// transpose, sheared models included.
TEST(DrawBatcher, NormalMatrixIsTheInverseTransposeOfTheModel) {
    auto trs = [](Vector3 p, Vector3 euler, Vector3 s) {
        return glm::translate(Matrix4(1.0f), p) * glm::mat4_cast(FromEuler(euler)) * glm::scale(Matrix4(1.0f), s);
    };
    struct Case {
        const char* what;
        Matrix4 model;
    };
    const Case cases[] = {
        {"identity", Matrix4(1.0f)},
        {"moved and turned", trs({3, -2, 8}, {10, 70, -30}, {1, 1, 1})},
        {"uniform scale", trs({0, 1, 0}, {0, 45, 0}, {0.3f, 0.3f, 0.3f})},
        {"a rig's part: turned bone, uneven size", trs({1, 0.4f, 2}, {38, 12, 0}, {0.32f, 0.21f, 0.24f})},
        {"mirrored", trs({0, 0, 0}, {0, 30, 0}, {-1, 2, 1})},
        {"sheared: turned child of an unevenly scaled parent",
         trs({0, 0, 0}, {0, 0, 0}, {3, 1, 1}) * trs({0, 0, 0}, {0, 0, 40}, {1, 1, 1})},
    };
    for (const Case& c : cases) {
        glm::mat3 expected = glm::transpose(glm::inverse(glm::mat3(c.model)));
        glm::mat3 got = NormalMatrix(c.model);
        for (int col = 0; col < 3; ++col)
            for (int row = 0; row < 3; ++row)
                EXPECT_NEAR(got[col][row], expected[col][row], 1e-5f * (1 + std::abs(expected[col][row])))
                    << c.what << " [" << col << "][" << row << "]";
    }
}

}  // namespace
