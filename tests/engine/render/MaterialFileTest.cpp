/*
 * Checks materials read from JSON, first as plain text and then as files that an object template
 * refers to. FromJsonText returns a material, or null with an error that holds the path of the
 * faulty member and what was expected there. The fixture writes a small content folder to disk.
 * Its tests load a template through Content, which pulls in the material file, and then
 * instantiate the template into a World.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

using namespace forge;

namespace {

TEST(MaterialFile, ReadsEveryMember) {
    std::string error;
    auto m = Material::FromJsonText(R"({"name": "Road", "color": "#3373ff80", "mainTexture": "dashes",
        "mainTextureOffset": [0.5, 1], "mainTextureScale": [4, 1], "shading": "Unlit",
        "tags": {"RenderType": "Transparent"}})",
                                    error);
    ASSERT_NE(m, nullptr) << error;
    EXPECT_EQ(m->name, "Road");
    // The hex colour reads as red, green, blue, alpha in pairs: 73 is green, 115 / 255 or about
    // 0.45, and 80 is alpha, 128 / 255 or about 0.5.
    EXPECT_NEAR(m->color.g, 0x73 / 255.0f, 1e-6f);
    EXPECT_NEAR(m->color.a, 0x80 / 255.0f, 1e-6f);
    EXPECT_EQ(m->mainTextureOffset, Vector2(0.5f, 1));
    EXPECT_EQ(m->mainTextureScale, Vector2(4, 1));
    EXPECT_EQ(m->shading, Shading::Unlit);
    EXPECT_EQ(m->GetTag("RenderType"), "Transparent");
    EXPECT_NE(m->texture(), nullptr);
}

TEST(MaterialFile, RefusesBadMembersNamingWhereAndWhat) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Paths name the member and, inside arrays, the zero-based element: in [1, 0, 2, 1] the value
    // 2 at index 2 is out of range, hence /color/2. An unknown member is refused rather than
    // skipped, so a misspelt name can't pass unnoticed.
    const Case cases[] = {
        {R"({"color": [1, 0, 2, 1]})", "/color/2: expected a number from 0 to 1"},
        {R"({"color": "red"})", "/color: expected a colour"},
        {R"({"shading": "Shiny"})", "/shading: expected \"Lambert\" or \"Unlit\""},
        {R"({"mainTextureOffset": [1]})", "/mainTextureOffset: expected two numbers"},
        {R"({"mainTexture": "../secret.png"})", "/mainTexture: "},
        {R"({"colour": [1, 1, 1, 1]})", "/colour: unknown member"},
        {R"({"tags": {"RenderType": 3}})", "/tags/RenderType: expected a string"},
        {R"([1, 2])", "/: expected a material object"},
        {R"({"color": )", "not valid JSON"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(Material::FromJsonText(c.json, error), nullptr) << c.json;
        // The message is searched for as a part of the error, so the text around it may change
        // without failing the test.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.json << " gave: " << error;
    }
}

// A content folder of this test's own, with a material file and a template that uses it.
class MaterialContent : public ::testing::Test {
protected:
    // One folder per test: ctest runs the tests of this fixture in parallel processes.
    std::filesystem::path root = std::filesystem::path(FORGE_TEST_BINARY_DIR) /
                                 (std::string("render_content_") +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override {
        // Files left by an earlier run would otherwise be read again. The two folders have to
        // exist before Write is called, because an ofstream doesn't create directories.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "materials");
        std::filesystem::create_directories(root / "prefabs");
        Write("materials/squad.json", R"({"color": [0.2, 0.45, 1, 1]})");
        Write("prefabs/soldier.json", R"({"name": "Soldier", "components": [
            {"type": "MeshRenderer", "mesh": "Capsule", "material": "materials/squad.json"},
            {"type": "ParticleSystem", "emissionRate": 150, "startColor": [1, 0.8, 0, 1], "shape": "Sphere",
             "bursts": [{"time": 0, "count": 30}]}]})");
    }
    // The stream is a temporary, so the file is flushed and closed when the statement ends and can
    // be read straight afterwards.
    void Write(const char* path, const char* text) { std::ofstream(root / path) << text; }
};

TEST_F(MaterialContent, TemplatesNameMaterialFilesAndCopiesShareTheMaterial) {
    Content content(root);
    auto soldier = content.LoadTemplate("prefabs/soldier.json");
    ASSERT_TRUE(soldier) << soldier.error;
    World world;
    GameObject& a = soldier->Instantiate(world);
    GameObject& b = soldier->Instantiate(world);
    auto* ra = a.GetComponent<MeshRenderer>();
    auto* rb = b.GetComponent<MeshRenderer>();
    ASSERT_NE(ra, nullptr);
    EXPECT_EQ(ra->mesh, MeshKind::Capsule);
    EXPECT_NEAR(ra->sharedMaterial()->color.g, 0.45f, 1e-6f);
    // Compares the pointers, not the colours: both copies hold the one material loaded from the
    // file.
    EXPECT_EQ(ra->sharedMaterial(), rb->sharedMaterial());
    // Asking for material() gives this renderer a copy of its own, so the grey must not show up on
    // the other soldier.
    ra->material().color = Color::Grey();
    EXPECT_NEAR(rb->sharedMaterial()->color.g, 0.45f, 1e-6f);

    auto* ps = a.GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->emissionRate, 150);
    EXPECT_EQ(ps->shape, ParticleShape::Sphere);
    ASSERT_EQ(ps->bursts.size(), 1u);
    world.Step();
    // One frame is 1/60 s, and 150 / 60 = 2.5, of which two whole particles are out after the
    // first step. Nothing calls Play, so the system starts by itself.
    EXPECT_EQ(ps->particleCount(), 30 + 2);  // the burst and 150/s over one frame
}

TEST_F(MaterialContent, ABrokenMaterialFileFailsTheTemplateWithItsName) {
    // Replaces the good file from SetUp before Content is created. Two numbers aren't enough for a
    // colour.
    Write("materials/squad.json", R"({"color": [1, 1]})");
    Content content(root);
    auto soldier = content.LoadTemplate("prefabs/soldier.json");
    EXPECT_FALSE(soldier);
    // The fault is in the material, but the template's load is what fails, so its error has to
    // lead to the right file.
    EXPECT_NE(soldier.error.find("materials/squad.json"), std::string::npos) << soldier.error;
}

}  // namespace
