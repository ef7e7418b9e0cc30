#pragma once
// Resources: assets loaded by path without extension under the assets root ("gamedata/table_text",
// "UI/Prefab/UIMessageBox"), matched without regard to case. The root is indexed once, when the module is installed;
// two files whose paths differ only in case are an error logged then (the first in sorted order is kept). A typed
// load picks the file by the kind's extensions (text .txt, template .json; other modules register more kinds) and
// gives the same asset to every caller until it is released by UnloadUnusedAssets while nobody holds it. A missing
// or unreadable resource gives none and logs a "PLATFORM, " line. Installing also makes assets/Scenes/ the engine's
// scene source (BuildSettings.json and <Name>.json).

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/resources/Asset.h"
#include "platform/resources/AssetIndex.h"
#include "platform/resources/SceneFiles.h"
#include "platform/resources/Template.h"
#include "platform/resources/TextAsset.h"

namespace fen {

class Resources : public EngineModule {
  public:
    // Reads one file into an asset; null when it cannot (the loader logs why).
    using Loader = std::function<std::shared_ptr<Asset>(const std::filesystem::path& file, const std::string& path)>;

    // Indexes engine.AssetsRoot() and adds the module to the engine (once; a second call gives the first).
    static Resources& Install(Engine& engine);
    // The current engine's resources; null when none was installed.
    static Resources* Get();

    // Loads through the current engine's resources.
    template <class T>
    static std::shared_ptr<const T> Load(std::string_view path);

    template <class T>
    std::shared_ptr<const T> LoadAsset(std::string_view path) {
        return std::dynamic_pointer_cast<const T>(LoadKind(std::type_index(typeid(T)), path));
    }

    // Registers an asset kind: its name for log lines, the file extensions it reads (lower case, with the dot), in
    // order of preference, and its loader. Registering a type again replaces it.
    template <class T>
    void RegisterKind(std::string name, std::vector<std::string> extensions, Loader loader) {
        RegisterKind(std::type_index(typeid(T)), std::move(name), std::move(extensions), std::move(loader));
    }

    // The file of a resource path with one of the extensions (tried in order); none when missing.
    std::optional<std::filesystem::path> FindFile(std::string_view path,
                                                  const std::vector<std::string>& extensions) const;
    const std::filesystem::path& Root() const { return m_root; }
    // The scene source installed with the module.
    SceneFiles& Scenes() { return *m_scenes; }

    // Drops cached assets that nobody else holds.
    void OnUnloadUnusedAssets() override;

  private:
    struct Kind {
        std::string name;
        std::vector<std::string> extensions;
        Loader loader;
    };
    explicit Resources(Engine& engine);
    void RegisterKind(std::type_index type, std::string name, std::vector<std::string> extensions, Loader loader);
    std::shared_ptr<const Asset> LoadKind(std::type_index type, std::string_view path);

    std::filesystem::path m_root;
    AssetIndex m_index;
    std::map<std::type_index, Kind> m_kinds;
    std::map<std::pair<std::string, std::type_index>, std::shared_ptr<const Asset>> m_cache;
    std::shared_ptr<SceneFiles> m_scenes;
};

template <class T>
std::shared_ptr<const T> Resources::Load(std::string_view path) {
    Resources* resources = Get();
    if (resources == nullptr) {
        Log::Platform(LogLevel::Error, "Resources are not installed; cannot load " + std::string(path));
        return nullptr;
    }
    return resources->LoadAsset<T>(path);
}

}  // namespace fen
