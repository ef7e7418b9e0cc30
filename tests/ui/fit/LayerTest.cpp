// What lies over what on the shipped layouts: the stage list hides the HUD behind it, and the story dialogs' comment
// back is solid under the whole text however many lines it grows to.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/render/Texture.h"
#include "platform/widgets/Sprite.h"
#include "ui/UITestSupport.h"
#include "ui/core/UIGuidance.h"
#include "ui/popups/UIStageWave.h"

namespace fen::test {
namespace {

class LayerTest : public UIScreenTest {};

// The four world corners of a widget as a rectangle: bottom left and top right.
struct CornerBox {
    glm::vec2 min;
    glm::vec2 max;
};
CornerBox BoxOf(const Widget& widget) {
    const auto corners = widget.WorldCorners();
    return {glm::vec2(corners[0]), glm::vec2(corners[2])};
}
bool Covers(const CornerBox& outer, const CornerBox& inner) {
    return outer.min.x <= inner.min.x + 0.5f && outer.min.y <= inner.min.y + 0.5f &&
           outer.max.x >= inner.max.x - 0.5f && outer.max.y >= inner.max.y - 0.5f;
}

TEST_F(LayerTest, TheStageListsPanelCoversTheWholeScreen) {
    LoadGameInEnglish();
    UIBase* list = registry->Open(UI_POPUP::UI_STAGE_WAVE, true);
    ASSERT_NE(list, nullptr);
    const Transform* frame = list->GetTransform().Find("ROOT/BG");
    ASSERT_NE(frame, nullptr);
    const auto* panel = frame->GetGameObject().GetComponent<Sprite>();
    ASSERT_NE(panel, nullptr);
    // The popup's root sits at the centre of the screen, one design unit a pixel.
    const glm::vec3 centre = list->GetTransform().Position();
    const auto corners = panel->WorldCorners();
    const glm::vec3 min = corners[0] - centre;
    const glm::vec3 max = corners[2] - centre;
    EXPECT_LE(min.x, -640.0f);
    EXPECT_LE(min.y, -360.0f);
    EXPECT_GE(max.x, 640.0f);
    EXPECT_GE(max.y, 360.0f);
    EXPECT_EQ(panel->Alpha(), 1.0f);
}

TEST_F(LayerTest, TheStoryCommentBackIsSolidUnderItsWholeText) {
    LoadGameInEnglish();
    // The back's sprite: opaque everywhere but its rounded corners (the atlas counts from its bottom left, as the
    // pixels are kept).
    const std::filesystem::path atlas = SourceAssetsDir() / "UI/Atlas/Common";
    std::ifstream description(atlas.string() + ".atlas");
    const nlohmann::json sprites = nlohmann::json::parse(description)["sprites"];
    std::ifstream png(atlas.string() + ".png", std::ios::binary);
    std::stringstream bytes;
    bytes << png.rdbuf();
    std::string error;
    const auto image = Texture::DecodePng(bytes.str(), error);
    ASSERT_TRUE(image) << error;
    bool found = false;
    for (const nlohmann::json& sprite : sprites) {
        if (sprite["name"] != "Dialog_Back") {
            continue;
        }
        found = true;
        const int x0 = sprite["rect"][0], y0 = sprite["rect"][1], w = sprite["rect"][2], h = sprite["rect"][3];
        const int corner = 16;
        for (int y = y0 + corner; y < y0 + h - corner; ++y) {
            for (int x = x0; x < x0 + w; ++x) {
                const auto i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image->width) + x) * 4;
                ASSERT_EQ(image->pixels[i + 3], 255) << "Dialog_Back at " << x - x0 << ", " << y - y0;
            }
        }
    }
    ASSERT_TRUE(found);

    for (UI_POPUP kind : {UI_POPUP::UI_SCENARIO, UI_POPUP::UI_SCENARIO_TUTORIAL}) {
        SCOPED_TRACE(static_cast<int>(kind));
        UIBase* dialog = registry->Open(kind, true);
        ASSERT_NE(dialog, nullptr);
        // The longest page of the opening story.
        if (auto* story = dynamic_cast<ui::UIScenario*>(dialog)) {
            story->Init(SCENARIO_SORT::WAVE_CLEAR_30, {{1, 3501, 0}});
        } else if (auto* tutorial = dynamic_cast<ui::UIScenarioTutorial*>(dialog)) {
            tutorial->Init(SCENARIO_TUTORIAL_SORT::MILITARY_MOVE_COMMENT, {{1, 3121, 0}});
        }
        Step(2);
        const auto* back = dialog->GetTransform().Find("ROOT/SPComment")->GetGameObject().GetComponent<Sprite>();
        const auto* text = dialog->GetTransform().Find("ROOT/LBComment")->GetGameObject().GetComponent<Label>();
        ASSERT_NE(back, nullptr);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(back->SpriteName(), "Dialog_Back");
        EXPECT_EQ(back->Alpha(), 1.0f);
        EXPECT_GT(back->Depth(), 0);
        EXPECT_LT(back->Depth(), text->Depth());
        EXPECT_TRUE(Covers(BoxOf(*back), BoxOf(*text)));
        registry->Close(kind, false);
        Step(2);
    }
}

}  // namespace
}  // namespace fen::test
