// Whatever a UI layout holds, or whatever bytes a label is given, building it under a UI camera and drawing a frame
// of it (the packet is built) is safe. Input that is no JSON is the text of a label whose width is the first byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/resources/JsonFile.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/Panel.h"
#include "platform/widgets/UICamera.h"
#include "platform/widgets/WidgetSystem.h"

namespace {

class SilentBackend : public fen::RenderBackend {
  public:
    void Render(const fen::RenderFrame*) override {}
};

struct FuzzUi {
    fen::Engine* engine = nullptr;
    fen::GameObject* root = nullptr;
    fen::Label* label = nullptr;
};

FuzzUi& Ui() {
    static FuzzUi ui = [] {
        FuzzUi made;
        fen::EngineOptions options;
        options.assetsRoot = std::filesystem::path(FEN_SOURCE_DIR) / "assets";
        options.render = std::make_unique<SilentBackend>();
        made.engine = new fen::Engine(std::move(options));
        fen::Resources::Install(*made.engine);
        fen::WidgetSystem::Install(*made.engine);
        made.root = &made.engine->CreateObject("UI Root");
        made.root->AddComponent<fen::UICamera>().SetMain(true);
        made.root->AddComponent<fen::Panel>();
        fen::GameObject& text = made.engine->CreateObject("Text");
        text.GetTransform().SetParent(&made.root->GetTransform(), false);
        made.label = &text.AddComponent<fen::Label>();
        return made;
    }();
    return ui;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzUi& ui = Ui();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    nlohmann::json node;
    std::string error;
    if (!fen::ParseJsonText(input, node, error) || !fen::Template::Check(node).empty()) {
        ui.label->SetWidth(size > 0 ? data[0] * 4 : 0);
        ui.label->SetText(std::string(input.substr(size > 0 ? 1 : 0)));
        ui.engine->RunFrames(1);
        return 0;
    }
    fen::Ref<fen::GameObject> built;
    {
        fen::ConstructionScope scope(*ui.engine);
        built = &fen::BuildNode(*ui.engine, node, &ui.root->GetTransform(), "Fuzz/Input");
    }
    ui.engine->RunFrames(1);
    if (built) {
        fen::DestroyImmediate(built.Get());
    }
    return 0;
}
