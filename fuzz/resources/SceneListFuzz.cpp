// Whatever Scenes/BuildSettings.json holds, the scene list is read or refused with a reason, and every scene it
// names is read ahead and built or refused. The scenes beside it build no object (one is empty, one is not in the
// form), so nothing piles up from one input to the next. Seeds: fuzz/resources/corpus_list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "../ScratchFile.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/resources/Resources.h"
#include "platform/resources/SceneFiles.h"

namespace {

// The assets: the scene list, an empty scene and one not in the form.
const fen::fuzz::ScratchFolder& Root() {
    static const fen::fuzz::ScratchFolder root("fen-fuzz-scenes");
    static const bool written = [] {
        std::filesystem::create_directories(root / "Scenes");
        fen::fuzz::WriteScratch(root / "Scenes/BuildSettings.json", R"({"scenes": ["SceneEmpty", "Broken"]})");
        fen::fuzz::WriteScratch(root / "Scenes/SceneEmpty.json", R"({"name": "SceneEmpty", "roots": []})");
        fen::fuzz::WriteScratch(root / "Scenes/Broken.json", R"({"name": "Broken", "roots": [{"name": 5}]})");
        return true;
    }();
    (void)written;
    return root;
}

fen::Resources& FuzzResources() {
    static fen::Resources* resources = [] {
        fen::EngineOptions options;
        options.assetsRoot = Root().Path();
        auto* engine = new fen::Engine(std::move(options));
        fen::Resources& installed = fen::Resources::Install(*engine);
        engine->GetScenes().SetSource(nullptr);
        return &installed;
    }();
    return *resources;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fen::Resources& resources = FuzzResources();
    fen::Log::ClearSinks();
    static const fen::fuzz::ScratchFile list(Root() / "Scenes/BuildSettings.json");
    list.Write(std::string_view(reinterpret_cast<const char*>(data), size));
    fen::SceneFiles files(resources);
    const std::vector<std::string> names = files.BuildList();
    fen::Engine& engine = fen::Engine::Get();
    const std::size_t objects = engine.ObjectCount();
    for (const std::string& name : names) {
        if (!files.BuildScene(name, engine) && files.LastError().empty()) {
            std::abort();
        }
    }
    if (engine.ObjectCount() != objects) {
        std::abort();
    }
    return 0;
}
