// Whatever Scenes/BuildSettings.json holds, the scene list is read or refused with a reason, and every scene it
// names is read ahead and built or refused. The scenes beside it build no object (one is empty, one is not in the
// form), so nothing piles up from one input to the next. Seeds: fuzz/resources/corpus_list.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/resources/Resources.h"
#include "platform/resources/SceneFiles.h"

namespace {

// Scratch files on a memory file system where there is one: the disk's syncs would set the pace.
std::filesystem::path ScratchFolder() {
    std::error_code error;
    return std::filesystem::is_directory("/dev/shm", error) ? std::filesystem::path("/dev/shm")
                                                            : std::filesystem::temp_directory_path();
}

void Write(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

const std::filesystem::path& Root() {
    static const std::filesystem::path root = [] {
        auto made = ScratchFolder() / ("fen-fuzz-scenes-" + std::to_string(::getpid()));
        std::filesystem::remove_all(made);
        std::filesystem::create_directories(made / "Scenes");
        Write(made / "Scenes/BuildSettings.json", R"({"scenes": ["SceneEmpty", "Broken"]})");
        Write(made / "Scenes/SceneEmpty.json", R"({"name": "SceneEmpty", "roots": []})");
        Write(made / "Scenes/Broken.json", R"({"name": "Broken", "roots": [{"name": 5}]})");
        return made;
    }();
    return root;
}

fen::Resources& FuzzResources() {
    static fen::Resources* resources = [] {
        fen::EngineOptions options;
        options.assetsRoot = Root();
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
    Write(Root() / "Scenes/BuildSettings.json", std::string(reinterpret_cast<const char*>(data), size));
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
