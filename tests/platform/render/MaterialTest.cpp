// Materials: own copies against shared ones, one mutable object per path, and the .mat reader.

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/resources/Resources.h"

namespace fen::test {
namespace {

TEST(MaterialTest, OwnCopiesLeaveOtherUsersAloneAndSharedChangesShowEverywhere) {
    RenderHarness h;
    Engine& engine = h.StartRender();
    auto tile = MakeMaterial("Tile");
    MeshRenderer& a = MakeMeshRenderer(engine, "A", {}, MakeMesh(), {tile});
    MeshRenderer& b = MakeMeshRenderer(engine, "B", {}, MakeMesh(), {tile});

    // A change to the shared material shows on both.
    tile->SetColor({1, 1, 1, 62.0f / 255.0f});
    EXPECT_EQ(a.SharedMaterial()->Color().a, 62.0f / 255.0f);
    EXPECT_EQ(b.SharedMaterial().get(), tile.get());

    // The first access to a's materials gives it its own copy; tinting it leaves b and the shared one alone.
    std::shared_ptr<Material> own = a.GetMaterial();
    EXPECT_NE(own.get(), tile.get());
    EXPECT_EQ(own->Name(), "Tile (Instance)");
    own->SetColor({1, 0, 0, 1});
    EXPECT_EQ(tile->Color(), glm::vec4(1, 1, 1, 62.0f / 255.0f));
    EXPECT_EQ(b.SharedMaterial()->Color(), tile->Color());
    // Later accesses give the same copy, not a copy of a copy.
    EXPECT_EQ(a.GetMaterial().get(), own.get());
    EXPECT_EQ(a.SharedMaterial().get(), own.get());

    // Assigning the shared material again makes the slot shared once more.
    a.SetSharedMaterial(tile);
    tile->SetColor({0, 0, 0, 0});
    EXPECT_EQ(a.SharedMaterial()->Color(), glm::vec4(0, 0, 0, 0));
}

TEST(MaterialTest, CopiesAreIndependentAndKeepTheName) {
    Material original("Fire");
    original.SetFloat("_Opacity", 0.5f);
    std::shared_ptr<Material> copy = original.Copy();
    copy->SetFloat("_Opacity", 1.0f);
    EXPECT_EQ(copy->Name(), "Fire");
    EXPECT_EQ(original.GetFloat("_Opacity"), 0.5f);
    EXPECT_EQ(original.GetFloat("_Missing"), 0.0f);
}

TEST(MaterialTest, APathGivesOneMutableObjectUntilReleasedAsUnused) {
    RenderHarness h;
    h.WriteAsset("Material/MoveLineMaterial.mat", R"({"shader": "Line", "color": [0, 1, 0], "blend": "alpha",
                                                      "floats": {"_Opacity": 0.25}})");
    h.StartRender();
    std::shared_ptr<Material> first = LoadMaterial("Material/MoveLineMaterial");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Name(), "MoveLineMaterial");
    EXPECT_EQ(first->Shader(), ShaderKind::Line);
    EXPECT_EQ(first->Blend(), BlendMode::Alpha);
    EXPECT_EQ(first->Color(), glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(first->GetFloat("_Opacity"), 0.25f);
    first->SetColor({1, 0, 0, 1});
    Material* address = first.get();

    // Held, it survives a release of unused assets and is handed out again, changes included.
    Resources::Get()->OnUnloadUnusedAssets();
    std::shared_ptr<Material> second = LoadMaterial("material/movelinematerial");
    EXPECT_EQ(second.get(), address);
    EXPECT_EQ(second->Color(), glm::vec4(1, 0, 0, 1));

    // Released while nobody holds it, the next load reads the file afresh.
    first.reset();
    second.reset();
    Resources::Get()->OnUnloadUnusedAssets();
    EXPECT_EQ(LoadMaterial("Material/MoveLineMaterial")->Color(), glm::vec4(0, 1, 0, 1));
}

TEST(MaterialTest, BadMaterialFilesAreRefusedWithTheReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {R"({"shader": "Toon"})", "unknown shader"},
        {R"({"shader": 3})", "\"shader\" is not a text"},
        {R"({"color": "red"})", "\"color\" is not a list"},
        {R"({"color": [1, 0]})", "\"color\" is not a list"},
        {R"({"floats": {"_Opacity": "high"}})", "\"_Opacity\" is not a number"},
        {R"({"floats": [1]})", "\"floats\" is not an object"},
        {R"({"blend": "multiply"})", "unknown blend"},
        {R"({"colour": [1, 1, 1, 1]})", "unknown field \"colour\""},
        {R"([1, 2])", "not a JSON object"},
        {R"({"shader": )", "not valid JSON"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ReadMaterialFile(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " gave " << error;
    }
    std::string deep(100, '[');
    std::string error;
    EXPECT_FALSE(ReadMaterialFile(R"({"floats": )" + deep, error));
    EXPECT_NE(error.find("nested deeper"), std::string::npos) << error;
    EXPECT_FALSE(ReadMaterialFile(std::string(2 << 20, ' ') + "{}", error));
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;
}

TEST(MaterialTest, ALoadThatFailsLogsTheFileAndGivesNone) {
    RenderHarness h;
    h.WriteAsset("Material/Bad.mat", R"({"shader": "Toon"})");
    h.WriteAsset("Material/NoTexture.mat", R"({"texture": "Textures/Missing"})");
    h.StartRender();
    auto sink = std::make_shared<CaptureSink>();
    Log::AddSink(sink);
    EXPECT_FALSE(LoadMaterial("Material/Bad"));
    EXPECT_FALSE(LoadMaterial("Material/NoTexture"));
    Log::RemoveSink(sink);
    EXPECT_TRUE(sink->Contains("PLATFORM, Material "));
    EXPECT_TRUE(sink->Contains("Bad.mat refused: unknown shader \"Toon\""));
    EXPECT_TRUE(sink->Contains("NoTexture.mat refused: its texture Textures/Missing did not load"));
}

}  // namespace
}  // namespace fen::test
