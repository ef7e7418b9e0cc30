#include "platform/resources/Resources.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/resources/JsonFile.h"
#include "platform/resources/SceneFiles.h"

namespace fen {
namespace {

bool ReadBytes(const std::filesystem::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return !in.bad();
}

std::shared_ptr<Asset> LoadText(const std::filesystem::path& file, const std::string& path) {
    std::string bytes;
    if (!ReadBytes(file, bytes)) {
        Log::Platform(LogLevel::Error, "Cannot read " + file.string());
        return nullptr;
    }
    return std::make_shared<TextAsset>(path, std::move(bytes));
}

std::shared_ptr<Asset> LoadTemplate(const std::filesystem::path& file, const std::string& path) {
    nlohmann::json root;
    if (std::string error; !ReadJsonFile(file, root, error)) {
        Log::Platform(LogLevel::Error, "Template " + path + " " + error + " (" + file.string() + ")");
        return nullptr;
    }
    if (std::string problem = Template::Check(root); !problem.empty()) {
        Log::Platform(LogLevel::Error, "Template " + path + " is not valid: " + problem);
        return nullptr;
    }
    return std::make_shared<Template>(path, std::move(root));
}

}  // namespace

Resources& Resources::Install(Engine& engine) {
    if (Resources* existing = engine.FindModule<Resources>()) {
        return *existing;
    }
    Resources& resources = engine.AddModule(std::unique_ptr<Resources>(new Resources(engine)));
    resources.m_scenes = std::make_shared<SceneFiles>(resources);
    engine.GetScenes().SetSource(resources.m_scenes);
    return resources;
}

Resources* Resources::Get() {
    Engine* engine = Engine::Current();
    return engine != nullptr ? engine->FindModule<Resources>() : nullptr;
}

Resources::Resources(Engine& engine) : m_root(engine.AssetsRoot()) {
    RegisterKind<TextAsset>("TextAsset", {".txt"}, LoadText);
    RegisterKind<Template>("Template", {".json"}, LoadTemplate);
    if (!m_root.empty()) {
        m_index = AssetIndex::Build(m_root);
    }
}

void Resources::RegisterKind(std::type_index type, std::string name, std::vector<std::string> extensions,
                             Loader loader) {
    for (std::string& extension : extensions) {
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    }
    m_kinds.insert_or_assign(type, Kind{std::move(name), std::move(extensions), std::move(loader)});
}

std::optional<std::filesystem::path> Resources::FindFile(std::string_view path,
                                                         const std::vector<std::string>& extensions) const {
    return m_index.Find(path, extensions);
}

std::shared_ptr<const Asset> Resources::LoadKind(std::type_index type, std::string_view path) {
    auto kind = m_kinds.find(type);
    if (kind == m_kinds.end()) {
        Log::Platform(LogLevel::Error, "No asset kind is registered to load " + std::string(path));
        return nullptr;
    }
    std::string key = AssetIndex::NormalisePath(path);
    auto cached = m_cache.find({key, type});
    if (cached != m_cache.end()) {
        return cached->second;
    }
    std::optional<std::filesystem::path> file = FindFile(path, kind->second.extensions);
    if (!file) {
        Log::Platform(LogLevel::Warning, "Resource not found: " + std::string(path) + " (" + kind->second.name + ")");
        return nullptr;
    }
    std::shared_ptr<Asset> asset = kind->second.loader(*file, std::string(path));
    if (!asset) {
        return nullptr;
    }
    m_cache.emplace(std::make_pair(key, type), asset);
    return asset;
}

void Resources::OnUnloadUnusedAssets() {
    std::erase_if(m_cache, [](const auto& entry) { return entry.second.use_count() == 1; });
}

}  // namespace fen
