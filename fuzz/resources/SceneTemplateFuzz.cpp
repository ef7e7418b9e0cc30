// Whatever a scene or template file holds, reading it either refuses it with a reason or builds objects safely.
// Inputs with a "roots" list are read as scenes, others as templates; run with -max_len=1048576 or more so that
// deep nesting is reached.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/resources/JsonFile.h"
#include "platform/resources/Template.h"
#include "shell/Root/DontDestroy.h"
#include "shell/Root/LoaderLogo.h"

namespace {

fen::Engine& FuzzEngine() {
    static fen::Engine* engine = [] {
        fen::EngineOptions options;
        options.assetsRoot = std::filesystem::path(FEN_SOURCE_DIR) / "assets";
        auto* made = new fen::Engine(std::move(options));
        fen::AudioSystem::Install(*made);
        made->GetScenes().SetSource(nullptr);  // a logo loader that fires loads nothing
        // The game's table (app/ComponentTable.cpp), less the root, which needs the whole shell and reads no fields.
        fen::ComponentRegistry::Register<LoaderLogo>("LoaderLogo");
        fen::ComponentRegistry::Register<DontDestroy>("DontDestroy");
        return made;
    }();
    return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fen::Engine& engine = FuzzEngine();
    nlohmann::json root;
    std::string error;
    if (!fen::ParseJsonText(std::string_view(reinterpret_cast<const char*>(data), size), root, error)) {
        return 0;
    }
    std::vector<const nlohmann::json*> nodes;
    if (auto roots = root.is_object() ? root.find("roots") : root.end(); roots != root.end() && roots->is_array()) {
        for (const auto& node : *roots) {
            nodes.push_back(&node);
        }
    } else {
        nodes.push_back(&root);
    }
    for (const nlohmann::json* node : nodes) {
        if (!fen::Template::Check(*node).empty()) {
            return 0;  // a scene with one bad root builds nothing
        }
    }
    std::vector<fen::Ref<fen::GameObject>> built;
    {
        fen::ConstructionScope scope(engine);
        for (const nlohmann::json* node : nodes) {
            built.push_back(&fen::BuildNode(engine, *node, nullptr, "Fuzz/Input"));
            // The same tree compiled, as a loaded template is.
            const fen::Template compiled("Fuzz/Input", *node);
            built.push_back(&compiled.Build(engine, nullptr));
        }
    }
    engine.RunFrames(1);
    for (const fen::Ref<fen::GameObject>& object : built) {
        if (object) {
            fen::DestroyImmediate(object.Get());
        }
    }
    return 0;
}
